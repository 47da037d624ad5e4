// The feel of a hit (shake, hit-stop, flash, squash, dust) in the real game scene: it shows, reduced
// motion turns it off, and a match plays out the same with it as without it.
#include "camera/CameraShake.h"
#include "camera/MainCamera.h"
#include "characters/Character.h"
#include "characters/CharacterModel.h"
#include "characters/CharacterSquash.h"
#include "characters/HitFlash.h"
#include "characters/Player.h"
#include "content/Content.h"
#include "content/FeelDirector.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "match/GameManager.h"
#include "tests/support/TempDir.h"
#include "titan/Smash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A match of its own, on a fresh store and the same seed, with or without the feel.
struct FeelRun
{
    TempDir dir;
    std::unique_ptr<HeadlessDriver> driver;
    int heldFrames = 0;
    float strongestShake = 0.0f;
    int squashedBodies = 0;
    int flashes = 0;

    FeelRun(bool _Feel, bool _ReducedMotion)
    {
        Store::Open(dir.path());
        if (_ReducedMotion)
            Store::SetInt("ReducedMotion", 1);
        driver = std::make_unique<HeadlessDriver>(23);
        InstallGameSystems(driver->world());
        if (_Feel)
            OpenMatchFeel(driver->world());
        driver->LoadScene("Game");
        SkipToMatch();
    }
    ~FeelRun()
    {
        driver->world().DestroyAll();
        driver.reset();
        Store::Close();
    }

    // Steps until the game clock reaches _Seconds, noting what the feel did on the way.
    void PlayTo(float _Seconds)
    {
        // The user runs right, into the bots and the titan's blows, so that kills, deaths and landings come.
        driver->Key(KeyCode::RightArrow, true);
        for (int frame = 0; frame < 20000 && Time::time() < _Seconds; ++frame)
        {
            driver->Step();
            if (Time::held())
                ++heldFrames;
            if (const MainCamera* camera = MainCamera::Instance())
                if (const CameraShake* shake = camera->gameObject().GetComponent<CameraShake>())
                    strongestShake = std::max(strongestShake, shake->strength());
            for (const Ref<Character>& c : GameManager::Instance()->characters())
                if (const CharacterModel* model = c ? c->model() : nullptr)
                    if (const HitFlash* flash = model->gameObject().GetComponent<HitFlash>())
                        flashes += flash->IsFlashing() ? 1 : 0;
        }
        squashedBodies = 0;
        for (const Ref<Character>& c : GameManager::Instance()->characters())
            if (const CharacterModel* model = c ? c->model() : nullptr)
                if (model->m_Model && model->m_Model->GetComponent<CharacterSquash>())
                    ++squashedBodies;
        driver->Key(KeyCode::RightArrow, false);
    }

    // Where the match stands: each character's place, life, ranking and cause of death, and the phase.
    std::vector<std::string> Outcome() const
    {
        std::vector<std::string> lines;
        for (const Ref<Character>& c : GameManager::Instance()->characters())
        {
            const Vector3 p = c->transform().position();
            lines.push_back(c->GetCharacterName() + " " + std::to_string(p.x) + " " + std::to_string(p.z) + " dead " +
                            std::to_string(c->IsDead()) + " rank " + std::to_string(c->GetRanking()) + " cause " +
                            std::to_string(static_cast<int>(c->deathCause())));
        }
        lines.push_back("phase " + std::to_string(static_cast<int>(FSMManager::Instance()->CurrentPhase())));
        return lines;
    }
};

class MatchFeelTest : public ::testing::Test
{
protected:
    static constexpr float c_MatchSeconds = 45.0f;
    void SetUp() override { RegisterContent(); }
};
} // namespace

TEST_F(MatchFeelTest, TheMatchPlaysOutTheSameWithTheFeelAsWithout)
{
    std::vector<std::string> without;
    {
        FeelRun run(false, false);
        run.PlayTo(c_MatchSeconds);
        EXPECT_EQ(run.heldFrames, 0);
        EXPECT_EQ(run.squashedBodies, 0);
        without = run.Outcome();
    }
    FeelRun run(true, false);
    run.PlayTo(c_MatchSeconds);
    // The feel was at work: blows shook the camera, jumps and landings shaped the bodies, the user's
    // death or kill held the game for a few frames.
    EXPECT_GT(run.strongestShake, 0.0f);
    EXPECT_GT(run.squashedBodies, 0);
    EXPECT_GT(run.heldFrames, 0);
    const std::vector<std::string> with = run.Outcome();
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i)
        EXPECT_EQ(with[i], without[i]) << "line " << i;
}

TEST_F(MatchFeelTest, ReducedMotionTurnsTheFeelOff)
{
    FeelRun run(true, true);
    run.PlayTo(c_MatchSeconds);
    EXPECT_EQ(run.heldFrames, 0);
    EXPECT_EQ(run.strongestShake, 0.0f);
    EXPECT_EQ(run.squashedBodies, 0);
    EXPECT_EQ(run.flashes, 0);
}

TEST_F(MatchFeelTest, AHitStopHoldsGameTimeForAFewFramesAndLetsGo)
{
    FeelRun run(true, false);
    run.driver->Step(30);
    const FeelDirector* feel = run.driver->world().FindObjectOfType<FeelDirector>();
    ASSERT_NE(feel, nullptr);
    GameManager::onUserKill.Raise(1);
    const float at = Time::time();
    int held = 0;
    for (int frame = 0; frame < 20 && Time::held(); ++frame)
    {
        run.driver->Step();
        EXPECT_EQ(Time::time(), at);
        ++held;
    }
    EXPECT_FALSE(Time::held());
    EXPECT_GE(held, FeelDirector::c_HitStopFrames - 1);
    EXPECT_LE(held, FeelDirector::c_HitStopFrames);
    run.driver->Step();
    EXPECT_GT(Time::time(), at);
}

TEST_F(MatchFeelTest, ABlowShakesTheCameraLessTheFurtherItLandsAndTheCameraComesBackToItsPose)
{
    FeelRun run(true, false);
    run.driver->Step(30);
    const Vector3 user = GameManager::Instance()->GetPlayer()->transform().position();
    CameraShake* shake = MainCamera::Instance()->gameObject().GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);
    struct Case
    {
        float metres;
        bool felt;
    };
    float last = 2.0f;
    for (const Case c : {Case{0.0f, true}, Case{8.0f, true}, Case{16.0f, true}, Case{60.0f, false}})
    {
        SCOPED_TRACE(c.metres);
        run.driver->Step(120); // the shake before has died away
        ASSERT_EQ(shake->strength(), 0.0f);
        Smash::onLanded.Raise(user + Vector3{c.metres, 0.0f, 0.0f});
        EXPECT_EQ(shake->strength() > 0.0f, c.felt);
        if (c.felt)
        {
            EXPECT_LT(shake->strength(), last);
            last = shake->strength();
        }
    }
    // The offset is laid over the camera's pose after the frame's updates and lifted back to that very
    // pose before the next frame, so the camera's own rules never start from a shaken place.
    Smash::onLanded.Raise(user);
    run.driver->Step();
    const Vector3 offset = shake->offset();
    EXPECT_GT(offset.magnitude(), 0.0f);
    const Vector3 shown = shake->transform().position();
    shake->Lift();
    EXPECT_EQ(shake->transform().position() + offset, shown);
    EXPECT_EQ(shake->offset(), Vector3::zero());
}
