/*
 * Checks that the ground query put in place by InstallGameSystems lets a blob shadow find a floor
 * that exists as a physics collider, both in one world and with two worlds alive. Build makes a
 * world with its floor, trigger zone and shadow; a test then moves the shadow, refreshes it
 * through a step or Refresh, and reads its visibility and centre. The query is static state of
 * BlobShadow, shared by all worlds, so it has to be cleared after each test.
 */
#include "content/GameSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Game worlds, their systems installed, each with a 4 x 4 floor and a shadow that asks for the floor.
class GameShadowTest : public ::testing::Test
{
protected:
    struct Scene
    {
        // Held by pointer, so a Scene can be returned by value while the driver's world, and the
        // shadow inside it, stay where they are.
        std::unique_ptr<HeadlessDriver> driver = std::make_unique<HeadlessDriver>();
        BlobShadow* shadow = nullptr;
    };

    // The floor's top is at _Top, with a trigger zone above it.
    static Scene Build(float _Top)
    {
        Scene scene;
        World& world = scene.driver->world();
        InstallGameSystems(world);
        GameObject& floor = world.CreateGameObject("Floor");
        floor.SetLayer(LayerMask::NameToLayer("Tile"));
        // The box is 1 high around its centre, so a _Top of 1.5 puts the centre at 1.0.
        floor.transform().SetPosition({0.0f, _Top - 0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({4.0f, 1.0f, 4.0f});
        GameObject& zone = world.CreateGameObject("Zone");
        // With _Top at 1.5 the zone is centred at 3.5, on the line from a shadow at height 5 down
        // to the floor. A query that stopped at triggers would report the wrong height.
        zone.transform().SetPosition({0.0f, _Top + 2.0f, 0.0f});
        zone.AddComponent<BoxCollider>().SetIsTrigger(true);
        scene.shadow = &world.CreateGameObject("Rock").AddComponent<BlobShadow>();
        scene.shadow->SetUseRaycast(true);
        scene.shadow->SetFadeHeight(10.0f);
        return scene;
    }

    // The scenes are locals of the test bodies, so their worlds are already gone when this runs.
    void TearDown() override { BlobShadow::SetGroundQuery({}); }
};

TEST_F(GameShadowTest, FindsThePhysicsFloorThroughTheInstalledQuery)
{
    Scene scene = Build(1.5f);
    ASSERT_TRUE(BlobShadow::hasGroundQuery());
    BlobShadow& shadow = *scene.shadow;
    // The floor ends 2 units from its centre, so x = 5 is off it. From height 12 the floor is 10.5
    // below, past the fade height of 10. The last mask keeps every layer but the floor's.
    const struct
    {
        const char* name;
        Vector3 position;
        int mask;
        bool visible;
    } cases[] = {
        {"above the floor, through a trigger", {0.0f, 5.0f, 0.0f}, LayerMask::Everything, true},
        {"resting on it", {1.0f, 1.5f, -1.0f}, LayerMask::Everything, true},
        {"over the void beside it", {5.0f, 5.0f, 0.0f}, LayerMask::Everything, false},
        {"beyond the fade height", {0.0f, 12.0f, 0.0f}, LayerMask::Everything, false},
        {"the floor's layer left out", {0.0f, 5.0f, 0.0f}, ~(1 << LayerMask::NameToLayer("Tile")), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        shadow.SetLayerMask(c.mask);
        shadow.transform().SetPosition(c.position);
        scene.driver->Step(1); // refreshed in LateUpdate
        EXPECT_EQ(shadow.visible(), c.visible);
        // The centre is compared only while the shadow is visible; it then lies lift() above the
        // floor's top.
        if (c.visible)
        {
            EXPECT_NEAR(shadow.center().y, 1.5f + shadow.lift(), 1e-4f);
        }
    }
}

TEST_F(GameShadowTest, EachShadowFindsTheFloorOfItsOwnWorld)
{
    // The floors differ in height, 1.5 here and 3.0 below, so the height found tells which world
    // answered. Both shadows hang at 4, above either floor, so asking the wrong world would still
    // give a hit but at the wrong height.
    Scene first = Build(1.5f);
    first.shadow->transform().SetPosition({0.0f, 4.0f, 0.0f});
    {
        // The second world is the active one from its construction on; the first shadow still asks its own.
        Scene second = Build(3.0f);
        second.shadow->transform().SetPosition({0.0f, 4.0f, 0.0f});
        second.shadow->Refresh();
        first.shadow->Refresh();
        EXPECT_NEAR(second.shadow->center().y, 3.0f + second.shadow->lift(), 1e-4f);
        EXPECT_NEAR(first.shadow->center().y, 1.5f + first.shadow->lift(), 1e-4f);
    }
    // Its world gone, the query holds nothing of it.
    first.driver->Step(1);
    EXPECT_TRUE(first.shadow->visible());
    EXPECT_NEAR(first.shadow->center().y, 1.5f + first.shadow->lift(), 1e-4f);
}

} // namespace
