/*
 * Checks what a titan decides and does during a match: when its attack timer fires, whether an
 * attack or a rock follows, where its arms aim, and how tags, face, hands and eyes change. A test
 * builds a titan and starts the match, then either lets the schedule act while the driver steps or
 * calls Smash or Swipe directly. The match's registrations hold attacks back: OnlySwipe and
 * OnlySmash are true while no such attack is registered, and animationDone tells when the titan is
 * free again. Tests that loop over whole matches destroy the titan and change to TRANSITION before
 * the next round.
 */
#include "core/Constants.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "tests/titan/TitanFixture.h"

#include <gtest/gtest.h>

namespace
{
// Holds its registration for good: the titan sees a live swipe or smash for the whole test.
class HeldSwipe : public Swipe
{
protected:
    // A sweep's clock begins in Start, so without it the sweep never runs out. Registration comes
    // earlier and is not affected.
    void Start() override {}
};
// The same for a smash: the empty Start keeps it from raising and striking, so it stays registered
// until the test destroys it.
class HeldSmash : public Smash
{
protected:
    void Start() override {}
};

class TitanTest : public TitanFixture
{
protected:
    void SetUp() override
    {
        TitanFixture::SetUp();
        BuildMatchWithRocks();
    }

    // Steps until the attack timer fires again; returns the seconds it took (or a large value).
    float NextFiring()
    {
        const float before = titan->attackTriggerTime();
        const float start = Now();
        // Ten seconds are far more than the longest interval of about four, so running out of time
        // means that the timer has stopped.
        driver.RunUntil([&] { return titan->attackTriggerTime() != before; }, 10.0f);
        // The huge value fails the callers' upper bounds. Callers that ignore the result only use
        // this function to move on to the next firing.
        return titan->attackTriggerTime() != before ? Now() - start : 1e9f;
    }
};
} // namespace

TEST(TitanRates, ShortenedIntervalAndSmashSpeedFollowTheMatchProgress)
{
    struct Case
    {
        float p, rate, shortened, speed;
    };
    // The interval loses 80 percent of its length over the match: 4 s at p = 0.15 becomes 4 * (1 -
    // 0.12) = 3.52. The speed is p + 0.4 with a ceiling of 0.7, so 0.15 gives 0.55 and everything
    // from 0.3 on gives 0.7.
    const Case cases[] = {{0.0f, 2.5f, 2.5f, 0.4f},  {0.0f, 4.0f, 4.0f, 0.4f},  {0.15f, 4.0f, 3.52f, 0.55f},
                          {0.3f, 4.0f, 3.04f, 0.7f}, {0.5f, 2.5f, 1.5f, 0.7f},  {1.0f, 2.5f, 0.5f, 0.7f},
                          {1.0f, 4.0f, 0.8f, 0.7f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Titan::ShortenedRate(c.rate, c.p), c.shortened, 1e-5f) << "p " << c.p << " rate " << c.rate;
        EXPECT_NEAR(Titan::SmashSpeed(c.p), c.speed, 1e-5f) << "p " << c.p;
    }
}

TEST_F(TitanTest, FirstDecisionComesTwoAndAHalfToFourSecondsIntoTheMatch)
{
    for (const uint32_t seed : {1u, 7u, 42u, 1234u})
    {
        // Seeded before the titan is built, so its random draws are the same on every run and a
        // failing seed can be repeated.
        Random::InitState(seed);
        BuildTitan(TitanType::NORMAL);
        Step();
        EXPECT_FALSE(titan->isPlaying()) << "the titan waits for the match";
        StartMatch();
        // Read before the first firing, because each firing draws a new interval.
        const float rate = titan->attackTriggerRate();
        EXPECT_GE(rate, 2.5f);
        EXPECT_LE(rate, 4.0f);
        const float first = NextFiring();
        // The timer is checked once a step, so it fires just after the interval has passed, at
        // most about one step late.
        EXPECT_GT(first, rate) << "seed " << seed;
        EXPECT_LE(first, rate + c_Step * 1.5f) << "seed " << seed;
        // Progress is elapsed time over the match's length: a first firing at 3 s of a 60 s match
        // gives 0.05.
        EXPECT_NEAR(titan->gamePercent(), first / Constants::c_GameDuration, 1e-3f);
        DestroyImmediate(titan->gameObject());
        // Leaves the match phase, so that the next seed's titan again waits for a start.
        Change(GamePhase::TRANSITION);
    }
}

