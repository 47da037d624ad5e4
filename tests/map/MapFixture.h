/*
 * Gives the map tests a world with one map and helpers that keep an object's position and its
 * filing in the map in step. Add creates and registers an entity, Move shifts it and refiles it,
 * and Find turns a search into names that are easy to compare. The index and key in Entity are
 * what the map needs to find an entry again, so they have to be kept up to date.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "map/MapManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A scene holding one entity map and plain entities registered by hand.
struct MapFixture : ::testing::Test
{
    using MapManager = BrindlePackages::Tech::MapManager;

    // Index stays -1 until registration. The key names the cell the entity is filed in and changes
    // as it moves; the object belongs to the world.
    struct Entity
    {
        GameObject* object = nullptr;
        int index = -1;
        int key = 0;
    };

    HeadlessDriver driver;
    MapManager* map = nullptr;
    std::vector<GameObject*> results;

    void SetUp() override { map = &driver.world().CreateGameObject("Map").AddComponent<MapManager>(); }

    GameObject& Make(const std::string& _Name, Vector3 _Position, int _Layer = 0)
    {
        GameObject& go = driver.world().CreateGameObject(_Name);
        go.transform().SetPosition(_Position);
        go.SetLayer(_Layer);
        return go;
    }
    Entity Add(const std::string& _Name, Vector3 _Position, int _Layer = 0)
    {
        Entity e;
        e.object = &Make(_Name, _Position, _Layer);
        // The key is filled in through the reference while the index is returned.
        e.index = map->RegisterEntity(*e.object, _Position, e.key);
        return e;
    }
    void Move(Entity& _Entity, Vector3 _Position)
    {
        _Entity.object->transform().SetPosition(_Position);
        // The old key tells the map which cell to take the entity out of, so the returned key must
        // replace it before the next move.
        _Entity.key = map->UpdateEntity(_Entity.key, _Position, _Entity.index);
    }
    // Names of the entities found, in the map's order.
    std::vector<std::string> Find(Vector3 _Position, float _SqrRadius, int _Layer = -1)
    {
        map->FindEntities(_Position, _SqrRadius, results, _Layer);
        std::vector<std::string> names;
        for (GameObject* go : results)
            names.push_back(go->name());
        return names;
    }
};

using Names = std::vector<std::string>;
