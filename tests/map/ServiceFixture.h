#pragma once
#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "map/MapManager.h"
#include "map/Unit_MapManager.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

// A scene with the phase machine and the entity map, where services and mapped entities are placed
// by hand. Frames are 1/60 s.
struct ServiceFixture : ::testing::Test
{
    HeadlessDriver driver;
    FSMManager* machine = nullptr;
    BrindlePackages::Tech::MapManager* map = nullptr;

    void SetUp() override
    {
        machine = &world().CreateGameObject("FSMManager").AddComponent<FSMManager>();
        map = &world().CreateGameObject("Map").AddComponent<BrindlePackages::Tech::MapManager>();
    }
    void TearDown() override
    {
        world().DestroyAll();
        EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), 0) << "a service outlived its scene";
    }

    World& world() { return driver.world(); }

    // Adds a component whose editor values are set before its creation step runs, as a template does.
    template <class T, class Configure>
    T& AddConfigured(GameObject& _Object, Configure&& _Configure)
    {
        world().BeginBuild();
        T& component = _Object.AddComponent<T>();
        _Configure(component);
        world().EndBuild();
        return component;
    }
    template <class T, class Configure>
    T& CreateConfigured(const std::string& _Name, Configure&& _Configure)
    {
        return AddConfigured<T>(world().CreateGameObject(_Name), std::forward<Configure>(_Configure));
    }

    // An object that stands in the map from the next frame on and follows its transform.
    GameObject& MakeEntity(const std::string& _Name, Vector3 _Position, int _Layer)
    {
        GameObject& go = world().CreateGameObject(_Name);
        go.transform().SetPosition(_Position);
        go.SetLayer(_Layer);
        go.AddComponent<BrindlePackages::Tech::Unit_MapManager>();
        return go;
    }

    void Change(GamePhase _Phase) { machine->ChangePhase(_Phase); }
};
