#include "tests/characters/MatchFixture.h"

#include "characters/ArmReach.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "core/IGameManager.h"
#include "tests/support/LogLines.h"
#include "titan/Swipe.h"

#include <cmath>

namespace
{
constexpr float c_Diagonal = 0.70710678f;
// 320 units of speed move the character 5 units a second at 64 steps a second.
constexpr float c_Speed = 320.0f;
constexpr float c_RunSpeed = c_Speed * c_Step;

// Stands in for the match manager where only the sweeps matter: it files them as the real one does.
class SweepRegistry : public Behaviour, public IGameManager
{
public:
    std::vector<Swipe*> m_Swipes;

    int OnCharacterKilled(Character* /*_Killer*/) override { return 1; }
    bool IsNameTaken(const std::string& /*_Name*/) const override { return false; }
    Player* GetPlayer() const override { return nullptr; }
    Transform* GetPlayerTransform() const override { return nullptr; }
    Character* GetWinner() const override { return nullptr; }
    void RegisterSwipe(Swipe* _Swipe) override { m_Swipes.push_back(_Swipe); }
    void RemoveSwipe(Swipe* _Swipe) override { std::erase(m_Swipes, _Swipe); }
    // True while the list is empty, not while it holds one entry: a sweep asking after its own
    // registration would hear false.
    bool OnlySwipe() const override { return m_Swipes.empty(); }
    Swipe* GetOnlySwipe() const override { return m_Swipes.empty() ? nullptr : m_Swipes.front(); }
    void RegisterSmash(Smash* /*_Smash*/) override {}
    void RemoveSmash(Smash* /*_Smash*/) override {}
    bool OnlySmash() const override { return true; }
    void RegisterCrashObject(CrashObject* /*_CrashObject*/) override {}
    void RemoveCrashObject(CrashObject* /*_CrashObject*/) override {}
    void CreateRock() override {}
    void SelectShopItem(const ShopItemData& /*_ItemData*/) override {}
};

class PlayerTest : public MatchFixture
{
protected:
    TestJoystick stick;

    // Puts the finger on the base, then drags it to _AreaPoint; the character steers from the next frame.
    void Drag(Vector2 _AreaPoint)
    {
        driver.PointerDown(TestJoystick::Screen(Vector2::zero()));
        // The press gets a frame of its own, so the stick takes it as a touch at the base and the
        // later move as a drag from there.
        Step();
        driver.PointerMove(TestJoystick::Screen(_AreaPoint));
        Step(2);
    }
    // In the release-to-jump mode this also makes the character jump; a test that wants to avoid
    // that spawns it with AUTO_JUMP.
    void Lift()
    {
        driver.PointerUp(TestJoystick::Screen(Vector2::zero()));
        Step(2);
    }

    // A static trigger tagged "Arm" or "Death".
    GameObject& MakeTaggedTrigger(const std::string& _Tag, Vector3 _Position)
    {
        // The string serves as object name and tag alike. The sphere has a radius of 0.5, so a
        // trigger placed 3 units from a point begins 2.5 units from it.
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
        // Relative to _From, 0 degrees gives (0, 0, -d) and 90 gives (d, 0, 0). At 100 degrees and
        // 3 units the offset is about (2.95, 0, 0.52), already a little behind the character.
        return _From + Vector3{std::sin(rad), 0.0f, -std::cos(rad)} * _Distance;
    }
};
} // namespace

// The heading outlives the input: after the drag to the right, neither lifting the finger nor a
// push of half the dead zone may turn or stop the character.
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
    // Up is (0, 1) on the stick and becomes (-1, 0) after a quarter turn counterclockwise, with
    // the stick's y read as world z. D is (1, 0) and becomes (0, 1), which is world forward.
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
    // Half the amplitude gives a stick position of length 0.5, so 5 units a second become 2.5.
    Drag({TestJoystick::c_Amplitude * 0.5f, 0.0f});
    ExpectNear(VelocityOf(player), Vector3::right() * (c_RunSpeed * 0.5f), 1e-3f, "half the stick, half the speed");
    ExpectNear(player.transform().forward(), Vector3::right(), 1e-4f, "facing its way");
    EXPECT_EQ(AnimationOf(player), "Run");

    Lift();
    ExpectNear(VelocityOf(player), Vector3::zero(), 1e-4f, "a centred stick stops it");
    EXPECT_EQ(AnimationOf(player), "Idle");
}

