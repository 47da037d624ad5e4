#pragma once
// The small arena the character and match tests play on: an 80 x 80 floor baked into the navigation
// mesh (its edge 0.5 inside the floor's), the phase machine, the saved progress in a temporary folder,
// the entity map, the wave manager and a name pool. Characters, a stand-in model, wave tiles and the
// joystick are built on request.
#include "characters/Character.h"
#include "characters/CharacterInfo.h"
#include "characters/CharacterModel.h"
#include "characters/Player.h"
#include "characters/VisualJoystick.h"
#include "content/GameSystems.h"
#include "content/WaveManager.h"
#include "core/FSMManager.h"
#include "core/SaveManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "map/MapManager.h"
#include "tests/support/TempDir.h"
#include "titan/Shockwave.h"
#include "titan/ShockwaveData.h"
#include "titan/ShockwaveManager.h"
#include "util/PseudoPool.h"
#include "util/RandomizePseudo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Frames and physics steps of 1/64 s: one step a frame, and every game time exact in float, so that
// "2 s after the bump" is exactly 2 s.
inline constexpr float c_Step = 1.0f / 64.0f;
inline constexpr float c_FloorHalf = 40.0f;
inline constexpr float c_MeshEdge = c_FloorHalf - 0.5f; // less the agent radius

// Counts the deaths of a character and keeps the direction of the latest.
template <class Base>
class RecordsDeaths : public Base
{
public:
    int m_Deaths = 0;
    Vector3 m_DeathDirection;

    void Die(Vector3 _Direction) override
    {
        if (this->m_IsPlaying)
        {
            ++m_Deaths;
            m_DeathDirection = _Direction;
        }
        Base::Die(_Direction);
    }
};

// A bot without behaviour: it stands where it is put. With m_HoldStill its velocity is cleared before
// each step, so that after a step it holds the push of that step alone.
class TestBot : public RecordsDeaths<Character>
{
public:
    bool m_HoldStill = false;

protected:
    void FixedUpdate() override
    {
        if (m_HoldStill && m_Rigidbody)
            m_Rigidbody->SetVelocity(Vector3::zero());
        Character::FixedUpdate();
    }
};

// The user's character, recording its death.
class TestPlayer : public RecordsDeaths<Player>
{
};

struct CharacterSetup
{
    float speed = 0.0f;
    float jumpHeight = 2.0f;
    float jumpDuration = 1.0f;
    Character::JoystickMode joystickMode = Character::JoystickMode::DIRECTION;
    Player::JumpMode jumpMode = Player::JumpMode::RELEASE_TO_JUMP;
    bool kinematic = false;
};

inline AnimatorControllerPtr TestAnimatorController()
{
    auto controller = std::make_shared<AnimatorController>("TestCharacter");
    for (const char* state : {"Idle", "Run", "Jump", "Celebration_0"})
    {
        controller->AddState(state, AnimationClip{1.0f, true, [](float, AnimationPose&) {}});
        controller->AddTrigger(state, state);
    }
    return controller;
}

// The stand-in model: a body and a ragdoll with a renderer each, an arrow and an animator whose states
// are named after the triggers, so a test reads the last animation fired as the animator's state.
inline Template TestModelTemplate()
{
    return Template("CharacterModel", [](World& _World) -> GameObject& {
        GameObject& root = _World.CreateGameObject("CharacterModel");
        GameObject& body = _World.CreateGameObject("Body", &root.transform());
        MeshRenderer& bodyRenderer = body.AddComponent<MeshRenderer>();
        bodyRenderer.SetSharedMaterial(Material::Create());
        GameObject& ragdoll = _World.CreateGameObject("Ragdoll", &root.transform());
        MeshRenderer& ragdollRenderer = ragdoll.AddComponent<MeshRenderer>();
        ragdollRenderer.SetSharedMaterial(Material::Create());
        GameObject& arrow = _World.CreateGameObject("Arrow", &root.transform());
        Animator& animator = root.AddComponent<Animator>();
        animator.SetController(TestAnimatorController());
        CharacterModel& model = root.AddComponent<CharacterModel>();
        model.m_Model = &body;
        model.m_Ragdoll = &ragdoll;
        model.m_ModelRenderer = &bodyRenderer;
        model.m_RagdollRenderer = &ragdollRenderer;
        model.m_ArrowGo = &arrow;
        model.m_Animator = &animator;
        model.m_CelebrationCount = 1;
        return root;
    });
}

