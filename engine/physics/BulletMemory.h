#pragma once
// Bullet's heap, private to engine/physics. Bullet allocates and frees as bodies, shapes, joints and
// broadphase entries come and go (a ragdoll joining the simulation, a shape rebuilt at a new scale);
// its freed blocks are kept by size and handed out again, so a warm simulation takes nothing from the
// system heap.
#include <cstddef>

namespace BulletMemory
{
// Routes Bullet's allocations here; once, before Bullet allocates anything (the first PhysicsScene).
void Install();
// Blocks taken from the system heap so far (reused blocks not counted).
long SystemAllocations();
} // namespace BulletMemory
