/*
 * Checks the markers that point at targets out of view, and the single marker that warns of a
 * sweep, against exact positions, alphas and scales. In the target tests a transform goes to
 * AddTarget, Step runs frames of 1/64 s, and MarkerOf reads the result by index, which follows the
 * order of registration. The sweep tests build a match first, because that marker is placed around
 * the user's character, and then go through CreateSwipeTarget, MoveSwipeTarget and
 * ClearSwipeTarget. The expected numbers follow from the fixture's camera and its 540 x 960
 * screen, whose centre is (270, 480), so changing either one changes the tables here.
 */
#include "tests/ui/markers/MarkersFixture.h"

#include "tests/support/HeapCounter.h"
#include "tests/support/LogLines.h"
#include "tests/support/GoneFromPlay.h"

#include <vector>

namespace
{
// Tolerance for alphas, scales, colours and directions. Some positions that come out of the camera
// projection get a wider 0.01 pixel instead.
constexpr float c_Near = 1e-3f;

// ---- Margins ----

TEST(MarginTest, TypesReadTheSizeAsPixels)
{
    struct Case
    {
        MarginType type;
        MarginSide side;
        float size;
        float pixels; // on a 540 x 960 screen at canvas scale 0.5
    };
    // The two single-dimension ratios use their dimension whatever the side is: 0.1 of the height
    // on LEFT is 96. The combined type picks by side, height for TOP and BOTTOM, width for LEFT
    // and RIGHT. Ratios are held to [-1, 1], so -3 of the width gives -540 and not -1620.
    const Case cases[] = {
        {MarginType::PIXEL_BASED, MarginSide::LEFT, 30.0f, 30.0f},
        {MarginType::PIXEL_CANVAS_SCALED_BASED, MarginSide::LEFT, 30.0f, 15.0f},
        {MarginType::RATIO_HEIGHT_BASED, MarginSide::LEFT, 0.1f, 96.0f},
        {MarginType::RATIO_WIDTH_BASED, MarginSide::TOP, 0.1f, 54.0f},
        {MarginType::RATIO_WIDTH_BASED, MarginSide::TOP, -3.0f, -540.0f},
        {MarginType::RATIO_HEIGHT_AND_WIDTH_BASED, MarginSide::TOP, 0.1f, 96.0f},
        {MarginType::RATIO_HEIGHT_AND_WIDTH_BASED, MarginSide::BOTTOM, 0.1f, 96.0f},
        {MarginType::RATIO_HEIGHT_AND_WIDTH_BASED, MarginSide::LEFT, 0.1f, 54.0f},
        {MarginType::RATIO_HEIGHT_AND_WIDTH_BASED, MarginSide::RIGHT, 0.1f, 54.0f},
        {MarginType::RATIO_HEIGHT_AND_WIDTH_BASED, MarginSide::BOTTOM, 2.0f, 960.0f}, // a ratio of 2 counts as 1
    };
    for (const Case& c : cases)
    {
        // Margin takes the side before the type, while the table rows start with the type.
        const Margin margin{c.side, c.type, c.size};
        EXPECT_NEAR(margin.GetValue(0.5f, {540.0f, 960.0f}), c.pixels, c_Near)
            << "type " << static_cast<int>(c.type) << " side " << static_cast<int>(c.side) << " size " << c.size;
    }
}

TEST_F(MarkersFixture, MarginsOfOneSideAddUp)
{
    markers->m_Margins = {
        {MarginSide::LEFT, MarginType::PIXEL_BASED, 20.0f},
        {MarginSide::LEFT, MarginType::RATIO_WIDTH_BASED, 0.1f},           // + 54
        {MarginSide::TOP, MarginType::RATIO_HEIGHT_AND_WIDTH_BASED, 0.1f}, // 96
        {MarginSide::BOTTOM, MarginType::PIXEL_BASED, 10.0f},
        {MarginSide::RIGHT, MarginType::PIXEL_CANVAS_SCALED_BASED, 40.0f}, // x the canvas scale 0.5
        {MarginSide::RIGHT, MarginType::PIXEL_BASED, 5.0f},
    };
    // The frame lets the manager take up the new margins before marginRect is read. Left is 20 +
    // 54 = 74; right is 40 x 0.5 + 5 = 25 taken off 540.
    Step();
    const Rect r = markers->marginRect();
    EXPECT_NEAR(r.x, 74.0f, c_Near);
    EXPECT_NEAR(r.y, 10.0f, c_Near);
    EXPECT_NEAR(r.xMax(), 540.0f - 25.0f, c_Near);
    EXPECT_NEAR(r.yMax(), 960.0f - 96.0f, c_Near);

    // A target at the same height as the camera, far to the right: its marker sits on the right margin.
    Transform& target = MakeTarget("Rock", {300.0f, 95.0f, 0.0f});
    markers->AddTarget(&target);
    Step();
    const Vector3 p = MarkerOf(0).transform().position();
    EXPECT_NEAR(p.x, 515.0f, c_Near);
    // The height is that of the screen centre, from which the marker is pushed outwards, not that
    // of the margin rectangle, whose middle would be (10 + 864) / 2 = 437.
    EXPECT_NEAR(p.y, 480.0f, 0.01f);
}

// ---- Visibility and placement ----

struct VisibilityCase
{
    const char* name;
    Vector3 target;
    bool shown;
};

TEST_F(MarkersFixture, MarkerShowsForLowTargetsOutOfView)
{
    // The limit of 97 is the show distance 100 less the 3 added to a target's height: 96.9 gives
    // 99.9 and shows, 97 gives 100 and does not. A marker needs both conditions, a low target and
    // one out of view, and being behind the camera counts as out of view.
    const VisibilityCase cases[] = {
        {"on screen, low", {0.0f, 50.0f, 0.0f}, false},
        {"on screen, just below 97", {0.0f, 96.9f, 0.0f}, false},
        {"off screen, just below 97", {200.0f, 96.9f, 0.0f}, true},
        {"off screen, at 97", {200.0f, 97.0f, 0.0f}, false},
        {"off screen, high", {200.0f, 150.0f, 0.0f}, false},
        {"off screen, below the view", {0.0f, -60.0f, 0.0f}, true},
        {"behind the camera, low", {10.0f, 50.0f, -300.0f}, true},
        {"behind the camera, high", {10.0f, 98.0f, -300.0f}, false},
    };
    std::vector<Transform*> targets;
    for (const VisibilityCase& c : cases)
    {
        targets.push_back(&MakeTarget(c.name, c.target));
        markers->AddTarget(targets.back());
    }
    // Each target gets its marker object at registration, whether it is to be shown or not.
    // IsActive tells the two apart, and index i stays matched to cases[i].
    ASSERT_EQ(markers->Markers().size(), std::size(cases));
    Step();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MarkerOf(static_cast<int>(i)).IsActive(), cases[i].shown) << cases[i].name;

