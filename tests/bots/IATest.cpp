/*
 * Drives a bot through its behaviours one step at a time and checks what it decides, where it
 * heads, and whether it jumps or dies. A BotSetup goes through IATemplate into a spawned TestIA,
 * which acts once the GAME phase has been announced to it. Most tests then step once, write
 * m_Behaviour directly, place an arm or start a ring, step again and read the result. Several
 * tests set spells of 10 s, so that no timer changes the behaviour while a stimulus is being
 * tested. Bots draw from the shared random generator, so the tests that depend on a draw seed it
 * first.
 */
#include "bots/IA.h"
#include "tests/characters/MatchFixture.h"

#include "engine/core/Random.h"

#include <cfloat>
#include <cmath>
#include <set>

namespace
{
using B = IA::Behaviour;

// A bot whose trigger handler the tests can call, as a contact would.
class TestIA : public IA
{
public:
    using IA::OnTriggerEnter;
};

// The tuning of one test bot. A threat nearer than the prepare distance (8) draws the bot towards
// it, and one nearer than the jump distance (3) makes it jump. The tests place their arms and
// rings around these two numbers.
struct BotSetup
{
    CharacterSetup character{};
    // The range a spell's length is drawn from, in seconds; equal ends give a fixed length.
    Vector2 stand{0.5f, 0.5f};
    Vector2 random{0.5f, 0.5f};
    float prepareJump = 8.0f;
    float jump = 3.0f;
    float prepareSwipe = 8.0f;
    float swipe = 3.0f;
};

Template IATemplate(const BotSetup& _Setup)
{
    // The setup is captured by value because the template can outlive the caller's copy. The
    // fields are written before the object is handed back, so the bot has its tuning before its
    // first step.
    return Template("IA", [_Setup](World& _World) -> GameObject& {
        GameObject& go = BuildTestCharacter<TestIA>(_World, "IA", false, _Setup.character);
        TestIA& bot = *go.GetComponent<TestIA>();
        bot.m_StandDuration = _Setup.stand;
        bot.m_RandomDuration = _Setup.random;
        bot.m_DistanceToPrepareJump = _Setup.prepareJump;
        bot.m_DistanceToJump = _Setup.jump;
        bot.m_DistanceToPrepareSwipeJump = _Setup.prepareSwipe;
        bot.m_DistanceToSwipeJump = _Setup.swipe;
        return go;
    });
}

// With a kinematic body the bot is not pushed about by physics, so the distance to an arm or a
// ring stays what the test chose. Tests in which the bot has to walk use a plain BotSetup with a
// speed instead.
BotSetup Still()
{
    BotSetup setup;
    setup.character.kinematic = true;
    return setup;
}
} // namespace

// Adds bots and arms to the match fixture. Arms and bots stay in the world until a test destroys
// them, so a test that loops over cases has to clear up between them.
class IATest : public MatchFixture
{
protected:
    TestIA& SpawnIA(Vector3 _Position, const BotSetup& _Setup = Still())
    {
        return Spawn<TestIA>(IATemplate(_Setup), _Position);
    }
    // Bots play from GAME on; one spawned in the middle of a match is let in by announcing it again.
    TestIA& SpawnPlaying(Vector3 _Position, const BotSetup& _Setup = Still())
    {
        TestIA& bot = SpawnIA(_Position, _Setup);
        Change(GamePhase::GAME);
        return bot;
    }

    // A titan arm: a small trigger sphere tagged "Arm".
    Collider& MakeArm(Vector3 _Position)
    {
        GameObject& go = world().CreateGameObject("Arm");
        go.SetTag("Arm");
        go.transform().SetPosition(_Position);
        SphereCollider& collider = go.AddComponent<SphereCollider>();
        // The surface lies 0.2 m nearer than the centre: an arm placed 5 m off can measure about
        // 4.8 m, which the 0.3 m tolerance in the distance checks allows for.
        collider.SetRadius(0.2f);
        // A trigger reports contact but pushes nothing, so an arm cannot shift the bot by touching
        // it.
        collider.SetIsTrigger(true);
        return collider;
    }
};

