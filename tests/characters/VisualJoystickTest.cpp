/*
 * Tests the on-screen stick by pressing, moving and lifting a simulated pointer and reading where
 * the base and knob went and what the stick reports. Position is the knob's offset divided by the
 * amplitude; direction is the same offset at length one, or zero inside the dead zone.
 * JoystickTest::Build must run before the touch helpers, since it creates the stick they act on.
 * The helpers take points in units of the joystick's area, and Screen turns them into pixels.
 */
#include "characters/Demo_Player_VisualJoystick.h"
#include "characters/VisualJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <vector>

using CustomPackages::Demo_Player_VisualJoystick;
using CustomPackages::VisualJoystick;

namespace
{
constexpr float c_Amplitude = 100.0f;
constexpr float c_DeadZone = 10.0f;

struct InputListener
{
    // Keeps the order as well as the number of calls: a whole touch reads {true, false}.
    std::vector<bool> calls;
    void OnInputChanged(bool _IsDown) { calls.push_back(_IsDown); }
};

void ExpectVec(Vector2 _Actual, Vector2 _Expected, const char* _What)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, 1e-3f) << _What;
    EXPECT_NEAR(_Actual.y, _Expected.y, 1e-3f) << _What;
}

// A 540 x 960 screen: the canvas scale is 0.5, so one pixel is two interface units. The joystick's area
// covers the lower half of the screen, its centre at pixel (270, 240); the base rests at the area's centre.
class JoystickTest : public ::testing::Test
{
protected:
    HeadlessDriver driver{1, 1.0f / 60.0f, 540, 960};
    VisualJoystick* joystick = nullptr;
    RectTransform* base = nullptr;
    RectTransform* knob = nullptr;
    InputListener listener;

    void Build(float _YAngle = 0.0f, Vector2 _RestPosition = Vector2::zero())
    {
        World& w = driver.world();
        w.BeginBuild();
        GameObject& canvas = CreateUIObject(w, "Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& area = CreateUIObject(w, "Joystick", &canvas.transform());
        RectTransform& areaRect = RectTransform::Require(area);
        // Stretched over the lower half with no margins: 540 x 480 pixels, which is 1080 x 960
        // interface units at scale 0.5.
        areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.5f});
        areaRect.SetOffsetMin(Vector2::zero());
        areaRect.SetOffsetMax(Vector2::zero());
        GameObject& baseObject = CreateUIObject(w, "Base", &area.transform());
        base = &RectTransform::Require(baseObject);
        base->SetSizeDelta({200.0f, 200.0f});
        base->SetAnchoredPosition(_RestPosition);
        GameObject& knobObject = CreateUIObject(w, "Knob", &baseObject.transform());
        knob = &RectTransform::Require(knobObject);
        knob->SetSizeDelta({80.0f, 80.0f});
        joystick = &area.AddComponent<VisualJoystick>();
        joystick->m_YAngle = _YAngle;
        joystick->m_Amplitude = c_Amplitude;
        joystick->m_DeadZone = c_DeadZone;
        // The parts have to be in place before EndBuild: a stick without m_ContainerTr has logged
        // its error by then and stays idle.
        joystick->m_ContainerTr = base;
        joystick->m_DotTr = knob;
        w.EndBuild();
        joystick->onInputChanged.Add(&listener, &InputListener::OnInputChanged);
        driver.Step();
    }

    // The screen pixel of a point of the joystick's area.
    static Vector2 Screen(Vector2 _AreaPoint) { return Vector2{270.0f, 240.0f} + _AreaPoint * 0.5f; }

    void Down(Vector2 _AreaPoint)
    {
        driver.PointerDown(Screen(_AreaPoint));
        driver.Step();
    }
    void Move(Vector2 _AreaPoint)
    {
        driver.PointerMove(Screen(_AreaPoint));
        driver.Step();
    }
    void Up(Vector2 _AreaPoint)
    {
        driver.PointerUp(Screen(_AreaPoint));
        driver.Step();
    }

    // Measured from the base, the knob's parent, so moving the base does not change it by itself.
    Vector2 KnobLocal() const { return knob->transform().localPosition().xy(); }
};
} // namespace

// The offset (30, 40) is 50 long. Divided by the amplitude of 100 it gives the position (0.3,
// 0.4), divided by its own length the direction (0.6, 0.8).
TEST_F(JoystickTest, TouchWithinReachMovesOnlyTheKnob)
{
    Build();
    Down({30.0f, 40.0f}); // 50 units from the base
    EXPECT_TRUE(joystick->IsTouching());
    ExpectVec(base->anchoredPosition(), Vector2::zero(), "base");
    ExpectVec(KnobLocal(), {30.0f, 40.0f}, "knob");
    ExpectVec(joystick->GetJoystickPosition(), {0.3f, 0.4f}, "position");
    ExpectVec(joystick->GetJoystickDirection(), {0.6f, 0.8f}, "direction");
    EXPECT_EQ(listener.calls, std::vector<bool>{true});
}

