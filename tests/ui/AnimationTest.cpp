#include "engine/core/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/Glow.h"
#include "ui/Grow.h"
#include "ui/ScaleAnimation.h"
#include "ui/SelfDestroy.h"

#include <gtest/gtest.h>

namespace
{
// Frames of 1/64 s: a 0.25 s half-pulse or cycle is exactly 16 frames.
constexpr float c_Frame = 1.0f / 64.0f;

void ExpectColor(const Color& _Actual, const Color& _Expected, const char* _What)
{
    EXPECT_NEAR(_Actual.r, _Expected.r, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.g, _Expected.g, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.b, _Expected.b, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.a, _Expected.a, 1e-4f) << _What;
}

const Color c_From{0.0f, 0.0f, 0.0f, 1.0f};
const Color c_To{1.0f, 0.5f, 0.25f, 1.0f};

struct AnimationTest : ::testing::Test
{
    HeadlessDriver driver{1, c_Frame};
    World& world() { return driver.world(); }
};
} // namespace

TEST_F(AnimationTest, ScaleAnimationPulsesOnceACycleFromItsBaseScale)
{
    world().BeginBuild();
    GameObject& go = world().CreateGameObject("Coin");
    go.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    ScaleAnimation& pulse = go.AddComponent<ScaleAnimation>();
    pulse.m_Curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    pulse.m_Duration = 0.25f;
    pulse.m_Factor = 3.0f;
    world().EndBuild();

    // Frame k of a 16-frame cycle: t = k / 16, scale = base x (1 + 2t).
    for (int frame = 1; frame <= 16; ++frame)
    {
        driver.Step();
        EXPECT_NEAR(go.transform().localScale().x, 2.0f * (1.0f + 2.0f * frame / 16.0f), 1e-4f) << "frame " << frame;
    }
    EXPECT_NEAR(go.transform().localScale().y, 6.0f, 1e-4f);
    // The next cycle starts over, one step in.
    driver.Step();
    EXPECT_NEAR(go.transform().localScale().z, 2.0f * (1.0f + 2.0f / 16.0f), 1e-4f);
}

TEST_F(AnimationTest, ScaleAnimationClampsTheCurveAndStopsWhenDisabled)
{
    world().BeginBuild();
    GameObject& go = world().CreateGameObject("Badge");
    ScaleAnimation& pulse = go.AddComponent<ScaleAnimation>();
    // Overshoots to 2 at the middle of the cycle: the value is clamped to 1.
    pulse.m_Curve = AnimationCurve(std::vector<Keyframe>{{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}});
    pulse.m_Duration = 0.25f;
    pulse.m_Factor = 1.5f;
    world().EndBuild();

    driver.Step(8);
    EXPECT_NEAR(go.transform().localScale().x, 1.5f, 1e-4f);
    driver.Step(5); // past the clamped top: the scale is falling again
    const Vector3 held = go.transform().localScale();
    pulse.SetEnabled(false);
    driver.Step(5);
    EXPECT_TRUE(go.transform().localScale() == held) << "disabling leaves the scale where it was";
    EXPECT_LT(held.x, 1.5f);

    // Enabling again restarts the cycle from its beginning (the first step runs at once).
    pulse.SetEnabled(true);
    driver.Step(7);
    EXPECT_NEAR(go.transform().localScale().x, 1.5f, 1e-4f);
}

TEST_F(AnimationTest, ScaleAnimationWithoutALengthSaysSo)
{
    LogCapture log;
    world().BeginBuild();
    GameObject& go = world().CreateGameObject("Broken");
    go.AddComponent<ScaleAnimation>().m_Duration = 0.0f;
    world().EndBuild();
    driver.Step(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ScaleAnimation on 'Broken' has m_Duration 0.000000, "
                                              "which must be above 0; it does not pulse"));
    EXPECT_TRUE(go.transform().localScale() == Vector3::one());
}

TEST_F(AnimationTest, GlowPulsesTheImageColourInTwoQuarterSecondHalves)
{
    world().BeginBuild();
    GameObject& go = CreateUIObject(world(), "Glow");
    Image& image = go.AddComponent<Image>();
    Glow& glow = go.AddComponent<Glow>();
    glow.m_FromColor = c_From;
    glow.m_ToColor = c_To;
    world().EndBuild();

    // The first frame starts the pulse one step in; each half is 16 steps of 1/64 s.
    driver.Step();
    ExpectColor(image.color(), Color::Lerp(c_From, c_To, 1.0f / 16.0f), "first step");
    driver.Step(7);
    ExpectColor(image.color(), Color::Lerp(c_From, c_To, 0.5f), "middle of the first half");
    driver.Step(8);
    ExpectColor(image.color(), c_To, "end of the first half");
    driver.Step(8);
    ExpectColor(image.color(), Color::Lerp(c_To, c_From, 0.5f), "middle of the way back");
    driver.Step(8);
    ExpectColor(image.color(), c_From, "a whole pulse after the start");
    driver.Step(8);
    ExpectColor(image.color(), Color::Lerp(c_From, c_To, 0.5f), "the second pulse");
}

