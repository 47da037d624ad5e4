#pragma once
// A heap for the engine's small, short-lived blocks (Bullet's bodies, shapes and contact lists, sequence
// frames): freed blocks are kept by size and handed out again, and an empty list is refilled with a slab
// of blocks at once, so a warm game takes nothing from the system heap as these come and go. Blocks of
// 4 KB and more come from the system heap and go back to it.
#include <cstddef>

namespace BlockHeap
{
// At least 16-byte aligned; throws std::bad_alloc when the system has no memory left.
void* Allocate(size_t _Size, size_t _Alignment = 16);
// The same, answering null instead: for libraries that answer a failed allocation themselves.
void* TryAllocate(size_t _Size, size_t _Alignment = 16);
void Free(void* _Block);
// Calls to the system heap so far (slabs and large blocks).
long SystemAllocations();
} // namespace BlockHeap
