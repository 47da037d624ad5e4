#include "engine/core/FixedStepClock.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FixedStepClock, SimulatesSixtyFramesASecondWhateverTheDisplaysRate)
{
    struct Case
    {
        double displayRate;
        int maxStepsInAFrame; // the most frames simulated before one drawn frame
    };
    const Case cases[] = {{60.0, 1}, {144.0, 1}, {30.0, 2}, {24.0, 3}, {59.94, 2}, {1000.0, 1}};
    for (const Case& c : cases)
    {
        Time::Reset();
        FixedStepClock clock;
        int total = 0, most = 0;
        const int frames = static_cast<int>(std::lround(c.displayRate * 10.0));
        for (int i = 0; i < frames; ++i)
        {
            const int steps = clock.Advance(1.0 / c.displayRate);
            total += steps;
            most = std::max(most, steps);
            EXPECT_GE(clock.interpolation(), 0.0f);
            EXPECT_LT(clock.interpolation(), 1.0f);
        }
        // Ten seconds of display: 600 simulated frames, give or take the one under way.
        EXPECT_NEAR(total, 600, 1) << c.displayRate << " Hz";
        EXPECT_LE(most, c.maxStepsInAFrame) << c.displayRate << " Hz";
    }
}

TEST(FixedStepClock, AStallRunsAtMostTheCapAndDropsTheRest)
{
    Time::Reset();
    FixedStepClock clock(1.0 / 60.0, 8);
    EXPECT_EQ(clock.Advance(2.0), 8);
    // The two seconds are gone, not owed: the next frame is an ordinary one.
    EXPECT_EQ(clock.Advance(1.0 / 60.0), 1);
}

TEST(FixedStepClock, AHoldDrawsItsFramesWithoutSimulatingAndOwesNothingAfter)
{
    Time::Reset();
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(1.0 / 60.0), 1);
    Time::HoldSimulation(3);
    Time::HoldSimulation(2); // a shorter one meanwhile does not cut it short
    int held = 0;
    for (int i = 0; i < 3; ++i)
        held += clock.Advance(1.0 / 60.0);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(clock.Advance(1.0 / 60.0), 1);
    EXPECT_EQ(Time::TakeHeldFrames(), 0);
}