TEST_F(TitanTest, DecisionsComeEveryHalfToEightTenthsOfASecondAfterAMinute)
{
    BuildTitan(TitanType::NORMAL);
    StartMatch();
    // Past the end of the match time, progress is 1 and a drawn interval shrinks to a fifth: 2.5 s
    // becomes 0.5 s and 4 s becomes 0.8 s.
    driver.StepSeconds(Constants::c_GameDuration + 0.5f);
    NextFiring(); // the first interval drawn after the minute
    for (int i = 0; i < 12; ++i)
    {
        const float interval = NextFiring();
        EXPECT_GT(interval, 0.5f - 1e-4f) << "decision " << i;
        EXPECT_LE(interval, 0.8f + c_Step * 1.5f) << "decision " << i;
        // Time runs on past the minute during these decisions, but progress must stop at 1, or the
        // intervals would go on shrinking.
        EXPECT_FLOAT_EQ(titan->gamePercent(), 1.0f);
    }
}

TEST_F(TitanTest, ScheduledSmashGetsTheSpeedOfTheMatchProgress)
{
    BuildTitan(TitanType::NORMAL);
    StartMatch();
    // Until a smash is under way; then its speed is read against the progress of that firing, in the
    // frame the smash appears (later firings move the progress on).
    for (int n = 0; n < 3; ++n)
    {
        // The titan picks its attacks at random, so the limit leaves room for many decisions
        // before a smash comes up.
        ASSERT_TRUE(driver.RunUntil([&] { return First<Smash>() != nullptr; }, 120.0f));
        const Smash* smash = First<Smash>();
        // A firing at progress 0.1 must give 0.5. The smash keeps the value from its own firing,
        // hence the comparison in this very frame.
        EXPECT_NEAR(smash->attackRate(), std::min(titan->gamePercent() + 0.4f, 0.7f), 1e-5f);
        if (titan->gamePercent() < 0.05f)
        {
            EXPECT_LT(smash->attackRate(), 0.46f);
        }
        // Waits until this smash has gone, so that the next round does not find the same one
        // again.
        ASSERT_TRUE(driver.RunUntil([&] { return First<Smash>() == nullptr; }, 60.0f));
    }
    // At least 20 s have now passed. Progress is above 0.3, and 0.3 + 0.4 already reaches the
    // ceiling.
    driver.StepSeconds(20.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return First<Smash>() != nullptr; }, 120.0f));
    EXPECT_FLOAT_EQ(First<Smash>()->attackRate(), 0.7f) << "from 18 s on the smash runs at 0.7";
}

TEST_F(TitanTest, NormalTitanStartsNoAttackWhileOneIsRegistered)
{
    enum class Held
    {
        Swipe,
        Smash
    };
    for (const Held held : {Held::Swipe, Held::Smash})
    {
        GameObject& go = world().CreateGameObject("Held");
        if (held == Held::Swipe)
            go.AddComponent<HeldSwipe>();
        else
            go.AddComponent<HeldSmash>();
        // The held attack must be registered before the titan exists, so that even the first
        // decision finds it.
        ASSERT_FALSE(held == Held::Swipe ? match->OnlySwipe() : match->OnlySmash());
        BuildTitan(TitanType::NORMAL);
        StartMatch();
        // Rocks from the previous round are still lying there, so only the difference counts.
        const int rocksBefore = Count<RockStub>();
        driver.StepSeconds(40.0f);
        EXPECT_EQ(Count<Swipe>(), held == Held::Swipe ? 1 : 0) << "no sweep of the titan's own";
        EXPECT_EQ(Count<Smash>(), held == Held::Smash ? 1 : 0) << "no smash of the titan's own";
        EXPECT_TRUE(titan->animationDone());
        // Even if every draw were the longest, 4 s shortened by the progress, about thirteen
        // firings would fit into 40 s.
        EXPECT_GT(Count<RockStub>() - rocksBefore, 10) << "every decision falls through to a rock";
        // Ends the held registration; otherwise the next round would have both kinds blocked.
        DestroyImmediate(go);
        DestroyImmediate(titan->gameObject());
        Change(GamePhase::TRANSITION);
    }
}

