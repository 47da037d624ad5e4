/*
 * Drives an animator through a headless world and checks the bone transforms, state names and
 * times it leaves behind. The fixture's controller is built from small pose lambdas, so the
 * expected pose at a given time can be worked out by hand. A trigger is only a request until an
 * evaluation takes it up, so the tests set one and then step the driver; as the frame length is
 * fixed, a number of steps is also a time. An initial step lets the default state run before the
 * first change.
 */
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "tests/support/HeapCounter.h"

#include <gtest/gtest.h>

namespace
{
// A rig of two bones under one animator. Its controller: "Still" (the default, loops at rest), "Turn"
// (loops with bone A turned 90 degrees about y), "Pop" (one shot of 0.5 s raising A by its normalised
// time, back to "Still" at the end) and "Hold" (one shot of 0.5 s raising B, no exit).
class AnimatorTest : public ::testing::Test
{
protected:
    // A fade lasts 0.2 / 0.02 = 10 frames. The step counts in the tests rest on this ratio, so
    // changing either value moves the moments they check.
    static constexpr float c_Frame = 0.02f;
    static constexpr float c_Fade = 0.2f;

    HeadlessDriver driver{1, c_Frame};
    GameObject& rig = driver.world().CreateGameObject("Rig");
    GameObject& a = driver.world().CreateGameObject("A", &rig.transform());
    GameObject& b = driver.world().CreateGameObject("B", &a.transform());
    Animator* animator = nullptr;

    void SetUp() override
    {
        b.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        animator = &rig.AddComponent<Animator>();
        animator->SetController(MakeController());
    }

    static AnimatorControllerPtr MakeController()
    {
        auto controller = std::make_shared<AnimatorController>("Test");
        // Bones are numbered in the order added, A 0 and B 1. The lambdas below copy the number,
        // because they still run after this function has returned.
        const int boneA = controller->AddBone("A");
        const int boneB = controller->AddBone("B");
        controller->SetCrossFade(c_Fade);
        controller->AddState("Still", {1.0f, true, nullptr});
        controller->AddState("Turn", {1.0f, true, [boneA](float, AnimationPose& _Pose)
                                      { _Pose.SetRotation(boneA, Quaternion::AngleAxis(90.0f, Vector3::up())); }});
        controller->AddState("Pop", {0.5f, false, [boneA](float _T, AnimationPose& _Pose)
                                     { _Pose.SetPosition(boneA, {0.0f, _T, 0.0f}); }});
        controller->AddState("Hold", {0.5f, false, [boneB](float _T, AnimationPose& _Pose)
                                      { _Pose.SetPosition(boneB, {0.0f, _T, 0.0f}); }});
        // The states have to exist by now: an exit or a trigger that names an unknown state is
        // refused.
        controller->SetExit("Pop", "Still");
        for (const char* name : {"Still", "Turn", "Pop", "Hold"})
            controller->AddTrigger(name, name);
        return controller;
    }

    float TurnOfA() const { return Quaternion::Angle(Quaternion::identity(), a.transform().localRotation()); }
    // Sets the trigger and runs the frame that takes it up. A newly entered state is then at time
    // 0, so a following Step(n) puts it at n frames. A loop that is already playing is the
    // exception: it just moves on by one frame.
    void Fire(const char* _Trigger)
    {
        animator->SetTrigger(_Trigger);
        driver.Step();
    }
};
} // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStateAndChangesOnATriggerAtTheNextEvaluation)
{
    driver.Step();
    EXPECT_EQ(animator->currentStateName(), "Still");
    animator->SetTrigger("Turn");
    EXPECT_EQ(animator->currentStateName(), "Still");
    EXPECT_TRUE(animator->IsTriggerPending("Turn"));
    driver.Step();
    EXPECT_EQ(animator->currentStateName(), "Turn");
    EXPECT_FALSE(animator->IsTriggerPending("Turn"));
}