// The direction bot must wander with each of the 20 seeds, while the position bots only have to
// show both behaviours somewhere among them. Both bots of a round draw from the same seeded
// generator, so changing the first spawn can change what the second one gets.
TEST_F(IATest, DirectionModeAlwaysWandersAndPositionModeDrawsBoth)
{
    std::set<B> drawn;
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        Random::InitState(seed);
        BotSetup direction = Still();
        EXPECT_EQ(SpawnIA({0.0f, 0.0f, 0.0f}, direction).behaviour(), B::RANDOM);
        BotSetup position = Still();
        position.character.joystickMode = Character::JoystickMode::POSITION;
        drawn.insert(SpawnIA({0.0f, 0.0f, 0.0f}, position).behaviour());
    }
    EXPECT_EQ(drawn, (std::set<B>{B::STAND, B::RANDOM}));
}

// One row of the table: a bot at the origin is put into one behaviour, given at most one arm and
// one ring, and must be in another after the given time. Zero stands for no stimulus, so none can
// be placed on the bot itself.
struct TransitionCase
{
    const char* name;
    B from;
    Vector3 arm;     // zero: none
    Vector3 wave;    // zero: none
    float seconds;   // stepped after the stimulus
    B to;
};

TEST_F(IATest, StateTransitions)
{
    const Vector3 none = Vector3::zero();
    // The distances sit around the limits of 8 and 3: an arm at 5 is seen but not jumped, one at
    // 2.5 is jumped. A ring is measured to its edge, so one centred 3.5 away already counts as
    // nearer than 3. The 0.6 s of the first row outlasts the stand spell of 0.5 s.
    const TransitionCase cases[] = {
        {"stand spell over", B::STAND, none, none, 0.6f, B::RANDOM},
        {"stand sees an arm", B::STAND, {5.0f, 0.0f, 0.0f}, none, c_Step, B::GO_TO_SWIPE_JUMP},
        {"stand sees a ring", B::STAND, none, {6.0f, 0.0f, 0.0f}, c_Step, B::GO_TO_JUMP},
        {"random sees an arm", B::RANDOM, {5.0f, 0.0f, 0.0f}, none, c_Step, B::GO_TO_SWIPE_JUMP},
        {"random sees a ring", B::RANDOM, none, {6.0f, 0.0f, 0.0f}, c_Step, B::GO_TO_JUMP},
        {"ring close enough to jump", B::GO_TO_JUMP, none, {3.5f, 0.0f, 0.0f}, c_Step, B::JUMP},
        {"arm close enough to jump", B::GO_TO_SWIPE_JUMP, {2.5f, 0.0f, 0.0f}, none, c_Step, B::SWIPE_JUMP},
        {"far arm recorded, not jumped", B::GO_TO_SWIPE_JUMP, {5.0f, 0.0f, 0.0f}, none, c_Step, B::GO_TO_SWIPE_JUMP},
        {"far ring, not jumped", B::GO_TO_JUMP, none, {6.5f, 0.0f, 0.0f}, c_Step, B::GO_TO_JUMP},
        {"ring gone, back to wandering", B::GO_TO_JUMP, none, none, c_Step, B::RANDOM},
        {"no arm in reach, back to wandering", B::GO_TO_SWIPE_JUMP, none, none, c_Step, B::RANDOM},
    };
    MakeWaveTile();
    StartMatch();
    for (const TransitionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f});
        Step(); // the bot's first steps: it plays from now on
        // Written after that step, so the behaviour drawn at spawn does not matter.
        bot.m_Behaviour = c.from;
        Ref<GameObject> arm;
        if (!(c.arm == none))
            arm = &MakeArm(c.arm).gameObject();
        if (!(c.wave == none))
            waves->CreateWave(c.wave, false);
        driver.StepSeconds(c.seconds);
        EXPECT_EQ(bot.behaviour(), c.to);
        EXPECT_FALSE(bot.IsDead());
        // Clear the floor for the next case.
        if (arm)
            world().DestroyImmediate(arm.get());
        world().DestroyImmediate(&bot.gameObject());
        // The ring is not destroyed by hand but left to run out past the bot's place. Rings here
        // reach 3.5 m in 0.875 s, or 4 m a second, so 3 s take it 12 m, beyond the farthest centre
        // in the table (6.5 m).
        driver.StepSeconds(3.0f);
    }
}

