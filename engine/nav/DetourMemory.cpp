#include "engine/nav/DetourMemory.h"

#include "engine/core/BlockHeap.h"

#include <DetourAlloc.h>

#include <new>

namespace
{
// Detour answers a failed allocation itself; the block heap throws.
void* Allocate(size_t _Size, dtAllocHint /*_Hint*/)
{
    try
    {
        return BlockHeap::Allocate(_Size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace

void DetourMemory::Install()
{
    static const bool installed = []
    {
        dtAllocSetCustom(Allocate, BlockHeap::Free);
        return true;
    }();
    (void)installed;
}
