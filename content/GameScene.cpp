#include "characters/VisualJoystick.h"
#include "content/CharacterModelTemplate.h"
#include "content/CharacterTemplates.h"
#include "content/LevelTemplates.h"
#include "content/Scenes.h"
#include "core/FSMManager.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "map/MapManager.h"
#include "titan/ShockwaveManager.h"
#include "util/FPSDisplayer.h"
#include "util/PseudoPool.h"
#include "util/RandomizePseudo.h"

#include <memory>

namespace
{
std::shared_ptr<const CustomPackages::PseudoPool> DefaultNamePool()
{
    // Loaded once per run: every match draws from the same pool.
    static const std::shared_ptr<const CustomPackages::PseudoPool> pool = [] {
        // A missing or broken pool is logged by the loader; the bots then go nameless rather than crash.
        const auto loaded = Resources::Load<CustomPackages::PseudoPool>(CustomPackages::PseudoPool::c_DefaultPoolPath);
        return std::make_shared<const CustomPackages::PseudoPool>(loaded.value_or(CustomPackages::PseudoPool{}));
    }();
    return pool;
}

void BuildCameraAndLight(World& _World)
{
    GameObject& camera = _World.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>().SetFieldOfView(60.0f);
    // High over the near edge, looking along +z at the arena and the titan's side.
    camera.transform().SetPosition({0.0f, 50.0f, -42.0f});
    camera.transform().LookAt(Vector3{0.0f, 0.0f, 0.0f});

    GameObject& sun = _World.CreateGameObject("Sun");
    sun.AddComponent<Light>().SetType(LightType::Directional);
    // Warm light from the upper left.
    sun.transform().SetRotation(Quaternion::Euler(55.0f, 35.0f, 0.0f));
}

// The joystick over the lower two thirds of the screen: wherever the thumb lands, the base follows.
void BuildJoystick(World& _World)
{
    GameObject& canvasObject = CreateUIObject(_World, "Canvas");
    canvasObject.AddComponent<Canvas>();
    _World.CreateGameObject("EventSystem").AddComponent<EventSystem>();

    GameObject& area = CreateUIObject(_World, "JoystickArea", &canvasObject.transform());
    RectTransform& areaRect = RectTransform::Require(area);
    areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.66f});
    areaRect.Stretch();
    GameObject& base = CreateUIObject(_World, "Base", &area.transform());
    RectTransform& baseRect = RectTransform::Require(base);
    baseRect.SetSizeDelta({280.0f, 280.0f});
    baseRect.SetAnchoredPosition({0.0f, -300.0f});
    Image& baseImage = base.AddComponent<Image>();
    baseImage.SetSprite(UISprites::Circle(280.0f));
    baseImage.SetColor(Color(1.0f, 1.0f, 1.0f, 0.35f));
    GameObject& knob = CreateUIObject(_World, "Knob", &base.transform());
    RectTransform::Require(knob).SetSizeDelta({130.0f, 130.0f});
    Image& knobImage = knob.AddComponent<Image>();
    knobImage.SetSprite(UISprites::Circle(130.0f));
    knobImage.SetColor(Color(1.0f, 1.0f, 1.0f, 0.9f));
    CustomPackages::VisualJoystick& joystick = area.AddComponent<CustomPackages::VisualJoystick>();
    joystick.m_ContainerTr = &baseRect;
    joystick.m_DotTr = RectTransform::Of(knob);
    joystick.m_Amplitude = 110.0f;
}

void BuildMatch(World& _World)
{
    // The wave manager and the entity map come before the match manager: its characters look them up.
    _World.CreateGameObject("MapManager").AddComponent<BrindlePackages::Tech::MapManager>();
    _World.CreateGameObject("ShockwaveManager").AddComponent<ShockwaveManager>().m_WaveParticle =
        ShockwaveDustTemplate();

    const CharacterTuning& characters = LoadedCharacterTuning();
    // The scene builds before any Awake runs, so the match manager is wired before it builds the match.
    GameManager& match = _World.CreateGameObject("GameManager").AddComponent<GameManager>();
    match.m_CharacterModel = CharacterModelTemplate();
    match.m_PlayerPrefab = PlayerTemplate(characters);
    match.m_IAPrefab = IATemplate(characters);
    match.m_IACount = characters.m_BotCount;
    match.m_Levels = LevelTemplates();
    match.m_ColossalLevel = ColossalLevelTemplate();
}
} // namespace

// The game scene: the managers, the arena and the interface of one match.
void BuildGameScene(World& _World)
{
    _World.CreateGameObject("SaveManager").AddComponent<SaveManager>();
    _World.CreateGameObject("RandomizePseudo").AddComponent<CustomPackages::RandomizePseudo>().m_DefaultPool =
        DefaultNamePool();
    BuildCameraAndLight(_World);
    BuildJoystick(_World);
    BuildMatch(_World);
    _World.CreateGameObject("FPS").AddComponent<CustomPackages::FPSDisplayer>();
    // Last: its first announcement (MAIN_MENU) comes once everything above is built and subscribed.
    _World.CreateGameObject("FSMManager").AddComponent<FSMManager>();
}

void SkipToMatch()
{
    // As if play had been pressed and the camera had glided in.
    if (FSMManager* machine = FSMManager::Instance())
    {
        machine->ChangePhase(GamePhase::TRANSITION);
        machine->ChangePhase(GamePhase::GAME);
    }
}
