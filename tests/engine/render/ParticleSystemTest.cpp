/*
 * Runs particle systems in a headless world and checks how many particles live, where they are and
 * how they look. Time reaches a system in two ways: through the driver, which steps the whole
 * world, or through the system's own Step, which the tests of exact values use to advance by one
 * chosen amount. Emission comes from bursts, a rate or direct Emit calls, and the fixture turns
 * the rate off unless a test asks for it. The last tests cover repeatability, the separate random
 * stream and restarting.
 */
#include "engine/core/Random.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace
{
// Makes systems with known settings. They belong to the driver's world, so the references handed
// out are good for as long as the fixture lives.
class ParticleSystemTest : public ::testing::Test
{
protected:
    // Emission by the rate only; long-lived particles unless told.
    ParticleSystem& MakeSystem(float _Rate = 0.0f, float _Lifetime = 10.0f)
    {
        ParticleSystem& ps = driver.world().CreateGameObject("fx").AddComponent<ParticleSystem>();
        ps.emission().rateOverTime = _Rate;
        ps.main().startLifetime = _Lifetime;
        // Burst times count from the start of a cycle, so a one-second cycle repeats a burst at
        // 0.5 at 1.5.
        ps.main().duration = 1.0f;
        return ps;
    }

    // Particles of size 2 living 1 s that shrink to nothing and fade out over their life.
    ParticleSystem& MakeFadingSystem()
    {
        ParticleSystem& ps = MakeSystem(0.0f, 1.0f);
        ps.main().startSize = 2.0f;
        ps.sizeOverLifetime().enabled = true; // 1 -> 0
        ps.colorOverLifetime().enabled = true;
        ps.colorOverLifetime().start = Color::white();
        ps.colorOverLifetime().end = Color(0, 0, 0, 0);
        return ps;
    }

    HeadlessDriver driver{7};
};

TEST_F(ParticleSystemTest, BurstsEmitAtTheirTimeInEveryCycle)
{
    ParticleSystem& ps = MakeSystem();
    ps.emission().bursts = {{0.0f, 3}, {0.5f, 7}};
    ASSERT_TRUE(ps.isPlaying());
    driver.Step(1);
    EXPECT_EQ(ps.particleCount(), 3);
    // The time is now just short of 0.5, so the second burst is still due. The next steps pass
    // 0.5, 1.0 and 1.5, adding 7, 3 and 7. Particles live for 10 seconds, so none drop out and the
    // counts simply add up.
    driver.StepSeconds(0.45f);
    EXPECT_EQ(ps.particleCount(), 3);
    driver.StepSeconds(0.1f);
    EXPECT_EQ(ps.particleCount(), 10);
    driver.StepSeconds(0.5f); // the second cycle's first burst
    EXPECT_EQ(ps.particleCount(), 13);
    driver.StepSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), 20);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheirLifetime)
{
    ParticleSystem& ps = MakeSystem(0.0f, 0.5f);
    ps.Emit(5);
    EXPECT_EQ(ps.particleCount(), 5);
    driver.StepSeconds(0.45f);
    EXPECT_EQ(ps.particleCount(), 5);
    for (const Particle& p : ps.particles())
        EXPECT_NEAR(p.remainingLifetime, 0.05f, 0.02f);
    driver.StepSeconds(0.1f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, RateEmitsSteadilyAndStopLetsTheLiveOnesFinish)
{
    ParticleSystem& ps = MakeSystem(20.0f, 1.0f);
    driver.StepSeconds(0.5f);
    EXPECT_NEAR(ps.particleCount(), 10, 1);
    // Stopping ends emission only. The system is no longer playing but stays alive until its last
    // particle has gone, at most one lifetime later.
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
    const int live = ps.particleCount();
    driver.StepSeconds(0.2f);
    EXPECT_LE(ps.particleCount(), live);
    EXPECT_GT(ps.particleCount(), 0);
    driver.StepSeconds(1.0f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());

    ps.Play();
    driver.StepSeconds(0.2f);
    EXPECT_GT(ps.particleCount(), 0);
    // With true, the live particles are removed at once instead of being left to finish.
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, AOneShotSystemEndsAfterItsLastParticle)
{
    ParticleSystem& ps = MakeSystem(0.0f, 0.3f);
    ps.main().looping = false;
    ps.main().duration = 0.5f;
    // The burst falls exactly on the end of a cycle that does not repeat, so the step that ends
    // emission must still emit it. The particles then live until about 0.8, and the system counts
    // as playing until they are gone, though it no longer emits.
    ps.emission().bursts = {{0.5f, 4}}; // at the very end of the cycle
    driver.StepSeconds(0.6f);
    EXPECT_EQ(ps.particleCount(), 4);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    driver.StepSeconds(0.4f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(ParticleSystemTest, PauseFreezesAndMaxParticlesCaps)
{
    ParticleSystem& ps = MakeSystem(100.0f, 5.0f);
    // The rate would give about 50 particles in half a second, so the count of 8 comes from the
    // cap.
    ps.main().maxParticles = 8;
    driver.StepSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), 8);
    ps.Pause();
    const Vector3 before = ps.particles().front().position;
    driver.StepSeconds(0.2f);
    EXPECT_EQ(ps.particles().front().position, before);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    driver.Step(1);
    EXPECT_FALSE(ps.particles().front().position == before);
}

TEST_F(ParticleSystemTest, GetAndSetParticlesRoundTrip)
{
    ParticleSystem& ps = MakeSystem();
    // The cap leaves the three emitted particles alone but applies to SetParticles too: of the six
    // handed over at the end, four are kept.
    ps.main().maxParticles = 4;
    ps.Emit(3);
    std::vector<Particle> particles;
    ASSERT_EQ(ps.GetParticles(particles), 3);
    particles[1].position = {1, 2, 3};
    particles[1].color = Color::red();
    particles[2].remainingLifetime = 0.0f; // dead: dropped
    ps.SetParticles(particles);
    std::vector<Particle> back;
    ASSERT_EQ(ps.GetParticles(back), 2);
    EXPECT_EQ(back[1].position, Vector3(1, 2, 3));
    EXPECT_EQ(back[1].color, Color::red());
    EXPECT_EQ(back[0].velocity, particles[0].velocity);

    particles.assign(6, particles[0]);
    ps.SetParticles(particles);
    EXPECT_EQ(ps.particleCount(), 4);
}

TEST_F(ParticleSystemTest, MotionFollowsSpeedGravityAndSpace)
{
    ParticleSystem& ps = MakeSystem();
    ps.shape().enabled = false; // straight along +z
    ps.main().startSpeed = 2.0f;
    ps.main().gravityModifier = 1.0f;
    ps.main().simulationSpace = ParticleSystemSimulationSpace::World;
    ps.transform().SetPosition({5, 0, 0});
    ps.Emit(1);
    ps.transform().SetPosition({-5, 0, 0}); // world-space particles stay behind
    // A single step of half a second: z = 2 * 0.5 = 1, and gravity brings the y velocity to -9.81
    // * 0.5 = -4.905. The x of 5 is where the system stood at emission.
    ps.Step(0.5f);
    const Particle& p = ps.particles().front();
    EXPECT_NEAR(p.position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.position.z, 1.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, OverLifetimeModulesScaleSizeAndColour)
{
    ParticleSystem& ps = MakeFadingSystem();
    ps.Emit(1);
    ps.Step(0.5f);
    const Particle& p = ps.particles().front();
    // Half of the one-second life has passed, so the size is 2 * 0.5 = 1 and the alpha has fallen
    // halfway from 1 to 0.
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.normalizedAge(), 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, SizeAndColourAreThoseOfTheAgeWhenReadAndABirthKeepsItsOwn)
{
    ParticleSystem& ps = MakeFadingSystem();
    ps.Emit(1);
    ps.Step(0.25f);
    ps.Step(0.25f); // nothing read between the steps
    ps.Emit(1);     // born after the last step: no lifetime factor yet
    std::vector<Particle> copy;
    // Both ways of reading are compared, the copy first, so neither may depend on the other having
    // brought size and colour up to date.
    ASSERT_EQ(ps.GetParticles(copy), 2);
    const std::vector<Particle>& live = ps.particles();
    // The cast gives both pointers the same type, which a braced list in a range-for needs.
    for (const std::vector<Particle>* list : {static_cast<const std::vector<Particle>*>(&copy), &live})
    {
        EXPECT_NEAR((*list)[0].size, 1.0f, 1e-4f);
        EXPECT_NEAR((*list)[0].color.a, 0.5f, 1e-4f);
        EXPECT_NEAR((*list)[1].size, 2.0f, 1e-4f);
        EXPECT_NEAR((*list)[1].color.a, 1.0f, 1e-4f);
    }
    ps.Step(0.25f);
    // The factor applies to the size at birth and not to the last size read: at age 0.75 it is 2 *
    // 0.25 = 0.5, where shrinking the earlier 1.0 again would give 0.25. The second particle has
    // aged only 0.25, hence 2 * 0.75 = 1.5.
    EXPECT_NEAR(ps.particles()[0].size, 0.5f, 1e-4f);
    EXPECT_NEAR(ps.particles()[1].size, 1.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, ShapesEmitWhereTheySay)
{
    ParticleSystem& ps = MakeSystem();
    ps.shape().radius = 2.0f;
    ps.main().startSpeed = 1.0f;
    const struct
    {
        ParticleSystemShapeType type;
        const char* name;
    } cases[] = {{ParticleSystemShapeType::Sphere, "sphere"},
                 {ParticleSystemShapeType::Hemisphere, "hemisphere"},
                 {ParticleSystemShapeType::Cone, "cone"},
                 {ParticleSystemShapeType::Circle, "circle"},
                 {ParticleSystemShapeType::Box, "box"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Particles of the previous shape would be judged by the rules of the next one if they
        // stayed.
        ps.Clear();
        ps.shape().shapeType = c.type;
        ps.Emit(50);
        for (const Particle& p : ps.particles())
        {
            // The shape decides only the direction; the length of the velocity is the start speed
            // of 1.
            EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
            switch (c.type)
            {
            case ParticleSystemShapeType::Sphere:
                EXPECT_LE(p.position.magnitude(), 2.0001f);
                break;
            case ParticleSystemShapeType::Hemisphere:
                EXPECT_GE(p.position.z, 0.0f);
                break;
            case ParticleSystemShapeType::Cone:
                EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);
                // Within 25 degrees of forward the dot product with a unit velocity is at least
                // cos 25°, about 0.906. No angle is set here, so the limit rests on the shape's
                // own default.
                EXPECT_GE(Vector3::Dot(p.velocity, Vector3::forward()), std::cos(25.0f * Mathf::Deg2Rad) - 1e-4f);
                break;
            case ParticleSystemShapeType::Circle:
                EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);
                EXPECT_NEAR(p.velocity.z, 0.0f, 1e-6f);
                break;
            case ParticleSystemShapeType::Box:
                // The radius of 2 does not affect the box, which reaches half a unit to each side.
                EXPECT_LE(std::fabs(p.position.x), 0.5f);
                EXPECT_EQ(p.velocity, Vector3::forward());
                break;
            }
        }
    }
}

TEST(ParticleRepeatTest, TheSameSeedGivesTheSameParticles)
{
    // Each run builds its own driver from the same seed, so the runs can agree only if everything
    // random follows from it. The speed and size ranges and the sphere make sure that random
    // values are drawn.
    const auto run = [] {
        HeadlessDriver driver{42};
        ParticleSystem& ps = driver.world().CreateGameObject("fx").AddComponent<ParticleSystem>();
        ps.main().startSpeed = {1.0f, 4.0f};
        ps.main().startSize = {0.2f, 0.6f};
        ps.shape().shapeType = ParticleSystemShapeType::Sphere;
        driver.StepSeconds(1.0f);
        std::vector<Particle> out;
        ps.GetParticles(out);
        return out;
    };
    const std::vector<Particle> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Two empty lists would also match, so there must be something to compare.
    ASSERT_GT(a.size(), 5u);
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_FLOAT_EQ(a[i].startSize, b[i].startSize);
    }
}

TEST_F(ParticleSystemTest, SimulateFastForwardsAndPauses)
{
    ParticleSystem& ps = MakeSystem(10.0f, 10.0f);
    ps.Simulate(1.0f);
    EXPECT_NEAR(ps.particleCount(), 10, 1);
    // Simulate leaves the system paused, which is why the driver's next half second adds nothing.
    EXPECT_TRUE(ps.isPaused());
    const int count = ps.particleCount();
    driver.StepSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), count);
}
} // namespace

