/*
 * Checks how characters behave on a small baked arena: the angle of a death throw, when they count
 * as in play, jumps, mutual bumps, and deaths by falling or by a wave. Bots are spawned out of
 * play, so tests that need live ones call StartMatch after spawning and then advance with Step. A
 * step lasts 1/64 s, which float holds exactly, so durations such as 0.75 s end on a whole step
 * and can be compared without drift. Results are read from the rigidbody, the entity map and the
 * direction recorded by Die.
 */
#include "tests/characters/MatchFixture.h"

#include "engine/nav/NavMesh.h"

#include <cmath>

namespace
{
// Sine and cosine of 45 degrees: a unit throw has this much height and this much horizontal
// length.
constexpr float c_Diagonal = 0.70710678f;

class CharacterTest : public MatchFixture
{
protected:
    // A template that counts its copies, for the effects a character spawns.
    Template CountingEffect(const std::string& _Name, int& _Count)
    {
        // The counter is captured by reference and must outlive every spawn from this template;
        // the name is copied because the lambda runs after this call has returned.
        return Template(_Name, [&_Count, _Name](World& _World) -> GameObject& {
            ++_Count;
            return _World.CreateGameObject(_Name);
        });
    }

    bool InMap(const Character& _Character)
    {
        // A radius of 0.01 around the body's own position finds the character only if the map
        // holds it at that very spot, so a stale entry elsewhere does not pass.
        std::vector<GameObject*> found;
        map->FindEntities(PositionOf(_Character), 0.01f, found);
        return std::find(found.begin(), found.end(), &_Character.gameObject()) != found.end();
    }
};
} // namespace

