/*
 * Plays smashes of the titan in a stepped world and checks their timing, landing, effects on the
 * match and what remains at the end. Before each test the fixture builds a match, one wave tile
 * and a titan, and starts the match. A test then typically asks the titan for a blow at a chosen
 * attack rate and fetches the Smash object that call created. RunBlow steps such a blow to its end
 * and records a sample after each step, so that neighbouring frames can be compared afterwards;
 * tests that look at the hands or a camera step the world themselves.
 */
#include "tests/titan/TitanFixture.h"

#include "engine/render/Camera.h"
#include "titan/SmashCloseUp.h"
#include "tests/support/GoneFromPlay.h"

#include <gtest/gtest.h>

namespace
{
class SmashTest : public TitanFixture
{
protected:
    // The tile whose wave list shows whether a landing sent out a wave, where, and with which
    // data.
    Shockwave* tile = nullptr;

    void SetUp() override
    {
        TitanFixture::SetUp();
        BuildMatchWithRocks();
        tile = &MakeWaveTile();
        BuildTitan(TitanType::NORMAL);
        StartMatch();
    }

    // Per frame of one blow: the smash's height and whether the landing had happened by then.
    struct Frame
    {
        float time;
        Vector3 position;
        int stage;
        int hits;
        int warnings;
        // Whether the match listed the smash among its crash objects after this step.
        bool crashObject;
        Vector3 obstacle;
        size_t waves;
        Vector3 lastWave;
        bool lastWaveCharged;
    };

    // Steps until the smash leaves play or the time is used up, and returns one sample per step
    // survived. The smash may be gone on return, so read what you need from it, such as its crash
    // point, before calling.
    std::vector<Frame> RunBlow(Smash& _Smash, float _MaxSeconds)
    {
        std::vector<Frame> frames;
        Ref<Smash> smash(_Smash);
        const NavMeshObstacle* obstacle = _Smash.m_Obstacle.get();
        // The limit is turned into a number of steps, so a blow that does not end stops the loop
        // instead of hanging the test.
        for (int i = 0; smash && i < static_cast<int>(_MaxSeconds / c_Step); ++i)
        {
            Step();
            // Checked between the step and the sampling: the step that ends the smash leaves no
            // sample, and nothing is read from a smash that has left play.
            if (GoneFromPlay(smash))
                break;
            const auto& crash = match->crashObjects();
            // An empty wave list is tested before back() is called; it gives a zero position and
            // "not charged". Data other than the tile's m_NormalData counts as charged.
            frames.push_back({Now(), smash->transform().position(), smash->stage(), CountNamed("SmashHit"),
                              CountNamed("SmashWarning"),
                              std::find(crash.begin(), crash.end(), smash.get()) != crash.end(),
                              obstacle->transform().position(), tile->waves().size(),
                              tile->waves().empty() ? Vector3::zero() : tile->waves().back().m_GlobalPosition,
                              !tile->waves().empty() && tile->waves().back().m_Data != tile->m_NormalData});
        }
        return frames;
    }
};
} // namespace

TEST_F(SmashTest, StagesScaleWithTheAttackRate)
{
    // Raise 1 s, strike 0.5 s, pull-back and return 1 s each: 3.5 nominal seconds.
    for (const float rate : {0.4f, 0.7f, 1.0f})
    {
        titan->Smash(rate);
        // The titan's own schedule may have a blow of its own under way: take the one just asked for.
        std::vector<Smash*> smashes;
        world().FindObjectsOfType(smashes);
        Smash* smash = nullptr;
        // The rate serves as the mark of the blow just asked for, which is why it is compared
        // exactly. If several blows share it, the last one found is taken.
        for (Smash* s : smashes)
            if (s->attackRate() == rate)
                smash = s;
        ASSERT_NE(smash, nullptr);
        EXPECT_FLOAT_EQ(smash->attackRate(), rate);
        const float start = Now();
        const std::vector<Frame> frames = RunBlow(*smash, 20.0f);
        // Includes the step in which the smash left play. The expected lengths are 8.75 s at rate
        // 0.4, 5 s at 0.7 and 3.5 s at 1, well below the 20 s limit.
        const float length = Now() - start;
        EXPECT_NEAR(length, 3.5f / rate, 6.0f * c_Step) << "rate " << rate;
        // The raise alone: 1 / rate.
        float raiseEnd = 0.0f;
        // Each sample in stage 1 overwrites the last, so the time of the final raise frame
        // remains: about 2.5 s after the start at rate 0.4.
        for (const Frame& f : frames)
            if (f.stage == 1)
                raiseEnd = f.time;
        EXPECT_NEAR(raiseEnd - start, 1.0f / rate, 2.0f * c_Step) << "rate " << rate;
        driver.StepSeconds(1.0f);
    }
}

