/*
 * Steps an XPCircle through the game's phases and compares the angle it holds with the angle its
 * circle material shows. A test builds a ring with MakeRing, which leaves the two renderers in the
 * fixture for later checks, then changes phase and steps the driver. SetProgression moves only the
 * target; the angle follows it frame by frame. The renderer pointers are null until MakeRing has
 * run, so ShownAngle must not be called before it.
 */
#include "tests/map/ServiceFixture.h"

#include "collection/XPCircle.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float c_Pi = 3.1415927f;

struct RingFixture : ServiceFixture
{
    MeshRenderer* background = nullptr;
    MeshRenderer* circle = nullptr;

    // The renderers sit on children of the owner and reach the ring through the configuring
    // callback. A second call overwrites background and circle, so the fixture follows only the
    // last ring made.
    XPCircle& MakeRing(Vector3 _Position)
    {
        GameObject& owner = world().CreateGameObject("Owner");
        owner.transform().SetPosition(_Position);
        background = &world().CreateGameObject("Background", &owner.transform()).AddComponent<MeshRenderer>();
        circle = &world().CreateGameObject("Circle", &owner.transform()).AddComponent<MeshRenderer>();
        return AddConfigured<XPCircle>(owner, [&](XPCircle& _R) {
            _R.m_Background = background;
            _R.m_Circle = circle;
        });
    }
    float ShownAngle() const { return circle->material()->GetFloat("_Angle"); }
};
} // namespace

TEST_F(RingFixture, TheRingEasesToTheFractionItIsGiven)
{
    struct Case
    {
        float percent;
        float angle;
    };
    // The fraction maps linearly to radians: 0.5 gives 0.5 * 2 * pi = pi.
    const std::vector<Case> cases = {{0.0f, 0.0f}, {0.5f, c_Pi}, {1.0f, 2.0f * c_Pi}};
    XPCircle& ring = MakeRing({1, 2, 3});
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    for (const Case& c : cases)
    {
        ring.SetProgression(c.percent);
        EXPECT_FLOAT_EQ(ring.targetAngle(), c.angle);
        // The target is exact at once, while the angle needs time. Three seconds at sixty frames a
        // second is 180 frames of closing a sixth of the gap, which leaves far less than the 1e-3
        // allowed.
        driver.StepSeconds(3.0f);
        EXPECT_NEAR(ring.angle(), c.angle, 1e-3f) << c.percent;
        EXPECT_NEAR(ShownAngle(), c.angle, 1e-3f) << c.percent;
    }
}

TEST_F(RingFixture, EachFrameClosesASixthOfTheGapAtSixtyFramesASecond)
{
    XPCircle& ring = MakeRing({});
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    ring.SetProgression(0.5f);
    float gap = c_Pi;
    for (int frame = 0; frame < 5; ++frame)
    {
        driver.Step(1);
        // From pi, the gap is about 2.618 after the first frame and about 1.263 after the fifth.
        gap *= 5.0f / 6.0f;
        EXPECT_NEAR(c_Pi - ring.angle(), gap, 1e-4f) << "frame " << frame;
    }
}

TEST_F(RingFixture, TheRingShowsWhilePlayingAndTellsItsMaterialsWhereItIs)
{
    XPCircle& ring = MakeRing({4, 1, -2});
    EXPECT_FALSE(background->enabled());
    EXPECT_FALSE(circle->enabled());
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    EXPECT_TRUE(background->enabled());
    EXPECT_TRUE(circle->enabled());
    driver.Step(1);
    for (MeshRenderer* r : {background, circle})
    {
        // The owner's position travels in x, y and z, with w at 0, and both materials must receive
        // it.
        const Vector4 source = r->material()->GetVector("_Source");
        EXPECT_EQ(source.x, 4.0f);
        EXPECT_EQ(source.y, 1.0f);
        EXPECT_EQ(source.z, -2.0f);
        EXPECT_EQ(source.w, 0.0f);
    }
    // Two separate materials let the circle have its own _Angle without the background taking it
    // on.
    EXPECT_NE(background->material(), circle->material());

    ring.SetProgression(1.0f);
    // Ten frames bring the angle to about 2 * pi * (1 - (5/6)^10) = 5.27, so the zeros below prove
    // a reset and not a ring that never moved.
    driver.Step(10);
    Change(GamePhase::PRE_VICTORY);
    EXPECT_FALSE(background->enabled());
    EXPECT_FALSE(circle->enabled());
    Change(GamePhase::MAIN_MENU);
    EXPECT_EQ(ring.angle(), 0.0f);
    EXPECT_EQ(ring.targetAngle(), 0.0f);
    EXPECT_EQ(ShownAngle(), 0.0f);
}

TEST_F(RingFixture, ARingCreatedMidMatchPlaysAndStaysShown)
{
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    // Made after the change to GAME, the ring can't wait for that change and must take up the
    // phase already running.
    XPCircle& ring = MakeRing({});
    EXPECT_TRUE(ring.isPlaying());
    EXPECT_TRUE(background->enabled());
    EXPECT_TRUE(circle->enabled());
}

TEST_F(RingFixture, BadFractionsAndMissingRenderersAreReported)
{
    XPCircle& ring = MakeRing({});
    struct Case
    {
        float percent;
        const char* text;
        float angle;
    };
    // Values outside 0 to 1 are clamped: -0.5 to an empty ring, 1.5 to a full turn. The order of
    // the rows matters: NaN follows the row that left the target at 2 * pi, so its 0 shows that
    // NaN sets the target and is not merely ignored.
    const std::vector<Case> cases = {{-0.5f, "SetProgression of -0.5", 0.0f}, {1.5f, "SetProgression of 1.5", 2.0f * c_Pi},
                                     {std::nanf(""), "SetProgression of nan", 0.0f}};
    for (const Case& c : cases)
    {
        LogCapture log;
        ring.SetProgression(c.percent);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"XPCircle", c.text}), 1) << c.text;
        EXPECT_FLOAT_EQ(ring.targetAngle(), c.angle) << c.text;
    }

    LogCapture log;
    XPCircle& bare = CreateConfigured<XPCircle>("Bare", [](XPCircle&) {});
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"XPCircle", "Bare", "m_Circle is not set"}), 1);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"XPCircle", "Bare", "m_Background is not set"}), 1);
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    // A ring with no renderers reports them once each but still eases its angle.
    bare.SetProgression(0.5f);
    driver.Step(3);
    EXPECT_GT(bare.angle(), 0.0f);
}