// A bot already heading for a ring must give up once the ring has gone by. The long spells leave
// the passing ring as the only reason to change.
TEST_F(IATest, ARingThatPassedSendsAGoToJumpBotBackToWandering)
{
    MakeWaveTile();
    StartMatch();
    BotSetup setup = Still();
    setup.stand = {10.0f, 10.0f};
    setup.random = {10.0f, 10.0f};
    TestIA& bot = SpawnPlaying({30.0f, 0.0f, 0.0f}, setup);
    Step();
    bot.m_Behaviour = B::GO_TO_JUMP;
    waves->CreateWave({0.0f, 0.0f, 0.0f}, false);
    // The ring is now about 3.5 m in radius, still some 26 m short of the bot. Being far off is no
    // reason to give up while it is coming closer.
    driver.StepSeconds(0.875f);
    ASSERT_EQ(bot.behaviour(), B::GO_TO_JUMP) << "the ring is still coming";
    // Inside the ring now: its inner edge is the nearer one, the ring has gone by.
    Teleport(bot, {1.5f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(bot.behaviour(), B::RANDOM);
}

TEST_F(IATest, TheArmRecordIsDroppedWhenNoArmIsInReach)
{
    MakeWaveTile();
    StartMatch();
    TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f});
    Step();
    bot.m_Behaviour = B::STAND;
    Ref<GameObject> arm = &MakeArm({5.0f, 0.0f, 0.0f}).gameObject();
    Step();
    ASSERT_EQ(bot.behaviour(), B::GO_TO_SWIPE_JUMP);
    EXPECT_NEAR(bot.nearestSwipeDistance(), 5.0f, 0.3f);
    world().DestroyImmediate(arm.get());
    Step();
    EXPECT_EQ(bot.behaviour(), B::RANDOM) << "the arm it headed for has gone";
    // FLT_MAX means no arm on record. Any measured distance is smaller, so the next arm always
    // replaces it; a leftover 5 would beat the arm at 7 below.
    EXPECT_EQ(bot.nearestSwipeDistance(), FLT_MAX);
    // A later arm farther off is measured afresh, not against the old 5 m.
    arm = &MakeArm({-7.0f, 0.0f, 0.0f}).gameObject();
    Step();
    EXPECT_EQ(bot.behaviour(), B::GO_TO_SWIPE_JUMP);
    EXPECT_NEAR(bot.nearestSwipeDistance(), 7.0f, 0.3f);
}

// A titan's forearm object sits at the elbow; its collider runs far along the floor to the hand.
TEST_F(IATest, ArmDistanceIsMeasuredToWhereTheArmReaches)
{
    MakeWaveTile();
    StartMatch();
    TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f});
    Step();
    bot.m_Behaviour = B::STAND;
    GameObject& arm = world().CreateGameObject("Forearm");
    arm.SetTag("Arm");
    arm.transform().SetPosition({30.0f, 0.5f, 2.0f});
    CapsuleCollider& capsule = arm.AddComponent<CapsuleCollider>();
    // Along the local x axis the capsule reaches from 30 - 15 - 15 = 0 to 30, so its near end
    // passes about 1.6 m from the bot while the object's own position is 30 m away.
    capsule.SetDirection(0);
    capsule.SetRadius(0.5f);
    capsule.SetHeight(30.0f);
    capsule.SetCenter({-15.0f, 0.0f, 0.0f});
    capsule.SetIsTrigger(true);
    // A single step: the arm is already within the jump distance, so another step could take the
    // bot on to SWIPE_JUMP.
    Step();
    EXPECT_EQ(bot.behaviour(), B::GO_TO_SWIPE_JUMP) << "the hand end lies 2 m away, the elbow 30 m";
    EXPECT_LT(bot.nearestSwipeDistance(), 3.0f);
}