TEST_F(SmashTest, WarningIsSpawnedOnceAfterHalfTheRaise)
{
    titan->Smash(0.5f);
    Smash& smash = *First<Smash>();
    const Vector3 crash = smash.crashPoint();
    const float start = Now();
    const std::vector<Frame> frames = RunBlow(smash, 20.0f);
    // -1 means no warning seen yet. If none ever appears, the lower bound below fails.
    float firstWarning = -1.0f;
    int most = 0;
    for (const Frame& f : frames)
    {
        if (f.warnings > 0 && firstWarning < 0.0f)
            firstWarning = f.time;
        // The largest number of warnings standing in any one frame.
        most = std::max(most, f.warnings);
    }
    // Half of a raise of 1 s at rate 0.5: 1 s after the first step.
    EXPECT_GT(firstWarning - start, 1.0f - 1e-3f);
    EXPECT_LE(firstWarning - start, 1.0f + 2.0f * c_Step);
    EXPECT_EQ(most, 1) << "spawned exactly once";
    EXPECT_EQ(CountNamed("SmashWarning"), 0) << "removed at the landing";
    (void)crash;
}

TEST_F(SmashTest, LandsOnceAtTheFirstFrameBelowTheLandingHeight)
{
    titan->Smash(0.7f);
    Smash& smash = *First<Smash>();
    const Vector3 crash = smash.crashPoint();
    EXPECT_FLOAT_EQ(smash.transform().position().y, 50.0f) << "it is lifted on creation";
    const float landing = titan->m_CrashPointYOffset + 0.5f;
    // Waves are compared with this count, so the test does not need an empty tile.
    const size_t wavesBefore = tile->waves().size();
    const std::vector<Frame> frames = RunBlow(smash, 20.0f);
    ASSERT_FALSE(frames.empty());

    bool struck = false;
    // The number of frames stands for "not landed"; a real landing gives a smaller index.
    size_t landedAt = frames.size();
    for (size_t i = 0; i < frames.size(); ++i)
    {
        struck = struck || frames[i].stage >= 2;
        if (frames[i].hits > 0 && landedAt == frames.size())
            landedAt = i;
        EXPECT_LE(frames[i].hits, 1) << "one landing";
        EXPECT_NEAR(frames[i].obstacle.x, crash.x, 1e-4f);
        EXPECT_FLOAT_EQ(frames[i].obstacle.y, 1.0f);
        EXPECT_NEAR(frames[i].obstacle.z, crash.z, 1e-4f);
    }
    ASSERT_LT(landedAt, frames.size());
    // The checks below read the frame before the landing; at index 0 the unsigned subtraction
    // would wrap around.
    ASSERT_GT(landedAt, 0u);
    // The landing test runs in the frame after the strike put the object below the landing height.
    EXPECT_LT(frames[landedAt - 1].position.y, landing);
    EXPECT_TRUE(frames[landedAt - 1].crashObject);
    if (landedAt >= 2)
    {
        // One frame earlier the object was still at or above the landing height, so the landing
        // was not late.
        EXPECT_GE(frames[landedAt - 2].position.y, landing);
    }
    EXPECT_FALSE(frames[landedAt].crashObject) << "unfiled as a crash object at the landing";

    EXPECT_EQ(frames[landedAt - 1].waves, wavesBefore) << "no wave before the landing";
    ASSERT_EQ(frames[landedAt].waves, wavesBefore + 1) << "one wave";
    const Vector3 wave = frames[landedAt].lastWave;
    EXPECT_FALSE(frames[landedAt].lastWaveCharged) << "the wave is not charged";
    EXPECT_FLOAT_EQ(wave.y, 0.0f);
    // The wave's centre is compared with the frame before the landing, the position that passed
    // the landing test. Its height is the ground's, not the object's.
    EXPECT_NEAR(wave.x, frames[landedAt - 1].position.x, 1e-3f);
    EXPECT_NEAR(wave.z, frames[landedAt - 1].position.z, 1e-3f);
    EXPECT_TRUE(struck);
}