TEST_F(TitanTest, ColossalTitanDropsARockAtEveryFiringWhileBusy)
{
    BuildTitan(TitanType::COLOSSAL);
    // Set before the match starts, so the first pattern already uses it and the titan stays busy
    // for the whole test.
    titan->m_RiseTime = 1000.0f; // the first pattern never gets past its wind-up
    StartMatch();
    NextFiring();
    ASSERT_FALSE(titan->animationDone()) << "the first firing starts a pattern";
    const int rocks = Count<RockStub>();
    for (int i = 1; i <= 8; ++i)
    {
        const float interval = NextFiring();
        // The interval drawn at the firing that started the pattern was shortened by the pattern.
        if (i > 1)
        {
            // The eight firings take at least 17.5 s after the first interval. By a progress of
            // one third, shortening would turn 2.5 s into 1.83 s, which this bound would catch.
            EXPECT_GT(interval, 2.5f - 1e-4f) << "a busy colossal titan's interval is not shortened";
            EXPECT_LE(interval, 4.0f + c_Step * 1.5f);
        }
        // NextFiring returns in the step of the firing, so the rock must appear in that same step.
        EXPECT_EQ(Count<RockStub>(), rocks + i) << "one rock at firing " << i;
    }
}

TEST_F(TitanTest, ColossalPatternRisesThenStrikesAndSits)
{
    BuildTitan(TitanType::COLOSSAL);
    StartMatch();
    NextFiring();
    ASSERT_FALSE(titan->animationDone());
    // The pattern is chosen at random. The animator's state tells which one is running, and for a
    // sweep the titan's arm tells which rise to look for.
    const bool smashing = titan->m_Animator->IsInState("Smash");
    const bool sweeping = titan->m_Animator->IsInState(titan->arm == Arm::LEFT ? "SwipeRiseL" : "SwipeRiseR");
    ASSERT_TRUE(smashing || sweeping);
    EXPECT_EQ(Count<Smash>() + Count<Swipe>(), 0) << "nothing spawns before the rise time";
    // The two extra steps cover the step in which the timer is noticed and the rounding of the
    // clock.
    driver.StepSeconds(titan->m_RiseTime + 2.0f * c_Step);
    EXPECT_EQ(Count<Smash>(), smashing ? 1 : 0);
    EXPECT_EQ(Count<Swipe>(), sweeping ? 1 : 0);
    if (sweeping)
    {
        EXPECT_EQ(First<Swipe>()->arm, titan->arm) << "the colossal sweep takes the arm its rise chose";
    }
    ASSERT_TRUE(driver.RunUntil([&] { return Count<Smash>() + Count<Swipe>() == 0; }, 30.0f));
    // The strike's end does not free the titan at once: it stays busy for m_SitTime, and only
    // after that may a new pattern begin.
    EXPECT_FALSE(titan->animationDone()) << "it sits down first";
    driver.StepSeconds(titan->m_SitTime + 2.0f * c_Step);
    EXPECT_TRUE(titan->animationDone());
}