template <class T>
GameObject& BuildTestCharacter(World& _World, const std::string& _Name, bool _IsPlayer, const CharacterSetup& _Setup)
{
    GameObject& go = _World.CreateGameObject(_Name);
    go.SetLayer(LayerMask::NameToLayer("Character"));
    Rigidbody& body = go.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    body.SetIsKinematic(_Setup.kinematic);
    CapsuleCollider& collider = go.AddComponent<CapsuleCollider>();
    collider.SetRadius(0.4f);
    collider.SetHeight(1.8f);
    collider.SetCenter({0.0f, 0.9f, 0.0f});
    GameObject& label = _World.CreateGameObject("Name", &go.transform());
    label.transform().SetLocalPosition({0.0f, 2.2f, 0.0f});
    Text& text = label.AddComponent<Text>();
    CharacterInfo& info = go.AddComponent<CharacterInfo>();
    info.m_IsPlayer = _IsPlayer;
    info.m_NameText = &text;
    T& character = go.AddComponent<T>();
    character.m_Rigidbody = &body;
    character.m_Collider = &collider;
    character.m_JoystickMode = _Setup.joystickMode;
    character.m_Speed = _Setup.speed;
    character.m_JumpHeight = _Setup.jumpHeight;
    character.m_JumpDuration = _Setup.jumpDuration;
    character.m_JumpCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    if constexpr (std::is_base_of_v<Player, T>)
        character.m_JumpMode = _Setup.jumpMode;
    return go;
}

inline Template BotTemplate(const CharacterSetup& _Setup = {})
{
    return Template("Bot", [_Setup](World& _World) -> GameObject& {
        return BuildTestCharacter<TestBot>(_World, "Bot", false, _Setup);
    });
}

inline Template PlayerTemplate(const CharacterSetup& _Setup = {})
{
    return Template("Player", [_Setup](World& _World) -> GameObject& {
        return BuildTestCharacter<TestPlayer>(_World, "Player", true, _Setup);
    });
}

// A wave that grows by 4 a second, 2 wide, catching anything within 1 of its centre while young.
inline ShockwaveDataPtr TestWaveData()
{
    auto data = std::make_shared<ShockwaveData>();
    data->m_Speed = 4.0f;
    data->m_HeightRange = {0.5f, 1.0f};
    data->m_EndRange = {6.0f, 10.0f};
    data->m_MaxHeightDuration = 0.5f;
    data->m_Radius = 2.0f;
    data->m_AOERadius = 1.0f;
    data->m_StartCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    data->m_EndCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    return data;
}

class MatchFixture : public ::testing::Test
{
protected:
    TempDir dir;
    HeadlessDriver driver{1, c_Step};
    FSMManager* machine = nullptr;
    SaveManager* save = nullptr;
    BrindlePackages::Tech::MapManager* map = nullptr;
    ShockwaveManager* waves = nullptr;
    CustomPackages::RandomizePseudo* names = nullptr;
    std::shared_ptr<CustomPackages::PseudoPool> pool = std::make_shared<CustomPackages::PseudoPool>();

    void SetUp() override
    {
        Time::SetFixedDeltaTime(c_Step);
        ASSERT_TRUE(Store::Open(dir.path()));
        InstallGameSystems(world());
        NavMeshBuildInput floor;
        const std::vector<Vector3> corners = {{-c_FloorHalf, 0.0f, -c_FloorHalf},
                                              {-c_FloorHalf, 0.0f, c_FloorHalf},
                                              {c_FloorHalf, 0.0f, c_FloorHalf},
                                              {c_FloorHalf, 0.0f, -c_FloorHalf}};
        const std::vector<int> triangles = {0, 1, 2, 0, 2, 3};
        floor.AddTriangles(corners, triangles);
        ASSERT_TRUE(world().GetSystem<NavMeshSystem>()->Bake(floor));

        machine = &world().CreateGameObject("FSMManager").AddComponent<FSMManager>();
        save = &world().CreateGameObject("SaveManager").AddComponent<SaveManager>();
        map = &world().CreateGameObject("MapManager").AddComponent<BrindlePackages::Tech::MapManager>();
        waves = &BuildShockwaveManager(world());
        pool->_strings = {"Ana", "Bo", "Cyd", "Dee", "Eli", "Fay", "Gus", "Hal"};
        world().BeginBuild();
        names = &world().CreateGameObject("RandomizePseudo").AddComponent<CustomPackages::RandomizePseudo>();
        names->m_DefaultPool = pool;
        world().EndBuild();
    }