TEST_F(AnimationTest, GrowWidensPerFrameAndPulsesItsOwnMaterial)
{
    world().BeginBuild();
    GameObject& go = world().CreateGameObject("Ring");
    go.transform().SetLocalScale({1.0f, 3.0f, 1.0f});
    MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
    const MaterialPtr shared = Material::Create("Toon", Color::white());
    renderer.SetSharedMaterial(shared);
    Grow& grow = go.AddComponent<Grow>();
    grow.m_GrowthFactor = 0.5f;
    grow.m_FromColor = c_From;
    grow.m_ToColor = c_To;
    world().EndBuild();

    driver.Step(4);
    // Per frame, not per second: four frames add four steps whatever their length.
    EXPECT_NEAR(go.transform().localScale().x, 3.0f, 1e-5f);
    EXPECT_NEAR(go.transform().localScale().y, 3.0f, 1e-5f);
    EXPECT_NEAR(go.transform().localScale().z, 3.0f, 1e-5f);

    // 0.35 s per half: after 4 steps of 1/64 s, t = 4 / 64 / 0.35.
    ExpectColor(renderer.sharedMaterial()->color(), Color::Lerp(c_From, c_To, 4.0f / 64.0f / 0.35f), "pulse");
    ExpectColor(shared->color(), Color::white(), "the shared material is untouched");
    // 0.35 s is 22.4 frames: the turn comes on the 23rd.
    driver.Step(19);
    ExpectColor(renderer.sharedMaterial()->color(), c_To, "end of the first half");
    driver.Step();
    ExpectColor(renderer.sharedMaterial()->color(), Color::Lerp(c_To, c_From, 1.0f / 64.0f / 0.35f), "way back");
}

TEST(SelfDestroyTest, RemovesItsObjectInTheFirstFrameAfterTheDelay)
{
    struct Case
    {
        float delay;
        int framesAlive; // frames of 0.25 s it survives
    };
    // Strictly after the delay: at exactly 1 s the object still lives.
    const Case cases[] = {{1.0f, 4}, {0.5f, 2}, {0.6f, 2}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        HeadlessDriver slow{1, 0.25f};
        slow.world().BeginBuild();
        GameObject& go = slow.world().CreateGameObject("Puff");
        slow.world().CreateGameObject("Smoke", &go.transform());
        go.AddComponent<SelfDestroy>().m_Delay = c.delay;
        slow.world().EndBuild();
        Ref<GameObject> handle(go);
        slow.Step(c.framesAlive);
        EXPECT_TRUE(handle) << "alive after " << c.framesAlive << " frames";
        slow.Step();
        EXPECT_FALSE(handle);
        EXPECT_EQ(slow.world().Find("Smoke"), nullptr) << "children go with it";
    }
}

TEST_F(AnimationTest, SelfDestroyDefaultsToOneSecond)
{
    GameObject& go = world().CreateGameObject("Puff");
    EXPECT_FLOAT_EQ(go.AddComponent<SelfDestroy>().m_Delay, 1.0f);
}

TEST_F(AnimationTest, PulsesWithoutTheirTargetSaySo)
{
    LogCapture log;
    world().CreateGameObject("Bare").AddComponent<Glow>();
    world().CreateGameObject("Flat").AddComponent<Grow>();
    driver.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Glow on 'Bare' has no Image to drive; it does not pulse"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Grow on 'Flat' has no MeshRenderer; its colour does not pulse"));
}

// A copy from a pool lives again: its delay counts from when it is taken, and its growth starts over.
TEST_F(AnimationTest, APooledCopyLivesItsWholeDelayAgainAndGrowsAnewFromItsFirstSize)
{
    const Template ring("GrowingRing", [](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("GrowingRing");
        go.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create("Toon", Color::white()));
        go.AddComponent<Grow>().m_GrowthFactor = 0.5f;
        go.AddComponent<SelfDestroy>().m_Delay = 0.5f;
        return go;
    });
    GameObject* copy = world().Spawn(ring, Vector3::zero(), Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    driver.Step(33); // 0.52 s: past the delay
    EXPECT_TRUE(copy->IsAlive()) << "given back to its pool, not destroyed";
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(world().pool().waiting(ring), 1);

    ASSERT_EQ(world().Spawn(ring, Vector3::zero(), Quaternion::identity()), copy);
    EXPECT_EQ(copy->transform().localScale(), Vector3::one());
    driver.Step(30); // 0.47 s into its second life
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_NEAR(copy->transform().localScale().x, 16.0f, 1e-4f);
    driver.Step(3);
    EXPECT_FALSE(copy->activeSelf());
}