// Arriving gives the bot a new destination but does not restart the 5 s spell; otherwise a bot
// that kept arriving would never finish wandering.
TEST_F(IATest, ReachingTheDestinationKeepsTheSpellTimer)
{
    BotSetup setup = Still();
    setup.random = {5.0f, 5.0f};
    StartMatch();
    TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f}, setup);
    Step();
    ASSERT_EQ(bot.behaviour(), B::RANDOM);
    const float began = bot.stateTime();
    const Vector3 before = bot.destination();
    Teleport(bot, {before.x, 0.0f, before.z});
    Step();
    EXPECT_EQ(bot.behaviour(), B::RANDOM);
    EXPECT_FALSE(bot.destination() == before);
    // Compared exactly, because stateTime holds the moment the spell began and not a running
    // count.
    EXPECT_EQ(bot.stateTime(), began);
}

TEST_F(IATest, ChecksWaitWhileThePushLasts)
{
    MakeWaveTile();
    StartMatch();
    BotSetup setup = Still();
    setup.stand = {10.0f, 10.0f};
    setup.random = {10.0f, 10.0f};
    TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f}, setup);
    CharacterSetup other;
    // Both bodies are kinematic, so the two bots stay 2 m apart and the push ends by its own time.
    other.kinematic = true;
    SpawnBot({2.0f, 0.0f, 0.0f}, other);
    Step();
    bot.m_Behaviour = B::STAND;
    Step();
    ASSERT_TRUE(bot.isBumping());
    // At 5 m this arm would be answered in one step by a bot that is not being pushed.
    MakeArm({0.0f, 0.0f, 5.0f});
    Step(8);
    EXPECT_EQ(bot.behaviour(), B::STAND) << "an arm seen while pushed";
    waves->CreateWave({0.0f, 0.0f, -6.0f}, false);
    Step(8);
    EXPECT_EQ(bot.behaviour(), B::STAND) << "a ring seen while pushed";
    driver.RunUntil([&] { return !bot.isBumping(); }, 2.0f);
    Step();
    // The arm was never removed, so the first check after the push finds it.
    EXPECT_EQ(bot.behaviour(), B::GO_TO_SWIPE_JUMP);
}

// The angle is measured from the bot's forward direction: 0 is straight ahead, 180 right behind.
struct ArmCase
{
    float degrees;
    bool jumps;
};

// Pins the limit from both sides: at 119 degrees the bot still jumps, at 120 it dies. The handler
// is called by hand and read without a step in between, so the result comes from this one contact.
TEST_F(IATest, ArmFromTheFrontIsJumpedFromBehindKills)
{
    StartMatch();
    for (const ArmCase c : {ArmCase{0.0f, true}, ArmCase{119.0f, true}, ArmCase{120.0f, false}, ArmCase{180.0f, false}})
    {
        SCOPED_TRACE(c.degrees);
        TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f});
        const Vector3 forward = bot.transform().forward();
        // One metre out from the bot in the turned direction and one metre up.
        const Vector3 at = Quaternion::AngleAxis(c.degrees, Vector3::up()) * forward * 1.0f + Vector3{0.0f, 1.0f, 0.0f};
        Collider& arm = MakeArm(at);
        bot.OnTriggerEnter(arm);
        EXPECT_EQ(bot.isJumping(), c.jumps);
        EXPECT_EQ(bot.IsDead(), !c.jumps);
        world().DestroyImmediate(&arm.gameObject());
        world().DestroyImmediate(&bot.gameObject());
    }
}

