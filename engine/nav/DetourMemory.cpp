#include "engine/nav/DetourMemory.h"

#include "engine/core/BlockHeap.h"

#include <DetourAlloc.h>

namespace
{
// Detour answers a failed allocation itself.
void* Allocate(size_t _Size, dtAllocHint /*_Hint*/) { return BlockHeap::TryAllocate(_Size); }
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