    // Coming down into view hides the marker again; an on-screen target never gets one.
    targets[2]->SetPosition({0.0f, 60.0f, 0.0f});
    // Target 2 was the one shown at 96.9. At (0, 60, 0) it is still low enough, so only its being
    // in view can hide the marker.
    Step();
    EXPECT_FALSE(MarkerOf(2).IsActive());
}

TEST_F(MarkersFixture, MarkerSitsOnTheMarginAndPointsAtItsTarget)
{
    struct Case
    {
        Vector3 target;
        Vector2 position; // on screen
        Vector2 pointing;
    };
    // With no margins set, the markers reach the very edges of the screen. The targets lie
    // straight right, left and below the view centre, so one coordinate stays at 270 or 480 and
    // the direction is a plain axis.
    const Case cases[] = {
        {{300.0f, 95.0f, 0.0f}, {540.0f, 480.0f}, {1.0f, 0.0f}},
        {{-300.0f, 95.0f, 0.0f}, {0.0f, 480.0f}, {-1.0f, 0.0f}},
        {{0.0f, -80.0f, 0.0f}, {270.0f, 0.0f}, {0.0f, -1.0f}},
    };
    for (const Case& c : cases)
        markers->AddTarget(&MakeTarget("Rock", c.target));
    Step();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(::testing::Message() << "target " << cases[i].target);
        const Transform& t = MarkerOf(static_cast<int>(i)).transform();
        EXPECT_NEAR(t.position().x, cases[i].position.x, 0.01f);
        EXPECT_NEAR(t.position().y, cases[i].position.y, 0.01f);
        EXPECT_NEAR(t.position().z, 0.0f, c_Near);
        // Compares directions instead of rotations. Pointing turns the down vector by the marker's
        // rotation, so the target straight below corresponds to an unturned marker.
        EXPECT_NEAR(Vector2::Distance(Pointing(t), cases[i].pointing), 0.0f, c_Near);
        // The marker turns, its label does not.
        const Transform& label = *t.Find("Label");
        // This is the world rotation: the label is a child of the turning marker, so it has to be
        // turned back for its text to stay upright.
        EXPECT_EQ(label.rotation(), Quaternion::identity());
    }
}

