#pragma once
// Bullet's allocations, private to engine/physics. Bullet allocates and frees as bodies, shapes, joints and
// broadphase entries come and go (a ragdoll joining the simulation, a shape rebuilt at a new scale); they
// go to the engine's block heap, which hands freed blocks out again.
namespace BulletMemory
{
// Routes Bullet's allocations there; once, before Bullet allocates anything (the first PhysicsScene).
void Install();
} // namespace BulletMemory