// The wave lies 5 units ahead, near enough to set off the automatic jump of the other mode, so
// staying on the floor here shows that this mode does not react to it.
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
    // Ten of the jump's 64 steps (1 second at 64 a second) leave the character still rising. A
    // second release that restarted the jump would drop it back towards the floor and fail the
    // height check.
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
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores; hence Ahead5_9 for 5.9.
    const char* name;
    Vector3 wave;
    bool jumps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WaveJumpCase. Failures then print the name rather than the struct's bytes.
inline void PrintTo(const WaveJumpCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

// WithParamInterface adds the parameter to a fixture that already descends from testing::Test,
// which TestWithParam could not do without a second copy of that base.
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
    // The nearest wave is recorded whatever its direction, even for the rows that must not jump.
    EXPECT_TRUE(player.hasNearestWavePos());
    // The player stands at the origin, so the wave's distance is the length of its vector: (3, 0,
    // -2) gives the square root of 13, about 3.61.
    EXPECT_NEAR(player.nearestWaveDistance(), GetParam().wave.magnitude(), 1e-4f);
    EXPECT_EQ(player.isJumping(), GetParam().jumps);
}

// 5.9 jumps and 6.0 does not, which pins the limit on distance between them. AheadAside is about
// 56 degrees off the heading and jumps; Abeam is at 90 degrees and does not, so a wave level with
// the character no longer counts as ahead.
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
    const Collider& arm = *MakeTaggedTrigger("Arm", AtAngle(back, 130.0f, 3.0f)).GetComponent<Collider>();
    // Nearer than the arm and almost straight behind: if the tag were not checked, this one would
    // count as an arm from behind.
    MakeTaggedTrigger("Untagged", AtAngle(front, 170.0f, 2.0f)); // anything else in reach is ignored
    StartMatch();
    Step();
    EXPECT_TRUE(jumper.isJumping()) << "an arm 100 degrees off the heading is jumped";
    EXPECT_FALSE(jumper.IsDead());
    EXPECT_TRUE(caught.IsDead()) << "an arm 130 degrees off the heading kills";
    ExpectNear(caught.m_DeathDirection, Character::ThrowDirection(ArmReachPoint(arm, back) - back), 1e-4f,
               "thrown towards where the arm touched");
}

