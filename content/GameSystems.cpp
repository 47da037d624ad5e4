#include "content/GameSystems.h"

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UISystem.h"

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
}
