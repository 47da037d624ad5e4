/*
 * Follows bursts of coins from Blast to landing, counting exact frames: the coins spread and spin,
 * pause, then shrink on their way to the camera's top right corner, and the callback runs. Each
 * test calls Build first, which sets up the camera and the blaster and runs one frame, then fires
 * a burst and steps the driver to the moment of interest. The state is read from outside, through
 * the blaster's active children and a counter behind the callback. Because the timings are set in
 * Build, the step constants must change along with them.
 */
#include "engine/core/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "ui/CurrencyBlaster.h"
#include "ui/CurrencyBlaster_Demo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
// Frames of 1/64 s. A burst of 0.5 s is 32 steps, the pause 16 frames, the flight 32 steps: the whole
// burst lands 80 frames (1.25 s) after Blast.
constexpr float c_Frame = 1.0f / 64.0f;
constexpr int c_BurstSteps = 32;
constexpr int c_LandingFrame = 80;
constexpr float c_CoinScale = 2.0f;

// Counts callback runs. The callback keeps a pointer to this object, so a counter must stay where
// it is until the last burst using it has landed.
struct CallCounter
{
    int calls = 0;
    CurrencyBlaster::Callback Callback()
    {
        return [this] { ++calls; };
    }
};

// Yaw of a coin in degrees, in [0, 360).
float YawOf(const Transform& _Coin)
{
    const Vector3 f = _Coin.localRotation() * Vector3::forward();
    const float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    // atan2 gives -180 to 180 degrees, so a yaw of -90 becomes 270. The small margin keeps a coin
    // that faces its start near 0: a rounding error of -0.005 is left alone instead of turning
    // into 359.995.
    return yaw < -0.01f ? yaw + 360.0f : yaw;
}

// The gameplay camera, turned down and aside like in a match, carrying the blaster in front of it.
struct CurrencyBlasterTest : ::testing::Test
{
    HeadlessDriver driver{7, c_Frame, 540, 960};
    // Both pointers are null until Build has run; the objects belong to the driver's world.
    Camera* camera = nullptr;
    CurrencyBlaster* blaster = nullptr;

    World& world() { return driver.world(); }

    static Template CoinTemplate()
    {
        return Template("Coin", [](World& _World) -> GameObject& {
            GameObject& coin = _World.CreateGameObject("Coin");
            // A scale other than 1 shows that the shrinking is relative to the template's own
            // scale.
            coin.transform().SetLocalScale(Vector3::one() * c_CoinScale);
            return coin;
        });
    }

    void Build(Vector2Int _Flips = {1, 3}, AnimationCurve _CornerCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f))
    {
        world().BeginBuild();
        GameObject& eye = world().CreateGameObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({3.0f, 14.0f, -12.0f});
        eye.transform().SetEulerAngles({45.0f, 15.0f, 0.0f});
        camera = &eye.AddComponent<Camera>();
        // As a child of the turned camera, the blaster has different local and world axes, so
        // mixing up the two spaces shows in the positions.
        GameObject& go = world().CreateGameObject("KillBlaster", &eye.transform());
        go.transform().SetLocalPosition({0.0f, -1.0f, 8.0f});
        blaster = &go.AddComponent<CurrencyBlaster>();
        blaster->m_CurrencyPrefab = CoinTemplate();
        blaster->m_BlastRadiusRange = {1.0f, 2.0f};
        blaster->m_MovementDuration = 0.5f;
        blaster->m_MovementCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        blaster->m_FlipCountRange = _Flips;
        blaster->m_PauseDuration = 0.25f;
        blaster->m_CornerMovementDuration = 0.5f;
        blaster->m_CornerMovementCurve = std::move(_CornerCurve);
        world().EndBuild();
        driver.Step();
    }

    // The coins in flight; landed ones wait switched off for the next burst.
    std::vector<Transform*> Coins() const
    {
        // Keeps the order of the children, which the corner test relies on to match coins by index
        // between two calls.
        std::vector<Transform*> flying;
        for (Transform* coin : blaster->transform().children())
            if (coin->gameObject().activeSelf())
                flying.push_back(coin);
        return flying;
    }
};
} // namespace

TEST_F(CurrencyBlasterTest, LandsOnceAfterTheBurstThePauseAndTheFlight)
{
    Build();
    CallCounter landed;
    blaster->Blast(15, landed.Callback());
    EXPECT_EQ(Coins().size(), 15u) << "the coins exist from the set-up on";

    driver.Step(c_LandingFrame - 1);
    EXPECT_EQ(landed.calls, 0) << "one frame before landing";
    EXPECT_EQ(Coins().size(), 15u);
    driver.Step();
    EXPECT_EQ(landed.calls, 1);
    EXPECT_TRUE(Coins().empty()) << "every coin is gone when the burst lands";
    EXPECT_EQ(blaster->activeBursts(), 0);
    // 2 s are 128 frames, longer than a whole burst of 80, so a second landing would have time to
    // show.
    driver.StepSeconds(2.0f);
    EXPECT_EQ(landed.calls, 1) << "the callback runs once";
}

