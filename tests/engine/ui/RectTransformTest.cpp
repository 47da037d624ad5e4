/*
 * Checks how anchors, pivot, size delta and anchored position become a rectangle. Tests without a
 * canvas hang their objects on a 1000 x 600 parent centred on the world origin, so their expected
 * rectangles are in world units. Tests with a canvas expect screen pixels, and there the canvas
 * scale comes in. Several go on to change the parent, the transform or the screen, and check that
 * the rectangle and the anchored position still agree.
 */
#include "UITestScene.h"

#include "engine/core/Screen.h"
#include "engine/core/Template.h"

namespace
{
class RectTransformTest : public UITestScene
{
protected:
    // A 1000 x 600 parent with its centre at the world origin.
    RectTransform& MakeParent()
    {
        GameObject& go = CreateUIObject(world(), "Parent");
        RectTransform& rt = *go.GetComponent<RectTransform>();
        rt.SetSizeDelta({1000.0f, 600.0f});
        return rt;
    }
};

struct LayoutCase
{
    const char* name;
    // The size is the anchors' span of the parent plus sizeDelta. anchoredPosition leads to the
    // pivot from the anchor point or, between two anchors, from the pivot's share of the way.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected; // world rectangle, the parent spanning x -500..500 and y -300..300
};
} // namespace

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceTheRectangle)
{
    // In the insets case the anchors span 1000 x 600, so the size is 980 x 560 and the centred
    // pivot puts the left edge at -490. In the last case the span is 1000 x 300 and the pivot is
    // the bottom-left corner, 5 to the right of -500.
    const LayoutCase cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {-490, -280, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {390, 230, 100, 50}},
        {"pivot at the top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {0, -50, 100, 50}},
        {"full stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-490, -280, 980, 560}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {-500, 220, 1000, 80}},
        {"stretch off-centre pivot", {0, 0}, {1, 0.5f}, {0, 0}, {5, 0}, {0, 0}, {-495, -300, 1000, 300}},
    };
    RectTransform& parent = MakeParent();
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = CreateUIObject(world(), c.name, &parent.transform());
        RectTransform& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        ExpectRectNear(rt.GetScreenRect(), c.expected);
        EXPECT_NEAR(rt.rect().width, c.expected.width, 1e-3f);
        EXPECT_EQ(rt.anchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParents)
{
    RectTransform& parent = MakeParent();
    GameObject& panel = CreateUIObject(world(), "Panel", &parent.transform());
    RectTransform& panelRt = *panel.GetComponent<RectTransform>();
    panelRt.Stretch({100, 50}, {-100, -50}); // x -400..400, y -250..250
    GameObject& badge = CreateUIObject(world(), "Badge", &panel.transform());
    RectTransform& badgeRt = *badge.GetComponent<RectTransform>();
    badgeRt.SetAnchors({1, 0}, {1, 0});
    badgeRt.SetPivot({1, 0});
    badgeRt.SetSizeDelta({40, 30});
    badgeRt.SetAnchoredPosition({-10, 10});
    // The panel's bottom-right corner is (400, -250); (-10, 10) from it the badge has its own
    // bottom-right corner, (390, -240), so its left edge is at 390 - 40 = 350.
    ExpectRectNear(badgeRt.GetScreenRect(), {350, -240, 40, 30});

    // Growing the outer parent moves the corner badge with the stretched panel.
    parent.SetSizeDelta({1200, 600});
    ExpectRectNear(panelRt.GetScreenRect(), {-500, -250, 1000, 500});
    // The panel now ends at x 500, which takes the badge's right edge from 390 to 490.
    ExpectRectNear(badgeRt.GetScreenRect(), {450, -240, 40, 30});
    EXPECT_EQ(badgeRt.anchoredPosition(), Vector2(-10, 10));

    // Scale and rotation come from the transform.
    parent.transform().SetLocalScale({2, 2, 1});
    // The parent's pivot is the world origin, so doubling its scale doubles position and size
    // alike.
    ExpectRectNear(badgeRt.GetScreenRect(), {900, -480, 80, 60});
    parent.transform().SetLocalScale({1, 1, 1});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    Vector3 corners[4];
    // Index 3 is the rectangle's own bottom-right corner, however it is turned.
    badgeRt.GetWorldCorners(corners);
    // (490, -240) turned a quarter counter-clockwise is (240, 490).
    EXPECT_NEAR(corners[3].x, 240.0f, 1e-2f);
    EXPECT_NEAR(corners[3].y, 490.0f, 1e-2f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition)
{
    RectTransform& parent = MakeParent();
    GameObject& go = CreateUIObject(world(), "Knob", &parent.transform());
    RectTransform& rt = *go.GetComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetAnchoredPosition({50, 60});
    // The anchor is the parent's corner (-500, -300), and (50, 60) from it is (-450, -240).
    EXPECT_EQ(go.transform().localPosition(), Vector3(-450, -240, 0));
    go.transform().SetLocalPosition({-400, -200, 0});
    EXPECT_EQ(rt.anchoredPosition(), Vector2(100, 100));
    // And a later resize of the parent keeps that anchored position.
    parent.SetSizeDelta({800, 600});
    // An 800 wide parent has that corner at (-400, -300); 100 further both ways is (-300, -200).
    EXPECT_EQ(go.transform().localPosition(), Vector3(-300, -200, 0));
}

TEST_F(RectTransformTest, ReparentingKeepsTheLayoutOrTheWorldPose)
{
    RectTransform& parent = MakeParent();
    const Template badge("Badge", [](World& _World) -> GameObject& {
        GameObject& go = CreateUIObject(_World, "Badge");
        RectTransform& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchors({1, 1}, {1, 1});
        rt.SetPivot({1, 1});
        rt.SetSizeDelta({40, 40});
        rt.SetAnchoredPosition({-5, -5});
        return go;
    });
    // Made for a container: the template's anchored layout holds inside it.
    GameObject* copy = world().Instantiate(badge, &parent.transform());
    ASSERT_NE(copy, nullptr);
    RectTransform& rt = *copy->GetComponent<RectTransform>();
    // The parent's top-right corner (500, 300) less 5 puts the pivot at (495, 295); less the size
    // of 40, the lower left corner is at (455, 255).
    ExpectRectNear(rt.GetScreenRect(), {455, 255, 40, 40});

    // Re-parented keeping the world pose: same place on screen, new anchored position.
    GameObject& other = CreateUIObject(world(), "Other");
    other.GetComponent<RectTransform>()->SetSizeDelta({200, 200});
    other.GetComponent<RectTransform>()->SetAnchoredPosition({300, 100});
    copy->transform().SetParent(&other.transform());
    ExpectRectNear(rt.GetScreenRect(), {455, 255, 40, 40});
    // The new parent's top-right corner is (400, 200), and the pivot, still at (495, 295), lies
    // (95, 95) beyond it.
    EXPECT_EQ(rt.anchoredPosition(), Vector2(95, 95));
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsets)
{
    RectTransform& parent = MakeParent();
    GameObject& go = CreateUIObject(world(), "Strip", &parent.transform());
    RectTransform& rt = *go.GetComponent<RectTransform>();
    rt.Stretch();
    rt.SetOffsetMin({20, 30});
    rt.SetOffsetMax({-40, -50});
    // Offsets run from the anchors at the parent's corners: -500 + 20 and -300 + 30, then 1000 -
    // 60 by 600 - 80.
    ExpectRectNear(rt.GetScreenRect(), {-480, -270, 940, 520});
    EXPECT_EQ(rt.offsetMin(), Vector2(20, 30));
    EXPECT_EQ(rt.offsetMax(), Vector2(-40, -50));

    // Each call settles one axis and replaces the stretch there. The top edge is at 300 - 10 =
    // 290, so the bottom is at 190; the left edge is at -500 + 15 = -485.
    rt.SetInsetAndSizeFromParentEdge(RectEdge::Top, 10, 100);
    rt.SetInsetAndSizeFromParentEdge(RectEdge::Left, 15, 200);
    ExpectRectNear(rt.GetScreenRect(), {-485, 190, 200, 100});
}

TEST_F(RectTransformTest, CanvasScaleFollowsTheScreen)
{
    struct Case
    {
        int width, height;
        ScreenMatchMode mode;
        float scale;
    };
    // The reference size is 1080 x 1920. Matching here follows the height, as in 960 / 1920 = 0.5.
    // At 1080 x 2400 the two ratios are 1 and 1.25: Expand takes the smaller and Shrink the
    // larger.
    const Case cases[] = {
        {540, 960, ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 1.0f},
        {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 1.25f}, // a tall phone keeps the full height
        {1920, 1080, ScreenMatchMode::MatchWidthOrHeight, 0.5625f}, // landscape: the height still fits
        {1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0.375f},
        {1080, 2400, ScreenMatchMode::Expand, 1.0f},
        {1080, 2400, ScreenMatchMode::Shrink, 1.25f},
    };
    Canvas& canvas = MakeCanvas();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " mode " << static_cast<int>(c.mode));
        Screen::SetSize(c.width, c.height);
        canvas.SetScreenMatchMode(c.mode);
        driver.Step();
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        ExpectRectNear(canvas.rectTransform().GetScreenRect(), {0, 0, w, h}, 1e-2f);
        // In its own units the canvas changes width: 540 / 0.5 = 1080, but 1080 / 1.25 = 864 on
        // the tall screen.
        EXPECT_NEAR(canvas.rectTransform().rect().width, w / c.scale, 1e-2f);
    }
}

TEST_F(RectTransformTest, CanvasChildrenSitWhereTheirAnchorsSay)
{
    Canvas& canvas = MakeCanvas();
    GameObject& button = CreateUIObject(world(), "Button", &canvas.transform());
    RectTransform& rt = *button.GetComponent<RectTransform>();
    rt.SetAnchors({0.5f, 0}, {0.5f, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta({600, 200});
    rt.SetAnchoredPosition({0, 300});
    // 0.5 screen pixels per unit: 300 wide and 100 tall, 150 up from the bottom, centred.
    ExpectRectNear(rt.GetScreenRect(), {120, 150, 300, 100});
    Screen::SetSize(1080, 1920);
    // Takes up the new screen size without stepping a frame; the scale is now 1, so units and
    // pixels agree.
    Canvas::ForceUpdateCanvases();
    ExpectRectNear(rt.GetScreenRect(), {240, 300, 600, 200});
}

TEST_F(RectTransformTest, ScreenPointsConvertToLocalPoints)
{
    Canvas& canvas = MakeCanvas();
    GameObject& area = CreateUIObject(world(), "Area", &canvas.transform());
    RectTransform& rt = *area.GetComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({400, 200});
    rt.SetAnchoredPosition({100, 100}); // screen x 50..250, y 50..150

    struct Case
    {
        Vector2 screen;
        Vector2 local;
        bool inside;
    };
    // At scale 0.5 a pixel is two units: (150, 100) lies (100, 50) pixels from the pivot at (50,
    // 50), so (200, 100) units. The conversion also succeeds for points outside the rectangle.
    const Case cases[] = {
        {{50, 50}, {0, 0}, true},
        {{150, 100}, {200, 100}, true},
        {{249, 149}, {398, 198}, true},
        {{250, 100}, {400, 100}, false}, // the right edge belongs to the neighbour
        {{10, 100}, {-80, 100}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.screen);
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, c.screen, nullptr, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, c.screen), c.inside);
    }

    // A turned rectangle converts through its rotation.
    area.transform().SetLocalEulerAngles({0, 0, 90});
    Vector2 local;
    // The point is 50 pixels above the pivot, and after the quarter turn the rectangle's own x
    // axis points up, so the answer is (100, 0).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {50, 100}, nullptr, local));
    EXPECT_NEAR(local.x, 100.0f, 1e-2f);
    EXPECT_NEAR(local.y, 0.0f, 1e-2f);
    // Edge-on to the screen there is no answer.
    area.transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {50, 100}, nullptr, local));
}