TEST_F(AnimatorTest, ACrossFadeBlendsFromTheOldPoseIntoTheNewClip)
{
    driver.Step();
    Fire("Turn");
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_NEAR(TurnOfA(), 0.0f, 0.5f) << "the first frame of a change still shows the old pose";
    float previous = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        driver.Step();
        EXPECT_GT(TurnOfA(), previous);
        previous = TurnOfA();
    }
    // Half way through the fade (a smooth step, symmetric about its middle).
    driver.Step();
    // The fifth step after the change is 0.1 s into the 0.2 s fade, where the smooth step gives
    // 0.5, and half of 90 degrees is 45.
    EXPECT_NEAR(TurnOfA(), 45.0f, 1.0f);
    driver.Step(6);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_NEAR(TurnOfA(), 90.0f, 0.1f);
}

TEST_F(AnimatorTest, AChangeDuringAFadeStartsFromWhatIsOnScreen)
{
    driver.Step();
    Fire("Turn");
    driver.Step(5); // half way to 90 degrees
    const float shown = TurnOfA();
    // The second fade has to start from the blended pose of about 45 degrees. Starting from either
    // clip's own pose would show as a jump to 0 or 90.
    Fire("Still");
    EXPECT_NEAR(TurnOfA(), shown, 1.0f);
    driver.Step(12);
    EXPECT_NEAR(TurnOfA(), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, AOneShotStateReturnsToItsExitOrHoldsItsLastPose)
{
    driver.Step();
    Fire("Pop");
    EXPECT_EQ(animator->currentStateName(), "Pop");
    driver.Step(20); // 0.4 s
    EXPECT_EQ(animator->currentStateName(), "Pop");
    EXPECT_NEAR(animator->normalizedTime(), 0.8f, 0.01f);
    driver.Step(6);
    EXPECT_EQ(animator->currentStateName(), "Still");

    Fire("Hold");
    // 1.2 s is more than twice the clip's length. With no exit the state stays current, and its
    // normalised time stops at 1 instead of running on to 2.4.
    driver.Step(60);
    EXPECT_EQ(animator->currentStateName(), "Hold");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_NEAR(b.transform().localPosition().y, 2.0f, 1e-4f) << "rest height 1 plus the clip's last offset";
}

TEST_F(AnimatorTest, RefiringALoopKeepsItGoingButRefiringAOneShotRestartsIt)
{
    driver.Step();
    Fire("Turn");
    driver.Step(10);
    const float played = animator->stateTime();
    Fire("Turn");
    // The loop goes from about 0.2 s to 0.22 s, just the frame that Fire runs; a restart would
    // read 0.
    EXPECT_NEAR(animator->stateTime(), played + c_Frame, 1e-4f);

    Fire("Pop");
    driver.Step(10);
    EXPECT_GT(animator->stateTime(), 0.15f);
    Fire("Pop");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    EXPECT_EQ(animator->currentStateName(), "Pop");
}

TEST_F(AnimatorTest, TheLastTriggerBeforeAnEvaluationWinsAndResetWithdrawsIt)
{
    driver.Step();
    animator->SetTrigger("Turn");
    animator->SetTrigger("Pop");
    driver.Step();
    EXPECT_EQ(animator->currentStateName(), "Pop");

    animator->SetTrigger("Turn");
    animator->ResetTrigger("Turn");
    driver.Step();
    // Nothing is pending once Turn is withdrawn, and Pop is only 0.02 s into its 0.5 s, so its
    // exit plays no part here.
    EXPECT_EQ(animator->currentStateName(), "Pop");
}

TEST_F(AnimatorTest, SpeedScalesThePaceOfClips)
{
    driver.Step();
    animator->SetSpeed(2.0f);
    Fire("Pop");
    driver.Step(13); // 0.26 s at double speed: past the clip's 0.5 s
    EXPECT_EQ(animator->currentStateName(), "Still");
    animator->SetSpeed(-1.0f);
    EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
}

TEST_F(AnimatorTest, AnUnknownTriggerIsLoggedOnceNamingItAndTheObject)
{
    LogCapture log;
    driver.Step();
    // Repeating an unknown name must not repeat the warning, while a different unknown name still
    // gets its own. No step follows Moonwalk, so its warning has to come from SetTrigger itself.
    animator->SetTrigger("Dance");
    animator->SetTrigger("Dance");
    driver.Step();
    animator->SetTrigger("Moonwalk");
    int dance = 0;
    int moonwalk = 0;
    for (const LogEntry& entry : log.Entries())
    {
        ASSERT_EQ(entry.level, LogLevel::Warning);
        EXPECT_NE(entry.message.find("'Rig'"), std::string::npos) << entry.message;
        dance += entry.message.find("'Dance'") != std::string::npos ? 1 : 0;
        moonwalk += entry.message.find("'Moonwalk'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(dance, 1);
    EXPECT_EQ(moonwalk, 1);
    EXPECT_EQ(animator->currentStateName(), "Still");
}

TEST_F(AnimatorTest, AMissingBoneIsLoggedAndTheOthersStillMove)
{
    GameObject& other = driver.world().CreateGameObject("Other");
    GameObject& onlyA = driver.world().CreateGameObject("A", &other.transform());
    LogCapture log;
    Animator& partial = other.AddComponent<Animator>();
    partial.SetController(MakeController());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Entries().at(0).message.find("'B'") != std::string::npos);
    EXPECT_EQ(partial.bone(1), nullptr);
    partial.SetTrigger("Pop");
    driver.Step(10);
    EXPECT_GT(onlyA.transform().localPosition().y, 0.1f);
}

// A rig posed only when drawn shows, whenever a mesh below it is drawn, exactly what the same rig posed
// every frame shows: through loops, one-shots ending in their exit, changes in the middle of a fade and
// stretches of frames nobody draws. Undrawn, its bones stay as they were.
TEST_F(AnimatorTest, ARigPosedOnlyWhenDrawnShowsWhatARigPosedEveryFrameShows)
{
    // A twin of the fixture's rig, with meshes on bone A and on a tip below bone B.
    GameObject& lazyRig = driver.world().CreateGameObject("LazyRig");
    GameObject& lazyA = driver.world().CreateGameObject("A", &lazyRig.transform());
    GameObject& lazyB = driver.world().CreateGameObject("B", &lazyA.transform());
    lazyB.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    GameObject& tip = driver.world().CreateGameObject("Tip", &lazyB.transform());
    tip.transform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    lazyA.AddComponent<MeshFilter>();
    lazyA.AddComponent<MeshRenderer>();
    tip.AddComponent<MeshFilter>();
    MeshRenderer& tipRenderer = tip.AddComponent<MeshRenderer>();
    Animator& lazy = lazyRig.AddComponent<Animator>();
    lazy.SetPosedOnlyWhenDrawn(true);
    lazy.SetController(MakeController());
    GameObject& eagerTip = driver.world().CreateGameObject("Tip", &b.transform());
    eagerTip.transform().SetLocalPosition({0.5f, 0.0f, 0.0f});

    // Moments must be listed by rising frame: the loop waits for the next one only, so one out of
    // order would hold up the rest.
    struct Moment
    {
        int frame;
        const char* trigger; // null: none
    };
    // Pop ends into Still at frame 30; Turn comes in the middle of the fade from Still, and so on.
    const Moment moments[] = {{2, "Turn"}, {6, "Pop"}, {40, "Turn"}, {44, "Hold"}, {47, "Still"}, {70, "Pop"},
                              {75, "Pop"}, {90, "Turn"}};
    // Frames divisible by three are drawn, and 61 and 62 too. So 60 to 63 are drawn in a row,
    // while elsewhere two undrawn frames lie between draws.
    const auto drawn = [](int _Frame) { return _Frame % 3 == 0 || (_Frame > 60 && _Frame < 64); };
    size_t next = 0;
    for (int frame = 1; frame <= 110; ++frame)
    {
        SCOPED_TRACE(frame);
        if (next < std::size(moments) && moments[next].frame == frame)
        {
            animator->SetTrigger(moments[next].trigger);
            lazy.SetTrigger(moments[next].trigger);
            ++next;
        }
        const Vector3 before = lazyA.transform().localPosition();
        const Quaternion turnedBefore = lazyA.transform().localRotation();
        driver.Step();
        // Checked on undrawn frames as well: states, exits and triggers keep pace even when no
        // pose is written to the bones.
        EXPECT_EQ(lazy.currentStateName(), animator->currentStateName());
        if (!drawn(frame))
        {
            EXPECT_EQ(lazyA.transform().localPosition(), before) << "not drawn, not posed";
            EXPECT_EQ(lazyA.transform().localRotation(), turnedBefore);
            continue;
        }
        // Only the tip's renderer is drawn, yet A and B are compared below too: drawing one mesh
        // has to bring the bones above it up to date.
        tipRenderer.renderMesh();
        const Vector3 lazyTip = tip.transform().position() - lazyRig.transform().position();
        const Vector3 eagerTipAt = eagerTip.transform().position() - rig.transform().position();
        EXPECT_FLOAT_EQ(lazyTip.x, eagerTipAt.x);
        EXPECT_FLOAT_EQ(lazyTip.y, eagerTipAt.y);
        EXPECT_FLOAT_EQ(lazyTip.z, eagerTipAt.z);
        for (const auto& [lazyBone, eagerBone] : {std::pair{&lazyA, &a}, std::pair{&lazyB, &b}})
        {
            const Quaternion l = lazyBone->transform().localRotation(), e = eagerBone->transform().localRotation();
            EXPECT_FLOAT_EQ(l.x, e.x);
            EXPECT_FLOAT_EQ(l.y, e.y);
            EXPECT_FLOAT_EQ(l.z, e.z);
            EXPECT_FLOAT_EQ(l.w, e.w);
            EXPECT_EQ(lazyBone->transform().localPosition(), eagerBone->transform().localPosition());
        }
    }
    EXPECT_EQ(next, std::size(moments));
}

// AddState returns the new state's index, or -1 when it refuses. Four calls are refused here: the
// duplicate Idle, the zero length of Flat, and the trigger and the exit to Nowhere. That makes
// four errors, the exit's being the last.
TEST(AnimatorControllerTest, RefusesNamesItCannotResolve)
{
    LogCapture log;
    AnimatorController controller("Broken");
    EXPECT_EQ(controller.AddState("Idle", {1.0f, true, nullptr}), 0);
    EXPECT_EQ(controller.AddState("Idle", {1.0f, true, nullptr}), -1);
    EXPECT_EQ(controller.AddState("Flat", {0.0f, true, nullptr}), -1);
    EXPECT_FALSE(controller.AddTrigger("Go", "Nowhere"));
    EXPECT_FALSE(controller.SetExit("Idle", "Nowhere"));
    EXPECT_EQ(controller.FindTrigger("Go"), -1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
    EXPECT_TRUE(log.Entries().back().message.find("'Nowhere'") != std::string::npos);
}

TEST_F(AnimatorTest, EvaluatingAndFiringAllocateNothing)
{
    driver.Step();
    const char* triggers[] = {"Turn", "Pop", "Still", "Hold"};
    const AllocationScope allocations;
    // A trigger comes every 7 frames, 0.14 s, which is less than the 0.2 s fade, so each change
    // after the first interrupts a running fade. They go round in turn: i = 0 Turn, 7 Pop, 14
    // Still, 21 Hold, 28 Turn again.
    for (int i = 0; i < 400; ++i)
    {
        if (i % 7 == 0)
            animator->SetTrigger(triggers[(i / 7) % 4]);
        // Called directly instead of through the driver, so the count covers the animator and not
        // the rest of a frame.
        animator->Evaluate(c_Frame);
    }
    EXPECT_EQ(allocations.count(), 0);
}
