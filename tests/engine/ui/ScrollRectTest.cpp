/*
 * Checks a horizontal scroll area dragged by simulated pointer moves, one per frame. SetUp turns
 * inertia off and clamps the movement, so that a drag ends at an exact position; the tests of
 * springing and coasting change that. At canvas scale 0.5 a screen pixel is two units, so a 20
 * pixel move shifts the content by 40. The normalised position is the distance scrolled divided by
 * the content's width less the area's.
 */
#include "UITestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

#include <functional>
#include <vector>

namespace
{
class DragLog
{
public:
    std::vector<Vector2> begins, drags, ends;
    void OnBegin(Vector2 _P) { begins.push_back(_P); }
    void OnDrag(Vector2 _P) { drags.push_back(_P); }
    void OnEnd(Vector2 _P) { ends.push_back(_P); }
};

class Counter
{
public:
    int clicks = 0;
    void OnClick() { ++clicks; }
};

// A 1000-unit-wide area over a 3000-unit-wide strip of content: 2000 units to scroll, 500 screen pixels.
class ScrollRectTest : public UITestScene
{
protected:
    void SetUp() override
    {
        Canvas& canvas = MakeCanvas();
        MakeEventSystem();
        Image& area = MakeImage("Pages", canvas.transform(), {0, 0}, {1000, 400}, Color(0, 0, 0, 0.2f));
        scroll = &area.gameObject().AddComponent<ScrollRect>();
        GameObject& content = CreateUIObject(world(), "Content", &area.transform());
        RectTransform& rt = *content.GetComponent<RectTransform>();
        // Anchored and pivoted at the area's left edge, so the anchored x is 0 at the start and
        // -2000 at the end.
        rt.SetAnchors({0, 0.5f}, {0, 0.5f});
        rt.SetPivot({0, 0.5f});
        rt.SetSizeDelta({3000, 400});
        rt.SetAnchoredPosition({0, 0});
        scroll->SetContent(&rt);
        scroll->SetInertia(false);
        scroll->SetMovementType(MovementType::Clamped);
        scroll->onBeginDrag.Add(&log, &DragLog::OnBegin);
        scroll->onDrag.Add(&log, &DragLog::OnDrag);
        scroll->onEndDrag.Add(&log, &DragLog::OnEnd);
        driver.Step();
    }

    // Down at the centre, then moves of dx screen pixels each, then up.
    void Drag(float _Dx, int _Steps, bool _Release = true)
    {
        Vector2 p = ScreenOf({0, 0});
        driver.PointerDown(p);
        driver.Step();
        for (int i = 0; i < _Steps; ++i)
        {
            p.x += _Dx;
            driver.PointerMove(p);
            driver.Step();
        }
        // Without the release the press is still held on return, and the caller has to send the
        // pointer up.
        if (_Release)
        {
            driver.PointerUp(p);
            driver.Step();
        }
    }

    ScrollRect* scroll = nullptr;
    DragLog log;
};
} // namespace

TEST_F(ScrollRectTest, NormalisedPositionMapsTheContentOffset)
{
    RectTransform& content = *scroll->content();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f);
    const struct
    {
        float normalised, anchoredX;
    } cases[] = {{1.0f, -2000.0f}, {0.5f, -1000.0f}, {1.0f / 3.0f, -666.667f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        scroll->SetHorizontalNormalizedPosition(c.normalised);
        EXPECT_NEAR(content.anchoredPosition().x, c.anchoredX, 1e-2f);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.normalised, 1e-4f);
    }
}

TEST_F(ScrollRectTest, ThePositionFollowsEveryChangeOfTheAreaAndTheContent)
{
    // The content is anchored at the area's left edge: its left edge lies at the area's, plus its x.
    RectTransform& content = *scroll->content();
    RectTransform& area = scroll->viewport();
    // The steps build on each other. Content at -1000: 1000 / 2000. Content 5000 wide: 1000 /
    // 4000. Area 2000 wide: 1000 / 3000. Content 500 further: 1500 / 3000. The stretch leaves 1080
    // - 80 = 1000 of area, so 1500 / 4000 = 0.375.
    const struct
    {
        const char* change;
        std::function<void()> apply;
        float normalised;
    } steps[] = {
        {"nothing yet", [] {}, 0.0f},
        {"the content moved", [&] { content.SetAnchoredPosition({-1000, 0}); }, 0.5f},
        {"the content widened", [&] { content.SetSizeDelta({5000, 400}); }, 0.25f},
        {"the area widened", [&] { area.SetSizeDelta({2000, 400}); }, 1.0f / 3.0f},
        {"the content's transform moved by hand", [&] {
             const Vector3 local = content.transform().localPosition();
             content.transform().SetLocalPosition({local.x - 500.0f, local.y, local.z});
         }, 0.5f},
        {"the area moved", [&] { area.SetAnchoredPosition({200, 0}); }, 0.5f},
        {"the area stretched over the screen less its sides", [&] { area.Stretch({40, 760}, {-40, -760}); }, 0.375f},
    };
    for (const auto& step : steps)
    {
        step.apply();
        // Read before and after a frame: the value has to be right at once, without waiting for an
        // update.
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), step.normalised, 1e-4f) << "after " << step.change;
        driver.Step();
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), step.normalised, 1e-4f) << "a frame after " << step.change;
    }
}

