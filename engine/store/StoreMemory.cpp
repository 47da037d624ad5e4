#include "engine/store/StoreMemory.h"

#include "engine/core/BlockHeap.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace
{
// SQLite asks the size of its blocks back: each carries it in front, in a header that keeps the block
// 16-byte aligned.
constexpr size_t c_Header = 16;

size_t& SizeOf(void* _Block) { return *reinterpret_cast<size_t*>(static_cast<unsigned char*>(_Block) - c_Header); }

void* Allocate(int _Size)
{
    if (_Size <= 0)
        return nullptr;
    // Null when out of memory: SQLite answers SQLITE_NOMEM itself.
    auto* start = static_cast<unsigned char*>(BlockHeap::TryAllocate(static_cast<size_t>(_Size) + c_Header));
    if (!start)
        return nullptr;
    *reinterpret_cast<size_t*>(start) = static_cast<size_t>(_Size);
    return start + c_Header;
}

void Free(void* _Block)
{
    if (_Block)
        BlockHeap::Free(static_cast<unsigned char*>(_Block) - c_Header);
}

int Size(void* _Block) { return _Block ? static_cast<int>(SizeOf(_Block)) : 0; }

void* Reallocate(void* _Block, int _Size)
{
    void* grown = Allocate(_Size);
    if (grown && _Block)
    {
        std::memcpy(grown, _Block, std::min(SizeOf(_Block), static_cast<size_t>(_Size)));
        Free(_Block);
    }
    return grown;
}

int Roundup(int _Size) { return (_Size + 15) & ~15; }
int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}
} // namespace

bool StoreMemory::Install()
{
    static const bool installed = []
    {
        static const sqlite3_mem_methods methods{&Allocate, &Free, &Reallocate, &Size, &Roundup, &Init, &Shutdown,
                                                 nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}
