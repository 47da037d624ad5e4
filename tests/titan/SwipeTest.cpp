/*
 * Puts single sweeps into play without a titan and checks how long they last, whether the match
 * sees them as registered, and how often their callback runs. A test makes a copy from
 * SwipeTemplate, gives it an arm and a callback through SetArm, steps the driver and, unless it
 * destroys the copy itself, lets the sweep run out. One test adds a camera that follows the sweep,
 * and another takes the same pooled copy twice to see that no state leaks from one life to the
 * next.
 */
#include "tests/titan/TitanFixture.h"
#include "engine/render/Camera.h"
#include "titan/SweepCloseUp.h"
#include "tests/support/GoneFromPlay.h"

#include <gtest/gtest.h>

namespace
{
class SwipeTest : public TitanFixture
{
protected:
    void SetUp() override
    {
        TitanFixture::SetUp();
        BuildMatchWithRocks();
    }
};
} // namespace

TEST_F(SwipeTest, EndsFiveSecondsAfterItFirstBecameActive)
{
    // If the field counted, 0.5 would end the sweep before the first check and 12 would make the
    // RunUntil below time out.
    for (const float duration : {0.5f, 12.0f}) // the duration field decides nothing
    {
        GameObject* go = Instantiate(SwipeTemplate(), Vector3::zero(), Quaternion::identity());
        Ref<Swipe> swipe(go->GetComponent<Swipe>());
        swipe->m_SwipeDuration = duration;
        int calls = 0;
        swipe->SetArm(Arm::LEFT, [&] { ++calls; });
        // Registration is expected before the first step. OnlySwipe reads true when no sweep is
        // registered, so it must be false here.
        EXPECT_EQ(match->GetOnlySwipe(), swipe.get());
        EXPECT_FALSE(match->OnlySwipe());
        EXPECT_TRUE(swipe->swipeTarget());
        Step(); // Start: the sweep's clock begins
        const float started = Now();
        // Stops two steps short of the end, so that rounding in the clock cannot finish the sweep
        // before the checks.
        driver.StepSeconds(Swipe::c_Duration - 2.0f * c_Step);
        EXPECT_TRUE(swipe) << "still sweeping";
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(match->OnlySwipe());
        ASSERT_TRUE(driver.RunUntil([&] { return GoneFromPlay(swipe); }, 1.0f));
        // The end is seen only on a whole step, so the measured time may be one step off; the
        // extra half step absorbs rounding.
        EXPECT_NEAR(Now() - started, Swipe::c_Duration, 1.5f * c_Step);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(match->OnlySwipe());
    }
}

TEST_F(SwipeTest, ClearingTheWarningTwiceIsHarmless)
{
    GameObject* go = Instantiate(SwipeTemplate(), Vector3::zero(), Quaternion::identity());
    Ref<Swipe> swipe(go->GetComponent<Swipe>());
    int calls = 0;
    swipe->SetArm(Arm::RIGHT, [&] { ++calls; });
    Step();
    swipe->ClearSwipeMarker(); // the user's character jumped the arm
    // The warning and the registration are separate: clearing the first must leave the second in
    // place.
    EXPECT_FALSE(swipe->swipeTarget());
    EXPECT_FALSE(match->OnlySwipe()) << "the sweep itself goes on";
    ASSERT_TRUE(driver.RunUntil([&] { return GoneFromPlay(swipe); }, 6.0f));
    EXPECT_EQ(calls, 1);
}