TEST_F(TitanTest, GridPositionSnapsTheRightArmWithinTenAndTheLeftWithinTwo)
{
    // Facing +x from x = 14: every aim lands 3 to 10 units past the mesh edge at x = 39.5.
    BuildTitan(TitanType::NORMAL, {14.0f, 0.0f, 0.0f}, 90.0f);
    // Aims are random, so one draw would prove little; twenty cover a good part of the arc.
    for (int i = 0; i < 20; ++i)
    {
        const Vector3 right = titan->GetGridPosition(Arm::RIGHT);
        // Straight ahead the aim is 14 + 35 = 49, which is 9.5 past the edge; at 35 degrees it is
        // about 42.7, or 3.2 past. The right arm's search radius of ten reaches the mesh from
        // both, the left arm's radius of two from neither.
        EXPECT_LE(right.x, c_MeshEdge + 0.05f) << "the right aim is snapped onto the floor";
        // Facing +x, the titan has its right side towards -z.
        EXPECT_LE(right.z, 0.01f) << "the right arm strikes on the titan's right";

        const Vector3 left = titan->GetGridPosition(Arm::LEFT);
        const Vector3 offset = left - titan->transform().position();
        const Vector3 flat{offset.x, 0.0f, offset.z};
        EXPECT_NEAR(flat.magnitude(), 35.0f, 1e-3f) << "the left aim stays raw";
        EXPECT_GE(offset.z, -0.01f) << "the left arm strikes on the titan's left";
        const float angle = Vector3::Angle(Vector3::right(), offset);
        EXPECT_LE(angle, 35.0f + 1e-3f);
    }
    // Near the middle both snap straight down onto the floor.
    titan->transform().SetPosition({-20.0f, 0.0f, 0.0f});
    // From x = -20 an aim reaches x = 15 at most, well inside the floor, so snapping changes
    // little more than the height.
    for (const Arm a : {Arm::RIGHT, Arm::LEFT})
        EXPECT_NEAR(Vector3::Distance(titan->GetGridPosition(a), titan->transform().position()), 35.0f, 0.1f);
    // A value that is neither arm yields the zero vector instead of an aim.
    EXPECT_EQ(titan->GetGridPosition(static_cast<Arm>(7)), Vector3::zero());
}

TEST_F(TitanTest, ColossalAimReachesSixtyWithinTwentyFiveDegrees)
{
    // From x = -40 a reach of 60 ends at x = 20 at most, so the whole arc lies on the floor and
    // snapping does not shorten it.
    BuildTitan(TitanType::COLOSSAL, {-40.0f, 0.0f, 0.0f}, 90.0f);
    for (int i = 0; i < 10; ++i)
        for (const Arm a : {Arm::RIGHT, Arm::LEFT})
        {
            const Vector3 offset = titan->GetGridPosition(a) - titan->transform().position();
            EXPECT_NEAR(offset.magnitude(), 60.0f, 0.1f);
            EXPECT_LE(Vector3::Angle(Vector3::right(), offset), 25.0f + 1e-2f);
        }
}

TEST_F(TitanTest, SweepTagsItsArmThenMakesItDeadlyAgain)
{
    BuildTitan(TitanType::NORMAL);
    StartMatch();
    Step();
    titan->Swipe(0.0f, Arm::RIGHT);
    // The arm is read back from the titan instead of being taken from the argument; all the checks
    // below follow swipeArm.
    const bool left = titan->swipeArm() == Arm::LEFT;
    GameObject& foreArm = left ? *titan->m_LeftArm : *titan->m_RightArm;
    GameObject& biceps = left ? *titan->m_LeftBiceps : *titan->m_RightBiceps;
    GameObject& otherArm = left ? *titan->m_RightArm : *titan->m_LeftArm;
    // The tags change within the call itself, before any step, so the arm is never deadly while
    // its sweep is under way.
    EXPECT_EQ(foreArm.tag(), "Arm");
    EXPECT_EQ(biceps.tag(), "Arm");
    EXPECT_EQ(otherArm.tag(), "Death");
    // The trigger waits for the animator's next update, which is why the state is checked only
    // after the step below.
    EXPECT_TRUE(titan->m_Animator->IsTriggerPending(left ? "SwipeL" : "SwipeR"));
    Step();
    EXPECT_TRUE(titan->m_Animator->IsInState(left ? "SwipeL" : "SwipeR"));
    const Swipe* swipe = First<Swipe>();
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->transform().parent(), &(left ? titan->m_LeftHand : titan->m_RightHand)->transform());
    EXPECT_EQ(swipe->arm, titan->swipeArm());
    ASSERT_TRUE(driver.RunUntil([&] { return Count<Swipe>() == 0; }, 6.0f));
    EXPECT_EQ(foreArm.tag(), "Death");
    EXPECT_EQ(biceps.tag(), "Death");
    EXPECT_TRUE(titan->animationDone());
}