TEST_F(MarkersFixture, TargetBehindTheCameraSitsOnTheBottomEdgeMirrored)
{
    // Behind and to the left: the projection flips it to the right, the marker puts it back on the left.
    markers->AddTarget(&MakeTarget("Left", {-40.0f, 90.0f, -300.0f}));
    markers->AddTarget(&MakeTarget("Right", {40.0f, 90.0f, -300.0f}));
    Step();
    const Transform& left = MarkerOf(0).transform();
    const Transform& right = MarkerOf(1).transform();
    // Both targets are nearly at camera height, yet their markers lie on the bottom edge and not
    // at the sides, because a target behind the camera is sent there.
    EXPECT_NEAR(left.position().y, 0.0f, c_Near);
    EXPECT_NEAR(right.position().y, 0.0f, c_Near);
    EXPECT_LT(left.position().x, 270.0f);
    EXPECT_GT(right.position().x, 270.0f);
    // The targets differ only in the sign of x, so their markers must lie equally far from the
    // centre line at 270, and the two positions add up to 540.
    EXPECT_NEAR(left.position().x + right.position().x, 540.0f, 0.01f) << "mirror images of each other";
    EXPECT_LT(Pointing(left).x, 0.0f);
    EXPECT_LT(Pointing(left).y, 0.0f);
    EXPECT_GT(Pointing(right).x, 0.0f);
}

TEST_F(MarkersFixture, LowerTargetsGiveBrighterAndLargerMarkers)
{
    struct Case
    {
        float y; // height + 3 against the fade distance 20 and the show distance 100
        float alpha;
        float scale;
    };
    // The fade runs over t = (height + 3 - 20) / (100 - 20), held at 0 for lower targets. Alpha
    // falls from 1 to 0.3 and scale from 1 to 0.2. At height 57, t is 0.5, giving 0.65 and 0.6; at
    // 96, t is 79 / 80 = 0.9875, giving 1 - 0.7 x 0.9875 = 0.30875 and 1 - 0.8 x 0.9875 = 0.21.
    const Case cases[] = {
        {-10.0f, 1.0f, 1.0f},   // below the fade distance
        {17.0f, 1.0f, 1.0f},    // at it
        {57.0f, 0.65f, 0.6f},   // half way
        {96.0f, 0.30875f, 0.21f}, // nearly at the show distance
    };
    for (const Case& c : cases)
        markers->AddTarget(&MakeTarget("Rock", {300.0f, c.y, 0.0f}));
    Step();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(::testing::Message() << "height " << cases[i].y);
        const ScreenMarker& marker = MarkerOf(static_cast<int>(i));
        const Color c = marker.GetImage()->color();
        // This alpha belongs to the arrow image and depends on height. The show and hide fades act
        // on the canvas group's alpha, so the two do not disturb each other.
        EXPECT_NEAR(c.a, cases[i].alpha, c_Near);
        // The arrow keeps its own colour although the template also sets m_FromColor and
        // m_ToColor; the height changes only its alpha.
        EXPECT_NEAR(c.r, c_ArrowColor.r, c_Near);
        EXPECT_NEAR(c.g, c_ArrowColor.g, c_Near);
        EXPECT_NEAR(c.b, c_ArrowColor.b, c_Near);
        EXPECT_NEAR(marker.transform().localScale().x, cases[i].scale, c_Near);
        EXPECT_NEAR(marker.transform().localScale().y, cases[i].scale, c_Near);
    }
}

TEST_F(MarkersFixture, FadeSwitchesLeaveTheMarkerAlone)
{
    markers->m_UseAlphaFade = false;
    markers->m_UseScaleFade = false;
    // At height 90 the fades would matter: t is 73 / 80 = 0.9125, which would give a scale of
    // 0.27. An unchanged marker therefore proves the switches work.
    markers->AddTarget(&MakeTarget("Rock", {300.0f, 90.0f, 0.0f}));
    Step();
    EXPECT_EQ(MarkerOf(0).GetImage()->color(), c_ArrowColor);
    EXPECT_EQ(MarkerOf(0).transform().localScale(), Vector3::one());
}