TEST_F(CurrencyBlasterTest, AnEmptyBurstSpawnsNothingAndStillTakesItsFullLength)
{
    Build();
    CallCounter landed;
    blaster->Blast(0, landed.Callback());
    // Runs frames 1 to 79; the single step after the loop is the 80th, on which the callback is
    // due.
    for (int frame = 1; frame < c_LandingFrame; ++frame)
    {
        driver.Step();
        ASSERT_TRUE(Coins().empty()) << "frame " << frame;
    }
    EXPECT_EQ(landed.calls, 0);
    driver.Step();
    EXPECT_EQ(landed.calls, 1);
}

TEST_F(CurrencyBlasterTest, CoinsFlyToADistanceInTheRadiusRange)
{
    Build();
    blaster->Blast(30);
    // The movement curve has reached 1 by now, so each coin stands at its full radius.
    driver.Step(c_BurstSteps);
    for (Transform* coin : Coins())
    {
        // The coins are children of the blaster, so their local position is the offset from the
        // burst's centre, whatever way the camera is turned.
        const float distance = coin->localPosition().magnitude();
        EXPECT_GE(distance, 1.0f - 1e-4f);
        EXPECT_LE(distance, 2.0f + 1e-4f);
    }
}

struct SpinCase
{
    const char* name;
    // The lower end counts and the upper does not: {2, 4} gives 2 or 3 turns. An empty range such
    // as {2, 2} gives its lower end.
    Vector2Int flips;
    std::set<int> turns; // every coin turns one of these, and each of them shows up
};

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages instead of
// the raw bytes of the case.
inline void PrintTo(const SpinCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class BlasterSpinTest : public CurrencyBlasterTest, public ::testing::WithParamInterface<SpinCase>
{
};

TEST_P(BlasterSpinTest, CoinsTurnWholeTurnsAndEndTheBurstAsTheyStarted)
{
    const SpinCase& c = GetParam();
    Build(c.flips);
    blaster->Blast(20);
    // A quarter of the burst: 8 of the 32 steps (one at Blast). A coin of k turns has yawed 90 k degrees.
    driver.Step(c_BurstSteps / 4 - 1);
    // Gathers the turns found on all 20 coins. An unmatched coin adds -1, and a turn count that no
    // coin drew is absent, so either one fails the comparison below.
    std::set<int> seen;
    for (Transform* coin : Coins())
    {
        const float yaw = YawOf(*coin);
        int match = -1;
        // One, two and three turns read as 90, 180 and 270 degrees. Counts that differ by 4 would
        // read the same at a quarter of the burst, so one case must not list both, such as 1 and
        // 5.
        for (const int k : c.turns)
            if (std::fabs(std::fmod(90.0f * k, 360.0f) - yaw) < 0.5f)
                match = k;
        EXPECT_NE(match, -1) << "yaw " << yaw << " at a quarter of the burst";
        seen.insert(match);
    }
    EXPECT_EQ(seen, c.turns);

    // 24 more steps after the 7 above and the one made in Blast complete the 32 of the burst.
    driver.Step(c_BurstSteps - c_BurstSteps / 4);
    for (Transform* coin : Coins())
        EXPECT_LT(Quaternion::Angle(coin->localRotation(), Quaternion::identity()), 0.5f)
            << "a whole number of turns leaves the coin facing as it started";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Turns, BlasterSpinTest,
                         ::testing::Values(SpinCase{"OneTurn", {1, 2}, {1}}, SpinCase{"EmptyRangeGivesItsLowerEnd", {2, 2}, {2}},
                                           SpinCase{"TwoOrThree", {2, 4}, {2, 3}}),
                         [](const ::testing::TestParamInfo<SpinCase>& _Info) { return std::string(_Info.param.name); });

struct CornerCase
{
    const char* name;
    // Scales the path but not the shrinking: at 0.5 the coins stop halfway to the corner and still
    // end at one percent of their size.
    float curveEnd; // where the flight curve ends
};

inline void PrintTo(const CornerCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class BlasterCornerTest : public CurrencyBlasterTest, public ::testing::WithParamInterface<CornerCase>
{
};

TEST_P(BlasterCornerTest, CoinsShrinkToOnePercentOnTheWayToTheTopRightCorner)
{
    const CornerCase& c = GetParam();
    Build({1, 2}, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, c.curveEnd));
    blaster->Blast(6);
    // The burst's end, before the coins are aimed.
    driver.Step(c_BurstSteps);
    // World positions, since the corner they are compared with is a world point too.
    std::vector<Vector3> burstEnds;
    for (Transform* coin : Coins())
        burstEnds.push_back(coin->position());
    // The last flight step, the frame before landing.
    driver.Step(c_LandingFrame - 1 - c_BurstSteps);
    // 32 and 47 steps make frame 79. One frame later the coins would be switched off and the loop
    // below would have nothing to check, hence the assertion.
    ASSERT_EQ(Coins().size(), 6u);

    // The depth is the difference in world z, not the distance along the view: 8 ahead and 1 down,
    // seen through a camera tilted 45 and turned 15 degrees, come to about 4.8.
    const float depth = std::fabs(blaster->transform().position().z - camera->transform().position().z);
    const Vector3 corner = camera->ViewportToWorldPoint({1.0f, 1.0f, depth});
    for (size_t i = 0; i < Coins().size(); ++i)
    {
        const Transform& coin = *Coins()[i];
        EXPECT_NEAR(coin.localScale().x, c_CoinScale * 0.01f, 1e-5f) << "whatever the flight curve does";
        // A curve end of 0.5 puts the expected point midway between the burst's end and the
        // corner.
        const Vector3 expected = Vector3::LerpUnclamped(burstEnds[i], corner, c.curveEnd);
        EXPECT_NEAR((coin.position() - expected).magnitude(), 0.0f, 1e-3f) << "coin " << i;
    }
    // Only the full curve reaches the corner, where the viewport reads (1, 1) at whatever depth
    // the coin lies.
    if (c.curveEnd == 1.0f)
    {
        // Seen from the camera, which carries the blaster turned and tilted.
        const Vector3 viewport = camera->WorldToViewportPoint(Coins()[0]->position());
        EXPECT_NEAR(viewport.x, 1.0f, 1e-3f);
        EXPECT_NEAR(viewport.y, 1.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Curves, BlasterCornerTest,
                         ::testing::Values(CornerCase{"FullFlight", 1.0f}, CornerCase{"HalfwayCurve", 0.5f}),
                         [](const ::testing::TestParamInfo<CornerCase>& _Info) { return std::string(_Info.param.name); });

TEST_F(CurrencyBlasterTest, BurstsRunIndependently)
{
    Build();
    CallCounter first, second;
    blaster->Blast(3, first.Callback());
    driver.Step(10);
    blaster->Blast(4, second.Callback());
    EXPECT_EQ(Coins().size(), 7u);
    EXPECT_EQ(blaster->activeBursts(), 2);

    // 70 more frames bring the first burst to its 80th and the second, fired 10 frames later, only
    // to its 70th.
    driver.Step(c_LandingFrame - 10);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(Coins().size(), 4u) << "the first burst takes only its own coins";
    driver.Step(10);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(Coins().empty());
}

TEST_F(CurrencyBlasterTest, AMissingCoinTemplateIsLoggedAndTheRewardStillLands)
{
    Build();
    // Replaces the template that Build has set with an empty one, so that both bursts below meet
    // the missing coin.
    blaster->m_CurrencyPrefab = Template();
    LogCapture log;
    CallCounter landed;
    blaster->Blast(5, landed.Callback());
    blaster->Blast(5, landed.Callback());
    EXPECT_EQ(log.Count(LogLevel::Error, "CurrencyBlaster on \"KillBlaster\": m_CurrencyPrefab is not set; the burst flies no coins"), 1)
        << "said once, not per burst";
    // Both bursts began in the same frame, so both callbacks are due by this step.
    driver.Step(c_LandingFrame);
    EXPECT_EQ(landed.calls, 2);
}

TEST_F(CurrencyBlasterTest, TheDemoFiresTwentyCoinsOnTheSpaceKey)
{
    Build();
    CurrencyBlaster_Demo& demo = blaster->gameObject().AddComponent<CurrencyBlaster_Demo>();
    demo.m_CurrencyBlaster = blaster;
    driver.Step(3);
    EXPECT_TRUE(Coins().empty());
    // The key change takes effect in the next step, which is where the demo fires.
    driver.Key(KeyCode::Space, true);
    driver.Step();
    EXPECT_EQ(Coins().size(), 20u);
    driver.Key(KeyCode::Space, false);
    // Six frames after the shot its coins are still out, so a second shot would raise the count to
    // 40.
    driver.Step(5);
    EXPECT_EQ(Coins().size(), 20u) << "a held or released key fires nothing more";
}
