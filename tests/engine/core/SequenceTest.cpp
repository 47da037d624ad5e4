/*
 * Steps small components through a headless world and checks when their sequences run, wait and
 * end. StartSequence runs a body up to its first wait at once, and each driver.Step then carries
 * it on by a frame; the bodies log to steps, so that a test can compare order as well as timing.
 * Stopping a sequence, or deactivating or destroying its owner, ends it, which the handle reports.
 * The last test repeats a mix of starts, ends and stops and counts allocations.
 */
#include "engine/core/BlockHeap.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/HeapCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class Timed : public Behaviour
{
public:
    std::vector<std::string> steps;
    float resumedAt = -1.0f;
    int64_t resumedFrame = -1;

    Sequence WaitOne()
    {
        steps.push_back("begin");
        co_await Wait(1.0f);
        resumedAt = Time::time();
        resumedFrame = Time::frameCount();
        steps.push_back("end");
    }
    Sequence Forever()
    {
        for (;;)
        {
            steps.push_back("tick");
            co_await NextFrame();
        }
    }
    Sequence Inner()
    {
        steps.push_back("inner");
        co_await Wait(0.05f);
        steps.push_back("inner done");
    }
    Sequence Outer()
    {
        co_await Inner();
        steps.push_back("outer done");
    }
    Sequence AtEnd()
    {
        co_await EndOfFrame();
        steps.push_back("end of frame");
    }
};

struct SequenceTest : ::testing::Test
{
    // Declared before timed, which is made in this driver's world: members are built from the top
    // down.
    HeadlessDriver driver{1, 1.0f / 60.0f};
    Timed& timed = driver.world().CreateGameObject("t").AddComponent<Timed>();
};
} // namespace

TEST_F(SequenceTest, FirstStepRunsInsideStartSequence)
{
    const SequenceHandle handle = timed.StartSequence(timed.WaitOne());
    EXPECT_EQ(timed.steps, std::vector<std::string>{"begin"});
    EXPECT_TRUE(handle.IsRunning());
}

TEST_F(SequenceTest, WaitResumesOnTheFirstFrameAtOrAfterItsTime)
{
    timed.StartSequence(timed.WaitOne());
    // 59 frames of 1/60 s make about 0.983 s, short of the wait; the 60th reaches 1 s. The time is
    // compared with a tolerance because sixty float steps need not add up to exactly 1.
    driver.Step(59);
    EXPECT_EQ(timed.steps.size(), 1u);
    driver.Step(1);
    ASSERT_EQ(timed.steps.size(), 2u);
    EXPECT_EQ(timed.resumedFrame, 60);
    EXPECT_NEAR(timed.resumedAt, 1.0f, 1e-4f);
}

TEST_F(SequenceTest, WaitWithUnevenFramesResumesOnTheFrameThatCrossesIt)
{
    HeadlessDriver uneven(1, 0.3f);
    Timed& t = uneven.world().CreateGameObject("t").AddComponent<Timed>();
    t.StartSequence(t.WaitOne());
    uneven.Step(3); // 0.9 s
    EXPECT_EQ(t.steps.size(), 1u);
    uneven.Step(1); // 1.2 s
    EXPECT_EQ(t.steps.size(), 2u);
    EXPECT_NEAR(t.resumedAt, 1.2f, 1e-4f);
}

TEST_F(SequenceTest, StopOneOrAll)
{
    SequenceHandle a = timed.StartSequence(timed.Forever());
    const SequenceHandle b = timed.StartSequence(timed.WaitOne());
    driver.Step(2);
    // One tick inside StartSequence and one in each of the two frames make 3.
    EXPECT_EQ(std::count(timed.steps.begin(), timed.steps.end(), "tick"), 3);
    timed.StopSequence(a);
    EXPECT_FALSE(a.IsRunning());
    driver.Step(2);
    EXPECT_EQ(std::count(timed.steps.begin(), timed.steps.end(), "tick"), 3);
    EXPECT_TRUE(b.IsRunning());
    timed.StopAllSequences();
    EXPECT_FALSE(b.IsRunning());
}

TEST_F(SequenceTest, SequencesDieWithTheirComponent)
{
    const SequenceHandle h = timed.StartSequence(timed.Forever());
    Ref<Timed> ref(timed);
    Destroy(&timed.gameObject());
    // After this step timed refers to a destroyed component, so only the Ref and the handle are
    // asked.
    driver.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(driver.world().Sequences().Count(), 0);
}

TEST_F(SequenceTest, SequencesStopWhenTheirObjectIsDeactivated)
{
    const SequenceHandle h = timed.StartSequence(timed.Forever());
    timed.gameObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(SequenceTest, NestedSequenceRunsInsideTheOuterOne)
{
    timed.StartSequence(timed.Outer());
    EXPECT_EQ(timed.steps, std::vector<std::string>{"inner"});
    // Three frames of 1/60 s make Inner's 0.05 s. Outer must go on in the very frame that ends
    // Inner, or "outer done" would be missing here.
    driver.Step(3);
    EXPECT_EQ(timed.steps, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(SequenceTest, EndOfFrameResumesInTheSameFrame)
{
    struct Starter : Behaviour
    {
        Timed* timed = nullptr;
        void Update() override
        {
            // Started from Update in the last frame stepped, so a resume one frame late would
            // leave steps empty.
            if (Time::frameCount() == 2)
                timed->StartSequence(timed->AtEnd());
        }
    };
    driver.world().CreateGameObject("s").AddComponent<Starter>().timed = &timed;
    driver.Step(2);
    EXPECT_EQ(timed.steps, std::vector<std::string>{"end of frame"});
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectLogsAndReturnsAnEmptyHandle)
{
    timed.gameObject().SetActive(false);
    // Opened after the object is switched off, so that it counts only what StartSequence logs.
    LogCapture log;
    const SequenceHandle h = timed.StartSequence(timed.WaitOne());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(timed.steps.empty());
}

namespace
{
class Counting : public Behaviour
{
public:
    int ends = 0;

    Sequence Short()
    {
        co_await NextFrame();
        ++ends;
    }
    Sequence Nested()
    {
        co_await Short();
        co_await Wait(0.05f);
        ++ends;
    }
};
} // namespace

// Sequences start and end all through a match (a death, a blow, a marker's fade): once the first ones
// have come and gone, starting, finishing and stopping them takes nothing from the heap.
TEST(SequenceAllocation, StartingAndEndingSequencesAllocatesNothingOnceWarm)
{
    HeadlessDriver driver{1, 1.0f / 60.0f};
    Counting& counting = driver.world().CreateGameObject("c").AddComponent<Counting>();
    // Each round adds 6 ends: four from the Short calls and two from the finished Nested, its
    // inner Short and its own. The stopped one is cut off at its first wait and adds none. Six
    // frames cover Nested's one frame plus 0.05 s.
    const auto round = [&]
    {
        for (int i = 0; i < 4; ++i)
            counting.StartSequence(counting.Short());
        counting.StartSequence(counting.Nested());
        SequenceHandle stopped = counting.StartSequence(counting.Nested());
        counting.StopSequence(stopped);
        driver.Step(6);
    };
    round();
    const AllocationScope heap;
    const long system = BlockHeap::SystemAllocations();
    for (int i = 0; i < 5; ++i)
        round();
    EXPECT_EQ(heap.count(), 0);
    EXPECT_EQ(BlockHeap::SystemAllocations() - system, 0);
    // The warming round and five measured ones, 6 ends each, make 36: the sequences really ran to
    // their end while nothing was allocated.
    EXPECT_EQ(counting.ends, 6 * 6);
}