// What is only seen must not move the match: emission draws from the looks' stream, never the game's,
// and still scatters its particles.
TEST_F(ParticleSystemTest, EmissionLeavesTheGamesRandomStreamAlone)
{
    Random::InitState(3);
    // The first two values after seeding are noted, then the stream is restarted. Creating the
    // system comes before the first draw and emitting before the second, so a value taken by
    // either would shift the comparison.
    const uint32_t expected[] = {Random::NextUInt(), Random::NextUInt()};
    Random::InitState(3);
    ParticleSystem& ps = MakeSystem();
    ps.shape().shapeType = ParticleSystemShapeType::Sphere;
    ps.main().startSpeed = 1.0f;
    EXPECT_EQ(Random::NextUInt(), expected[0]);
    ps.Emit(20);
    EXPECT_EQ(Random::NextUInt(), expected[1]);
    ASSERT_EQ(ps.particles().size(), 20u);
    EXPECT_NE(ps.particles()[0].velocity, ps.particles()[1].velocity);
}

// Switched off and on again (a copy taken again from its pool), a one-shot system plays from the start.
TEST_F(ParticleSystemTest, SwitchedOnAgainAOneShotSystemPlaysItsBurstAnew)
{
    ParticleSystem& ps = MakeSystem(0.0f, 0.2f);
    ps.main().looping = false;
    ps.emission().bursts = {{0.0f, 5}};
    // Long enough for the one-second cycle and the 0.2 s lifetime to end, so the system has
    // stopped by itself before it is switched off.
    driver.StepSeconds(1.5f);
    ASSERT_EQ(ps.particleCount(), 0);
    ASSERT_FALSE(ps.isPlaying());
    ps.gameObject().SetActive(false);
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    driver.Step(1);
    EXPECT_EQ(ps.particleCount(), 5);
}