// ---- Fades ----

// Records the marker's group alpha as each frame is drawn.
class AlphaProbe : public WorldSystem
{
public:
    explicit AlphaProbe(const ScreenMarker& _Marker) : m_Marker(_Marker) {}
    // Sampling at render time catches what is drawn in a frame, which can differ from the alpha
    // read after Step returns.
    void OnRender() override { m_Alphas.push_back(m_Marker.Group()->alpha()); }
    std::vector<float> m_Alphas;

private:
    // Held by reference, so the marker must outlive the frames in which this system runs.
    const ScreenMarker& m_Marker;
};

TEST_F(MarkersFixture, FadeInStartsFromTheCurrentAlphaAndEndsExactly)
{
    markers->m_ShowDuration = 0.25f; // 16 frames of 1/64 s
    Transform& target = MakeTarget("Rock", {300.0f, 50.0f, 0.0f});
    markers->AddTarget(&target);
    ScreenMarker& marker = MarkerOf(0);
    EXPECT_EQ(marker.Group()->alpha(), 0.0f) << "a new marker starts hidden";
    AlphaProbe& probe = world().AddSystem<AlphaProbe>(marker);

    // Two frames more than the fade needs. Samples 0 to 15 climb by 1/16 from 0, and samples 16
    // and 17 must be exactly 1, without overshoot or a rounding remainder.
    Step(18);
    ASSERT_EQ(probe.m_Alphas.size(), 18u);
    for (int frame = 0; frame < 16; ++frame)
        EXPECT_NEAR(probe.m_Alphas[static_cast<size_t>(frame)], static_cast<float>(frame) / 16.0f, c_Near)
            << "frame " << frame;
    EXPECT_EQ(probe.m_Alphas[16], 1.0f);
    EXPECT_EQ(probe.m_Alphas[17], 1.0f);
    EXPECT_FALSE(marker.IsFading());

    // Half way back out, the target comes into view again: the fade out starts where the alpha is.
    target.SetPosition({0.0f, 50.0f, 0.0f});
    Step(8);
    // IsActive turns false as soon as the fade out begins, while the marker is still half visible,
    // so it tells where the fade is heading and not what is on screen.
    EXPECT_FALSE(marker.IsActive());
    const float midway = marker.Group()->alpha();
    EXPECT_NEAR(midway, 0.5f, c_Near);
    target.SetPosition({300.0f, 50.0f, 0.0f});
    // Drops the samples of the first fade in and of the fade out, so index 0 is the first frame of
    // the new fade.
    probe.m_Alphas.clear();
    // Nine frames end at sample 8, which should be 0.5 + 0.5 x 8 / 16 = 0.75. A fade of constant
    // speed would already have reached 1 there.
    Step(9);
    EXPECT_TRUE(marker.IsActive());
    EXPECT_NEAR(probe.m_Alphas[0], midway, c_Near) << "the first frame shows the starting alpha";
    // A fade takes its whole duration whatever the start: half of the rest after half the frames.
    for (int frame = 1; frame < 9; ++frame)
        EXPECT_NEAR(probe.m_Alphas[static_cast<size_t>(frame)],
                    midway + (1.0f - midway) * static_cast<float>(frame) / 16.0f, c_Near)
            << "frame " << frame;
}

TEST_F(MarkersFixture, ShowOnShownAndHideOnHiddenRestartNothing)
{
    markers->AddTarget(&MakeTarget("Shown", {300.0f, 50.0f, 0.0f}));
    markers->AddTarget(&MakeTarget("Hidden", {0.0f, 50.0f, 0.0f}));
    // Long enough for the first fade in to finish, so a fade seen later could only come from the
    // calls below.
    Step(30);
    ScreenMarker& shown = MarkerOf(0);
    ScreenMarker& hidden = MarkerOf(1);
    ASSERT_TRUE(shown.IsActive());
    ASSERT_FALSE(hidden.IsActive());

    // The duration of a full second makes a wrongly restarted fade easy to see: it would still be
    // running after the next frame.
    shown.Show(1.0f);
    hidden.Hide(1.0f);
    EXPECT_FALSE(shown.IsFading());
    EXPECT_FALSE(hidden.IsFading());
    Step();
    EXPECT_EQ(shown.Group()->alpha(), 1.0f);
    EXPECT_EQ(hidden.Group()->alpha(), 0.0f);
}

