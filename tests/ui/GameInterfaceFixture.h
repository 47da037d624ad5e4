#pragma once
#include "content/GameInterface.h"
#include "core/AdsManager.h"
#include "core/FSMManager.h"
#include "core/SaveManager.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The game scene's managers that the interface talks to, and the interface itself, on a store in a
// temporary folder. Frames of 1/64 s so that fades and the tutorial's 2 s end on exact frames.
class GameInterfaceFixture : public ::testing::Test
{
protected:
    static constexpr float c_Frame = 1.0f / 64.0f;

    TempDir dataDir;
    std::unique_ptr<HeadlessDriver> driver;

    void SetUp() override { ASSERT_TRUE(Store::Open(dataDir.path())); }
    void TearDown() override
    {
        driver.reset();
        Store::Close();
    }

    static void BuildScene(World& _World)
    {
        _World.CreateGameObject("SaveManager").AddComponent<SaveManager>();
        _World.CreateGameObject("AdsManager").AddComponent<Corvatool::AdsManager>();
        BuildGameInterface(_World);
        // After the interface, so that the binding hears the first announcement.
        _World.CreateGameObject("FSMManager").AddComponent<FSMManager>();
    }

    void Build(int _Width = 540, int _Height = 960)
    {
        driver.reset();
        driver = std::make_unique<HeadlessDriver>(1, c_Frame, _Width, _Height);
        World& world = driver->world();
        world.BeginBuild();
        BuildScene(world);
        world.EndBuild();
        driver->Step();
    }

    World& world() { return driver->world(); }
    FSMManager& fsm() { return *FSMManager::Instance(); }

    // Past the longest fade of the interface.
    void FinishFades() { driver->StepSeconds(0.5f); }

    // The object at a path below a view's object, or a failed test.
    template <class V>
    GameObject* Child(const std::string& _Path)
    {
        V* view = V::Instance();
        if (!view)
        {
            ADD_FAILURE() << "no view for " << _Path;
            return nullptr;
        }
        Transform* found = view->transform().Find(_Path);
        if (!found)
            ADD_FAILURE() << "no object at " << _Path;
        return found ? &found->gameObject() : nullptr;
    }

    static Rect ScreenRectOf(const GameObject& _Object)
    {
        const RectTransform* rect = RectTransform::Of(_Object);
        return rect ? rect->GetScreenRect() : Rect{};
    }

    template <class V>
    void TapChild(const std::string& _Path)
    {
        if (GameObject* object = Child<V>(_Path))
            driver->Tap(ScreenRectOf(*object).center());
    }
};