// The same sphere in front of the bot would be jumped if it were tagged "Arm", so the tag alone
// makes the difference.
TEST_F(IATest, NonArmContactIsIgnored)
{
    StartMatch();
    TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f});
    Collider& death = MakeArm({0.0f, 1.0f, 1.0f});
    death.gameObject().SetTag("Death");
    bot.OnTriggerEnter(death);
    EXPECT_FALSE(bot.isJumping());
    EXPECT_FALSE(bot.IsDead());
}

// The whole course with a bot that really walks: it sees the ring, runs at it, jumps towards the
// centre and lands alive.
TEST_F(IATest, RunsIntoAnOncomingRingAndJumpsIt)
{
    BotSetup setup;
    setup.character.speed = 4.0f / c_Step; // 4 units a second
    setup.stand = {10.0f, 10.0f};
    setup.random = {10.0f, 10.0f};
    MakeWaveTile();
    StartMatch();
    TestIA& bot = SpawnPlaying({7.0f, 0.0f, 0.0f}, setup);
    Step();
    bot.m_Behaviour = B::STAND;
    // At 7 m the ring is inside the prepare distance of 8 but outside the jump distance of 3, so
    // the bot has to walk first.
    waves->CreateWave({0.0f, 0.0f, 0.0f}, false);
    Step();
    ASSERT_EQ(bot.behaviour(), B::GO_TO_JUMP);
    const float startX = PositionOf(bot).x;
    // Bot and ring close at about 4 + 4 = 8 m a second, so the 4 m down to the jump distance take
    // half a second at most. RunUntil also returns when its time is up, hence the check after it.
    driver.RunUntil([&] { return bot.behaviour() == B::JUMP; }, 2.0f);
    ASSERT_EQ(bot.behaviour(), B::JUMP);
    EXPECT_LT(PositionOf(bot).x, startX) << "it walks towards the ring's centre";
    EXPECT_TRUE(bot.isJumping());
    // The ring is centred on the origin, so the way to the centre is the bot's position negated,
    // kept flat.
    const Vector3 toCentre{-PositionOf(bot).x, 0.0f, -PositionOf(bot).z};
    ExpectNear(bot.jumpDirection(), toCentre.normalized(), 1e-3f, "jump direction");
    EXPECT_LT(bot.jumpDirection().x, -0.9f);
    EXPECT_LT(bot.nearestWaveDistance(), setup.jump);
    driver.RunUntil([&] { return !bot.isJumping(); }, 2.0f);
    EXPECT_FALSE(bot.IsDead()) << "the ring passed under the jump";
    // The behaviour after landing is drawn at random, so either spell will do.
    EXPECT_TRUE(bot.behaviour() == B::STAND || bot.behaviour() == B::RANDOM);
}

// The counterpart for a standing bot: a ring that has gone by must not start a run towards it.
TEST_F(IATest, PassedRingIsIgnored)
{
    MakeWaveTile();
    StartMatch();
    BotSetup setup = Still();
    setup.stand = {10.0f, 10.0f};
    setup.random = {10.0f, 10.0f};
    TestIA& bot = SpawnPlaying({30.0f, 0.0f, 0.0f}, setup);
    Step();
    bot.m_Behaviour = B::STAND;
    waves->CreateWave({0.0f, 0.0f, 0.0f}, false);
    // Far away until the ring is 3.5 wide, then inside it: its inner edge is the nearer one.
    driver.StepSeconds(0.875f);
    ASSERT_EQ(bot.behaviour(), B::STAND);
    Teleport(bot, {1.5f, 0.0f, 0.0f});
    Step();
    // The ring is on record and within reach, so the bot stays put because the ring has passed and
    // not because it went unseen.
    ASSERT_TRUE(bot.hasNearestWavePos());
    EXPECT_LT(bot.nearestWaveDistance(), setup.prepareJump);
    EXPECT_EQ(bot.behaviour(), B::STAND);
}

