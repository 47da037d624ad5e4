/*
 * Drives the event system with a simulated pointer and checks which object is hit, which handlers
 * are called and in what order, and how buttons look and click. Pointer calls on the driver take
 * effect when it next runs a frame, so tests step before reading hover, events or clicks. Direct
 * raycasts need no frame and show a change at once. Buttons made by the fixture report to a shared
 * list of counters, indexed in the order the buttons were made.
 */
#include "UITestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <string>
#include <vector>

namespace
{
// Records the pointer events it gets, with the pointer's x for drags.
class Recorder : public UIBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public ISelectHandler,
                 public IDeselectHandler
{
public:
    // One list for all kinds of event, so a single comparison checks both which ones came and
    // their order.
    std::vector<std::string> events;

    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(const PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(const PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { events.push_back("end"); }
    void OnSelect() override { events.push_back("select"); }
    void OnDeselect() override { events.push_back("deselect"); }
};

// Counts the casts that reach it.
class CastCounter : public Image
{
public:
    // Mutable because the cast it counts is a const method.
    mutable int casts = 0;
    bool Raycast(Vector2 _ScreenPoint) const override
    {
        ++casts;
        return Image::Raycast(_ScreenPoint);
    }
};

class Counter
{
public:
    int clicks = 0;
    void OnClick() { ++clicks; }
};

class EventSystemTest : public UITestScene
{
protected:
    void SetUp() override
    {
        canvas = &MakeCanvas();
        events = &MakeEventSystem();
    }

    // Gives each button a counter of its own: the first button made in a test reports to
    // counters[0], the second to counters[1].
    Button& MakeButton(const std::string& _Name, Transform& _Parent, Vector2 _Position, Vector2 _Size)
    {
        Image& image = MakeImage(_Name, _Parent, _Position, _Size);
        Button& button = image.gameObject().AddComponent<Button>();
        button.onClick.Add(&counters.emplace_back(), &Counter::OnClick);
        return button;
    }

    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    std::vector<Counter> counters = std::vector<Counter>();

public:
    // The buttons keep the addresses of their counters, so the vector must not reallocate. A test
    // that makes more than eight buttons needs a larger reserve.
    EventSystemTest() { counters.reserve(8); }
};
} // namespace

TEST_F(EventSystemTest, TheTopMostTargetTakesThePointer)
{
    Image& back = MakeImage("Back", canvas->transform(), {0, 0}, {400, 400});
    Image& front = MakeImage("Front", canvas->transform(), {100, 0}, {400, 400});
    Canvas& overlay = MakeCanvas("Overlay", 5);
    Image& popup = MakeImage("Popup", overlay.transform(), {-150, 0}, {200, 200});
    Canvas& under = MakeCanvas("Under", -5); // made last, drawn first
    MakeImage("Floor", under.transform(), {0, 0}, {1080, 1920});
    driver.Step();

    // Back covers x from -200 to 200, Front -100 to 300, Popup -250 to -50, and Floor everything.
    // At 150 Front wins over Back as the later sibling.
    EXPECT_EQ(events->Raycast(ScreenOf({150, 0})), &front.gameObject());
    // Popup and Back both lie here; the canvas with the higher sorting order wins.
    EXPECT_EQ(events->Raycast(ScreenOf({-180, 0})), &popup.gameObject());
    EXPECT_EQ(events->Raycast(ScreenOf({-300, 0}))->name(), "Floor");
    std::vector<GameObject*> hits;
    events->RaycastAll(ScreenOf({-150, 0}), hits);
    // Front starts at -100, so it is not among the hits at -150. The rest come topmost first,
    // across canvases.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], &popup.gameObject());
    EXPECT_EQ(hits[1], &back.gameObject());
    EXPECT_EQ(hits[2]->name(), "Floor");

    // Reordering siblings changes which one is on top.
    front.transform().SetAsFirstSibling();
    // At 50 both Back and Front are under the point and Popup is not, so only the sibling order
    // decides.
    EXPECT_EQ(events->Raycast(ScreenOf({50, 0})), &back.gameObject());
}

TEST_F(EventSystemTest, RaycastsSkipWhatDoesNotBlockThem)
{
    Image& back = MakeImage("Back", canvas->transform(), {0, 0}, {400, 400});
    GameObject& view = MakeRect("FadingView", canvas->transform(), {0, 0}, {400, 400});
    CanvasGroup& group = view.AddComponent<CanvasGroup>();
    Image& front = MakeImage("Front", view.transform(), {0, 0}, {400, 400});
    driver.Step();
    const Vector2 p = ScreenOf({0, 0});
    EXPECT_EQ(events->Raycast(p), &front.gameObject());

    // Each way of letting the pointer through is undone before the next is tried, so every result
    // has one cause. No frame runs between a change and its cast.
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(events->Raycast(p), &back.gameObject());
    group.SetBlocksRaycasts(true);
    front.SetRaycastTarget(false);
    EXPECT_EQ(events->Raycast(p), &back.gameObject());
    front.SetRaycastTarget(true);
    view.SetActive(false);
    EXPECT_EQ(events->Raycast(p), &back.gameObject());
    back.SetEnabled(false);
    // Front is still under its inactive parent and Back is now disabled, so nothing is left to
    // hit.
    EXPECT_EQ(events->Raycast(p), nullptr);
}

TEST_F(EventSystemTest, PointerOverTracksTheTargetsUnderThePointer)
{
    MakeImage("Panel", canvas->transform(), {0, 0}, {400, 400});
    driver.PointerMove(ScreenOf({0, 0}));
    driver.Step();
    EXPECT_TRUE(events->IsPointerOverGameObject());
    driver.PointerMove(ScreenOf({0, 600}));
    driver.Step();
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ARestingPointerOverAnUnchangedInterfaceCastsNothing)
{
    CastCounter& panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 400}).AddComponent<CastCounter>();
    driver.PointerMove(ScreenOf({0, 0}));
    driver.Step(2);
    ASSERT_TRUE(events->IsPointerOverGameObject());
    // The first frames have to find the panel once; only the casts after that are counted.
    panel.casts = 0;
    driver.Step(5);
    EXPECT_EQ(panel.casts, 0);

