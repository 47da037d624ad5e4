#include "content/GameSystems.h"

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/BlobShadow.h"
#include "engine/ui/UISystem.h"

namespace
{
// The blob shadows' floor: a ray straight down on the shadow's own world, so that no world is kept
// past its end. Triggers are zones, not floors.
bool PhysicsGround(const World& _World, Vector3 _From, float _MaxDistance, int _LayerMask, float& _HitHeight)
{
    PhysicsWorld* physics = _World.GetSystem<PhysicsWorld>();
    RaycastHit hit;
    if (!physics || !physics->Raycast(_From, Vector3::down(), hit, _MaxDistance, _LayerMask, false))
        return false;
    _HitHeight = hit.point.y;
    return true;
}
} // namespace

void InstallGameSystems(World& _World)
{
    if (!_World.GetSystem<InputSystem>())
        _World.AddSystem<InputSystem>();
    // The interface routes the pointer right after input, before any game update reads it.
    UISystem::Ensure(_World);
    if (!_World.GetSystem<PhysicsWorld>())
    {
        PhysicsWorld& physics = _World.AddSystem<PhysicsWorld>();
        // Flying remains must not shove the living.
        physics.IgnoreLayerCollision(LayerMask::NameToLayer("Ragdoll"), LayerMask::NameToLayer("Character"));
    }
    if (!_World.GetSystem<NavMeshSystem>())
        _World.AddSystem<NavMeshSystem>();
    BlobShadow::SetGroundQuery(PhysicsGround);
}
