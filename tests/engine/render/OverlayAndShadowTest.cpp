/*
 * Checks the blob shadow that follows an object and the list of gizmo lines, reading back computed
 * values instead of pixels. A shadow is placed through its transform and brought up to date by a
 * driver step or by Refresh. The ground query and the gizmo lines are static state shared between
 * tests, so each test puts them back when it ends.
 */
#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/BlobShadow.h"

#include <gtest/gtest.h>

namespace
{
TEST(BlobShadowTest, FadesAndShrinksWithHeightAboveTheFloor)
{
    HeadlessDriver driver;
    BlobShadow& shadow = driver.world().CreateGameObject("rock").AddComponent<BlobShadow>();
    shadow.SetRadius(1.0f);
    shadow.SetOpacity(0.5f);
    shadow.SetFloorHeight(2.0f);
    shadow.SetFadeHeight(10.0f);
    shadow.SetMinScale(0.5f);
    // The height above the floor over the fade height sets the fade. At y = 7 that is 5 / 10, so
    // the radius is halfway from 1 to 0.5 and the opacity is half of 0.5. Beyond 10 the fade stays
    // complete, as y = 40 shows.
    const struct
    {
        float y;
        float radius;
        float opacity;
        bool visible;
    } cases[] = {{2.0f, 1.0f, 0.5f, true}, {7.0f, 0.75f, 0.25f, true}, {12.0f, 0.5f, 0.0f, false},
                 {40.0f, 0.5f, 0.0f, false}};
    for (const auto& c : cases)
    {
        shadow.transform().SetPosition({3, c.y, 4});
        driver.Step(1);
        EXPECT_NEAR(shadow.currentRadius(), c.radius, 1e-5f) << c.y;
        EXPECT_NEAR(shadow.currentOpacity(), c.opacity, 1e-5f) << c.y;
        EXPECT_EQ(shadow.visible(), c.visible) << c.y;
        EXPECT_NEAR(shadow.center().y, 2.0f + shadow.lift(), 1e-6f);
    }
}

TEST(BlobShadowTest, UsesTheGroundQueryWhenAsked)
{
    HeadlessDriver driver;
    BlobShadow& shadow = driver.world().CreateGameObject("c").AddComponent<BlobShadow>();
    shadow.SetUseRaycast(true);
    BlobShadow::SetGroundQuery([](const World&, Vector3 _From, float, int, float& _Hit) {
        if (_From.x > 0.0f)
            return false; // over a hole
        _Hit = -1.0f;
        return true;
    });
    shadow.transform().SetPosition({-1, 0, 0});
    shadow.Refresh();
    EXPECT_TRUE(shadow.visible());
    EXPECT_NEAR(shadow.center().y, -1.0f + shadow.lift(), 1e-6f);
    shadow.transform().SetPosition({1, 0, 0});
    shadow.Refresh();
    EXPECT_FALSE(shadow.visible());
    // The query belongs to the class, so it would otherwise answer for shadows in later tests.
    BlobShadow::SetGroundQuery({});
}

TEST(GizmosTest, ShapesRecordClosedLoopsInTheirColour)
{
    Gizmos::BeginFrame();
    Gizmos::color = Color::red();
    Gizmos::DrawWireCube({0, 0, 0}, {2, 2, 2});
    ASSERT_EQ(Gizmos::Lines().size(), 12u);
    for (const GizmoLine& l : Gizmos::Lines())
    {
        EXPECT_NEAR((l.to - l.from).magnitude(), 2.0f, 1e-5f);
        EXPECT_EQ(l.color, Color::red());
    }
    Gizmos::BeginFrame();
    Gizmos::DrawWireDisc({1, 0, 0}, Vector3::up(), 3.0f);
    ASSERT_FALSE(Gizmos::Lines().empty());
    EXPECT_EQ(Gizmos::Lines().front().from, Gizmos::Lines().back().to);
    for (const GizmoLine& l : Gizmos::Lines())
    {
        EXPECT_NEAR(l.from.y, 0.0f, 1e-5f);
        EXPECT_NEAR((l.from - Vector3(1, 0, 0)).magnitude(), 3.0f, 1e-4f);
        // No colour was set for the disc: BeginFrame has put red back to white.
        EXPECT_EQ(l.color, Color::white());
    }
    Gizmos::BeginFrame();
    for (size_t i = 0; i < Gizmos::MaxLines + 10; ++i)
        Gizmos::DrawRay({}, Vector3::up());
    EXPECT_EQ(Gizmos::Lines().size(), Gizmos::MaxLines);
    Gizmos::BeginFrame();
}
} // namespace