    void TearDown() override
    {
        world().DestroyAll();
        Store::Close();
        EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), 0) << "a subscriber outlived its scene";
    }

    World& world() { return driver.world(); }
    void Change(GamePhase _Phase) { machine->ChangePhase(_Phase); }
    // The menu's play button, then the camera's glide.
    void StartMatch()
    {
        Change(GamePhase::TRANSITION);
        Change(GamePhase::GAME);
    }
    void Step(int _Frames = 1) { driver.Step(_Frames); }

    template <class T = TestBot>
    T& Spawn(const Template& _Template, Vector3 _Position, bool _WithModel = true)
    {
        GameObject* go = Instantiate(_Template, _Position, Quaternion::identity());
        T* character = go->GetComponent<T>();
        if (_WithModel)
            character->AttachModel(TestModelTemplate(), Color::white(), Color::red());
        return *character;
    }
    TestBot& SpawnBot(Vector3 _Position, const CharacterSetup& _Setup = {})
    {
        return Spawn<TestBot>(BotTemplate(_Setup), _Position);
    }
    TestPlayer& SpawnPlayer(Vector3 _Position, const CharacterSetup& _Setup = {})
    {
        return Spawn<TestPlayer>(PlayerTemplate(_Setup), _Position);
    }

    static Vector3 PositionOf(const Character& _Character) { return _Character.m_Rigidbody->position(); }
    static Vector3 VelocityOf(const Character& _Character) { return _Character.m_Rigidbody->velocity(); }
    static void Teleport(Character& _Character, Vector3 _Position) { _Character.m_Rigidbody->SetPosition(_Position); }
    static std::string AnimationOf(const Character& _Character)
    {
        return _Character.model() ? _Character.model()->m_Animator->currentStateName() : std::string();
    }

    // One wave tile over the whole floor, playing with the phases.
    Shockwave& MakeWaveTile()
    {
        GameObject& go = world().CreateGameObject("WaveTile");
        const MeshPtr mesh = Primitives::Plane({2.0f * c_FloorHalf, 2.0f * c_FloorHalf}, 20, 20);
        world().BeginBuild();
        go.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        go.AddComponent<MeshRenderer>();
        Shockwave& tile = go.AddComponent<Shockwave>();
        tile.m_Size = {2.0f * c_FloorHalf, 2.0f * c_FloorHalf};
        tile.m_NormalData = TestWaveData();
        tile.m_ChargedData = TestWaveData();
        world().EndBuild();
        return tile;
    }
};

// A joystick over the lower half of a 540 x 960 screen, as the in-game view lays it out: one pixel is
// two interface units, and the base rests at the area's centre, pixel (270, 240).
struct TestJoystick
{
    static constexpr float c_Amplitude = 100.0f;
    static constexpr float c_DeadZone = 10.0f;

    CustomPackages::VisualJoystick* joystick = nullptr;

    void Build(World& _World, float _YAngle = 0.0f)
    {
        _World.BeginBuild();
        GameObject& canvas = CreateUIObject(_World, "Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& area = CreateUIObject(_World, "Joystick", &canvas.transform());
        RectTransform& areaRect = RectTransform::Require(area);
        areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.5f});
        areaRect.SetOffsetMin(Vector2::zero());
        areaRect.SetOffsetMax(Vector2::zero());
        GameObject& baseObject = CreateUIObject(_World, "Base", &area.transform());
        RectTransform& base = RectTransform::Require(baseObject);
        base.SetSizeDelta({200.0f, 200.0f});
        GameObject& knobObject = CreateUIObject(_World, "Knob", &baseObject.transform());
        RectTransform& knob = RectTransform::Require(knobObject);
        knob.SetSizeDelta({80.0f, 80.0f});
        joystick = &area.AddComponent<CustomPackages::VisualJoystick>();
        joystick->m_YAngle = _YAngle;
        joystick->m_Amplitude = c_Amplitude;
        joystick->m_DeadZone = c_DeadZone;
        joystick->m_ContainerTr = &base;
        joystick->m_DotTr = &knob;
        _World.EndBuild();
    }

    // The screen pixel of a point of the joystick's area.
    static Vector2 Screen(Vector2 _AreaPoint) { return Vector2{270.0f, 240.0f} + _AreaPoint * 0.5f; }
};

inline void ExpectNear(Vector3 _Actual, Vector3 _Expected, float _Tolerance, const std::string& _What = "")
{
    EXPECT_NEAR(_Actual.x, _Expected.x, _Tolerance) << _What << ": " << _Actual << " against " << _Expected;
    EXPECT_NEAR(_Actual.y, _Expected.y, _Tolerance) << _What << ": " << _Actual << " against " << _Expected;
    EXPECT_NEAR(_Actual.z, _Expected.z, _Tolerance) << _What << ": " << _Actual << " against " << _Expected;
}
