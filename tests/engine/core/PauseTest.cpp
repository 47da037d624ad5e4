// Pause: game time stands still, interface time runs on.
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct PausedClock : Behaviour
{
    int fixed = 0;
    int waitsDone = 0;
    float interfaceSeconds = 0.0f;
    void Start() override { StartSequence(Waits()); }
    void FixedUpdate() override { ++fixed; }
    void Update() override { interfaceSeconds += Time::unscaledDeltaTime(); }
    Sequence Waits()
    {
        for (;;)
        {
            co_await Wait(0.25f);
            ++waitsDone;
        }
    }
};
} // namespace

// Paused, game time, the fixed steps and timed waits stand still while interface time runs; resumed,
// the game goes on at the scale it had, or the one it was given while paused.
TEST(FrameLoop, PauseStopsGameTimeAndKeepsTheScaleForTheResume)
{
    struct Case
    {
        const char* name;
        float scaleBefore;
        float scaleSetWhilePaused; // below 0: none
        float scaleAfter;
    };
    for (const Case c : {Case{"plain", 1.0f, -1.0f, 1.0f}, Case{"slowed before", 0.5f, -1.0f, 0.5f},
                         Case{"slowed while paused", 1.0f, 0.5f, 0.5f}})
    {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver(1, 0.05f);
        PausedClock& clock = driver.world().CreateGameObject("c").AddComponent<PausedClock>();
        Time::SetTimeScale(c.scaleBefore);
        driver.Step(20);
        const float time = Time::time();
        const int fixed = clock.fixed;
        const int waits = clock.waitsDone;
        const float interface = clock.interfaceSeconds;

        Time::SetPaused(true);
        if (c.scaleSetWhilePaused >= 0.0f)
            Time::SetTimeScale(c.scaleSetWhilePaused);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        driver.Step(40);
        EXPECT_EQ(Time::time(), time);
        EXPECT_EQ(Time::deltaTime(), 0.0f);
        EXPECT_EQ(clock.fixed, fixed);
        EXPECT_EQ(clock.waitsDone, waits);
        EXPECT_NEAR(clock.interfaceSeconds - interface, 2.0f, 1e-4f) << "interface time runs on";

        Time::SetPaused(false);
        EXPECT_EQ(Time::timeScale(), c.scaleAfter);
        driver.Step(20);
        EXPECT_NEAR(Time::time() - time, 1.0f * c.scaleAfter, 1e-4f);
        EXPECT_GT(clock.waitsDone, waits);
        Time::SetTimeScale(1.0f);
    }
}

// A hold (a hit-stop) stands the game still like a pause but apart from it: either may end first, and
// game time runs again, at the scale it had, only when neither is left.
TEST(FrameLoop, AHoldAndAPauseOverlapAndTimeRunsOnlyWhenBothAreOver)
{
    struct Step
    {
        bool paused;
        bool held;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"hold alone", {{false, true}, {false, false}}},
        {"pause over a hold, hold ends first", {{false, true}, {true, true}, {true, false}, {false, false}}},
        {"hold over a pause, pause ends first", {{true, false}, {true, true}, {false, true}, {false, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver(1, 0.05f);
        PausedClock& clock = driver.world().CreateGameObject("c").AddComponent<PausedClock>();
        Time::SetTimeScale(0.5f);
        driver.Step(10);
        for (const Step s : c.steps)
        {
            Time::SetPaused(s.paused);
            Time::SetHeld(s.held);
            EXPECT_EQ(Time::paused(), s.paused);
            EXPECT_EQ(Time::held(), s.held);
            const bool still = s.paused || s.held;
            const float time = Time::time();
            const int fixed = clock.fixed;
            const float interface = clock.interfaceSeconds;
            driver.Step(10);
            EXPECT_EQ(Time::timeScale(), still ? 0.0f : 0.5f);
            EXPECT_EQ(Time::time() == time, still);
            EXPECT_EQ(clock.fixed == fixed, still);
            EXPECT_GT(clock.interfaceSeconds, interface);
        }
    }
}
