/*
 * Checks that a canvas placed in the world is drawn through the camera: its projected edges, its
 * shrinking with distance, its absence without a usable view, and that it ignores the pointer.
 * SetUp builds the camera, the canvas and one image covering it; the tests move or disable these
 * and call Drawn to rebuild the shared draw list and measure it.
 */
#include "UITestScene.h"

#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace
{
// A camera at the origin looking along +z, and a world-space canvas 10 ahead of it: a name label.
class WorldCanvasTest : public UITestScene
{
protected:
    void SetUp() override
    {
        GameObject& eye = world().CreateGameObject("Camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<Camera>();
        GameObject& go = CreateUIObject(world(), "Label");
        label = &go.AddComponent<Canvas>();
        label->SetRenderMode(CanvasRenderMode::WorldSpace);
        RectTransform& rt = RectTransform::Require(go);
        rt.SetSizeDelta({200.0f, 100.0f});
        go.transform().SetPosition({0.0f, 0.0f, 10.0f});
        // 200 x 100 units at 0.01 make a label 2 x 1 world units in size, so its side edges lie at
        // x = -1 and x = 1, the points the first test projects.
        go.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        image = &MakeImage("Plate", go.transform(), {0.0f, 0.0f}, {200.0f, 100.0f});
    }

    // Refreshes the list and returns the bounds of its vertices. With no vertices the bounds stay
    // inverted and the width is negative, so tests that expect nothing look at the list instead.
    Rect Drawn()
    {
        BuildUIDrawList(world(), list);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const UIVertex& v : list.vertices)
        {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    Camera* camera = nullptr;
    Canvas* label = nullptr;
    Image* image = nullptr;
    UIDrawList list;
};
} // namespace

TEST_F(WorldCanvasTest, ItIsProjectedThroughTheCameraAndKeepsItsOwnSize)
{
    const Vector3 left = camera->WorldToScreenPoint({-1.0f, 0.0f, 10.0f});
    const Vector3 right = camera->WorldToScreenPoint({1.0f, 0.0f, 10.0f});
    const Rect drawn = Drawn();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(drawn.xMin(), left.x, 0.01f);
    EXPECT_NEAR(drawn.xMax(), right.x, 0.01f);
    EXPECT_NEAR(drawn.center().x, 270.0f, 0.01f);
    EXPECT_NEAR(drawn.center().y, 480.0f, 0.01f);
    // The layout did not stretch it over the screen.
    EXPECT_EQ(RectTransform::Require(label->gameObject()).sizeDelta(), Vector2(200.0f, 100.0f));
}

TEST_F(WorldCanvasTest, FartherAwayItIsDrawnSmaller)
{
    const float near = Drawn().width;
    label->transform().SetPosition({0.0f, 0.0f, 20.0f});
    // Under perspective, twice the distance (10 to 20) halves the width.
    EXPECT_NEAR(Drawn().width, near * 0.5f, 0.01f);
}

TEST_F(WorldCanvasTest, BehindTheCameraOrWithoutOneNothingIsDrawn)
{
    label->transform().SetPosition({0.0f, 0.0f, -10.0f});
    Drawn();
    EXPECT_TRUE(list.vertices.empty());
    // Back in front first, so that the disabled camera alone accounts for the empty list.
    label->transform().SetPosition({0.0f, 0.0f, 10.0f});
    camera->gameObject().SetActive(false);
    Drawn();
    EXPECT_TRUE(list.vertices.empty());
}

TEST_F(WorldCanvasTest, ItTakesNoPointerEvents)
{
    EventSystem& events = MakeEventSystem();
    // The screen centre lies on the drawn plate, so a canvas that took pointer events would be hit
    // here.
    EXPECT_EQ(events.Raycast({270.0f, 480.0f}), nullptr);
}