// A titan's forearm object sits at the elbow, tens of metres from the hand on the floor: the arm is
// judged where it comes nearest the user (heading -z), not where its elbow lies.
TEST_F(PlayerTest, AutoJumpJudgesAnArmWhereItComesNearestNotAtItsElbow)
{
    struct Case
    {
        const char* name;
        Vector3 elbow; // from the user
        Vector3 hand;
        bool jumps;
    };
    const Case cases[] = {
        // The elbow 124 degrees off the heading, the nearest point 37 degrees ahead.
        {"reaching in from behind, passing ahead", {30.0f, 0.0f, 20.0f}, {-2.0f, 0.0f, -4.0f}, true},
        // The elbow 56 degrees off the heading, the nearest point 143 degrees round, behind.
        {"reaching in from ahead, passing behind", {-30.0f, 0.0f, -20.0f}, {2.0f, 0.0f, 4.0f}, false},
    };
    std::vector<TestPlayer*> players;
    for (const Case& c : cases)
    {
        // Each user out of the other's arm's reach.
        const Vector3 at{players.empty() ? -15.0f : 15.0f, 0.0f, 0.0f};
        // The first row stands at x = -15 and later ones at x = 15, so the table has room for two
        // rows: a third would share the second's place.
        players.push_back(&SpawnPlayer(at, {.jumpMode = Player::JumpMode::AUTO_JUMP}));
        GameObject& arm = world().CreateGameObject("Forearm");
        arm.SetTag("Arm");
        arm.transform().SetPosition(at + c.elbow);
        // The capsule's core runs from the elbow down the object's -y to the hand.
        const Vector3 along = c.hand - c.elbow;
        // The rotation aims the object's -y along the arm. In the first row along is (-32, 0,
        // -24), 40 units long. Its core passes nearest the user 36 units from the elbow, at offset
        // (1.2, 0, -1.6): 2 units away and 37 degrees off the heading.
        arm.transform().SetRotation(Quaternion::FromToRotation(Vector3::down(), along.normalized()));
        CapsuleCollider& capsule = arm.AddComponent<CapsuleCollider>();
        capsule.SetDirection(1);
        capsule.SetRadius(0.4f);
        // The height takes in both round ends: 40 units of core plus twice the radius of 0.4 is
        // 40.8. With the centre half the core's length down, the core's upper end sits at the
        // elbow.
        capsule.SetHeight(along.magnitude() + 0.8f);
        capsule.SetCenter({0.0f, -along.magnitude() * 0.5f, 0.0f});
        capsule.SetIsTrigger(true);
    }
    StartMatch();
    Step();
    for (size_t i = 0; i < players.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(players[i]->isJumping(), cases[i].jumps);
        EXPECT_EQ(players[i]->IsDead(), !cases[i].jumps);
    }
}

TEST_F(PlayerTest, AutoJumpOverAnArmClearsTheSweepWarning)
{
    // The manager is created before the sweep, so that it is there to be registered with. The Arm
    // trigger below is a separate object that holds no reference to the Swipe.
    world().CreateGameObject("Match").AddComponent<SweepRegistry>();
    Swipe& swipe = world().CreateGameObject("Swipe").AddComponent<Swipe>();
    ASSERT_TRUE(swipe.swipeTarget()) << "the warning shows while the sweep lasts";
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.jumpMode = Player::JumpMode::AUTO_JUMP});
    MakeTaggedTrigger("Arm", AtAngle(Vector3::zero(), 60.0f, 3.0f));
    StartMatch();
    Step();
    ASSERT_TRUE(player.isJumping());
    EXPECT_FALSE(swipe.swipeTarget()) << "the arm is jumped: its warning goes";
}

