#include "apps/ArenaSim.h"
#include "apps/MallocCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
struct Tally
{
    long total = 0;          // allocations in the counted frames
    long withoutObjects = 0; // of those, in frames that make no engine object
    int frames = 0;          // frames that allocate
    int framesMakingObjects = 0;
    std::string listed;      // the first of them, one a line
};

Tally Count(const std::vector<FrameAllocations>& _Frames)
{
    constexpr int c_Listed = 20;
    Tally tally;
    for (const FrameAllocations& f : _Frames)
    {
        if (f.count == 0)
            continue;
        tally.total += f.count;
        tally.withoutObjects += f.created == 0 ? f.count : 0;
        tally.framesMakingObjects += f.created > 0 ? 1 : 0;
        if (++tally.frames <= c_Listed)
        {
            char line[128];
            std::snprintf(line, sizeof line, "  match %d at %.2f s: %ld allocations, %d objects made\n", f.match,
                          static_cast<double>(f.seconds), f.count, f.created);
            tally.listed += line;
        }
    }
    if (tally.frames > c_Listed)
        tally.listed += "  ...\n";
    return tally;
}
} // namespace

// Whole matches of the real game (the autopilot and seven bots), with deaths and their ragdolls, the
// titan's blows, waves, rocks and meteors, bumps, coins and breaking tiles, counted at malloc from 3 s into
// each match (so a library's own allocations count too). The goal is none at all. Effects, markers, coins,
// blows and rocks come from copies prepared when the scene loads, so no counted frame makes an engine
// object. What still allocates, at events: Bullet's and Detour's lists growing to a new most (a fresh slab
// of the block heap), and a few writes of the saved progress. So the bounds are on the rate: a source that
// allocates in every frame (as the camera's lens list did) fails at once, while a change of tuning that
// moves the events does not. Each source removed should lower the bounds towards 0.
TEST(MatchAllocation, WarmMatchFramesAllocateOnlyInBurstsAtEvents)
{
    // Measured 0.007 a frame, 0.4 % of frames allocating, all in frames that make no object (0.12 a frame
    // with the first copies of the blows built in play, 0.64 before the pools, 3.65 in every frame before
    // the per-frame sources were removed).
    constexpr double c_MostPerFrame = 0.015;
    constexpr double c_MostShareOfFramesAllocating = 0.008;
    constexpr double c_MostPerFrameWithoutObjects = 0.015;
    SimOptions options;
    options.matches = 3;
    options.seed = 1;
    FrameCosts costs;
    costs.allocationCount = MallocCounter::Count;
    ArenaSim sim(options);
    ASSERT_TRUE(sim.Run(nullptr, &costs));
    ASSERT_FALSE(costs.allocations.empty());

    int deaths = 0;
    for (const MatchResult& r : sim.results())
        deaths += r.deathsByWave + r.deathsByArm + r.deathsByFall;
    EXPECT_GT(deaths, 0) << "the matches must have deaths for the ragdolls to be counted";

    const Tally tally = Count(costs.allocations);
    const std::string report = std::to_string(tally.total) + " heap allocations (" +
                               std::to_string(tally.withoutObjects) + " in frames that make no object) in " +
                               std::to_string(tally.frames) + " of " + std::to_string(costs.allocations.size()) +
                               " frames from 3 s into a match:\n" + tally.listed;
#if defined(__SANITIZE_ADDRESS__)
    // The bounds were measured in the release build; the optimiser may leave out other allocations in a
    // sanitizer build, so it only reports its count.
    GTEST_SKIP() << "bounds are the release build's; this build's count: " << report;
#endif
    const double frames = static_cast<double>(costs.allocations.size());
    EXPECT_LE(static_cast<double>(tally.total) / frames, c_MostPerFrame) << report;
    EXPECT_LE(static_cast<double>(tally.frames) / frames, c_MostShareOfFramesAllocating) << report;
    EXPECT_LE(static_cast<double>(tally.withoutObjects) / frames, c_MostPerFrameWithoutObjects) << report;
    EXPECT_EQ(tally.framesMakingObjects, 0) << "a copy built in play: a pool that needs more prepared copies\n"
                                            << report;
}
