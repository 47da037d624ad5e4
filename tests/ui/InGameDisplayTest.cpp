/*
 * Drives the in-match views frame by frame on a headless 540 x 960 screen and checks what they
 * show: texts, scales, colours, enabled icons and marker positions. A fixture builds a canvas and
 * a bare view whose fields are wired by hand; a test then calls the view, steps the driver a known
 * number of frames and reads the widgets back. A frame of 1/64 s is exact in binary, so 0.25 s is
 * a whole 16 frames and steps can be counted. The kill flash and the message pop take their first
 * step inside the call that starts them, so the steps after that call are one short of the full
 * duration. Timer formats, slot colours and crowds are tables of cases run through parameterised
 * tests.
 */
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CharacterSlot.h"
#include "ui/CurrencyView.h"
#include "ui/InGameView.h"
#include "ui/KillView.h"
#include "ui/RankingView.h"
#include "ui/ScreenMarker.h"
#include "ui/ScreenMarkerView.h"
#include "ui/TimerView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Frames of 1/64 s: a quarter second is exactly 16 frames.
constexpr float c_Frame = 1.0f / 64.0f;

// Compares channel by channel with non-fatal checks, so one failing run reports each channel that
// differs. The label in _What tells apart several calls made in one test.
void ExpectColor(const Color& _Actual, const Color& _Expected, const std::string& _What)
{
    EXPECT_NEAR(_Actual.r, _Expected.r, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.g, _Expected.g, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.b, _Expected.b, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.a, _Expected.a, 1e-4f) << _What;
}

// A 540 x 960 screen with one canvas (scale 0.5: one pixel is two interface units).
struct DisplayTest : ::testing::Test
{
    HeadlessDriver driver{1, c_Frame, 540, 960};
    GameObject* canvas = nullptr;

    World& world() { return driver.world(); }

    void SetUp() override
    {
        world().BeginBuild();
        canvas = &CreateUIObject(world(), "Canvas");
        canvas->AddComponent<Canvas>();
        world().EndBuild();
    }

    // A full-screen view with its group and a label child; the label is handed to the caller.
    template <class V>
    V& MakeView(const std::string& _Name, Text** _Label = nullptr)
    {
        // The objects, the components and the link to the group are made between BeginBuild and
        // EndBuild. The view's own label field is not set here, because its name differs from view
        // to view; callers set it on the returned view before their first step.
        world().BeginBuild();
        GameObject& go = CreateUIObject(world(), _Name, &canvas->transform());
        RectTransform::Require(go).Stretch();
        CanvasGroup& group = go.AddComponent<CanvasGroup>();
        // Without a _Label pointer no label object is made; the ranking asks for none, since its
        // texts belong to its slots. The label gets an object of its own, so a view that scales
        // its text does not scale itself.
        if (_Label)
        {
            GameObject& label = CreateUIObject(world(), _Name + "Label", &go.transform());
            *_Label = &label.AddComponent<Text>();
        }
        V& view = go.AddComponent<V>();
        view.m_Group = &group;
        world().EndBuild();
        return view;
    }

    // Reads x alone, so it stands for the whole scale only while a view scales its label evenly.
    static float ScaleOf(const Text& _Label) { return _Label.transform().localScale().x; }
};
} // namespace

// --- TimerView -------------------------------------------------------------------------------------

struct FormatCase
{
    int seconds;
    const char* text;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter,
// instead of a dump of the struct's bytes.
inline void PrintTo(const FormatCase& _Case, std::ostream* _Out) { *_Out << "Seconds" << _Case.seconds; }

class TimerFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

// Minutes are not carried into hours and may grow past two digits: 6000 s is 100 x 60 and reads
// "100:00", while 3599 s still reads "59:59".
TEST_P(TimerFormatTest, ShowsMinutesAndSecondsWithTwoDigitsAtLeast)
{
    EXPECT_EQ(TimerView::Format(GetParam().seconds), GetParam().text);
}

// The last argument names each case, such as "Seconds90". GoogleTest needs these names to be
// unique within the suite and made of letters, digits and underscores, which is why the "01:30"
// text is not used.
INSTANTIATE_TEST_SUITE_P(Values, TimerFormatTest,
                         ::testing::Values(FormatCase{90, "01:30"}, FormatCase{60, "01:00"}, FormatCase{59, "00:59"},
                                           FormatCase{1, "00:01"}, FormatCase{3599, "59:59"},
                                           FormatCase{6000, "100:00"}),
                         [](const ::testing::TestParamInfo<FormatCase>& _Info)
                         { return "Seconds" + std::to_string(_Info.param.seconds); });

// Adds a wired timer and a record of its callbacks. The label starts as "--", a text no countdown
// writes, so a test can tell an untouched label from one that was set.
struct TimerViewTest : DisplayTest
{
    Text* label = nullptr;
    TimerView* timer = nullptr;
    int callbacks = 0;
    // Negative until a callback has run, a value the clock does not give.
    float callbackTime = -1.0f;