// The press is about 257 units from the resting base, beyond the amplitude of 100, so the base
// jumps to the finger and the offset starts at zero.
TEST_F(JoystickTest, TouchOutOfReachMovesTheBaseUnderTheFingerWithZeroOutputs)
{
    Build();
    Down({250.0f, -60.0f});
    ExpectVec(base->anchoredPosition(), {250.0f, -60.0f}, "base");
    ExpectVec(KnobLocal(), Vector2::zero(), "knob");
    ExpectVec(joystick->GetJoystickPosition(), Vector2::zero(), "position");
    ExpectVec(joystick->GetJoystickDirection(), Vector2::zero(), "direction");

    // From there the stick works around its new place.
    Move({250.0f, -10.0f});
    ExpectVec(joystick->GetJoystickPosition(), {0.0f, 0.5f}, "position after move");
    ExpectVec(joystick->GetJoystickDirection(), {0.0f, 1.0f}, "direction after move");
}

// Reach is a strict comparison: 100 units away is already out, so the base moves rather than the
// knob going to its rim.
TEST_F(JoystickTest, TouchExactlyAtTheAmplitudeCountsAsOutOfReach)
{
    Build();
    Down({c_Amplitude, 0.0f});
    ExpectVec(base->anchoredPosition(), {c_Amplitude, 0.0f}, "base");
    ExpectVec(joystick->GetJoystickPosition(), Vector2::zero(), "position");
}

TEST_F(JoystickTest, DraggingPastTheRimDragsTheBaseAlong)
{
    Build();
    Down({20.0f, 0.0f});
    // The finger is 200 units from the base, 100 more than the amplitude, and the base takes up
    // that excess.
    Move({2.0f * c_Amplitude, 0.0f});
    // The finger stays on the rim: the base trails it by exactly the amplitude.
    ExpectVec(base->anchoredPosition(), {c_Amplitude, 0.0f}, "base");
    ExpectVec(KnobLocal(), {c_Amplitude, 0.0f}, "knob");
    ExpectVec(joystick->GetJoystickPosition(), {1.0f, 0.0f}, "position");
    EXPECT_NEAR(joystick->GetJoystickPosition().magnitude(), 1.0f, 1e-4f);
    ExpectVec(joystick->GetJoystickDirection(), {1.0f, 0.0f}, "direction");

    // Coming back inside the rim moves the knob, not the base.
    Move({c_Amplitude, 50.0f});
    // With the base now at (100, 0), the finger at (100, 50) is an offset of (0, 50).
    ExpectVec(base->anchoredPosition(), {c_Amplitude, 0.0f}, "base after coming back");
    ExpectVec(KnobLocal(), {0.0f, 50.0f}, "knob after coming back");
    ExpectVec(joystick->GetJoystickPosition(), {0.0f, 0.5f}, "position after coming back");
}

TEST_F(JoystickTest, DeadZoneZeroesTheDirectionButNotThePosition)
{
    struct Case
    {
        float displacement;
        bool hasDirection;
    };
    // The dead zone's edge belongs to the live side: 9.5 gives no direction, 10 does. The position
    // is not rescaled, so at 9.5 its length is still 0.095.
    const Case cases[] = {{0.0f, false}, {c_DeadZone - 0.5f, false}, {c_DeadZone, true}, {c_DeadZone + 0.5f, true}};
    // One joystick for the whole table: each touch starts from the resting base.
    Build();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.displacement);
        Down({0.0f, -c.displacement});
        ExpectVec(joystick->GetJoystickPosition(), {0.0f, -c.displacement / c_Amplitude}, "position");
        ExpectVec(joystick->GetJoystickDirection(), c.hasDirection ? Vector2{0.0f, -1.0f} : Vector2::zero(),
                  "direction");
        // Without the release the next Down would not be a new touch from rest.
        Up({0.0f, -c.displacement});
    }
}

