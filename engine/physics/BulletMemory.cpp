/*
 * Points Bullet's aligned allocation hooks at BlockHeap. The static initialiser runs once, so
 * repeated calls to Install change nothing.
 */
#include "engine/physics/BulletMemory.h"

#include "engine/core/BlockHeap.h"

#include <LinearMath/btAlignedAllocator.h>

namespace
{
// An alignment of zero or less becomes 16.
void* Allocate(size_t _Size, int _Alignment) { return BlockHeap::Allocate(_Size, _Alignment > 0 ? static_cast<size_t>(_Alignment) : 16); }
} // namespace

void BulletMemory::Install()
{
    static const bool installed = []
    {
        btAlignedAllocSetCustomAligned(Allocate, BlockHeap::Free);
        return true;
    }();
    (void)installed;
}