TEST_F(PlayerTest, SavedModesOverTheTemplatesAndABadOneIsLogged)
{
    struct Case
    {
        const char* name;
        int steering; // saved, or -1 for none
        int jump;
        Character::JoystickMode wantSteering;
        Player::JumpMode wantJump;
        int errors;
    };
    using S = Character::JoystickMode;
    using J = Player::JumpMode;
    const Case cases[] = {
        {"nothing saved: the template's", -1, -1, S::DIRECTION, J::RELEASE_TO_JUMP, 0},
        {"both saved", 1, 1, S::POSITION, J::AUTO_JUMP, 0},
        {"a value naming no mode", 7, -1, S::DIRECTION, J::RELEASE_TO_JUMP, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the third row, which saves no jump mode, would still find the AUTO_JUMP
        // saved by the second.
        Store::DeleteAll();
        if (c.steering >= 0)
            save->SetSteeringMode(c.steering);
        if (c.jump >= 0)
            save->SetJumpMode(c.jump);
        // Opened before the spawn, because the saved modes are read, and a bad one reported, while
        // the player is being created.
        LogCapture log;
        TestPlayer& player = SpawnPlayer(Vector3::zero(), {.joystickMode = S::DIRECTION, .jumpMode = J::RELEASE_TO_JUMP});
        EXPECT_EQ(player.m_JoystickMode, c.wantSteering);
        EXPECT_EQ(player.m_JumpMode, c.wantJump);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), c.errors);
        if (c.errors > 0)
        {
            EXPECT_TRUE(Logged(log, LogLevel::Error, "SteeringMode 7")) << "the setting and its value are named";
        }
        world().DestroyImmediate(&player.gameObject());
    }
    // A change in the menu during the match holds at once.
    Store::DeleteAll();
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.joystickMode = S::DIRECTION, .jumpMode = J::RELEASE_TO_JUMP});
    save->SetJumpMode(1);
    player.ApplySettings();
    EXPECT_EQ(player.m_JumpMode, J::AUTO_JUMP);
    save->SetJumpMode(0);
    player.ApplySettings();
    EXPECT_EQ(player.m_JumpMode, J::RELEASE_TO_JUMP);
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
    // Ten steps of a 2 second jump, 128 steps in all, so the character dies in mid-air. isJumping
    // stays true afterwards: death freezes the jump rather than ending it.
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

    // The phase change acts within this call: the state below is checked before another frame
    // runs. The animation is checked one step later.
    Change(GamePhase::PRE_VICTORY);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.m_Rigidbody->isKinematic());
    EXPECT_FALSE(player.m_Collider->enabled());
    EXPECT_FALSE(player.model()->m_ArrowGo->activeSelf());
    ExpectNear(player.transform().forward(), Vector3::back(), 1e-4f, "faces the camera");
    Step();
    EXPECT_EQ(AnimationOf(player), "Celebration_0");

    // The jump was set up for 2 seconds and about 0.3 of them had run, so 1.1 seconds is less than
    // the jump had left: the landing has to come before the jump's own time is up.
    driver.StepSeconds(1.1f);
    EXPECT_NEAR(PositionOf(player).y, 0.0f, 0.05f) << "back on the floor";
    EXPECT_FALSE(player.IsDead());
}

TEST_F(PlayerTest, TouchingADeathColliderKillsTheUser)
{
    TestPlayer& player = SpawnPlayer(Vector3::zero());
    StartMatch();
    Step();
    // The expected throw is equal parts sideways and up. It is not the straight line from the
    // character's origin to the collider, which would be about (0.55, 0.83, 0).
    const Vector3 death{0.6f, 0.9f, 0.0f};
    MakeTaggedTrigger("Death", death);
    Step(2);
    EXPECT_TRUE(player.IsDead());
    ExpectNear(player.m_DeathDirection, {c_Diagonal, c_Diagonal, 0.0f}, 1e-3f, "thrown towards the collider");
}

namespace
{
// Counts the calls without telling press from release, so one whole touch adds 2.
struct StickListener
{
    int changes = 0;
    void OnInputChanged(bool) { ++changes; }
};

// The joystick with a button over its area, as the settings cog sits over the arena, and the event
// system that routes the pointer to it.
class PlayerInterfaceTest : public PlayerTest
{
protected:
    // The button's centre, in the joystick's area: out of the resting base's reach.
    static constexpr Vector2 c_OnButton{300.0f, 150.0f};

    StickListener listener;
    int clicks = 0;

    void OnClick() { ++clicks; }

    void BuildStickAndButton()
    {
        stick.Build(world());
        stick.joystick->onInputChanged.Add(&listener, &StickListener::OnInputChanged);
        world().CreateGameObject("EventSystem").AddComponent<EventSystem>();
        GameObject& canvas = CreateUIObject(world(), "Interface");
        canvas.AddComponent<Canvas>().SetSortingOrder(1);
        GameObject& button = CreateUIObject(world(), "SettingsButton", &canvas.transform());
        RectTransform& rect = RectTransform::Require(button);
        rect.SetSizeDelta({160.0f, 160.0f});
        // The area is the screen's lower half: its centre lies 480 units below the screen's.
        rect.SetAnchoredPosition(c_OnButton + Vector2{0.0f, -480.0f});
        button.AddComponent<Image>();
        button.AddComponent<Button>().onClick.Add(this, &PlayerInterfaceTest::OnClick);
    }