TEST_F(ScrollRectTest, DraggingScrollsAndReportsTheDrag)
{
    Drag(-20.0f, 5); // 100 screen pixels to the left: 200 units
    ASSERT_EQ(log.begins.size(), 1u);
    EXPECT_EQ(log.ends.size(), 1u);
    EXPECT_EQ(log.drags.size(), 5u);
    // The drag begins with the first move, not at the press, and that same move counts among the
    // five drags.
    EXPECT_EQ(log.begins[0], ScreenOf({0, 0}) + Vector2(-20, 0));
    EXPECT_EQ(log.ends[0], ScreenOf({0, 0}) + Vector2(-100, 0));
    EXPECT_NEAR(scroll->content()->anchoredPosition().x, -200.0f, 1e-2f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.1f, 1e-4f);
    EXPECT_FALSE(scroll->isDragging());

    // Clamped: dragging past the start stays at the start.
    Drag(40.0f, 10);
    // 400 pixels to the right ask for 800 units, but the content was just 200 from its start.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST_F(ScrollRectTest, ElasticContentStretchesAndSpringsBack)
{
    scroll->SetMovementType(MovementType::Elastic);
    Drag(20.0f, 5, false); // 200 units past the start
    // Read while the pointer is still down, since letting go starts the return. The content gives
    // way by less than the 200 units pulled.
    const float stretched = scroll->content()->anchoredPosition().x;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 200.0f);
    driver.PointerUp(ScreenOf({100, 0}));
    driver.StepSeconds(1.0f);
    EXPECT_NEAR(scroll->content()->anchoredPosition().x, 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, InertiaCoastsAfterAFlickAndStopsAtTheEnd)
{
    scroll->SetInertia(true);
    Drag(-30.0f, 4);
    const float released = scroll->horizontalNormalizedPosition();
    driver.Step(10);
    const float coasted = scroll->horizontalNormalizedPosition();
    EXPECT_GT(coasted, released);
    driver.StepSeconds(5.0f);
    EXPECT_LE(scroll->horizontalNormalizedPosition(), 1.0f + 1e-4f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());

    // Setting the position from code stops the coasting at once.
    Drag(30.0f, 4);
    // The flick before this leaves the content moving; a velocity that survived would show within
    // five frames as a drift from 0.5.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    driver.Step(5);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollRectTest, ADragOverAButtonInTheContentCancelsItsClick)
{
    Image& item = MakeImage("Item", scroll->content()->transform(), {0, 0}, {300, 300});
    RectTransform& rt = item.rectTransform();
    rt.SetAnchors({0, 0.5f}, {0, 0.5f});
    rt.SetAnchoredPosition({500, 0}); // under the area's centre
    Counter counter;
    item.gameObject().AddComponent<Button>().onClick.Add(&counter, &Counter::OnClick);
    driver.Step();

    Drag(-20.0f, 5);
    // The content moved 200 units along with the pointer, so the release is again over the button;
    // it is the drag that cancels the click.
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(log.begins.size(), 1u);
    scroll->SetHorizontalNormalizedPosition(0.0f);
    driver.Step();
    driver.Tap(ScreenOf({0, 0}));
    // The same button does take a plain tap, so the zero above was not a missed target.
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportIsNotHit)
{
    Image& far = MakeImage("Far", scroll->content()->transform(), {0, 0}, {300, 300});
    far.rectTransform().SetAnchors({0, 0.5f}, {0, 0.5f});
    far.rectTransform().SetAnchoredPosition({1200, 0}); // 700 units right of the area's centre
    driver.Step();
    EventSystem& events = *EventSystem::current();
    // The item spans 1050 to 1350 of the content while the area shows 0 to 1000. Hitting another
    // object or none passes here.
    EXPECT_NE(events.Raycast(ScreenOf({700, 0})), &far.gameObject());
    scroll->SetHorizontalNormalizedPosition(0.35f); // content moved 700 units left
    // 0.35 of 2000 is 700, which brings the item to the centre, and the raycast sees it there
    // without a frame in between.
    EXPECT_EQ(events.Raycast(ScreenOf({0, 0})), &far.gameObject());
}