TEST(CharacterThrow, FlattensNormalisesAndTiltsFortyFiveDegreesUp)
{
    struct Case
    {
        Vector3 in;
        Vector3 out;
    };
    // The height of the input is dropped before normalising, so it cannot change the angle. (1,
    // -7, 1) flattens to (1, 0, 1), normalises to (0.707, 0, 0.707), gains 1 upwards and
    // normalises again to (0.5, 0.707, 0.5).
    const Case cases[] = {
        {{3.0f, 5.0f, 0.0f}, {c_Diagonal, c_Diagonal, 0.0f}},
        {{0.0f, 0.0f, -4.0f}, {0.0f, c_Diagonal, -c_Diagonal}},
        {{1.0f, -7.0f, 1.0f}, {0.5f, c_Diagonal, 0.5f}},
        // Nothing horizontal: straight up.
        {{0.0f, -2.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases)
        ExpectNear(Character::ThrowDirection(c.in), c.out, 1e-5f, "throw of (" + std::to_string(c.in.x) + ", " +
                                                                     std::to_string(c.in.y) + ", " +
                                                                     std::to_string(c.in.z) + ")");
}

TEST_F(CharacterTest, StartsFacingTheCameraInTheMapAndOutOfPlay)
{
    TestBot& bot = SpawnBot({3.0f, 0.0f, 4.0f});
    // Spawn passes the identity rotation, which faces the other way, so the character must have
    // turned itself.
    ExpectNear(bot.transform().forward(), Vector3::back(), 1e-5f, "forward");
    EXPECT_TRUE(InMap(bot));
    EXPECT_FALSE(bot.isPlaying());

    // Outside play a death changes nothing.
    bot.Die(Vector3::up());
    Step();
    EXPECT_FALSE(bot.IsDead());
    EXPECT_TRUE(bot.m_Collider->enabled());
    EXPECT_TRUE(InMap(bot));
}

TEST_F(CharacterTest, TransitionHoldsTheCharacterAndGameFromTransitionPlaysIt)
{
    TestBot& bot = SpawnBot({0.0f, 0.0f, 0.0f});
    // Moving is started before the match, so the change to TRANSITION has a running character to
    // stop. Only the later change to GAME puts it in play.
    bot.StartMove();
    Step();
    EXPECT_EQ(AnimationOf(bot), "Run");

    Change(GamePhase::TRANSITION);
    Step();
    EXPECT_EQ(AnimationOf(bot), "Idle");
    EXPECT_FALSE(bot.isMoving());
    EXPECT_FALSE(bot.isPlaying());

    Change(GamePhase::GAME);
    EXPECT_TRUE(bot.isPlaying());
}

TEST_F(CharacterTest, LinearJumpPeaksAtHalfTimeAndLandsOnTheFloor)
{
    TestBot& bot = SpawnBot({0.0f, 0.0f, 0.0f}, {.jumpHeight = 2.0f, .jumpDuration = 1.0f});
    StartMatch();
    Step();
    bot.Jump();
    const float start = Time::time();
    float highest = 0.0f;
    // The 2 s limit ends the loop if the jump never lands, leaving the checks below to fail
    // instead of hanging.
    while (bot.isJumping() && Time::time() - start < 2.0f)
    {
        Step();
        const float t = Time::time() - start;
        highest = std::max(highest, PositionOf(bot).y);
        if (bot.isJumping())
        {
            // With the fixture's linear curve the height is a triangle over time: t = 0.25 gives
            // 1, t = 0.5 gives the full 2, t = 0.75 gives 1 again. The jump lasts 64 steps, so
            // step 32 falls exactly on the peak.
            EXPECT_NEAR(PositionOf(bot).y, 2.0f * (1.0f - std::fabs(2.0f * t - 1.0f)), 1e-3f) << "at t = " << t;
        }
    }
    EXPECT_FALSE(bot.isJumping());
    EXPECT_NEAR(Time::time() - start, 1.0f, 1e-4f) << "lands when the duration is over";
    EXPECT_NEAR(highest, 2.0f, 1e-3f);
    EXPECT_NEAR(PositionOf(bot).y, 0.0f, 0.05f) << "back on the floor";
    EXPECT_FALSE(bot.IsDead());
}

TEST_F(CharacterTest, BumpPushesBothApartOnceAndOnlyAThirdCharacterRenewsIt)
{
    int effects = 0;
    // Kinematic bodies are not carried off by the push, so the pair stays within bumping distance
    // for as long as the test needs.
    const CharacterSetup still{.kinematic = true};
    TestBot& a = SpawnBot({0.0f, 0.0f, 0.0f}, still);
    TestBot& b = SpawnBot({2.0f, 0.0f, 0.0f}, still);
    TestBot& c = SpawnBot({20.0f, 0.0f, 0.0f}, still);
    for (TestBot* bot : {&a, &b, &c})
        bot->m_BumpEffect = CountingEffect("BumpEffect", effects);
    StartMatch();
    Step();
    EXPECT_TRUE(a.isBumping());
    EXPECT_TRUE(b.isBumping());
    EXPECT_EQ(a.lastBumpedCharacter(), &b);
    EXPECT_EQ(b.lastBumpedCharacter(), &a);
    ExpectNear(a.bumpDirection(), Vector3::left(), 1e-5f, "a is pushed away from b");
    ExpectNear(b.bumpDirection(), Vector3::right(), 1e-5f, "b is pushed away from a");
    EXPECT_EQ(effects, 2) << "one effect for each side of the bump";
    GameObject* effect = world().Find("BumpEffect");
    ASSERT_NE(effect, nullptr);
    ExpectNear(effect->transform().position(), {1.0f, 1.0f, 0.0f}, 1e-5f, "between the two, a unit up");

    // Ten steps are about 0.16 s, well inside the 0.75 s push.
    Step(10);
    EXPECT_EQ(effects, 2) << "staying close does not renew the push";

    // The old partner leaves before the third character arrives, so the two new effects can only
    // come from a and c.
    Teleport(b, {-20.0f, 0.0f, 0.0f});
    Teleport(c, {0.0f, 0.0f, 2.0f});
    Step();
    EXPECT_EQ(effects, 4) << "a third character bumps again";
    EXPECT_EQ(a.lastBumpedCharacter(), &c);
    ExpectNear(a.bumpDirection(), Vector3::back(), 1e-5f, "a is pushed away from c");

    // The push lasts 48 steps; two more give the pair time to bump again but are far too few for a
    // third round.
    driver.StepSeconds(0.75f + 2.0f * c_Step);
    EXPECT_EQ(effects, 6) << "once the push is over, the same character bumps again";
}

TEST_F(CharacterTest, PushFadesOverTheDurationAndStrengthOfEachKind)
{
    TestPlayer& player = SpawnPlayer({0.0f, 0.0f, 0.0f});
    TestBot& bot = SpawnBot({2.0f, 0.0f, 0.0f});
    // Without this the bot's pushes would add up from step to step. The player has no such switch,
    // yet its velocity is held to the same expectation.
    bot.m_HoldStill = true;
    StartMatch();
    struct Kind
    {
        const char* name;
        Character* character;
        float duration;
        float force;
        Vector3 direction;
    };
    const Kind kinds[] = {{"player", &player, 0.5f, 2000.0f, Vector3::left()},
                          {"bot", &bot, 0.75f, 3000.0f, Vector3::right()}};
    // Both are pushed from the first step on; each step's velocity holds that step's push alone.
    for (int k = 0; k <= 48; ++k)
    {
        Step();
        for (const Kind& kind : kinds)
        {
            const float t = k * c_Step / kind.duration;
            if (k == 0)
            {
                EXPECT_FLOAT_EQ(kind.character->bumpDuration(), kind.duration) << kind.name;
                EXPECT_FLOAT_EQ(kind.character->bumpForce(), kind.force) << kind.name;
            }
            // The push falls linearly to zero. The player starts at 2000 / 64 = 31.25 and is at
            // half that on step 16; the bot starts at 3000 / 64 = 46.875. At t = 1 the velocity
            // must be zero and isBumping already false.
            if (t <= 1.0f)
                ExpectNear(VelocityOf(*kind.character), kind.direction * (kind.force * (1.0f - t) * c_Step), 1e-3f,
                           std::string(kind.name) + " step " + std::to_string(k));
            EXPECT_EQ(kind.character->isBumping(), t < 1.0f) << kind.name << " step " << k;
        }
    }
}

TEST_F(CharacterTest, JumpingCharactersAreNotBumpedButAStartedPushGoesOn)
{
    // A 10 s jump keeps the character airborne for the whole test. The two pairs stand 28 units
    // apart so that neither affects the other.
    TestBot& jumper = SpawnBot({-15.0f, 0.0f, 0.0f}, {.jumpDuration = 10.0f});
    TestBot& stander = SpawnBot({-13.0f, 0.0f, 0.0f});
    TestBot& pushed = SpawnBot({15.0f, 0.0f, 0.0f}, {.jumpDuration = 10.0f});
    SpawnBot({17.0f, 0.0f, 0.0f}, {.kinematic = true});
    pushed.m_HoldStill = true;
    StartMatch();
    // The jump has to come before the first step, because standing this close the pair would bump
    // in that step.
    jumper.Jump();
    Step();
    EXPECT_FALSE(jumper.isBumping()) << "a jumping character starts no bump";
    EXPECT_FALSE(stander.isBumping()) << "and nobody bumps it";
    ASSERT_TRUE(pushed.isBumping());

    pushed.Jump();
    Step();
    EXPECT_TRUE(pushed.isBumping());
    const float t = c_Step / 0.75f;
    // One step into the push t is 1/48, leaving about 45.9 of the initial 46.875. The expected
    // vector has no height, so the jump's climb must not show in the velocity.
    ExpectNear(VelocityOf(pushed), Vector3::left() * (3000.0f * (1.0f - t) * c_Step), 1e-3f, "push in the air");
}

TEST_F(CharacterTest, EdgeOfTheMeshMakesTheCharacterJumpAgainEveryStep)
{
    // One bot stands 0.1 inside the mesh edge and the other 1.5 inside, which bounds the reach of
    // the edge check from both sides. The 10 units between them in z rule out a bump.
    TestBot& edge = SpawnBot({c_MeshEdge - 0.1f, 0.0f, 0.0f}, {.jumpHeight = 2.0f, .jumpDuration = 1.0f});
    TestBot& inner = SpawnBot({c_MeshEdge - 1.5f, 0.0f, 10.0f});
    StartMatch();
    Step();
    EXPECT_TRUE(edge.isJumping());
    EXPECT_FALSE(inner.isJumping());
    Step(30);
    // Every step starts the jump over, so it never gets past its first step's height.
    EXPECT_TRUE(edge.isJumping());
    // The first step's height: 1/64 s into a 1 s jump of height 2 gives 2 * 2 / 64 = 0.0625.
    EXPECT_NEAR(PositionOf(edge).y, 2.0f * 2.0f * c_Step, 1e-3f);
    EXPECT_FALSE(inner.isJumping());
}

// A push can carry a character past the edge's reach within one step: off the floor, it still jumps and falls.
TEST_F(CharacterTest, ACharacterCarriedPastTheEdgeInOneStepFallsOffTheFloor)
{
    TestBot& pushed = SpawnBot({0.0f, 0.0f, 0.0f}, {.jumpDuration = 0.25f});
    StartMatch();
    Step();
    // This puts the bot at x = 42.5, beyond both the mesh edge at 39.5 and the floor's at 40,
    // without a step spent near the edge.
    Teleport(pushed, {c_MeshEdge + 3.0f, 0.0f, 0.0f});
    Step();
    EXPECT_TRUE(pushed.isJumping());
    ASSERT_TRUE(driver.RunUntil([&] { return pushed.IsDead(); }, 1.0f));
    ExpectNear(pushed.m_DeathDirection, {c_Diagonal, c_Diagonal, 0.0f}, 1e-3f, "thrown outwards");
}

TEST_F(CharacterTest, LandingOffTheMeshKillsAndThrowsAwayFromTheFloor)
{
    const CharacterSetup shortJump{.jumpDuration = 0.25f};
    // The first bot is at x = 41, just off the floor, and the second at x = 70, too far for a
    // nearby floor point to give a direction. The third is the control that must survive.
    TestBot& outside = SpawnBot({c_MeshEdge + 1.5f, 0.0f, 0.0f}, shortJump);
    TestBot& far = SpawnBot({c_FloorHalf + 30.0f, 0.0f, 0.0f}, shortJump);
    TestBot& onFloor = SpawnBot({0.0f, 0.0f, 0.0f}, shortJump);
    StartMatch();
    for (TestBot* bot : {&outside, &far, &onFloor})
        bot->Jump();
    ASSERT_TRUE(driver.RunUntil([&] { return !outside.isJumping() && !far.isJumping() && !onFloor.isJumping(); }, 1.0f));

    EXPECT_TRUE(outside.IsDead());
    ExpectNear(outside.m_DeathDirection, {c_Diagonal, c_Diagonal, 0.0f}, 1e-3f, "thrown outwards");
    EXPECT_TRUE(far.IsDead());
    ExpectNear(far.m_DeathDirection, Vector3::up(), 1e-5f, "no floor within reach: straight up");
    EXPECT_FALSE(onFloor.IsDead());
    EXPECT_NEAR(PositionOf(onFloor).y, 0.0f, 0.05f);

    // The dead stop in place and leave the map.
    EXPECT_TRUE(outside.m_Rigidbody->isKinematic());
    EXPECT_FALSE(outside.m_Collider->enabled());
    EXPECT_FALSE(InMap(outside));
    EXPECT_FALSE(outside.model()->m_Model->activeSelf()) << "the body gives way to the ragdoll";
    EXPECT_TRUE(outside.model()->m_Ragdoll->activeSelf());
    EXPECT_TRUE(InMap(onFloor));
}

TEST_F(CharacterTest, CosmeticsAndColoursGoToTheModelAndTheLabel)
{
    // Passing false skips the fixture's own white and red model, so the colours checked below can
    // only come from this AttachModel call.
    TestBot& bot = Spawn<TestBot>(BotTemplate(), Vector3::zero(), false);
    const Color body{1.0f, 0.5f, 0.0f, 1.0f};
    const Color ui{0.0f, 0.2f, 1.0f, 1.0f};
    bot.AttachModel(TestModelTemplate(), body, ui);
    ASSERT_NE(bot.model(), nullptr);
    EXPECT_TRUE(bot.model()->transform().IsChildOf(bot.transform()));
    EXPECT_EQ(bot.model()->m_ModelRenderer->material()->color(), body);
    EXPECT_EQ(bot.GetCharacterColor(), ui);
    EXPECT_EQ(bot.GetComponent<CharacterInfo>()->m_NameText->color(), ui);
}

namespace
{
struct WaveCase
{
    // The phase the match is switched to just before the wave is created.
    GamePhase phase;
    bool kills;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WaveCase; failures then show the phase name instead of raw bytes.
inline void PrintTo(const WaveCase& _Case, std::ostream* _Out) { *_Out << GamePhaseName(_Case.phase); }

class WaveKillTest : public MatchFixture, public ::testing::WithParamInterface<WaveCase>
{
};
} // namespace

TEST_P(WaveKillTest, WavesKillOnlyWhileTheMatchIsOpen)
{
    MakeWaveTile();
    // Half a unit from the wave's centre is inside the wave data's area radius of 1, and the
    // offset along x fixes the expected throw direction.
    TestBot& bot = SpawnBot({0.5f, 0.0f, 0.0f});
    StartMatch();
    Step();
    Change(GetParam().phase);
    // Keep the tiles playing whatever the phase, so only the character's own gate decides.
    waves->SetIsPlaying(true);
    waves->CreateWave(Vector3::zero(), false);
    Step();
    EXPECT_EQ(bot.IsDead(), GetParam().kills) << GamePhaseName(GetParam().phase);
    if (GetParam().kills)
        ExpectNear(bot.m_DeathDirection, {c_Diagonal, c_Diagonal, 0.0f}, 1e-3f, "away from the wave's centre");
}

INSTANTIATE_TEST_SUITE_P(Phases, WaveKillTest,
                         ::testing::Values(WaveCase{GamePhase::GAME, true}, WaveCase{GamePhase::PENDING_FAILURE, true},
                                           WaveCase{GamePhase::PRE_FAILURE, false},
                                           WaveCase{GamePhase::PRE_VICTORY, false}),
                         [](const ::testing::TestParamInfo<WaveCase>& _Info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, so a phase can be listed only once.
                             return std::string(GamePhaseName(_Info.param.phase));
                         });