// ---- Registration ----

TEST_F(MarkersFixture, RemoveTargetTakesTheFirstMarkerOfThatTarget)
{
    Transform& rock = MakeTarget("Rock", {300.0f, 50.0f, 0.0f});
    Transform& meteor = MakeTarget("Meteor", {-300.0f, 50.0f, 0.0f});
    markers->AddTarget(&rock);
    markers->AddTarget(&meteor);
    markers->AddTarget(&rock); // the same target twice: two markers
    Step();
    // The handle follows the object itself, since index 0 belongs to another marker after the
    // removal.
    Ref<ScreenMarker> first = &MarkerOf(0);

    markers->RemoveTarget(&rock);
    // The list shrinks within the call and keeps its order, so the meteor moves to index 0 and the
    // rock's second marker to index 1. The object's own end is checked only after a frame.
    ASSERT_EQ(markers->Markers().size(), 2u);
    EXPECT_EQ(MarkerOf(0).Target(), &meteor);
    EXPECT_EQ(MarkerOf(1).Target(), &rock);
    Step();
    EXPECT_TRUE(GoneFromPlay(first)) << "the removed marker's object is gone";
}

TEST_F(MarkersFixture, RemovingAnUnknownTargetWarnsAndChangesNothing)
{
    Transform& rock = MakeTarget("Rock", {300.0f, 50.0f, 0.0f});
    Transform& stray = MakeTarget("Stray", {0.0f, 0.0f, 0.0f});
    markers->AddTarget(&rock);
    Step();
    // Kept to show that the very same marker survives, not one made anew for the rock.
    Ref<ScreenMarker> marker = &MarkerOf(0);

    LogCapture log;
    markers->RemoveTarget(&stray);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Trying to remove the marker forStraybut no marker was found"));
    Step();
    ASSERT_EQ(markers->Markers().size(), 1u);
    EXPECT_TRUE(marker);
    EXPECT_EQ(marker->Target(), &rock);
    EXPECT_TRUE(marker->IsActive());
}

TEST_F(MarkersFixture, MarkerTemplateWithoutItsPartsIsRefused)
{
    struct Case
    {
        const char* name;
        MarkerParts parts;
        const char* missing;
    };
    const Case cases[] = {
        {"no image", {.image = false}, "Image"},
        {"no canvas group", {.group = false}, "CanvasGroup"},
        {"no marker", {.marker = false}, "ScreenMarker"},
    };
    Transform& rock = MakeTarget("Rock", {300.0f, 50.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        markers->m_MarkerPrefab = MarkerTemplate(c.parts);
        // Made anew for each case, so the count of one error covers only this template.
        LogCapture log;
        markers->AddTarget(&rock);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {c.missing}), 1);
        EXPECT_TRUE(markers->Markers().empty());
        // The list is empty at once, but the refused copy is given a frame to leave the hierarchy
        // before the children are counted.
        Step();
        EXPECT_EQ(markers->transform().childCount(), 0) << "the refused copy is not left behind";
    }
}

TEST_F(MarkersFixture, TargetComponentRegistersAndRemovesItself)
{
    GameObject& rock = world().CreateGameObject("Rock");
    rock.transform().SetPosition({300.0f, 50.0f, 0.0f});
    CustomPackages::Target& target = rock.AddComponent<CustomPackages::Target>();
    // The component gets a frame to register before the list is read. OnRemove below takes the
    // marker off the list without another frame.
    Step();
    ASSERT_EQ(markers->Markers().size(), 1u);
    EXPECT_EQ(MarkerOf(0).Target(), &rock.transform());
    target.OnRemove();
    EXPECT_TRUE(markers->Markers().empty());
}

TEST_F(MarkersFixture, SteadyFramesAllocateNothing)
{
    // Two targets out of view and one in view, so both the shown and the hidden path run while
    // allocations are counted.
    for (float x : {300.0f, -300.0f, 0.0f})
        markers->AddTarget(&MakeTarget("Rock", {x, 50.0f, 0.0f}));
    Step(30); // fades over
    // Counts from here on, which leaves out the creation of the markers and their fades.
    AllocationScope scope;
    Step(10);
    EXPECT_EQ(scope.count(), 0);
}