TEST_F(SmashTest, TitanIsCalledBackOnlyAfterTheReturn)
{
    titan->Smash(0.7f);
    // A Ref, because the smash goes out of play inside the loop and must still be asked about
    // afterwards.
    Ref<Smash> smash(First<Smash>());
    // OnlySmash() answers false while this smash is registered with the match and true after its
    // end.
    EXPECT_FALSE(match->OnlySmash());
    bool landed = false;
    while (!GoneFromPlay(smash))
    {
        Step();
        landed = landed || CountNamed("SmashHit") > 0;
        // Asked again after the step, which may have been the smash's last.
        if (!GoneFromPlay(smash))
        {
            EXPECT_FALSE(match->OnlySmash()) << "registered until its end";
            if (smash->stage() != 0)
            {
                EXPECT_TRUE(titan->m_RightHand->enabled() && titan->m_LeftHand->enabled());
            }
        }
        // The callback opens the hands: until then they stay closed.
        if (!GoneFromPlay(smash) && landed && smash->stage() != 0)
        {
            EXPECT_FLOAT_EQ(titan->m_HandsBlendShape->GetBlendShapeWeight(1), 100.0f) << "not called back at the landing";
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_LT(titan->m_HandsBlendShape->GetBlendShapeWeight(1), 100.0f) << "called back at the end";
    EXPECT_TRUE(titan->animationDone());
    EXPECT_TRUE(match->OnlySmash());
    EXPECT_FALSE(titan->m_RightHand->enabled());
    EXPECT_FALSE(titan->m_LeftHand->enabled());
}

TEST_F(SmashTest, FistFollowsTheSmashObjectAndPolesSwing)
{
    titan->Smash(0.7f);
    Smash& smash = *First<Smash>();
    const bool right = titan->arm == Arm::RIGHT;
    FabrikSolver& active = right ? *titan->m_RightHand : *titan->m_LeftHand;
    FabrikSolver& passive = right ? *titan->m_LeftHand : *titan->m_RightHand;
    // Mirrors the x checks for the left arm: a pole at -3 there gives 3, so "further out than 2"
    // reads the same for both hands.
    const float sign = right ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(active.m_Pole->localPosition().x, sign * 2.0f);
    EXPECT_FLOAT_EQ(passive.m_Pole->localPosition().x, -sign * 2.0f);
    EXPECT_EQ(Vector3::Distance(passive.m_Target->position(), passive.transform().position()) < 1e-3f, true)
        << "the other hand is held where it was";
    for (int i = 0; i < 20; ++i)
    {
        Step();
        // k = 0: the hand's target sits the offset behind the object along the hand's direction (as the
        // solver last placed the chain, before this frame's solve).
        EXPECT_NEAR(Vector3::Distance(active.m_Target->position(), smash.transform().position()),
                    smash.m_HandTargetOffset, 1e-3f)
            << "frame " << i;
    }
    // Raising swings the active pole from the rest offset towards the raised one.
    EXPECT_GT(sign * active.m_Pole->localPosition().x, 2.0f);
}

TEST_F(SmashTest, MissingAttractionsAreLoggedAndTheBlowStillEnds)
{
    // Capturing starts before the copy is made, so an error logged during its creation is caught
    // too.
    LogCapture log;
    // Made straight from the template, not through titan->Smash, so nothing in this test calls
    // SetAttractions on it.
    GameObject* go = Instantiate(SmashTemplate(), {5.0f, 0.0f, 5.0f}, Quaternion::identity());
    Ref<Smash> smash(go->GetComponent<Smash>());
    ASSERT_TRUE(driver.RunUntil([&] { return GoneFromPlay(smash); }, 10.0f));
    bool named = false;
    for (const LogEntry& e : log.Entries())
        named = named || (e.level == LogLevel::Error && e.message.find("SetAttractions") != std::string::npos);
    EXPECT_TRUE(named);
    // Even without a titan to call back, the smash must take itself off both of the match's lists.
    EXPECT_TRUE(match->OnlySmash());
    EXPECT_TRUE(match->crashObjects().empty());
}

// The face's inset: off between smashes, on from the warning until a moment after the fist lands.
TEST_F(SmashTest, TheCloseUpShowsFromTheWarningUntilAMomentAfterTheLanding)
{
    GameObject& go = world().CreateGameObject("CloseUp");
    Camera& camera = go.AddComponent<Camera>();
    SmashCloseUp& closeUp = go.AddComponent<SmashCloseUp>();
    closeUp.m_Camera = &camera;
    driver.Step();
    EXPECT_FALSE(camera.enabled()) << "no smash yet";

    titan->Smash(0.7f);
    Smash& smash = *First<Smash>();
    ASSERT_TRUE(driver.RunUntil([&] { return smash.warningInstance() != nullptr; }, 10.0f));
    EXPECT_TRUE(camera.enabled()) << "the warning is down";
    ASSERT_TRUE(driver.RunUntil([&] { return smash.crashed(); }, 10.0f));
    // The two checks lie 0.2 s either side of the hold's end: the first wait stops 0.2 s short of
    // it, the next 0.4 s pass it.
    driver.StepSeconds(closeUp.m_HoldAfterLanding - 0.2f);
    EXPECT_TRUE(camera.enabled()) << "just after the landing";
    driver.StepSeconds(0.4f);
    EXPECT_FALSE(camera.enabled()) << "the hold is over";
}

// The titan's next blow takes the copy the last one gave back: it must strike as a new one would.
TEST_F(SmashTest, ASmashTakenAgainFromItsPoolStrikesAsANewOne)
{
    titan->Smash(0.7f);
    Smash* first = First<Smash>();
    ASSERT_NE(first, nullptr);
    RunBlow(*first, 20.0f);
    driver.StepSeconds(0.5f);

    titan->Smash(0.7f);
    Smash* again = First<Smash>();
    // The same address proves the pool handed back the used copy; with a new object the checks
    // below would show nothing about reuse.
    ASSERT_EQ(again, first) << "the copy is reused";
    EXPECT_FLOAT_EQ(again->transform().position().y, 50.0f) << "lifted again on creation";
    // The first blow left these values changed, so they must be back at their starting state
    // before the first step.
    EXPECT_EQ(again->stage(), 0);
    EXPECT_FALSE(again->raised());
    EXPECT_FALSE(again->crashed());
    EXPECT_FALSE(match->OnlySmash()) << "filed with the match again";
    // Read after the second call, since the obstacle has to match this blow's crash point and not
    // the last one's.
    const Vector3 crash = again->crashPoint();
    const std::vector<Frame> frames = RunBlow(*again, 20.0f);
    ASSERT_FALSE(frames.empty());
    int stages = 0, mostWarnings = 0, lastStage = 0;
    bool hit = false;
    for (const Frame& f : frames)
    {
        // Counts changes of stage, starting from 0: samples 0, 1, 1, 2, 3, 4 give four.
        stages += f.stage != lastStage ? 1 : 0;
        lastStage = f.stage;
        mostWarnings = std::max(mostWarnings, f.warnings);
        hit = hit || f.hits > 0;
        EXPECT_LT(Vector2::Distance({f.obstacle.x, f.obstacle.z}, {crash.x, crash.z}), 1e-3f)
            << "the obstacle stands on the new crash point";
    }
    EXPECT_GE(stages, 4) << "raise, strike, pull-back and return";
    EXPECT_EQ(mostWarnings, 1);
    EXPECT_TRUE(hit);
    EXPECT_TRUE(match->OnlySmash()) << "unfiled at its end";
    EXPECT_TRUE(titan->animationDone()) << "the titan is called back";
}