TEST_F(IATest, EveryBotCelebratesWhenTheUserFails)
{
    StartMatch();
    // Not the still setup: the bodies start out non-kinematic, so finding them kinematic later
    // shows that the celebration changed them.
    BotSetup setup;
    TestIA& alive = SpawnPlaying({5.0f, 0.0f, 0.0f}, setup);
    TestIA& dead = SpawnPlaying({-5.0f, 0.0f, 0.0f}, setup);
    Step();
    dead.Die(Vector3::up());
    ASSERT_TRUE(dead.IsDead());
    // Lifted off the floor, so that the height check at the end shows the living bot coming down
    // although its body no longer falls by physics.
    Teleport(alive, {5.0f, 1.5f, 0.0f});
    Change(GamePhase::PRE_FAILURE);
    Step(); // the animator takes the trigger
    for (TestIA* bot : {&alive, &dead})
    {
        EXPECT_FALSE(bot->isPlaying());
        EXPECT_TRUE(bot->m_Rigidbody->isKinematic());
        EXPECT_FALSE(bot->m_Collider->enabled());
        ExpectNear(bot->transform().forward(), {0.0f, 0.0f, -1.0f}, 1e-4f, "facing");
        EXPECT_EQ(AnimationOf(*bot), "Celebration_0");
    }
    driver.StepSeconds(1.2f);
    EXPECT_NEAR(PositionOf(alive).y, 0.0f, 0.01f);
    EXPECT_EQ(AnimationOf(alive), "Celebration_0");
}

