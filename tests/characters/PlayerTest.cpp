#include "tests/characters/MatchFixture.h"

#include <cmath>

namespace
{
constexpr float c_Diagonal = 0.70710678f;
// 320 units of speed move the character 5 units a second at 64 steps a second.
constexpr float c_Speed = 320.0f;
constexpr float c_RunSpeed = c_Speed * c_Step;

class PlayerTest : public MatchFixture
{
protected:
    TestJoystick stick;

    // Puts the finger on the base, then drags it to _AreaPoint; the character steers from the next frame.
    void Drag(Vector2 _AreaPoint)
    {
        driver.PointerDown(TestJoystick::Screen(Vector2::zero()));
        Step();
        driver.PointerMove(TestJoystick::Screen(_AreaPoint));
        Step(2);
    }
    void Lift()
    {
        driver.PointerUp(TestJoystick::Screen(Vector2::zero()));
        Step(2);
    }

    // A static trigger tagged "Arm" or "Death".
    GameObject& MakeTaggedTrigger(const std::string& _Tag, Vector3 _Position)
    {
        GameObject& go = world().CreateGameObject(_Tag);
        go.SetTag(_Tag);
        go.transform().SetPosition(_Position);
        SphereCollider& collider = go.AddComponent<SphereCollider>();
        collider.SetRadius(0.5f);
        collider.SetIsTrigger(true);
        return go;
    }

    // A point at _Distance from _From, _Degrees away from the user's starting heading (-z), towards +x.
    static Vector3 AtAngle(Vector3 _From, float _Degrees, float _Distance)
    {
        const float rad = _Degrees * Mathf::Deg2Rad;
        return _From + Vector3{std::sin(rad), 0.0f, -std::cos(rad)} * _Distance;
    }
};
} // namespace

TEST_F(PlayerTest, DirectionModeRunsOnAlongTheLastHeading)
{
    stick.Build(world());
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.speed = c_Speed});
    StartMatch();
    Step();
    ExpectNear(VelocityOf(player), Vector3::back() * c_RunSpeed, 1e-4f, "runs towards the camera from the start");
    EXPECT_EQ(AnimationOf(player), "Run");

    Drag({60.0f, 0.0f});
    ExpectNear(VelocityOf(player), Vector3::right() * c_RunSpeed, 1e-4f, "steered right");
    ExpectNear(player.transform().forward(), Vector3::right(), 1e-4f, "facing its way");

    Lift();
    ExpectNear(VelocityOf(player), Vector3::right() * c_RunSpeed, 1e-4f, "a released stick keeps the heading");

    Drag({0.0f, TestJoystick::c_DeadZone * 0.5f});
    ExpectNear(VelocityOf(player), Vector3::right() * c_RunSpeed, 1e-4f, "the dead zone counts as released");
}

TEST_F(PlayerTest, ArrowsSteerLikeTheTurnedStickAndSpaceJumps)
{
    // The stick's outputs are turned a quarter turn, so "up" on the screen is world -x.
    stick.Build(world(), 90.0f);
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.speed = c_Speed});
    StartMatch();
    driver.Key(KeyCode::UpArrow, true);
    Step(2);
    ExpectNear(VelocityOf(player), Vector3::left() * c_RunSpeed, 1e-4f, "up arrow");
    driver.Key(KeyCode::UpArrow, false);
    driver.Key(KeyCode::D, true);
    Step(2);
    ExpectNear(VelocityOf(player), Vector3::forward() * c_RunSpeed, 1e-4f, "D");

    EXPECT_FALSE(player.isJumping());
    driver.Key(KeyCode::Space, true);
    Step();
    EXPECT_TRUE(player.isJumping());
}

TEST_F(PlayerTest, PositionModeSpeedFollowsTheStick)
{
    stick.Build(world());
    // Jumping by itself, so lifting the finger does not jump.
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.speed = c_Speed,
                                                       .joystickMode = Character::JoystickMode::POSITION,
                                                       .jumpMode = Player::JumpMode::AUTO_JUMP});
    StartMatch();
    Drag({TestJoystick::c_Amplitude * 0.5f, 0.0f});
    ExpectNear(VelocityOf(player), Vector3::right() * (c_RunSpeed * 0.5f), 1e-3f, "half the stick, half the speed");
    ExpectNear(player.transform().forward(), Vector3::right(), 1e-4f, "facing its way");
    EXPECT_EQ(AnimationOf(player), "Run");

    Lift();
    ExpectNear(VelocityOf(player), Vector3::zero(), 1e-4f, "a centred stick stops it");
    EXPECT_EQ(AnimationOf(player), "Idle");
}

TEST_F(PlayerTest, ReleaseToJumpJumpsOnLiftingOnlyAndNeverByItself)
{
    stick.Build(world());
    MakeWaveTile();
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.jumpDuration = 1.0f});
    MakeTaggedTrigger("Arm", AtAngle(Vector3::zero(), 170.0f, 3.0f));
    StartMatch();
    waves->CreateWave({0.0f, 0.0f, -5.0f}, false);
    Step(10);
    EXPECT_FALSE(player.isJumping()) << "no jump over a wave by itself";
    EXPECT_FALSE(player.IsDead()) << "the arm behind is not looked at";
    EXPECT_FALSE(player.hasNearestWavePos());

    driver.PointerDown(TestJoystick::Screen(Vector2::zero()));
    Step();
    driver.PointerUp(TestJoystick::Screen(Vector2::zero()));
    Step();
    ASSERT_TRUE(player.isJumping());
    Step(10);
    const float before = PositionOf(player).y;
    driver.PointerDown(TestJoystick::Screen(Vector2::zero()));
    Step();
    driver.PointerUp(TestJoystick::Screen(Vector2::zero()));
    Step();
    EXPECT_GT(PositionOf(player).y, before) << "lifting mid-air does not start the jump again";
}

