/*
 * Forwards static calls to the PhysicsWorld of whichever world is active. The system is looked up
 * anew on each call, so nothing here goes stale when the active world changes. A missing world or
 * system gives a neutral answer instead of a crash: an empty list, null, false or default gravity.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

PhysicsWorld* Physics::world()
{
    World* active = World::Active();
    // No active world and an active world without the system both end up as null, so callers have
    // one case to test.
    PhysicsWorld* physics = active ? active->GetSystem<PhysicsWorld>() : nullptr;
    if (!physics)
    {
        // Once: a missing system is a setup mistake, and a query runs every frame.
        static bool s_Reported = false;
        if (!s_Reported)
            Log::Error("Physics query without a PhysicsWorld: add one with world.AddSystem<PhysicsWorld>()");
        // The flag is never reset, so a system that goes missing again later in the run is not
        // reported a second time.
        s_Reported = true;
    }
    return physics;
}

Vector3 Physics::gravity()
{
    PhysicsWorld* physics = world();
    return physics ? physics->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(Vector3 _Gravity)
{
    if (PhysicsWorld* physics = world())
        physics->SetGravity(_Gravity);
}

int Physics::OverlapSphere(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results,
                           bool _IncludeTriggers)
{
    // Clearing comes before the lookup, so without a system the caller does not read the previous
    // query's colliders beside a count of 0.
    _Results.clear();
    PhysicsWorld* physics = world();
    return physics ? physics->OverlapSphere(_Center, _Radius, _LayerMask, _Results, _IncludeTriggers) : 0;
}

int Physics::OverlapSphereTriggers(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results)
{
    _Results.clear();
    PhysicsWorld* physics = world();
    return physics ? physics->OverlapSphereTriggers(_Center, _Radius, _LayerMask, _Results) : 0;
}

Collider* Physics::FirstOverlap(Vector3 _Center, float _Radius, int _LayerMask, bool _IncludeTriggers)
{
    PhysicsWorld* physics = world();
    return physics ? physics->FirstOverlap(_Center, _Radius, _LayerMask, _IncludeTriggers) : nullptr;
}

bool Physics::Raycast(Vector3 _Origin, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance, int _LayerMask,
                      bool _IncludeTriggers)
{
    PhysicsWorld* physics = world();
    // The short circuit leaves _Hit as the caller passed it when there is no system.
    return physics && physics->Raycast(_Origin, _Direction, _Hit, _MaxDistance, _LayerMask, _IncludeTriggers);
}

bool Physics::SphereCast(Vector3 _Origin, float _Radius, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance,
                         int _LayerMask, bool _IncludeTriggers)
{
    PhysicsWorld* physics = world();
    return physics &&
           physics->SphereCast(_Origin, _Radius, _Direction, _Hit, _MaxDistance, _LayerMask, _IncludeTriggers);
}

void Physics::IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore)
{
    if (PhysicsWorld* physics = world())
        physics->IgnoreLayerCollision(_LayerA, _LayerB, _Ignore);
}

bool Physics::GetIgnoreLayerCollision(int _LayerA, int _LayerB)
{
    PhysicsWorld* physics = world();
    // Without a system the answer is false, meaning that the two layers are not ignored.
    return physics && physics->GetIgnoreLayerCollision(_LayerA, _LayerB);
}

void Physics::SyncTransforms()
{
    if (PhysicsWorld* physics = world())
        physics->SyncTransforms();
}

void Physics::Prepare(const GameObject& _Root)
{
    if (PhysicsWorld* physics = world())
        physics->Prepare(_Root);
}

void Physics::GetColliderShapes(std::vector<ColliderShape>& _Out)
{
    // Emptied here too, so that a missing system does not leave old shapes in the caller's list.
    _Out.clear();
    if (PhysicsWorld* physics = world())
        physics->GetColliderShapes(_Out);
}