// A check that changes the behaviour uses up that step: the character's own movement, here the
// height of a jump, waits for the next one.
TEST_F(IATest, FiringCheckSkipsTheCharacterStep)
{
    StartMatch();
    BotSetup setup = Still();
    setup.stand = {10.0f, 10.0f};
    setup.random = {10.0f, 10.0f};
    TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f}, setup);
    Step();
    bot.m_Behaviour = B::STAND;
    Collider& front = MakeArm(bot.transform().position() + bot.transform().forward() + Vector3{0.0f, 1.0f, 0.0f});
    bot.OnTriggerEnter(front);
    // Removed at once, so the checks in the following steps do not find it and change the
    // behaviour too early.
    world().DestroyImmediate(&front.gameObject());
    Step(4);
    ASSERT_TRUE(bot.isJumping());
    const float height = PositionOf(bot).y;
    ASSERT_GT(height, 0.0f);
    // 5 m is within the prepare distance, so the check fires in the very next step, in mid-jump.
    MakeArm({5.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(bot.behaviour(), B::GO_TO_SWIPE_JUMP);
    EXPECT_EQ(PositionOf(bot).y, height) << "the jump did not advance in the step the check fired";
    Step();
    EXPECT_GT(PositionOf(bot).y, height);
}

TEST_F(IATest, SteersAlongThePathAroundAGap)
{
    // A U-shaped floor: two arms joined at the bottom, a gap between them.
    NavMeshBuildInput floor;
    // The corner order makes the faces look up: for the first quad the edges (0, 0, 20) and (4, 0,
    // 20) have the cross product (0, 80, 0). Keep it when adding pieces.
    auto quad = [&floor](float _X0, float _Z0, float _X1, float _Z1) {
        const std::vector<Vector3> corners = {{_X0, 0.0f, _Z0}, {_X0, 0.0f, _Z1}, {_X1, 0.0f, _Z1}, {_X1, 0.0f, _Z0}};
        const std::vector<int> triangles = {0, 1, 2, 0, 2, 3};
        floor.AddTriangles(corners, triangles);
    };
    // The arms cover x from -10 to -6 and from 6 to 10, and the bottom piece shares their edges
    // from z -10 to -6. Between the arms, north of z -6, there is no floor.
    quad(-10.0f, -10.0f, -6.0f, 10.0f);
    quad(-6.0f, -10.0f, 6.0f, -6.0f);
    quad(6.0f, -10.0f, 10.0f, 10.0f);
    ASSERT_TRUE(world().GetSystem<NavMeshSystem>()->Bake(floor));

    BotSetup setup;
    setup.character.speed = 4.0f / c_Step;
    setup.stand = {10.0f, 10.0f};
    setup.random = {10.0f, 10.0f};
    // The arm is 5.5 + 8 = 13.5 m away, beyond the usual 8, so the distance is raised for the bot
    // to see it across the gap.
    setup.prepareSwipe = 15.0f;
    TestIA& bot = SpawnIA({-8.0f, 0.0f, 8.0f}, setup);
    StartMatch();
    Step();
    bot.m_Behaviour = B::STAND;
    MakeArm({5.5f, 0.0f, 8.0f}); // across the gap
    Step();
    ASSERT_EQ(bot.behaviour(), B::GO_TO_SWIPE_JUMP);
    Step(32);
    const Vector3 moved = PositionOf(bot) - Vector3{-8.0f, 0.0f, 8.0f};
    EXPECT_LT(moved.z, -1.0f) << "it heads down the arm, round the gap";
    // A straight run at the arm would change x and leave z at 8. Moving mostly in z shows that the
    // bot follows the path.
    EXPECT_LT(std::fabs(moved.x), std::fabs(moved.z));
    EXPECT_FALSE(bot.IsDead());
}

// The floor point of a destination is kept between steps; a new mesh under it must be sampled afresh.
TEST_F(IATest, SteeringSamplesTheDestinationAgainOnANewMesh)
{
    // Replaces the mesh by a square of 8 m around the centre. The lambda has to return nothing,
    // because a failing ASSERT_TRUE leaves it with a plain return.
    const auto bake = [this](Vector3 _Center)
    {
        NavMeshBuildInput floor;
        const std::vector<Vector3> corners = {_Center + Vector3{-4.0f, 0.0f, -4.0f}, _Center + Vector3{-4.0f, 0.0f, 4.0f},
                                              _Center + Vector3{4.0f, 0.0f, 4.0f}, _Center + Vector3{4.0f, 0.0f, -4.0f}};
        const std::vector<int> triangles = {0, 1, 2, 0, 2, 3};
        floor.AddTriangles(corners, triangles);
        ASSERT_TRUE(world().GetSystem<NavMeshSystem>()->Bake(floor));
    };
    // The expected aim: the nearest floor point within the bot's own sampling distance, or the
    // destination itself when there is none.
    const auto sampled = [](Vector3 _Destination)
    {
        NavMeshHit hit;
        return NavMesh::SamplePosition(_Destination, hit, IA::c_AimSampleDistance) ? hit.position : _Destination;
    };
    bake(Vector3::zero());
    BotSetup setup = Still();
    setup.random = {10.0f, 10.0f};
    TestIA& bot = SpawnPlaying({0.0f, 0.0f, 0.0f}, setup);
    bot.m_Behaviour = B::RANDOM;
    Step(2);
    ASSERT_EQ(bot.behaviour(), B::RANDOM);
    const Vector3 destination = bot.destination();
    const Vector3 before = bot.sampledAim();
    EXPECT_EQ(before, sampled(destination));

    // The new floor runs from x 5 to 13 and the old one ended at 4, so no destination on the old
    // floor lies on the new one.
    bake({9.0f, 0.0f, 0.0f});
    Step();
    ASSERT_EQ(bot.behaviour(), B::RANDOM);
    // With the destination unchanged, only the new mesh can explain a different aim.
    ASSERT_TRUE(bot.destination() == destination);
    const Vector3 after = bot.sampledAim();
    EXPECT_EQ(after.x, sampled(destination).x);
    EXPECT_EQ(after.z, sampled(destination).z);
    EXPECT_FALSE(after == before) << "the destination, on the first floor's rim, lies off the second one";
}

TEST_F(IATest, IdleBeforeTheMatchAndAfterDeath)
{
    BotSetup setup = Still();
    setup.random = {0.1f, 0.1f};
    TestIA& waiting = SpawnIA({0.0f, 0.0f, 0.0f}, setup);
    const float began = waiting.stateTime();
    const Vector3 destination = waiting.destination();
    // Ten times the 0.1 s spell, so a timer that ran before the match would show.
    driver.StepSeconds(1.0f);
    EXPECT_EQ(waiting.stateTime(), began) << "no spell runs out before GAME";
    EXPECT_TRUE(waiting.destination() == destination);

    StartMatch();
    Step();
    Collider& front = MakeArm(waiting.transform().position() + waiting.transform().forward() + Vector3{0.0f, 1.0f, 0.0f});
    waiting.OnTriggerEnter(front);
    Step(4);
    const float height = PositionOf(waiting).y;
    // Dies in mid-jump, four steps after take-off, so a jump that went on would change the height.
    waiting.Die(Vector3::up());
    Step(8);
    EXPECT_EQ(PositionOf(waiting).y, height) << "a dead bot's jump does not advance";
}

// Shoves near the edge killed more than the titan: a wandering bot picks its way well inside the floor.
TEST_F(IATest, WanderingDestinationsKeepWellInsideTheEdge)
{
    StartMatch();
    int wellInside = 0;
    const int seeds = 20;
    for (uint32_t seed = 1; seed <= static_cast<uint32_t>(seeds); ++seed)
    {
        // Seeded for each bot, which makes the count below the same in each run.
        Random::InitState(seed);
        // Two metres from the east edge: one random heading in three points to within 6 m of it.
        TestIA& bot = SpawnIA({c_MeshEdge - 2.0f, 0.0f, -20.0f + 2.0f * static_cast<float>(seed)});
        ASSERT_EQ(bot.behaviour(), B::RANDOM);
        const Vector3 to = bot.destination();
        // The floor is a square around the origin, so the larger of the two coordinates decides: a
        // destination at x 8, z 3 is c_MeshEdge - 8 from the edge.
        const float room = c_MeshEdge - std::max(std::fabs(to.x), std::fabs(to.z));
        if (room >= IA::c_EdgeKeepOut - 0.1f)
            ++wellInside;
    }
    // Four draws each: the first well inside is kept. A single draw gets there about 13 times in 20.
    EXPECT_GE(wellInside, 17) << "of " << seeds;
}

// Someone in the way: a wandering bot stands rather than walk into them; a standing bot walks off from
// another bot close by before they shove each other, but the user may still catch it.
TEST_F(IATest, BotsKeepOutOfEachOthersWay)
{
    MakeWaveTile();
    StartMatch();
    TestIA& walker = SpawnPlaying({-20.0f, 0.0f, 0.0f});
    Step();
    ASSERT_EQ(walker.behaviour(), B::RANDOM);
    // Taken from the destination the bot has already drawn, so that the other one stands right on
    // its way.
    const Vector3 ahead = (walker.destination() - walker.transform().position()).normalized();
    SpawnBot(walker.transform().position() + ahead * 4.0f).m_HoldStill = true;
    Change(GamePhase::GAME);
    Step(2);
    EXPECT_EQ(walker.behaviour(), B::STAND) << "someone 4 m ahead";

    // 40 m from the first pair, so the two halves of the test do not disturb each other.
    TestIA& stander = SpawnPlaying({20.0f, 0.0f, 0.0f});
    Step();
    stander.m_Behaviour = B::STAND;
    // The user alone comes first: were the other bot there already, a change of behaviour could
    // not be put down to either.
    TestPlayer& user = SpawnPlayer({20.0f, 0.0f, 5.0f});
    Change(GamePhase::GAME);
    Step(2);
    EXPECT_EQ(stander.behaviour(), B::STAND) << "the user 5 m off: it may be shoved";
    TestIA& other = SpawnPlaying({24.0f, 0.0f, 0.0f});
    other.m_Behaviour = B::STAND;
    Step(2);
    ASSERT_EQ(stander.behaviour(), B::RANDOM) << "another bot 4 m off";
    // The other bot stands at x 24, so heading away means ending up below the stander's own 20.
    EXPECT_LT(stander.destination().x, 20.0f) << "away from it";
    (void)user;
}