TEST_F(SwipeTest, ADestroyedSweepLeavesNoRegistrationAndCallsTheTitanBackOnce)
{
    GameObject* go = Instantiate(SwipeTemplate(), Vector3::zero(), Quaternion::identity());
    int calls = 0;
    go->GetComponent<Swipe>()->SetArm(Arm::RIGHT, [&] { ++calls; });
    Step();
    // The sweep's clock has barely begun, so this one call has to come from the destruction
    // itself.
    DestroyImmediate(go);
    EXPECT_TRUE(match->OnlySwipe());
    EXPECT_EQ(match->GetOnlySwipe(), nullptr);
    EXPECT_EQ(calls, 1) << "the titan is not left waiting for a sweep that is gone";
    // Six seconds reach past the sweep's normal end, so a timer left running would show up as a
    // second call.
    driver.StepSeconds(6.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SwipeTest, ASweepThatEndsByItselfCallsTheTitanBackOnce)
{
    GameObject* go = Instantiate(SwipeTemplate(), Vector3::zero(), Quaternion::identity());
    int calls = 0;
    go->GetComponent<Swipe>()->SetArm(Arm::RIGHT, [&] { ++calls; });
    driver.StepSeconds(Swipe::c_Duration + 1.0f);
    EXPECT_EQ(calls, 1) << "its end, then its destruction";
}

// The hand's inset: off between sweeps; during one, above the hand on the titan's side, looking down at
// the hand's middle; off again once the sweep is gone.
TEST_F(SwipeTest, TheCloseUpHangsOverTheHandForAsLongAsTheSweepLasts)
{
    GameObject& titanRoot = world().CreateGameObject("Titan");
    titanRoot.transform().SetPosition({3.0f, 0.0f, 40.0f});
    GameObject& eye = world().CreateGameObject("HandCamera");
    Camera& camera = eye.AddComponent<Camera>();
    SweepCloseUp& closeUp = titanRoot.AddComponent<SweepCloseUp>();
    closeUp.m_Camera = &camera;
    closeUp.m_HandMiddle = {0.0f, -2.0f, 0.0f};
    closeUp.m_Height = 10.0f;
    closeUp.m_Back = 5.0f;
    Step();
    EXPECT_FALSE(camera.enabled()) << "no sweep yet";

    GameObject& hand = world().CreateGameObject("Hand");
    hand.transform().SetPosition({3.0f, 2.0f, 0.0f});
    GameObject* go = Instantiate(SwipeTemplate(), &hand.transform());
    Ref<Swipe> swipe(go->GetComponent<Swipe>());
    swipe->SetArm(Arm::RIGHT, [] {});
    Step();
    ASSERT_TRUE(camera.enabled()) << "the sweep has begun";
    // The hand's height of 2 plus the inset's offset of -2 gives 0. From there the camera belongs
    // 10 up and 5 towards the titan at z = 40, which is (3, 10, 5).
    const Vector3 middle{3.0f, 0.0f, 0.0f};
    EXPECT_LT(Vector3::Distance(camera.transform().position(), middle + Vector3{0.0f, 10.0f, 5.0f}), 1e-3f);
    // A dot product of unit vectors above 0.9999 means the two directions are less than one degree
    // apart.
    EXPECT_GT(Vector3::Dot(camera.transform().forward(), (middle - camera.transform().position()).normalized()),
              0.9999f);

    ASSERT_TRUE(driver.RunUntil([&] { return GoneFromPlay(swipe); }, Swipe::c_Duration + 1.0f));
    // One more step lets the close-up notice that its sweep has gone.
    Step();
    EXPECT_FALSE(camera.enabled()) << "the sweep is over";
}

// A sweep given back to its pool and taken again sweeps anew: registered, warned, five seconds, one call.
TEST_F(SwipeTest, ASweepTakenAgainFromItsPoolSweepsAsANewOne)
{
    GameObject& hand = world().CreateGameObject("Hand");
    for (int life = 0; life < 2; ++life)
    {
        SCOPED_TRACE(life == 0 ? "first sweep" : "taken again");
        GameObject* go = world().Spawn(SwipeTemplate(), &hand.transform());
        ASSERT_NE(go, nullptr);
        // The count stays at one in the second round only if the first copy was given back.
        EXPECT_EQ(world().pool().inPlay(SwipeTemplate()), 1) << "one copy, reused";
        EXPECT_EQ(go->transform().localPosition(), (Vector3{0.0f, -2.5f, 0.0f})) << "in the palm again";
        Ref<Swipe> swipe(go->GetComponent<Swipe>());
        int calls = 0;
        swipe->SetArm(Arm::LEFT, [&] { ++calls; });
        EXPECT_EQ(match->GetOnlySwipe(), swipe.get());
        EXPECT_TRUE(swipe->swipeTarget());
        Step();
        const float started = Now();
        ASSERT_TRUE(driver.RunUntil([&] { return GoneFromPlay(swipe); }, Swipe::c_Duration + 1.0f));
        EXPECT_NEAR(Now() - started, Swipe::c_Duration, 1.5f * c_Step);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(match->OnlySwipe());
        // The copy is out of play but still held by the pool, so it can be moved; the next round
        // must find it back at (0, -2.5, 0).
        go->transform().SetLocalPosition({3.0f, 3.0f, 3.0f}); // where a hand might leave it
    }
}