    Vector2 BaseAt() const { return stick.joystick->m_ContainerTr->anchoredPosition(); }
    Vector2 KnobAt() const { return stick.joystick->m_DotTr->transform().localPosition().xy(); }
};
} // namespace

TEST_F(PlayerInterfaceTest, APressThatBeganOnAButtonIsLeftToTheInterface)
{
    struct Case
    {
        const char* name;
        Vector2 down, moveTo;
        bool isTheSticks; // steers, shows on the stick and jumps on release
        int clicks;
    };
    // A click takes a press and a release on the button: the second row has both, the first only
    // the press, the last only the release.
    const Case cases[] = {
        {"down on the button, dragged off it", c_OnButton, c_OnButton + Vector2{-200.0f, 0.0f}, false, 0},
        {"down on the button, released on it", c_OnButton, c_OnButton, false, 1},
        {"down on open floor", Vector2::zero(), {60.0f, 0.0f}, true, 0},
        {"down on open floor, released over the button", Vector2::zero(), c_OnButton, true, 0},
    };
    BuildStickAndButton();
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.speed = c_Speed});
    StartMatch();
    Step();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Earlier rows may have turned the character, so the heading to keep is read afresh.
        const Vector3 heading = player.direction();
        listener.changes = 0;
        clicks = 0;
        driver.PointerDown(TestJoystick::Screen(c.down));
        Step();
        driver.PointerMove(TestJoystick::Screen(c.moveTo));
        Step(2);
        EXPECT_EQ(stick.joystick->IsTouching(), c.isTheSticks);
        const Vector2 push = c.moveTo - c.down;
        // The stick's x and y become world x and z. For the last row the push (300, 150) gives a
        // heading of about (0.89, 0, 0.45); a press on the button leaves the heading as it was.
        const Vector3 expected = c.isTheSticks ? Vector3{push.x, 0.0f, push.y}.normalized() : heading;
        ExpectNear(player.direction(), expected, 1e-4f, "heading while held");
        if (!c.isTheSticks)
        {
            EXPECT_EQ(BaseAt(), Vector2::zero()) << "the base stays at rest";
            EXPECT_EQ(KnobAt(), Vector2::zero()) << "the knob stays centred";
            EXPECT_EQ(stick.joystick->GetJoystickPosition(), Vector2::zero());
        }

        driver.PointerUp(TestJoystick::Screen(c.moveTo));
        Step();
        EXPECT_EQ(player.isJumping(), c.isTheSticks) << "the release jumps only when the press was the stick's";
        EXPECT_EQ(listener.changes, c.isTheSticks ? 2 : 0) << "touch and release raised";
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(stick.joystick->IsTouching());
        EXPECT_EQ(BaseAt(), Vector2::zero()) << "back at rest";
        // The next row can tell a new jump only if this one is over. Rows that did not jump pass
        // at once; 3 seconds is the longest the wait may take.
        ASSERT_TRUE(driver.RunUntil([&] { return !player.isJumping(); }, 3.0f));
    }
}

TEST_F(PlayerInterfaceTest, KeysStillSteerAndJumpWhileAButtonIsHeld)
{
    BuildStickAndButton();
    TestPlayer& player = SpawnPlayer(Vector3::zero(), {.speed = c_Speed});
    StartMatch();
    // The button keeps this press while it is held, yet the keys still reach the character.
    // Letting go on the button completes the click, whatever the keys did in between.
    driver.PointerDown(TestJoystick::Screen(c_OnButton));
    Step();
    driver.Key(KeyCode::D, true);
    Step(2);
    ExpectNear(VelocityOf(player), Vector3::right() * c_RunSpeed, 1e-4f, "D steers");
    driver.Key(KeyCode::Space, true);
    Step();
    EXPECT_TRUE(player.isJumping()) << "space jumps";
    driver.Key(KeyCode::Space, false);
    driver.Key(KeyCode::D, false);
    driver.PointerUp(TestJoystick::Screen(c_OnButton));
    Step();
    EXPECT_EQ(clicks, 1);
}