// ---- The sweep marker ----

struct PhaseCase
{
    GamePhase phase;
    bool keepsMarker;
};
// GoogleTest finds this by the argument's namespace and prints the phase by name when a case
// fails, so it must stay in the same namespace as PhaseCase.
inline void PrintTo(const PhaseCase& _Case, std::ostream* _Out) { *_Out << GamePhaseName(_Case.phase); }

class SweepMarkerPhaseTest : public MarkersFixture, public ::testing::WithParamInterface<PhaseCase>
{
};

TEST_P(SweepMarkerPhaseTest, OutcomePhasesEndTheSweepMarker)
{
    BuildMatch({.bots = 0});
    Transform& swipe = MakeTarget("Swipe", {15.0f, 0.0f, 20.0f});
    markers->CreateSwipeTarget();
    // Taken before the phase changes, so the check after the frame looks at this object even when
    // the manager has let go of it.
    Ref<GameObject> first = markers->swipeMarker();
    ASSERT_TRUE(first);

    Change(GetParam().phase);
    Step();
    EXPECT_EQ(!GoneFromPlay(first), GetParam().keepsMarker);
    EXPECT_EQ(markers->showSwipeMarker(), GetParam().keepsMarker);

    markers->CreateSwipeTarget();
    EXPECT_EQ(markers->swipeMarker() != nullptr, GetParam().keepsMarker) << "no new sweep marker once it is over";
    // The manager's player position is refreshed by MoveSwipeTarget, so a changed value shows that
    // the call was acted on and an unchanged one that it was ignored.
    const Vector3 before = markers->playerPos();
    markers->MoveSwipeTarget(&swipe);
    EXPECT_EQ(markers->playerPos() != before, GetParam().keepsMarker);
}

// The two failure phases differ: PENDING_FAILURE ends the marker while PRE_FAILURE keeps it.
INSTANTIATE_TEST_SUITE_P(Phases, SweepMarkerPhaseTest,
                         ::testing::Values(PhaseCase{GamePhase::PENDING_FAILURE, false},
                                           PhaseCase{GamePhase::PRE_VICTORY, false},
                                           PhaseCase{GamePhase::GAME, true},
                                           PhaseCase{GamePhase::PRE_FAILURE, true}));

TEST_F(MarkersFixture, SweepMarkerSitsBetweenTheCharacterAndTheSweep)
{
    BuildMatch({.bots = 0});
    const Vector3 player = match->GetPlayerTransform()->position();
    struct Case
    {
        Vector3 from;     // the sweep's direction from the character
        Vector2 pointing; // where the marker's downward side points on screen
    };
    // The camera looks along +z, so a sweep further away in the world lies higher on the screen
    // and the marker points up.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f}},
        {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f}},
        {{-1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f}},
    };
    Transform& swipe = MakeTarget("Swipe", Vector3::zero());
    markers->CreateSwipeTarget();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "sweep towards " << c.from);
        // If the height of 5 counted, the direction would tilt and the flat distance would shrink
        // to 4 x 20 / 20.6, about 3.9. The sweep's distance of 20 does not matter either, since
        // the marker stays on the warning radius of 4 set in the fixture.
        swipe.SetPosition(player + c.from * 20.0f + Vector3{0.0f, 5.0f, 0.0f}); // its height does not count
        markers->MoveSwipeTarget(&swipe);
        const Transform& marker = markers->swipeMarker()->transform();
        // Over the point 4 units from the character towards the sweep, on screen.
        const Vector3 expected = camera->WorldToScreenPoint(player + c.from * 4.0f);
        EXPECT_NEAR(marker.position().x, expected.x, 0.01f);
        EXPECT_NEAR(marker.position().y, expected.y, 0.01f);
        EXPECT_NEAR(Vector2::Distance(Pointing(marker), c.pointing), 0.0f, c_Near);
    }
    EXPECT_EQ(markers->playerPos(), player);

    Ref<GameObject> marker = markers->swipeMarker();
    markers->ClearSwipeTarget();
    Step();
    EXPECT_TRUE(GoneFromPlay(marker));
}
} // namespace
