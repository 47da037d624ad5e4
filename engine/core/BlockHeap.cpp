#include "engine/core/BlockHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace
{
// Blocks below 4 KB are kept in lists by size, in steps of c_Step bytes; larger ones (big arrays,
// grown rarely) go back to the system heap.
constexpr size_t c_Step = 16;
constexpr size_t c_Classes = 256;

// In front of every block; c_Step long, so a block from malloc (16-byte aligned) stays 16-byte aligned.
struct alignas(16) Header
{
    void* start;   // a large block: what malloc answered (the header, or further back for a wider alignment)
    uint32_t size; // list index, c_Classes for a block that goes back to the system
};
static_assert(sizeof(Header) == c_Step);

struct FreeBlock
{
    FreeBlock* next;
};

std::mutex g_Lock;
FreeBlock* g_Free[c_Classes] = {};
std::atomic<long> g_SystemAllocations{0};

// A list that runs dry is refilled with a slab of blocks at once, of about this many bytes (a few blocks at
// least): a simulation that grows by one more body or contact seldom needs the system heap for it.
constexpr size_t c_SlabBytes = 64 * 1024;
constexpr size_t c_SlabBlocks = 4;

// Carves a fresh slab into blocks of list _Index, all but the first put in the list; the first is answered.
// Called with the lock held.
void* Refill(size_t _Index)
{
    const size_t stride = sizeof(Header) + _Index * c_Step;
    const size_t count = std::max(c_SlabBlocks, c_SlabBytes / stride);
    auto* slab = static_cast<unsigned char*>(std::malloc(stride * count));
    if (!slab)
        return nullptr;
    g_SystemAllocations.fetch_add(1, std::memory_order_relaxed);
    void* first = nullptr;
    for (size_t i = count; i-- > 0;)
    {
        auto* header = reinterpret_cast<Header*>(slab + i * stride);
        header->start = nullptr; // a slab's blocks are never given back to the system
        header->size = static_cast<uint32_t>(_Index);
        void* block = header + 1;
        if (i == 0)
            first = block;
        else
        {
            static_cast<FreeBlock*>(block)->next = g_Free[_Index];
            g_Free[_Index] = static_cast<FreeBlock*>(block);
        }
    }
    return first;
}
} // namespace

void* BlockHeap::TryAllocate(size_t _Size, size_t _Alignment)
{
    const size_t alignment = _Alignment > c_Step ? _Alignment : c_Step;
    const size_t index = _Size == 0 ? 1 : (_Size + c_Step - 1) / c_Step;
    if (alignment == c_Step && index < c_Classes)
    {
        const std::lock_guard lock(g_Lock);
        if (FreeBlock* block = g_Free[index])
        {
            g_Free[index] = block->next;
            return block;
        }
        return Refill(index);
    }
    g_SystemAllocations.fetch_add(1, std::memory_order_relaxed);
    // Room for the header, and for moving the block forward to a wider alignment.
    void* start = std::malloc(sizeof(Header) + _Size + (alignment - c_Step));
    if (!start)
        return nullptr;
    uintptr_t payload = reinterpret_cast<uintptr_t>(start) + sizeof(Header);
    payload = (payload + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    Header* header = reinterpret_cast<Header*>(payload) - 1;
    header->start = start;
    header->size = static_cast<uint32_t>(c_Classes);
    return reinterpret_cast<void*>(payload);
}

void* BlockHeap::Allocate(size_t _Size, size_t _Alignment)
{
    if (void* block = TryAllocate(_Size, _Alignment))
        return block;
    throw std::bad_alloc();
}

void BlockHeap::Free(void* _Block)
{
    if (!_Block)
        return;
    const Header* header = static_cast<const Header*>(_Block) - 1;
    if (header->size >= c_Classes)
    {
        std::free(header->start);
        return;
    }
    FreeBlock* block = static_cast<FreeBlock*>(_Block);
    const std::lock_guard lock(g_Lock);
    block->next = g_Free[header->size];
    g_Free[header->size] = block;
}

long BlockHeap::SystemAllocations() { return g_SystemAllocations.load(std::memory_order_relaxed); }