namespace
{
struct WaveJumpCase
{
    const char* name;
    Vector3 wave;
    bool jumps;
};

inline void PrintTo(const WaveJumpCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class AutoJumpWaveTest : public PlayerTest, public ::testing::WithParamInterface<WaveJumpCase>
{
};
} // namespace

TEST_P(AutoJumpWaveTest, JumpsOnlyAtAWaveCloseAhead)
{
    MakeWaveTile();
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.jumpMode = Player::JumpMode::AUTO_JUMP});
    StartMatch();
    // A newborn wave's crest is its centre.
    waves->CreateWave(GetParam().wave, false);
    Step();
    EXPECT_TRUE(player.hasNearestWavePos());
    EXPECT_NEAR(player.nearestWaveDistance(), GetParam().wave.magnitude(), 1e-4f);
    EXPECT_EQ(player.isJumping(), GetParam().jumps);
}

INSTANTIATE_TEST_SUITE_P(Waves, AutoJumpWaveTest,
                         ::testing::Values(WaveJumpCase{"Ahead5_9", {0.0f, 0.0f, -5.9f}, true},
                                           WaveJumpCase{"Ahead6_0", {0.0f, 0.0f, -6.0f}, false},
                                           WaveJumpCase{"AheadAside", {3.0f, 0.0f, -2.0f}, true},
                                           WaveJumpCase{"Abeam", {3.0f, 0.0f, 0.0f}, false},
                                           WaveJumpCase{"Behind", {0.0f, 0.0f, 3.0f}, false}),
                         [](const ::testing::TestParamInfo<WaveJumpCase>& _Info) { return std::string(_Info.param.name); });

TEST_F(PlayerTest, AutoJumpJumpsAnArmSeenComingAndDiesOfOneFromBehind)
{
    const CharacterSetup setup{.jumpMode = Player::JumpMode::AUTO_JUMP};
    const Vector3 front{-15.0f, 0.0f, 0.0f};
    const Vector3 back{15.0f, 0.0f, 0.0f};
    TestPlayer& jumper = SpawnPlayer(front, setup);
    TestPlayer& caught = SpawnPlayer(back, setup);
    MakeTaggedTrigger("Arm", AtAngle(front, 100.0f, 3.0f));
    const Vector3 arm = AtAngle(back, 130.0f, 3.0f);
    MakeTaggedTrigger("Arm", arm);
    MakeTaggedTrigger("Untagged", AtAngle(front, 170.0f, 2.0f)); // anything else in reach is ignored
    StartMatch();
    Step();
    EXPECT_TRUE(jumper.isJumping()) << "an arm 100 degrees off the heading is jumped";
    EXPECT_FALSE(jumper.IsDead());
    EXPECT_TRUE(caught.IsDead()) << "an arm 130 degrees off the heading kills";
    ExpectNear(caught.m_DeathDirection, Character::ThrowDirection(arm - back), 1e-4f, "thrown towards the arm's side");
}

TEST_F(PlayerTest, NeitherSteersNorAdvancesAJumpOutOfPlay)
{
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.speed = c_Speed, .jumpDuration = 2.0f});
    driver.Key(KeyCode::RightArrow, true);
    Step(5);
    ExpectNear(VelocityOf(player), Vector3::zero(), 1e-5f, "no steering in the menu");

    StartMatch();
    driver.Key(KeyCode::RightArrow, false);
    player.Jump();
    Step(10);
    player.Die(Vector3::up());
    const Vector3 frozen = PositionOf(player);
    Step(10);
    EXPECT_TRUE(player.isJumping());
    ExpectNear(PositionOf(player), frozen, 1e-5f, "a dead character's jump stops where it was");
}

TEST_F(PlayerTest, VictoryStopsFacesTheCameraAndCelebratesOnTheFloor)
{
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.jumpDuration = 2.0f});
    EXPECT_FALSE(player.model()->m_ArrowGo->activeSelf()) << "the arrow waits for the match";
    StartMatch();
    EXPECT_TRUE(player.model()->m_ArrowGo->activeSelf());
    driver.Key(KeyCode::RightArrow, true);
    Step(2);
    driver.Key(KeyCode::RightArrow, false);
    player.Jump();
    Step(20);
    ASSERT_GT(PositionOf(player).y, 0.5f);

    Change(GamePhase::PRE_VICTORY);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.m_Rigidbody->isKinematic());
    EXPECT_FALSE(player.m_Collider->enabled());
    EXPECT_FALSE(player.model()->m_ArrowGo->activeSelf());
    ExpectNear(player.transform().forward(), Vector3::back(), 1e-4f, "faces the camera");
    Step();
    EXPECT_EQ(AnimationOf(player), "Celebration_0");

    driver.StepSeconds(1.1f);
    EXPECT_NEAR(PositionOf(player).y, 0.0f, 0.05f) << "back on the floor";
    EXPECT_FALSE(player.IsDead());
}

TEST_F(PlayerTest, TouchingADeathColliderKillsTheUser)
{
    TestPlayer& player = SpawnPlayer(Vector3::zero());
    StartMatch();
    Step();
    const Vector3 death{0.6f, 0.9f, 0.0f};
    MakeTaggedTrigger("Death", death);
    Step(2);
    EXPECT_TRUE(player.IsDead());
    ExpectNear(player.m_DeathDirection, {c_Diagonal, c_Diagonal, 0.0f}, 1e-3f, "thrown towards the collider");
}
