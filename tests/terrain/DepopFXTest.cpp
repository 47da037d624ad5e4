/*
 * Tests that DepopFX culls the particles of another system at or below a height, and that it
 * reports a missing system once. StillSystem plants motionless particles whose x is their original
 * index; after a step of the driver, Tags reads the x values back. The list that returns therefore
 * shows both which particles survived and whether their order held.
 */
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/ParticleSystem.h"
#include "terrain/DepopFX.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Still particles (no emission, no gravity, no speed) at the given heights, tagged by x.
ParticleSystem& StillSystem(World& _World, const std::vector<float>& _Heights)
{
    ParticleSystem& ps = _World.CreateGameObject("Debris").AddComponent<ParticleSystem>();
    // New particles would add tags of their own to the result.
    ps.emission().rateOverTime = 0.0f;
    ps.main().startLifetime = 100.0f;
    std::vector<Particle> particles;
    for (size_t i = 0; i < _Heights.size(); ++i)
    {
        Particle p;
        p.position = {static_cast<float>(i), _Heights[i], 0.0f};
        // A lifetime far beyond the single step means that a particle missing afterwards was
        // culled and did not expire.
        p.remainingLifetime = p.startLifetime = 100.0f;
        particles.push_back(p);
    }
    ps.SetParticles(particles);
    return ps;
}

std::vector<float> Tags(const ParticleSystem& _System)
{
    std::vector<float> tags;
    for (const Particle& p : _System.particles())
        tags.push_back(p.position.x);
    return tags;
}
} // namespace

TEST(DepopFX, KeepsOnlyParticlesStrictlyAboveTheCutInOrder)
{
    struct Case
    {
        float cut;
        std::vector<float> heights;
        std::vector<float> kept; // the tags (original indices) left
    };
    // The first two rows hold a particle exactly at the cut (0.0 and 1.5), which must go. The last
    // two keep everything and nothing.
    const Case cases[] = {
        {0.0f, {1.0f, -0.5f, 0.0f, 2.0f, 0.01f}, {0, 3, 4}},
        {1.5f, {1.0f, 1.5f, 1.6f, 3.0f}, {2, 3}},
        {-1.0f, {0.0f, 1.0f}, {0, 1}},
        {5.0f, {0.0f, 1.0f}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cut);
        HeadlessDriver driver;
        ParticleSystem& ps = StillSystem(driver.world(), c.heights);
        DepopFX& depop = driver.world().CreateGameObject("Depop").AddComponent<DepopFX>();
        depop.m_System = &ps;
        // The Depop object is not moved from where it was created, so the offset alone sets the
        // cut.
        depop.m_YOffset = c.cut;
        driver.Step();
        EXPECT_EQ(Tags(ps), c.kept);
    }
}

TEST(DepopFX, WithoutASystemItSaysSoOnce)
{
    HeadlessDriver driver;
    LogCapture log;
    driver.world().CreateGameObject("Depop").AddComponent<DepopFX>();
    // Three steps with one expected line show that the error is not repeated each frame.
    driver.Step(3);
    EXPECT_EQ(log.Count(LogLevel::Error, "DepopFX 'Depop': m_System is not set; nothing is culled"), 1);
}