    void SetUp() override
    {
        DisplayTest::SetUp();
        timer = &MakeView<TimerView>("Timer", &label);
        timer->m_Timer = label;
        label->SetText("--");
        driver.Step();
    }
    // Each returned callback adds to the same counter through the captured fixture, so a test with
    // two countdowns sees the sum of their calls, and zero proves that neither finished.
    TimerView::Callback Callback()
    {
        return [this] {
            ++callbacks;
            callbackTime = Time::time();
        };
    }
};

// A countdown of n steps shows n at once, then n - 1 after the first step, down to 1. It ends one
// step later, at n steps in total, without writing 0.
TEST_F(TimerViewTest, ASixtyStepCountdownEndsOneStepAfterShowingOneSecond)
{
    const float start = Time::time();
    timer->Init(60, 1.0f, Callback());
    EXPECT_EQ(label->text(), "01:00");
    // The percentage is the steps left over the steps given: 60/60 here, and 1/60 once the label
    // reads "00:01".
    EXPECT_FLOAT_EQ(timer->GetTimerPercent(), 1.0f);

    driver.StepSeconds(1.0f);
    EXPECT_EQ(label->text(), "00:59");
    driver.StepSeconds(58.0f);
    EXPECT_EQ(label->text(), "00:01");
    EXPECT_FLOAT_EQ(timer->GetTimerPercent(), 1.0f / 60.0f);
    EXPECT_EQ(callbacks, 0);

    driver.StepSeconds(1.0f);
    EXPECT_EQ(callbacks, 1);
    // The callback runs within a frame, so the measured time may be off from 60 s by up to one
    // frame.
    EXPECT_NEAR(callbackTime - start, 60.0f, c_Frame);
    EXPECT_EQ(label->text(), "00:01") << "the label never shows zero";
    EXPECT_FLOAT_EQ(timer->GetTimerPercent(), 1.0f / 60.0f);
    // Three more seconds show that a finished countdown neither repeats nor calls back a second
    // time.
    driver.StepSeconds(3.0f);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TimerViewTest, StepsFollowTheGivenStepLength)
{
    timer->Init(3, 0.25f, Callback());
    // 16 frames of 1/64 s make one 0.25 s step, so 3 becomes 2. The 32 frames that follow are the
    // other two steps, 0.75 s in all, which brings the callback.
    driver.Step(16);
    EXPECT_EQ(label->text(), "00:02");
    EXPECT_FLOAT_EQ(timer->GetTimerPercent(), 2.0f / 3.0f);
    driver.Step(32);
    EXPECT_EQ(callbacks, 1);
}

// Zero and negative counts take the same path: the callback runs inside Init, before any frame,
// the label keeps its "--" and the percentage is 0 rather than a division by zero.
TEST_F(TimerViewTest, NoStepsCallsBackAtOnceAndShowsNothingNew)
{
    for (const int seconds : {0, -5})
    {
        // Cleared in each round, as both counts share the fixture's counter.
        callbacks = 0;
        timer->Init(seconds, 1.0f, Callback());
        EXPECT_EQ(callbacks, 1) << seconds;
        EXPECT_EQ(label->text(), "--");
        EXPECT_FLOAT_EQ(timer->GetTimerPercent(), 0.0f);
    }
    timer->Init(0, 1.0f, {}); // an empty callback is allowed
}

TEST_F(TimerViewTest, HidingStopsTheCountdownAndANewOneReplacesTheOld)
{
    timer->Show();
    timer->Init(5, 1.0f, Callback());
    driver.StepSeconds(2.0f);
    // The first countdown has 3 s left when it is replaced. The 4 s stepped below pass that point,
    // so a surviving old countdown would show up in the counter.
    timer->Init(10, 1.0f, Callback());
    EXPECT_EQ(label->text(), "00:10");
    driver.StepSeconds(4.0f);
    EXPECT_EQ(callbacks, 0) << "the replaced countdown never calls back";
    timer->Hide();
    // 6 s were left when the view was hidden. Stepping 10 s would finish a countdown that kept
    // running, and the label would have moved on from "00:06".
    driver.StepSeconds(10.0f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(label->text(), "00:06");
    EXPECT_FALSE(timer->IsVisible());
}

// Hide has to cope with there being no countdown to stop; the label stays as the set-up left it.
TEST_F(TimerViewTest, HidingWithoutACountdownOnlyHides)
{
    timer->Show();
    driver.StepSeconds(1.0f);
    timer->Hide();
    driver.StepSeconds(1.0f);
    EXPECT_FALSE(timer->IsVisible());
    EXPECT_EQ(label->text(), "--");
}

// --- KillView --------------------------------------------------------------------------------------

TEST_F(DisplayTest, KillCountFlashesBigAndRedThenBack)
{
    Text* label = nullptr;
    KillView& view = MakeView<KillView>("Kills", &label);
    view.m_KillCount = label;
    driver.Step();

    // The text changes inside the call, while the scale and colour run over 32 steps: 16 up to 1.5
    // and red, then 16 back to 1.0 and white.
    view.SetKillCount(3);
    EXPECT_EQ(label->text(), "Kills : 3");
    driver.Step(15); // 16 steps with the one at the call
    EXPECT_NEAR(ScaleOf(*label), 1.5f, 1e-4f);
    ExpectColor(label->color(), Color::red(), "at the flash's peak");
    driver.Step(8);
    // Halfway back from 1.5 to 1.0 is 1.25. One step changes the scale by 0.5 / 16 = 0.031, so the
    // 0.04 tolerance accepts a frame more or less.
    EXPECT_NEAR(ScaleOf(*label), 1.25f, 0.04f) << "on the way back";
    driver.Step(9);
    EXPECT_NEAR(ScaleOf(*label), 1.0f, 1e-4f);
    ExpectColor(label->color(), Color::white(), "after the flash");
    // Steps past the end show that the flash settles at scale 1 and does not loop.
    driver.Step(10);
    EXPECT_NEAR(ScaleOf(*label), 1.0f, 1e-4f);
}

TEST_F(DisplayTest, ASecondKillRestartsTheFlashWithTheNewText)
{
    Text* label = nullptr;
    KillView& view = MakeView<KillView>("Kills", &label);
    view.m_KillCount = label;
    driver.Step();

    view.SetKillCount(1);
    driver.Step(12);
    // 13 steps are done, counting the one at the call: 1 + 0.5 x 13 / 16 is about 1.41. This makes
    // sure that the second kill really interrupts a flash on its way up.
    ASSERT_GT(ScaleOf(*label), 1.3f);
    view.SetKillCount(2);
    EXPECT_EQ(label->text(), "Kills : 2");
    // One step (of 16) into the new flash.
    EXPECT_NEAR(ScaleOf(*label), 1.0f + 0.5f / 16.0f, 1e-4f);
    // One step of 16 from white to red leaves green at 1 - 1/16 = 0.9375. Had the new flash gone
    // on from the old colour, green would be far lower.
    EXPECT_GT(label->color().g, 0.9f) << "back near white";
    driver.Step(15);
    EXPECT_NEAR(ScaleOf(*label), 1.5f, 1e-4f);
    driver.Step(16);
    EXPECT_NEAR(ScaleOf(*label), 1.0f, 1e-4f);
}

// --- InGameView ------------------------------------------------------------------------------------

TEST_F(DisplayTest, AMessagePopsInHoldsAndShrinksAway)
{
    Text* label = nullptr;
    InGameView& view = MakeView<InGameView>("InGame", &label);
    view.m_MessageText = label;
    driver.Step();
    view.Show();
    // Showing the view alone must leave the label off and small, or a stale or empty text would be
    // on screen before the first message.
    EXPECT_FALSE(label->enabled()) << "shown without a message";
    EXPECT_NEAR(ScaleOf(*label), 0.01f, 1e-6f);

    view.ShowMessage("Go!");
    EXPECT_EQ(label->text(), "Go!");
    EXPECT_TRUE(label->enabled());
    driver.Step(15);
    EXPECT_NEAR(ScaleOf(*label), 1.0f, 1e-4f) << "popped in after 0.25 s";
    driver.Step(32);
    EXPECT_NEAR(ScaleOf(*label), 1.0f, 1e-4f) << "held";
    driver.Step(16);
    EXPECT_LT(ScaleOf(*label), 0.1f) << "shrunk after 0.25 s more";
    driver.Step(2);
    EXPECT_FALSE(label->enabled());
}

TEST_F(DisplayTest, ANewMessageReplacesTheOneUnderWay)
{
    Text* label = nullptr;
    InGameView& view = MakeView<InGameView>("InGame", &label);
    view.m_MessageText = label;
    driver.Step();
    view.ShowMessage("First");
    // 40 steps fall in the first message's hold, so the label is at full size and a restart from
    // small is plain to see.
    driver.Step(40);
    view.ShowMessage("Second");
    EXPECT_EQ(label->text(), "Second");
    EXPECT_LT(ScaleOf(*label), 0.1f) << "starts over from small";
    // The old sequence would have disabled the label by now.
    driver.Step(40);
    // 81 steps have passed since the first message, beyond its 64, but only 41 since the second,
    // which is still in its hold of steps 16 to 48.
    EXPECT_TRUE(label->enabled());
    EXPECT_NEAR(ScaleOf(*label), 1.0f, 1e-4f);
}

// --- RankingView and CharacterSlot -----------------------------------------------------------------

struct SlotCase
{
    const char* name;
    bool isPlayer;
    bool isDead;
    Color background, text, alive, dead;
};

inline void PrintTo(const SlotCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

const Color c_Blue = Color::FromBytes(60, 160, 230);
const Color c_SlotBackground{0.1f, 0.1f, 0.1f, 0.5f};
const Color c_Green = Color::FromBytes(70, 200, 90);

// Builds a ranking with a chosen number of lines. It has no SetUp of its own, so a derived fixture
// must call BuildRanking from its SetUp, which also runs the base set-up that makes the canvas.
class RankingFixture : public DisplayTest
{
protected:
    RankingView* ranking = nullptr;
    // The same slots in the same order as the view's m_Slots, kept as plain pointers so tests can
    // read the widgets by rank.
    std::vector<CharacterSlot*> slots;

    void BuildRanking(int _Slots)
    {
        DisplayTest::SetUp();
        // MakeView opens and closes a build of its own, so the one for the lines starts only after
        // it has returned.
        ranking = &MakeView<RankingView>("Ranking");
        world().BeginBuild();
        for (int i = 0; i < _Slots; ++i)
        {
            GameObject& line = CreateUIObject(world(), "Slot" + std::to_string(i), &ranking->transform());
            CharacterSlot& slot = line.AddComponent<CharacterSlot>();
            slot.m_BackgroundColor = c_SlotBackground;
            slot.m_Background = &line.AddComponent<Image>();
            slot.m_Text = &CreateUIObject(world(), "Name", &line.transform()).AddComponent<Text>();
            slot.m_Alive = &CreateUIObject(world(), "Alive", &line.transform()).AddComponent<Image>();
            slot.m_Dead = &CreateUIObject(world(), "Dead", &line.transform()).AddComponent<Image>();
            ranking->m_Slots.push_back(&slot);
            slots.push_back(&slot);
        }
        world().EndBuild();
    }
};

class CharacterSlotTest : public RankingFixture, public ::testing::WithParamInterface<SlotCase>
{
protected:
    void SetUp() override { BuildRanking(3); }
};

// Rank 1 of three slots is set, so that slot 0 can show whether a neighbour was written by
// mistake. Both icons get their colour in either state, and only one of them is enabled.
TEST_P(CharacterSlotTest, ColoursTheLineByWhoItIsAndShowsOneIcon)
{
    const SlotCase& c = GetParam();
    ranking->SetCharacterSlot(1, "Ana", c_Blue, c.isPlayer, c.isDead);
    const CharacterSlot& slot = *slots[1];
    EXPECT_EQ(slot.m_Text->text(), "Ana");
    ExpectColor(slot.m_Background->color(), c.background, "background");
    ExpectColor(slot.m_Text->color(), c.text, "name");
    ExpectColor(slot.m_Alive->color(), c.alive, "alive icon");
    ExpectColor(slot.m_Dead->color(), c.dead, "dead icon");
    EXPECT_EQ(slot.m_Alive->enabled(), !c.isDead);
    EXPECT_EQ(slot.m_Dead->enabled(), c.isDead);
    EXPECT_EQ(slots[0]->m_Text->text(), "") << "other ranks untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CharacterSlotTest,
    ::testing::Values(SlotCase{"UserAlive", true, false, c_Blue, Color::white(), Color::white(), Color::white()},
                      SlotCase{"UserDead", true, true, c_Blue, Color::white(), Color::white(), Color::white()},
                      SlotCase{"BotAlive", false, false, c_SlotBackground, c_Blue, c_Blue, Color::red()},
                      SlotCase{"BotDead", false, true, c_SlotBackground, c_Blue, c_Blue, Color::red()}),
    [](const ::testing::TestParamInfo<SlotCase>& _Info) { return std::string(_Info.param.name); });

// An index past the end is normal when a crowd outgrows the slots, so it is dropped without a
// word. A negative index is a caller's error, logged the first time and not again for the same
// call.
TEST_F(CharacterSlotTest, ABotPastTheSlotsIsLeftOutAndABadIndexLoggedOnce)
{
    LogCapture log;
    for (int i = 0; i < 4; ++i)
        ranking->SetCharacterSlot(3, "Bo", c_Blue, false, false);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << "a crowd larger than the slots is no fault";
    for (const CharacterSlot* slot : slots)
        EXPECT_EQ(slot->m_Text->text(), "");
    ranking->SetCharacterSlot(-1, "Bo", c_Blue, false, false);
    ranking->SetCharacterSlot(-1, "Bo", c_Blue, false, false);
    EXPECT_EQ(log.Count(LogLevel::Error, "RankingView on \"Ranking\": no slot -1 for \"Bo\" (m_Slots holds 3)"), 1);
    // The total is checked beside the exact message, so a second error with other wording would
    // fail too.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // A valid rank still works after the bad ones.
    ranking->SetCharacterSlot(2, "Cyd", c_Blue, false, false);
    EXPECT_EQ(slots[2]->m_Text->text(), "Cyd");
}

// A refresh of the ranking as the match manager makes it: every character in rank order, the living
// first.
struct CrowdCase
{
    const char* name;
    int characters;
    int userRank; // 0 is the first
    std::vector<std::string> lines; // the eleven slots' texts after the refresh
};

inline void PrintTo(const CrowdCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class RankingCrowdTest : public RankingFixture, public ::testing::WithParamInterface<CrowdCase>
{
protected:
    static constexpr int c_Slots = 11;

    void SetUp() override { BuildRanking(c_Slots); }

    // Bots are named after their zero-based rank, so a line's text tells which rank filled it.
    static std::string NameOf(int _Rank, int _UserRank) { return _Rank == _UserRank ? "You" : "Bot" + std::to_string(_Rank); }

    // Sends the ranks from first to last, with the first half alive and the rest dead: of 200
    // characters, ranks 0 to 99 live and 100 to 199 are dead.
    void Refresh(int _Characters, int _UserRank)
    {
        for (int rank = 0; rank < _Characters; ++rank)
            ranking->SetCharacterSlot(rank, NameOf(rank, _UserRank), rank == _UserRank ? c_Blue : c_Green,
                                      rank == _UserRank, rank >= _Characters / 2);
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const CharacterSlot* slot : slots)
            lines.push_back(slot->m_Text->text());
        return lines;
    }
};

// Expected lines for ranks 0 to _Count - 1, followed by _Tail. A _UserRank of -1 matches no rank,
// giving bots only; Leaders(10, -1, {"12. You"}) is Bot0 to Bot9 and then the user's line.
std::vector<std::string> Leaders(int _Count, int _UserRank, std::vector<std::string> _Tail)
{
    std::vector<std::string> lines;
    for (int rank = 0; rank < _Count; ++rank)
        lines.push_back(rank == _UserRank ? "You" : "Bot" + std::to_string(rank));
    lines.insert(lines.end(), _Tail.begin(), _Tail.end());
    return lines;
}

// With 11 slots the last has index 10. A user at rank 10 or better appears in place as "You"; from
// rank 11 on, the last slot gives up Bot10 and shows the user with a one-based rank, so rank 11
// reads "12. You". Bots left out cause no error.
TEST_P(RankingCrowdTest, ShowsTheLeadersAndTheUsersLineOnceTheUserRanksPastThem)
{
    const CrowdCase& c = GetParam();
    LogCapture log;
    Refresh(c.characters, c.userRank);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, RankingCrowdTest,
    ::testing::Values(
        CrowdCase{"TwoLeaveTheOtherLinesBlank", 2, 1, Leaders(2, 1, std::vector<std::string>(9, ""))},
        CrowdCase{"TwelveWithTheUserLeading", 12, 0, Leaders(11, 0, {})},
        CrowdCase{"TwelveWithTheUserEleventh", 12, 10, Leaders(11, 10, {})},
        CrowdCase{"TwelveWithTheUserLast", 12, 11, Leaders(10, -1, {"12. You"})},
        CrowdCase{"TwoHundredWithTheUserAmongTheLeaders", 200, 3, Leaders(11, 3, {})},
        CrowdCase{"TwoHundredWithTheUserFarBack", 200, 150, Leaders(10, -1, {"151. You"})}),
    [](const ::testing::TestParamInfo<CrowdCase>& _Info) { return std::string(_Info.param.name); });

// The last slot serves both a leader and a far-back user, so its colours must follow whoever holds
// it. After the second refresh nothing of the user's look may remain on Bot10.
TEST_F(RankingCrowdTest, TheUsersLineLooksLikeTheUsersAndGivesWayWhenTheUserMovesUp)
{
    Refresh(200, 120);
    const CharacterSlot& last = *slots[c_Slots - 1];
    EXPECT_EQ(last.m_Text->text(), "121. You");
    ExpectColor(last.m_Background->color(), c_Blue, "background");
    ExpectColor(last.m_Text->color(), Color::white(), "name");
    EXPECT_TRUE(last.m_Dead->enabled()) << "ranked past the living half";

    Refresh(200, 0);
    EXPECT_EQ(last.m_Text->text(), "Bot10");
    ExpectColor(last.m_Background->color(), c_SlotBackground, "background");
    ExpectColor(last.m_Text->color(), c_Green, "name");
}

// --- CurrencyView ----------------------------------------------------------------------------------

TEST_F(DisplayTest, CurrencyShowsTheNumber)
{
    Text* label = nullptr;
    CurrencyView& view = MakeView<CurrencyView>("Currency", &label);
    view.m_Currency = label;
    for (const int amount : {0, 100, 12345})
    {
        view.SetCurrency(amount);
        EXPECT_EQ(label->text(), std::to_string(amount));
    }
}

// --- ScreenMarkerView and ScreenMarker -------------------------------------------------------------

// The camera at the origin looking along +z; the view on the canvas root, so its rectangle times its
// scale is the 540 x 960 screen. Characters inside the middle 270 x 480 pixels get no marker.
struct ScreenMarkerTest : DisplayTest
{
    ScreenMarkerView* view = nullptr;
    Camera* camera = nullptr;
    GameObject* target = nullptr;

    // Spawns the smallest marker that works: an image and a rectangle on the root object itself,
    // both wired to the ScreenMarker. The view calls for a fresh one for each registered
    // character.
    static Template MarkerTemplate()
    {
        return Template("Marker", [](World& _World) -> GameObject& {
            GameObject& root = CreateUIObject(_World, "Marker");
            RectTransform::Require(root).SetSizeDelta({60.0f, 60.0f});
            ScreenMarker& marker = root.AddComponent<ScreenMarker>();
            marker.m_MarkerImg = &root.AddComponent<Image>();
            marker.m_MarkerTr = RectTransform::Of(root);
            return root;
        });
    }

    void SetUp() override
    {
        DisplayTest::SetUp();
        world().BeginBuild();
        GameObject& eye = world().CreateGameObject("Main Camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<Camera>();
        GameObject& area = CreateUIObject(world(), "ScreenArea", &canvas->transform());
        // Sizes are in interface units: at the canvas scale of 0.5, 540 x 960 becomes 270 x 480
        // pixels, covering x from 135 to 405 and y from 240 to 720.
        RectTransform::Require(area).SetSizeDelta({540.0f, 960.0f}); // half the screen, centred
        canvas->AddComponent<CanvasGroup>();
        view = &canvas->AddComponent<ScreenMarkerView>();
        view->m_Group = canvas->GetComponent<CanvasGroup>();
        view->m_ScreenMarker = MarkerTemplate();
        view->m_ScreenRect = RectTransform::Of(area);
        // The order is bottom, top, left, right, in pixels, as the tests below show: markers stay
        // within x from 20 to 500 and y from 30 to 910.
        view->m_Margins = {30.0f, 50.0f, 20.0f, 40.0f};
        target = &world().CreateGameObject("Bot");
        world().EndBuild();
        driver.Step();
    }
    // Drops the depth, so it gives a usable direction only for points in front of the camera.
    Vector2 ScreenOf(Vector3 _World) const
    {
        const Vector3 s = camera->WorldToScreenPoint(_World);
        return {s.x, s.y};
    }
};

// The canvas rectangle is 1080 x 1920 units, and the scale of 0.5 turns it into pixels. The
// margins are in pixels as well, so a size left in units would put the right and top limits off
// the screen.
TEST_F(ScreenMarkerTest, TheViewTakesTheScreenSizeInPixels)
{
    EXPECT_NEAR(view->screenSize().x, 540.0f, 1e-3f);
    EXPECT_NEAR(view->screenSize().y, 960.0f, 1e-3f);
}

TEST_F(ScreenMarkerTest, ATargetInsideTheAreaHasItsMarkerHidden)
{
    target->transform().SetPosition({0.5f, 0.5f, 10.0f});
    ScreenMarker* marker = view->RegisterCharacter(&target->transform(), c_Blue);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(&marker->transform().parent()->gameObject(), canvas);
    ExpectColor(marker->m_MarkerImg->color(), c_Blue, "the marker takes the colour");
    // The marker is placed, turned and shown or hidden during a step, so a test has to step after
    // registering or moving a target.
    driver.Step();
    EXPECT_FALSE(marker->m_MarkerImg->enabled());
}

TEST_F(ScreenMarkerTest, ATargetFarLeftPutsTheMarkerAtTheLeftMarginPointingLeft)
{
    target->transform().SetPosition({-80.0f, 0.0f, 10.0f});
    ScreenMarker* marker = view->RegisterCharacter(&target->transform(), Color::red());
    driver.Step();
    ASSERT_TRUE(marker->m_MarkerImg->enabled());
    const Vector3 at = marker->transform().position();
    const Vector2 s = ScreenOf(target->transform().position());
    EXPECT_NEAR(at.x, 20.0f, 1e-3f) << "left margin";
    // The target is level with the camera, so its screen y is the middle, 480, and the clamp
    // leaves it as it is.
    EXPECT_NEAR(at.y, std::clamp(s.y, 30.0f, 960.0f - 50.0f), 1e-3f);
    // The marker's own down direction is its pointer, so rotating that vector tells where it
    // points.
    const Vector3 down = marker->transform().rotation() * Vector3::down();
    EXPECT_NEAR(down.x, -1.0f, 1e-3f) << "its downward side points left";
    EXPECT_NEAR(down.y, 0.0f, 1e-3f);
}

TEST_F(ScreenMarkerTest, ATargetUpAndRightIsClampedToTheTopRightMarginsAndPointsAtIt)
{
    target->transform().SetPosition({60.0f, 90.0f, 10.0f});
    ScreenMarker* marker = view->RegisterCharacter(&target->transform(), Color::red());
    driver.Step();
    const Vector3 at = marker->transform().position();
    EXPECT_NEAR(at.x, 540.0f - 40.0f, 1e-3f);
    EXPECT_NEAR(at.y, 960.0f - 50.0f, 1e-3f);
    // The direction is taken from the screen's centre, (270, 480), to the target, not from the
    // clamped marker at (500, 910), which would give another angle.
    const Vector2 d = (ScreenOf(target->transform().position()) - Vector2{270.0f, 480.0f}).normalized();
    const Vector3 down = marker->transform().rotation() * Vector3::down();
    EXPECT_NEAR(down.x, d.x, 1e-3f);
    EXPECT_NEAR(down.y, d.y, 1e-3f);
}

// Alpha is 1 minus the distance past the margin over the fade distance, held at 0: 25 of 100 px
// gives 0.75, and 300 px gives 0 rather than a negative value.
TEST_F(ScreenMarkerTest, AFadeDistanceFadesTheMarkerWithTheTargetsDistanceBeyondTheMargin)
{
    ScreenMarker* marker = view->RegisterCharacter(&target->transform(), c_Blue);
    marker->SetFadeDistance(100.0f);
    // Screen points straight left of the centre, at a chosen distance past the left margin (x = 20).
    struct FadeCase
    {
        float beyond;
        float alpha;
    };
    for (const FadeCase c : {FadeCase{0.0f, 1.0f}, FadeCase{25.0f, 0.75f}, FadeCase{100.0f, 0.0f}, FadeCase{300.0f, 0.0f}})
    {
        // Goes from screen to world so that the overshoot is exact: 25 px beyond means x = 20 - 25
        // = -5. A y of 480 keeps the vertical margins out of it. At 0 px beyond, x = 20 is still
        // left of the middle area, so the marker shows.
        const Vector3 p = camera->ScreenToWorldPoint({20.0f - c.beyond, 480.0f, 10.0f});
        target->transform().SetPosition(p);
        driver.Step();
        EXPECT_NEAR(marker->m_MarkerImg->color().a, c.alpha, 1e-3f) << c.beyond << " px beyond";
        EXPECT_NEAR(marker->m_MarkerImg->color().b, c_Blue.b, 1e-4f) << "the colour stays";
    }
}

TEST_F(ScreenMarkerTest, ATargetBehindTheCameraIsProjectedOnItsPlane)
{
    // Behind and to the left: projected as it is, it would mirror to the right.
    target->transform().SetPosition({-5.0f, 0.0f, -10.0f});
    ScreenMarker* marker = view->RegisterCharacter(&target->transform(), c_Blue);
    driver.Step();
    ASSERT_TRUE(marker->m_MarkerImg->enabled());
    // 270 is the screen's vertical midline. Only the side is checked, as the exact spot depends on
    // how the point is moved onto the plane.
    EXPECT_LT(marker->transform().position().x, 270.0f);
}

// One target may have two markers, so removal goes by marker and not by target; the second must
// survive the first.
TEST_F(ScreenMarkerTest, UnregisteringRemovesAndDestroysTheMarker)
{
    ScreenMarker* first = view->RegisterCharacter(&target->transform(), c_Blue);
    ScreenMarker* second = view->RegisterCharacter(&target->transform(), Color::red());
    ASSERT_EQ(view->markers().size(), 2u);
    // A Ref tests false once its object is destroyed, which the plain pointer could not tell.
    Ref<ScreenMarker> firstRef = first;
    view->UnregisterMarker(first);
    driver.Step();
    EXPECT_FALSE(firstRef);
    ASSERT_EQ(view->markers().size(), 1u);
    EXPECT_EQ(view->markers()[0].get(), second);
}

// A template that spawns no ScreenMarker gives a null result, one logged error naming the view and
// the template, and no entry in the list, so later updates meet no empty marker.
TEST_F(ScreenMarkerTest, ATemplateWithoutAMarkerIsLogged)
{
    view->m_ScreenMarker = Template("Plain", [](World& _World) -> GameObject& { return CreateUIObject(_World, "Plain"); });
    LogCapture log;
    EXPECT_EQ(view->RegisterCharacter(&target->transform(), c_Blue), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "ScreenMarkerView on \"Canvas\": m_ScreenMarker \"Plain\" spawns no ScreenMarker"), 1);
    EXPECT_TRUE(view->markers().empty());
}