    // What the pointer may hit changes under it: the hover follows at the next frame.
    panel.SetRaycastTarget(false);
    driver.Step();
    EXPECT_FALSE(events->IsPointerOverGameObject());
    panel.SetRaycastTarget(true);
    driver.Step();
    EXPECT_TRUE(events->IsPointerOverGameObject());
    // The panel now covers 400 to 800 in y while the pointer rests at 0. It is the target that
    // moved, yet the hover must end.
    panel.rectTransform().SetAnchoredPosition({0, 600});
    driver.Step();
    EXPECT_FALSE(events->IsPointerOverGameObject());

    // The pointer follows it, and a press casts whether it moved or not.
    panel.casts = 0;
    driver.PointerMove(ScreenOf({0, 600}));
    driver.Step();
    EXPECT_EQ(panel.casts, 1);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    driver.PointerDown(ScreenOf({0, 600}));
    driver.Step();
    // Counted since the reset above: one cast for the move and one for the press at the same
    // point.
    EXPECT_EQ(panel.casts, 2);
}

TEST_F(EventSystemTest, AButtonClicksOnceWhenPressedAndReleasedOnIt)
{
    MakeButton("Play", canvas->transform(), {0, -400}, {600, 200});
    // The button spans -500 to -300 in y, so the second point is well clear of it.
    const Vector2 on = ScreenOf({0, -400}), off = ScreenOf({0, 400});
    struct Case
    {
        const char* name;
        Vector2 down, up;
        int clicks;
    };
    const Case cases[] = {
        {"down and up inside", on, on, 1},
        {"released outside", on, off, 0},
        {"pressed outside", off, on, 0},
        {"slid off and back on", on, on, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        counters[0].clicks = 0;
        driver.PointerDown(c.down);
        driver.Step();
        // This case has the same end points as the first and differs only by the moves made here.
        // It is picked by its name, so the two strings must be changed together.
        if (std::string(c.name) == "slid off and back on")
        {
            driver.PointerMove(off);
            driver.Step();
            driver.PointerMove(on);
            driver.Step();
        }
        driver.PointerUp(c.up);
        driver.Step(3);
        EXPECT_EQ(counters[0].clicks, c.clicks);
    }
    // A press and release within one frame is still one click.
    counters[0].clicks = 0;
    // Both are queued before any frame runs, so the press must not be lost when the release
    // follows it.
    driver.PointerDown(on);
    driver.PointerUp(on);
    driver.Step(2);
    EXPECT_EQ(counters[0].clicks, 1);
}

TEST_F(EventSystemTest, NonInteractableButtonsDoNotClick)
{
    Button& own = MakeButton("Own", canvas->transform(), {-300, 0}, {200, 200});
    GameObject& view = MakeRect("View", canvas->transform(), {300, 0}, {400, 400});
    CanvasGroup& group = view.AddComponent<CanvasGroup>();
    MakeButton("InView", view.transform(), {0, 0}, {200, 200});
    Button& below = MakeButton("Below", canvas->transform(), {300, 0}, {400, 400});
    // Puts Below under the view, which covers the same area. InView then lies on top of it at the
    // point tapped.
    below.transform().SetAsFirstSibling();

    own.SetInteractable(false);
    // Locks InView through its group, while the other button is locked by its own flag.
    group.SetInteractable(false);
    driver.Tap(ScreenOf({-300, 0}));
    driver.Tap(ScreenOf({300, 0}));
    EXPECT_EQ(counters[0].clicks, 0);
    EXPECT_EQ(counters[1].clicks, 0);
    // A locked button still takes the pointer. If it let the tap through, this count would be 1.
    EXPECT_EQ(counters[2].clicks, 0); // the view still covers the button below it

    own.SetInteractable(true);
    group.SetInteractable(true);
    driver.Tap(ScreenOf({-300, 0}));
    driver.Tap(ScreenOf({300, 0}));
    EXPECT_EQ(counters[0].clicks, 1);
    EXPECT_EQ(counters[1].clicks, 1);
    EXPECT_EQ(counters[2].clicks, 0);
}

TEST_F(EventSystemTest, HandlersAboveTheHitObjectGetTheEventsInOrder)
{
    GameObject& area = MakeImage("Area", canvas->transform(), {0, 0}, {800, 800}).gameObject();
    Recorder& recorder = area.AddComponent<Recorder>();
    Image& icon = MakeImage("Icon", area.transform(), {0, 0}, {200, 200}); // the hit object, no handlers
    (void)icon;
    driver.Step();

    driver.PointerDown(ScreenOf({0, 0}));
    driver.Step();
    driver.PointerMove(ScreenOf({0, 0}) + Vector2{4, 0}); // under the drag threshold
    driver.Step();
    // Selection comes before the press itself, and the 4 pixel move has added nothing.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"select", "down"}));
    driver.PointerMove(ScreenOf({0, 0}) + Vector2{30, 0});
    driver.Step();
    driver.PointerMove(ScreenOf({0, 0}) + Vector2{60, 0});
    driver.Step();
    driver.Step(); // no movement, no drag event
    // The icon reaches only 50 pixels from its centre, so this release is over Area and not over
    // the icon that was pressed. The click still arrives, because the handler found above both is
    // the same one.
    driver.PointerUp(ScreenOf({0, 0}) + Vector2{60, 0});
    driver.Step();
    // The first move past the threshold gives both "begin" and a "drag", the second another
    // "drag". The click comes before the end of the drag.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"select", "down", "begin", "drag", "drag", "up", "click", "end"}));

    // A press elsewhere moves the selection away.
    driver.Tap(ScreenOf({0, 800}));
    EXPECT_EQ(recorder.events.back(), "deselect");
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, APressedButtonSquashesAndTints)
{
    Button& button = MakeButton("Play", canvas->transform(), {0, 0}, {400, 200});
    Image& image = *button.GetComponent<Image>();
    driver.Step();
    driver.PointerDown(ScreenOf({0, 0}));
    driver.Step(10);
    EXPECT_TRUE(button.isPressed());
    EXPECT_NEAR(button.visualScale(), 0.92f, 1e-3f);
    EXPECT_EQ(image.tint(), button.colors().pressedColor);

    // Sliding off releases the look but not the press.
    driver.PointerMove(ScreenOf({0, 600}));
    driver.Step(10);
    EXPECT_FALSE(button.isPressed());
    // Compared exactly: the scale has to return to 1 and not just come close to it.
    EXPECT_EQ(button.visualScale(), 1.0f);
    EXPECT_EQ(image.tint(), button.colors().normalColor);

    // Ends the press first, so the disabled colour is checked on a button that is no longer held.
    driver.PointerUp(ScreenOf({0, 600}));
    driver.Step();
    button.SetInteractable(false);
    driver.Step(10);
    EXPECT_EQ(image.tint(), button.colors().disabledColor);
}

namespace
{
// Reads in Update what the button did this frame.
class ClickWatcher : public Behaviour
{
public:
    bool clickedThisFrame = false;
    bool seenInUpdate = false;
    void OnClick() { clickedThisFrame = true; }

protected:
    void Update() override
    {
        // Latches a click seen by any Update, then clears the flag. A click that comes after this
        // frame's Update would only be noticed in the next frame.
        seenInUpdate = seenInUpdate || clickedThisFrame;
        clickedThisFrame = false;
    }
};

// Destroys the target while the button is still in the middle of calling its click handlers.
class SelfDestroyer
{
public:
    GameObject* target = nullptr;
    void OnClick() { DestroyImmediate(target); }
};
} // namespace

TEST_F(EventSystemTest, ClicksArriveBeforeTheFramesUpdates)
{
    Button& button = MakeButton("Play", canvas->transform(), {0, 0}, {400, 200});
    ClickWatcher& watcher = world().CreateGameObject("Watcher").AddComponent<ClickWatcher>();
    button.onClick.Add(&watcher, &ClickWatcher::OnClick);
    driver.PointerDown(ScreenOf({0, 0}));
    driver.Step();
    driver.PointerUp(ScreenOf({0, 0}));
    // Exactly one frame after the release: a second one would let a late click be seen too and the
    // test would prove nothing.
    driver.Step();
    EXPECT_TRUE(watcher.seenInUpdate);
}

TEST_F(EventSystemTest, AClickHandlerMayDestroyItsButton)
{
    Button& button = MakeButton("Close", canvas->transform(), {0, 0}, {400, 200});
    SelfDestroyer destroyer;
    destroyer.target = &button.gameObject();
    button.onClick.Add(&destroyer, &SelfDestroyer::OnClick);
    // The button reference must not be used after the tap; this handle can still be asked whether
    // the object exists.
    const Ref<GameObject> handle(&button.gameObject());
    driver.Tap(ScreenOf({0, 0}));
    EXPECT_FALSE(handle);
    // The counter was added before the destroyer, so it has been called by the time the button
    // goes.
    EXPECT_EQ(counters[0].clicks, 1);
    // The same place again, now empty: neither the press nor the hover may lead back to the
    // destroyed object.
    driver.Tap(ScreenOf({0, 0}));
    EXPECT_FALSE(events->IsPointerOverGameObject());
}