// A sweep cut short (its hand destroyed, say) must not leave the titan waiting for it for ever.
TEST_F(TitanTest, ASweepDestroyedEarlyStillFreesTheTitan)
{
    BuildTitan(TitanType::NORMAL);
    StartMatch();
    ASSERT_TRUE(driver.RunUntil([&] { return Count<Swipe>() == 1; }, 120.0f)) << "the schedule sweeps at last";
    ASSERT_FALSE(titan->animationDone());
    const bool left = titan->swipeArm() == Arm::LEFT;
    GameObject& foreArm = left ? *titan->m_LeftArm : *titan->m_RightArm;
    ASSERT_EQ(foreArm.tag(), "Arm");
    Step();
    // No step follows before the checks, so the destruction itself must free the titan, end the
    // registration and restore the tag.
    DestroyImmediate(&First<Swipe>()->gameObject());
    EXPECT_TRUE(titan->animationDone());
    EXPECT_TRUE(match->OnlySwipe());
    EXPECT_EQ(foreArm.tag(), "Death");
}

// The sweep rides in the titan's hand and goes with it (a scene unload): its call back finds a titan on
// its way out, which must start nothing that would outlive it.
TEST_F(TitanTest, ATitanDestroyedMidSweepStartsNothingOnItsWayOut)
{
    BuildTitan(TitanType::NORMAL);
    StartMatch();
    ASSERT_TRUE(driver.RunUntil([&] { return Count<Swipe>() == 1; }, 120.0f));
    Step();
    // Taken one step after the sweep appeared, so that its timer is among the running sequences.
    const int before = world().Sequences().Count();
    DestroyImmediate(&titan->gameObject());
    // The fixture's pointer would otherwise refer to a destroyed titan.
    titan = nullptr;
    EXPECT_EQ(Count<Swipe>(), 0);
    EXPECT_TRUE(match->OnlySwipe());
    // The sweep's timer and the titan's own sequences stop; a face or hand transition started on the way
    // out would outlive the titan and run on freed memory.
    EXPECT_LT(world().Sequences().Count(), before);
    // Gives any sequence left behind time to run.
    driver.StepSeconds(2.0f);
}

TEST_F(TitanTest, AfterASmashTheLatestSweepSideIsDeadlyWhateverItsTag)
{
    BuildTitan(TitanType::NORMAL);
    StartMatch();
    // Clears every "Death" tag first, so that the ones found later can only come from the smash.
    for (GameObject* arm : {titan->m_RightArm.get(), titan->m_RightBiceps.get(), titan->m_LeftArm.get(),
                            titan->m_LeftBiceps.get()})
        arm->SetTag("Arm");
    titan->Smash(0.7f);
    GameObject& striking = titan->arm == Arm::RIGHT ? *titan->m_RightArm : *titan->m_LeftArm;
    EXPECT_EQ(striking.tag(), "Death") << "the striking forearm is deadly";
    // When the smash ends, the sweep side is made deadly and not the arm that struck: after a
    // left-handed smash it is still the right arm that changes.
    ASSERT_TRUE(driver.RunUntil([&] { return Count<Smash>() == 0; }, 20.0f));
    // No sweep yet: the latest sweep side is the right one.
    EXPECT_EQ(titan->m_RightArm->tag(), "Death");
    EXPECT_EQ(titan->m_RightBiceps->tag(), "Death");
    // The left forearm is not checked, because a left-handed smash has already made it deadly.
    EXPECT_EQ(titan->m_LeftBiceps->tag(), "Arm") << "only the sweep side is re-tagged";
}

