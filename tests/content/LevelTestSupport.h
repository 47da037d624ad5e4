#pragma once
#include "content/GameSystems.h"
#include "content/WaveManager.h"
#include "core/FSMManager.h"
#include "match/Level.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "terrain/Tile.h"
#include "tests/support/LogLines.h"
#include "titan/Shockwave.h"
#include "titan/ShockwaveManager.h"

#include <string>
#include <vector>

// A level copy in a world with the game's engine services and the managers the copy looks for, one
// frame after its creation (the physics and the navigation mesh are up to date).
struct BuiltLevel
{
    HeadlessDriver driver{7};
    GameObject* root = nullptr;
    Level* level = nullptr;
    ShockwaveManager* waves = nullptr;

    explicit BuiltLevel(const Template& _Template, Vector3 _Position = Vector3::zero())
    {
        World& world = driver.world();
        InstallGameSystems(world);
        world.CreateGameObject("FSMManager").AddComponent<FSMManager>();
        waves = &BuildShockwaveManager(world);
        root = world.Instantiate(_Template, _Position, Quaternion::identity());
        if (root)
            level = root->GetComponent<Level>();
        driver.Step(1);
    }

    // The floor piece straight under the point, by its collider on the "Tile" layer.
    Tile* TileUnder(Vector3 _Point) const
    {
        RaycastHit hit;
        const int mask = 1 << LayerMask::NameToLayer("Tile");
        if (!Physics::Raycast({_Point.x, 5.0f, _Point.z}, Vector3::down(), hit, 10.0f, mask) || !hit.collider)
            return nullptr;
        return hit.collider->gameObject().GetComponent<Tile>();
    }

    static bool OnNavMesh(Vector3 _Point, float _Within = 0.5f)
    {
        NavMeshHit hit;
        return NavMesh::SamplePosition(_Point, hit, _Within, NavMesh::AllAreas);
    }

    std::vector<Tile*> Tiles()
    {
        std::vector<Tile*> tiles;
        driver.world().FindObjectsOfType(tiles);
        return tiles;
    }

    // Is the point inside the rectangle of any wave tile.
    bool InAWaveTile(Vector3 _Point) const
    {
        for (const Shockwave* tile : waves->shockwaves())
            if (tile->IsPositionInside(_Point))
                return true;
        return false;
    }
};