TEST_F(JoystickTest, ReleasePutsEverythingBackAtRest)
{
    Build(0.0f, {40.0f, 20.0f});
    // Out of reach of the base at (40, 20), so the base moves to (300, 300). The next move is 300
    // units further and drags it on to (500, 300), which leaves something to put back.
    Down({300.0f, 300.0f});
    Move({600.0f, 300.0f});
    ASSERT_FALSE(base->anchoredPosition() == Vector2(40.0f, 20.0f));
    Up({600.0f, 300.0f});
    EXPECT_FALSE(joystick->IsTouching());
    ExpectVec(base->anchoredPosition(), {40.0f, 20.0f}, "base");
    ExpectVec(KnobLocal(), Vector2::zero(), "knob");
    ExpectVec(joystick->GetJoystickPosition(), Vector2::zero(), "position");
    ExpectVec(joystick->GetJoystickDirection(), Vector2::zero(), "direction");
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, false}));

    // Nothing moves once released.
    driver.PointerMove(Screen({0.0f, 0.0f}));
    driver.Step(3);
    ExpectVec(joystick->GetJoystickPosition(), Vector2::zero(), "position after release");
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(JoystickTest, OutputsAreTurnedOnceByTheYAngle)
{
    Build(90.0f);
    Down({50.0f, 0.0f}); // the knob pushed to the right
    // (50, 0) turned by 90 degrees is (0, 50), and divided by 100 that is (0, 0.5).
    ExpectVec(joystick->GetJoystickDirection(), {0.0f, 1.0f}, "direction");
    ExpectVec(joystick->GetJoystickPosition(), {0.0f, 0.5f}, "position");
    // Held still, the values are recomputed, not turned again every frame.
    driver.Step(5);
    ExpectVec(joystick->GetJoystickDirection(), {0.0f, 1.0f}, "direction after holding");
    // The knob itself is not turned: it stays under the finger.
    ExpectVec(KnobLocal(), {50.0f, 0.0f}, "knob");
}

TEST(JoystickTurn, TurnsCounterClockwise)
{
    struct Case
    {
        float degrees;
        Vector2 in, out;
    };
    // A turn by angle a is x' = x cos a - y sin a, y' = x sin a + y cos a. For 45 degrees and (0,
    // 1) that gives (-0.70711, 0.70711).
    const Case cases[] = {
        {0.0f, {1.0f, 0.0f}, {1.0f, 0.0f}},
        {90.0f, {1.0f, 0.0f}, {0.0f, 1.0f}},
        {-90.0f, {1.0f, 0.0f}, {0.0f, -1.0f}},
        {180.0f, {0.3f, 0.4f}, {-0.3f, -0.4f}},
        {45.0f, {0.0f, 1.0f}, {-0.70711f, 0.70711f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        ExpectVec(VisualJoystick::Turn(c.in, c.degrees), c.out, "turned");
    }
}

TEST_F(JoystickTest, TouchesAreMeasuredInTheAreaNotTheScreen)
{
    // The pixel below is written out rather than taken from Screen, so a mistake in that helper
    // cannot hide one in the stick.
    Build();
    // Pixel (290, 250) lies 20 pixels right and 10 up of the area's centre: (40, 20) interface units.
    driver.PointerDown({290.0f, 250.0f});
    driver.Step();
    ExpectVec(KnobLocal(), {40.0f, 20.0f}, "knob");
    ExpectVec(joystick->GetJoystickPosition(), {0.4f, 0.2f}, "position");
}

TEST(JoystickSetup, MissingPartsAreReportedAndTheStickStaysIdle)
{
    HeadlessDriver driver{1, 1.0f / 60.0f, 540, 960};
    World& w = driver.world();
    // Opened before the build, since the error is logged while the stick is being set up.
    LogCapture log;
    w.BeginBuild();
    GameObject& canvas = CreateUIObject(w, "Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& area = CreateUIObject(w, "Stick", &canvas.transform());
    VisualJoystick& joystick = area.AddComponent<VisualJoystick>();
    w.EndBuild();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "VisualJoystick on 'Stick' has no m_ContainerTr; the joystick stays idle"));
    // The middle of the 540 x 960 screen. The press must be ignored, not followed into the unset
    // transforms.
    driver.PointerDown({270.0f, 480.0f});
    driver.Step(2);
    EXPECT_FALSE(joystick.IsTouching());
}

TEST_F(JoystickTest, DemoMarkersShowBothOutputsOnTheGround)
{
    Build();
    World& w = driver.world();
    w.BeginBuild();
    GameObject& demo = w.CreateGameObject("Demo");
    Transform& positionMarker = w.CreateGameObject("Position", &demo.transform()).transform();
    Transform& directionMarker = w.CreateGameObject("Direction", &demo.transform()).transform();
    Demo_Player_VisualJoystick& view = demo.AddComponent<Demo_Player_VisualJoystick>();
    view.m_Joystick = joystick;
    view.m_PositionTr = &positionMarker;
    view.m_DirectionTr = &directionMarker;
    // The stick's x and y go to the ground's x and z, scaled by 2: position (0.3, 0.4) puts its
    // marker at x 0.6 and z 0.8, direction (0.6, 0.8) at x 1.2 and z 1.6.
    view.m_Amplitude = 2.0f;
    w.EndBuild();

    Down({30.0f, 40.0f});
    driver.Step(); // the demo may read the joystick before or after it updates in a frame
    const Vector3 p = positionMarker.localPosition();
    const Vector3 d = directionMarker.localPosition();
    EXPECT_NEAR(p.x, 0.6f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.8f, 1e-3f);
    EXPECT_NEAR(d.x, 1.2f, 1e-3f);
    EXPECT_NEAR(d.z, 1.6f, 1e-3f);
}