TEST_F(TitanTest, FaceTurnsAngryForAnAttackAndHandsCloseForASmash)
{
    BuildTitan(TitanType::NORMAL);
    StartMatch();
    Step();
    titan->Smash(0.4f);
    // No further attack from the schedule: only this smash's transitions show.
    titan->OnGamePhaseChanged(GamePhase::GAME, GamePhase::PRE_VICTORY);
    // No step has run since the smash began, so this weight was set within the call.
    EXPECT_GT(titan->m_Mouth->GetBlendShapeWeight(0), 0.0f) << "the first weights are set at once";
    driver.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(titan->m_Mouth->GetBlendShapeWeight(0), 80.0f);
    EXPECT_FLOAT_EQ(titan->m_Teeth->GetBlendShapeWeight(0), 60.0f);
    EXPECT_FLOAT_EQ(titan->m_HandsBlendShape->GetBlendShapeWeight(1), 100.0f) << "a normal titan closes shape 1";
    EXPECT_FLOAT_EQ(titan->m_HandsBlendShape->GetBlendShapeWeight(0), 0.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return Count<Smash>() == 0; }, 20.0f));
    // The way back takes time as well, so the weights are read only after another 0.6 s.
    driver.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(titan->m_Mouth->GetBlendShapeWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(titan->m_Teeth->GetBlendShapeWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(titan->m_HandsBlendShape->GetBlendShapeWeight(1), 0.0f);
}

TEST_F(TitanTest, EyesFollowTheUsersCharacterOnceTheLookTimerFires)
{
    BuildTitan(TitanType::NORMAL);
    // Taken before the match starts, as the pose the eyes must keep while they have no target.
    const Quaternion rest = titan->m_RightEye->transform().rotation();
    StartMatch();
    Step();
    EXPECT_EQ(titan->currentLookAtTarget(), nullptr);
    EXPECT_EQ(titan->m_RightEye->transform().rotation(), rest) << "no target yet: the eyes stay";
    ASSERT_TRUE(driver.RunUntil([&] { return titan->currentLookAtTarget() != nullptr; }, 4.5f));
    EXPECT_EQ(titan->currentLookAtTarget(), match->GetPlayerTransform());
    // The eye's back (its model faces backwards) points near the target, tilted by the fixed offset.
    const Transform& eye = titan->m_RightEye->transform();
    const Vector3 toTarget = (match->GetPlayerTransform()->position() - eye.position()).normalized();
    // The eye does not aim straight at the character: it stays about 19.5 degrees off, and the
    // tolerance of 1.5 leaves room for the character's distance and direction.
    EXPECT_NEAR(Vector3::Angle(-eye.forward(), toTarget), 19.5f, 1.5f);
}

TEST_F(TitanTest, StopsAttackingWhenTheOutcomeIsFinalButNotInPendingFailure)
{
    struct Case
    {
        GamePhase phase;
        bool plays;
    };
    for (const Case c : {Case{GamePhase::PENDING_FAILURE, true}, Case{GamePhase::PRE_VICTORY, false},
                         Case{GamePhase::PRE_FAILURE, false}, Case{GamePhase::TRANSITION, false}})
    {
        BuildTitan(TitanType::NORMAL);
        StartMatch();
        // Only the titan is told of the new phase, so the result shows its own reaction and not
        // that of the match.
        titan->OnGamePhaseChanged(GamePhase::GAME, c.phase);
        const float fired = titan->attackTriggerTime();
        // Six seconds are longer than any interval, so a titan that still plays must fire at least
        // once.
        driver.StepSeconds(6.0f);
        EXPECT_EQ(titan->isPlaying(), c.plays) << static_cast<int>(c.phase);
        EXPECT_EQ(titan->attackTriggerTime() != fired, c.plays) << static_cast<int>(c.phase);
        DestroyImmediate(titan->gameObject());
        // An attack may outlast its titan and would hold its registration into the next case.
        // First gives null when there is none, hence the check.
        for (Smash* s : std::vector<Smash*>{First<Smash>()})
            if (s)
                DestroyImmediate(s->gameObject());
        for (Swipe* s : std::vector<Swipe*>{First<Swipe>()})
            if (s)
                DestroyImmediate(s->gameObject());
        Change(GamePhase::TRANSITION);
    }
}
