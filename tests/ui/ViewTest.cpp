/*
 * Checks the fading, input and events that a view type gets from the View template, apart from any
 * real screen. The fixture builds a view with a button over a full-screen background button, so a
 * tap shows whether the view took it or let it through. Tests call Show or Hide, step a known
 * number of frames and read the alpha, the input flags and the counts kept by EventProbe. Frames
 * of 1/64 s make a fade-in of 16 and a fade-out of 32 frames unless Build is told otherwise.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "ui/View.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Two empty types, so that each has an instance and events of its own and a test can tell them
// apart.
class MenuTestView : public View<MenuTestView>
{
};
class ShopTestView : public View<ShopTestView>
{
};

// Counts the raises of one view type's three events and what the view looked like at each raise.
template <class V>
class EventProbe
{
public:
    // Without a view the probe only counts; the two lists stay empty.
    explicit EventProbe(V* _View = nullptr) : m_View(_View)
    {
        V::OnShow.Add(this, &EventProbe::Shown);
        V::OnHide.Add(this, &EventProbe::Hidden);
        V::OnTransitionFinished.Add(this, &EventProbe::Finished);
    }
    // The events are static to the view type and outlast the probe, so it must take itself off
    // them.
    ~EventProbe()
    {
        V::OnShow.Remove(this, &EventProbe::Shown);
        V::OnHide.Remove(this, &EventProbe::Hidden);
        V::OnTransitionFinished.Remove(this, &EventProbe::Finished);
    }
    EventProbe(const EventProbe&) = delete;
    EventProbe& operator=(const EventProbe&) = delete;

    int shows = 0, hides = 0, finishes = 0;
    // Both lists are filled inside the event, so they hold the state a listener meets and not the
    // one after the call returns.
    std::vector<bool> inTransitionAtShow;
    std::vector<float> alphaAtFinish;

private:
    void Shown()
    {
        ++shows;
        if (m_View)
            inTransitionAtShow.push_back(m_View->IsInTransition());
    }
    void Hidden() { ++hides; }
    void Finished()
    {
        ++finishes;
        if (m_View)
            alphaAtFinish.push_back(m_View->m_Group->alpha());
    }
    V* m_View;
};

struct ClickCounter
{
    int count = 0;
    void OnClick() { ++count; }
};

// Frames of 1/64 s, so that fades of 0.25 s and 0.5 s end on an exact frame.
constexpr float c_Frame = 1.0f / 64.0f;

// A 540 x 960 screen. Behind the view lies a full-screen background button; the view's group holds
// its own button at the centre of the screen.
class ViewTest : public ::testing::Test
{
protected:
    HeadlessDriver driver{1, c_Frame, 540, 960};
    MenuTestView* view = nullptr;
    CanvasGroup* group = nullptr;
    Button* viewButton = nullptr;
    Button* backgroundButton = nullptr;
    ClickCounter viewClicks;
    ClickCounter backgroundClicks;

    // The background is made before the view under the same canvas, so the view lies in front of
    // it. Durations and group are set before EndBuild, and the click counters are added once both
    // buttons exist.
    void Build(float _FadeIn = 0.25f, float _FadeOut = 0.5f)
    {
        World& w = driver.world();
        w.BeginBuild();
        w.CreateGameObject("EventSystem").AddComponent<EventSystem>();
        GameObject& canvas = CreateUIObject(w, "Canvas");
        canvas.AddComponent<Canvas>();

        GameObject& background = CreateUIObject(w, "Background", &canvas.transform());
        RectTransform::Require(background).Stretch();
        background.AddComponent<Image>();
        backgroundButton = &background.AddComponent<Button>();

        GameObject& viewObject = CreateUIObject(w, "Menu", &canvas.transform());
        RectTransform::Require(viewObject).Stretch();
        group = &viewObject.AddComponent<CanvasGroup>();
        GameObject& buttonObject = CreateUIObject(w, "Play", &viewObject.transform());
        // Centred on the 540 x 960 screen this covers 70 to 470 across and 380 to 580 up, well
        // around the point that TapCentre uses.
        RectTransform::Require(buttonObject).SetSizeDelta({400.0f, 200.0f});
        buttonObject.AddComponent<Image>();
        viewButton = &buttonObject.AddComponent<Button>();

        view = &viewObject.AddComponent<MenuTestView>();
        view->m_Group = group;
        view->m_FadeInDuration = _FadeIn;
        view->m_FadeOutDuration = _FadeOut;
        w.EndBuild();
        backgroundButton->onClick.Add(&backgroundClicks, &ClickCounter::OnClick);
        viewButton->onClick.Add(&viewClicks, &ClickCounter::OnClick);
        driver.Step();
    }

    // Taps the centre of the screen, where the view's button lies over the background.
    void TapCentre() { driver.Tap({270.0f, 480.0f}); }

    // Frames until the running fade ends (a limit of 200).
    int FramesToFinish()
    {
        // The limit keeps a fade that never ends from hanging the test; the count of 200 then
        // fails the comparison in the caller.
        int frames = 0;
        while (view->IsInTransition() && frames < 200)
        {
            driver.Step();
            ++frames;
        }
        return frames;
    }

    // Neither reacting nor stopping taps: both flags must be off for a tap to reach what lies
    // behind.
    void ExpectInert(const char* _When)
    {
        EXPECT_FALSE(group->interactable()) << _When;
        EXPECT_FALSE(group->blocksRaycasts()) << _When;
    }
};
} // namespace

TEST_F(ViewTest, StartsHiddenWhateverTheBuilderLeft)
{
    // The group's defaults are visible and interactive; the view's creation overrides them.
    Build();
    EXPECT_FALSE(view->IsVisible());
    EXPECT_FALSE(view->IsInTransition());
    EXPECT_EQ(group->alpha(), 0.0f);
    ExpectInert("after creation");
    EXPECT_EQ(MenuTestView::Instance(), view);
}

TEST_F(ViewTest, FadesTakeTheirConfiguredLength)
{
    struct Case
    {
        float fadeIn, fadeOut;
        int inFrames, outFrames;
    };
    // 0.3 s is 19.2 frames of 1/64 s: the fade ends on the 20th. A zero length ends on the next frame.
    const Case cases[] = {{0.25f, 0.5f, 16, 32}, {0.5f, 0.25f, 32, 16}, {0.3f, 0.3f, 20, 20}, {0.0f, 0.0f, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "in " << c.fadeIn << " out " << c.fadeOut);
        // Clears the scene of the case before, as Build only adds to the world.
        driver.world().DestroyAll();
        Build(c.fadeIn, c.fadeOut);
        view->Show();
        EXPECT_EQ(FramesToFinish(), c.inFrames);
        EXPECT_EQ(group->alpha(), 1.0f);
        view->Hide();
        EXPECT_EQ(FramesToFinish(), c.outFrames);
        EXPECT_EQ(group->alpha(), 0.0f);
    }
}

TEST(ViewDefaults, FadesLastThreeTenthsOfASecond)
{
    // Made without the fixture, whose Build would overwrite both durations.
    HeadlessDriver driver;
    MenuTestView& view = driver.world().CreateGameObject("View").AddComponent<MenuTestView>();
    EXPECT_FLOAT_EQ(view.m_FadeInDuration, 0.3f);
    EXPECT_FLOAT_EQ(view.m_FadeOutDuration, 0.3f);
}

TEST_F(ViewTest, FadeInIsLinearAndTakesNoInputUntilItEnds)
{
    Build();
    view->Show();
    // Frame n must show n/16, so frame 4 shows 0.25. The loop stops at 15 because the 16th frame
    // turns input on.
    for (int frame = 1; frame < 16; ++frame)
    {
        driver.Step();
        EXPECT_FLOAT_EQ(group->alpha(), frame / 16.0f) << "frame " << frame;
        ExpectInert("while fading in");
    }
    driver.Step();
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable());
    EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(ViewTest, FadeOutRunsFromFullAlphaAndEndsInert)
{
    Build();
    view->Show();
    FramesToFinish();
    view->Hide();
    // Checked before any Step: Hide itself must turn input off, not the first frame of the fade.
    ExpectInert("as soon as the fade-out begins");
    driver.Step(8);
    // 8 of 32 frames are gone, which leaves 0.75.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f - 8.0f / 32.0f);
    FramesToFinish();
    EXPECT_EQ(group->alpha(), 0.0f);
    ExpectInert("after the fade-out");
}

TEST_F(ViewTest, TapsGoThroughTheViewUntilItHasFadedIn)
{
    Build();
    TapCentre();
    EXPECT_EQ(backgroundClicks.count, 1) << "a hidden view lets taps through";
    view->Show();
    TapCentre();
    EXPECT_EQ(viewClicks.count, 0) << "a fading view takes no taps";
    // The tap the fading view refused went on to the background, so that count rises from 1 to 2.
    EXPECT_EQ(backgroundClicks.count, 2);
    FramesToFinish();
    TapCentre();
    EXPECT_EQ(viewClicks.count, 1);
    EXPECT_EQ(backgroundClicks.count, 2) << "a shown view blocks what lies behind it";
    view->Hide();
    TapCentre();
    EXPECT_EQ(viewClicks.count, 1) << "a view fading out takes no taps";
}

TEST_F(ViewTest, ShowRaisesOnShowAtTheStartOfTheFadeAndFinishedAtItsEnd)
{
    Build();
    EventProbe<MenuTestView> probe(view);
    view->Show();
    // No frame has run since Show, so the event is raised within the call. The list below shows
    // that the fade had already begun by then.
    EXPECT_EQ(probe.shows, 1);
    EXPECT_EQ(probe.inTransitionAtShow, std::vector<bool>{true});
    // One frame short of the 16 the fade-in takes.
    driver.Step(15);
    EXPECT_EQ(probe.finishes, 0);
    driver.Step();
    EXPECT_EQ(probe.finishes, 1);
    // The group has its final alpha before the event is raised, so a listener may rely on it.
    EXPECT_EQ(probe.alphaAtFinish, std::vector<float>{1.0f});
    driver.Step(10);
    EXPECT_EQ(probe.finishes, 1) << "raised once per completed fade";

    view->Hide();
    EXPECT_EQ(probe.hides, 1);
    FramesToFinish();
    EXPECT_EQ(probe.finishes, 2);
    EXPECT_EQ(probe.alphaAtFinish.back(), 0.0f);
    EXPECT_EQ(probe.shows, 1);
}

TEST_F(ViewTest, HideOnAHiddenViewOnlyRaisesOnHide)
{
    Build();
    EventProbe<MenuTestView> probe(view);
    group->SetAlpha(0.4f); // something else touched the group: a Hide must not change it
    view->Hide();
    EXPECT_EQ(probe.hides, 1);
    EXPECT_FALSE(view->IsInTransition());
    // More than the 32 frames of a fade-out, so one started by mistake would have changed the
    // alpha and raised the finish.
    driver.Step(40);
    EXPECT_FLOAT_EQ(group->alpha(), 0.4f);
    EXPECT_EQ(probe.finishes, 0);
}

TEST_F(ViewTest, ShowOnAShownViewFadesInAgainFromTransparent)
{
    Build();
    EventProbe<MenuTestView> probe(view);
    view->Show();
    FramesToFinish();
    view->Show();
    EXPECT_EQ(probe.shows, 2);
    ExpectInert("while fading in again");
    driver.Step();
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f / 16.0f);
    // With the frame stepped above this makes the full 16, so the second fade-in is not shortened
    // by the view being shown already.
    EXPECT_EQ(FramesToFinish(), 15);
    EXPECT_EQ(probe.finishes, 2);
}

TEST_F(ViewTest, InterruptedFadesRestartFromTheirStartingAlpha)
{
    Build();
    // One probe for all three parts, so its counts add up from one to the next.
    EventProbe<MenuTestView> probe(view);

    // Hide during a fade-in: a full fade-out from 1.
    view->Show();
    driver.Step(8);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    view->Hide();
    driver.Step();
    // The first frame is 1/32 below full alpha and not below the 0.5 the fade-in had reached.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f - 1.0f / 32.0f);
    // The frame above and these 31 make the whole fade-out of 32.
    EXPECT_EQ(FramesToFinish(), 31);
    EXPECT_EQ(probe.finishes, 1) << "the interrupted fade-in never finished";

    // Hide during a fade-out: the fade goes on untouched.
    view->Show();
    FramesToFinish();
    view->Hide();
    driver.Step(10);
    view->Hide();
    // One from the part above and two from here: a Hide that leaves the running fade alone still
    // raises its event.
    EXPECT_EQ(probe.hides, 3);
    // 10 frames ran before the second Hide and 22 remain of 32. A restarted fade would have needed
    // 32 more.
    EXPECT_EQ(FramesToFinish(), 22);

    // Show during a fade-out: a full fade-in from 0.
    view->Show();
    FramesToFinish();
    view->Hide();
    driver.Step(10);
    view->Show();
    driver.Step();
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f / 16.0f);
}

TEST_F(ViewTest, EachViewTypeHasItsOwnEvents)
{
    Build();
    World& w = driver.world();
    w.BeginBuild();
    GameObject& shopObject = CreateUIObject(w, "Shop");
    ShopTestView& shop = shopObject.AddComponent<ShopTestView>();
    // The group is added after the view but still before EndBuild.
    shop.m_Group = &shopObject.AddComponent<CanvasGroup>();
    w.EndBuild();

    EventProbe<MenuTestView> menuProbe;
    EventProbe<ShopTestView> shopProbe;
    view->Show();
    view->Hide();
    EXPECT_EQ(menuProbe.shows, 1);
    EXPECT_EQ(menuProbe.hides, 1);
    EXPECT_EQ(shopProbe.shows, 0);
    EXPECT_EQ(shopProbe.hides, 0);
    shop.Show();
    EXPECT_EQ(shopProbe.shows, 1);
    // Still 1: showing the other type did not reach this probe.
    EXPECT_EQ(menuProbe.shows, 1);
    EXPECT_EQ(ShopTestView::Instance(), &shop);
}

TEST_F(ViewTest, FadesRunOnGameTime)
{
    Build();
    view->Show();
    driver.Step(4);
    // Stops game time while frames go on, with 4 of 16 frames of the fade done, so the alpha must
    // hold at 0.25.
    Time::SetTimeScale(0.0f);
    driver.Step(50);
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    EXPECT_TRUE(view->IsInTransition());
    // Time goes on and the fade needs only its remaining 12 frames. The scale is static, so it
    // also has to be back at 1 for later tests.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(FramesToFinish(), 12);
}

TEST(ViewSetup, AViewWithoutGroupSaysSoOnceAndKeepsItsEvents)
{
    HeadlessDriver driver{1, c_Frame};
    // Opened before the view is made, so a message logged at its creation is caught too.
    LogCapture log;
    MenuTestView& view = driver.world().CreateGameObject("Lonely").AddComponent<MenuTestView>();
    // Left without the view on purpose of the finish event: given one, the probe would read the
    // alpha of a group that does not exist.
    EventProbe<MenuTestView> probe;
    view.m_FadeInDuration = 0.25f;
    view.Show();
    // More than the 16 frames of the fade. The view still keeps time without a group, so the
    // finish is raised and the error must not repeat with each frame.
    driver.Step(20);
    EXPECT_EQ(log.Count(LogLevel::Error, "MenuTestView on 'Lonely' has no m_Group; it cannot fade"), 1);
    EXPECT_EQ(probe.shows, 1);
    EXPECT_EQ(probe.finishes, 1);
    EXPECT_TRUE(view.IsVisible());
}
