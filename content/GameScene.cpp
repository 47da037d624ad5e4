#include "camera/MainCamera.h"
#include "content/CameraRig.h"
#include "content/CharacterModelTemplate.h"
#include "content/CharacterTemplates.h"
#include "content/GameInterface.h"
#include "content/HazardTemplates.h"
#include "content/LevelTemplates.h"
#include "content/Scenes.h"
#include "content/ShopArt.h"
#include "content/FeelDirector.h"
#include "content/SettingsKeeper.h"
#include "content/SoundDirector.h"
#include "content/WaveManager.h"
#include "content/TitanTemplate.h"
#include "core/AdsManager.h"
#include "core/FSMManager.h"
#include "match/GameManager.h"
#include "core/SaveManager.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "map/MapManager.h"
#include "shop/ShopManager.h"
#include "titan/ShockwaveManager.h"
#include "util/FPSDisplayer.h"
#include "util/PseudoPool.h"
#include "util/RandomizePseudo.h"

#include <algorithm>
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

// A level with its titan standing past the far edge: the normal titan on the normal levels, the
// colossal one on the colossal level.
Template WithTitan(const Template& _Level, TitanType _Type)
{
    const Template titan = TitanTemplate(_Type);
    return Template(_Level.name(), [_Level, titan, _Type](World& _World) -> GameObject& {
        GameObject& level = _Level.Build(_World);
        GameObject& giant = titan.Build(_World);
        giant.transform().SetParent(&level.transform());
        const TitanPlacement place = TitanPlacementFor(_Type);
        giant.transform().SetPosition(place.position);
        giant.transform().SetRotation(place.rotation);
        return level;
    });
}

void BuildMatch(World& _World, const GameSceneSettings& _Settings)
{
    // The wave manager and the entity map come before the match manager: its characters look them up.
    _World.CreateGameObject("MapManager").AddComponent<BrindlePackages::Tech::MapManager>();
    BuildShockwaveManager(_World);

    // Before the match manager too: it dresses every character it spawns through the shop.
    _World.CreateGameObject("ShopManager").AddComponent<ShopManager>().m_Art = SharedShopArt();

    const CharacterTuning& characters = LoadedCharacterTuning();
    // The scene builds before any Awake runs, so the match manager is wired before it builds the match.
    GameManager& match = _World.CreateGameObject("GameManager").AddComponent<GameManager>();
    match.m_CharacterModel = CharacterModelTemplate();
    match.m_PlayerPrefab = PlayerTemplate(characters);
    match.m_IAPrefab = IATemplate(characters);
    match.m_IACount = _Settings.botCount >= 0 ? _Settings.botCount : characters.m_BotCount;
    LevelsTuning levels = LoadedLevelsTuning();
    // The levels spread up to 64 places of their own; the match adds any more it needs on the floor.
    levels.m_SpawnCount = std::clamp(match.m_IACount + 1, levels.m_SpawnCount, std::max(levels.m_SpawnCount, 64));
    for (const Template& level : LevelTemplates(levels))
        match.m_Levels.push_back(WithTitan(level, TitanType::NORMAL));
    match.m_ColossalLevel = WithTitan(ColossalLevelTemplate(levels), TitanType::COLOSSAL);
    match.m_RockPrefabs = RockTemplates();
    match.m_MeteorPrefabs = MeteorTemplates();
    _World.CreateGameObject("HazardCopies").AddComponent<PreparedCopies>().m_Copies = HazardCopies();
}
} // namespace

// The game scene: the managers, the arena and the interface of one match.
void BuildGameScene(World& _World) { BuildGameScene(_World, GameSceneSettings{}); }

void BuildGameScene(World& _World, const GameSceneSettings& _Settings)
{
    _World.CreateGameObject("SaveManager").AddComponent<SaveManager>();
    _World.CreateGameObject("AdsManager").AddComponent<Corvatool::AdsManager>();
    _World.CreateGameObject("RandomizePseudo").AddComponent<CustomPackages::RandomizePseudo>().m_DefaultPool =
        DefaultNamePool();
    BuildCameraRig(_World);
    BuildMatch(_World, _Settings);
    // Before the phase machine: the interface hears its first announcement.
    BuildGameInterface(_World);
    _World.CreateGameObject("FPS").AddComponent<CustomPackages::FPSDisplayer>();
    _World.CreateGameObject("SettingsKeeper").AddComponent<SettingsKeeper>();
    // Only in runs that asked for sound (the window): headless matches build exactly what they always did.
    if (Audio::IsRequested())
        _World.CreateGameObject("SoundDirector").AddComponent<SoundDirector>();
    // The feel of a hit, also only in the window's runs: headless matches stay exactly as they were.
    if (_World.GetSystem<MatchFeelSystem>())
        _World.CreateGameObject("FeelDirector").AddComponent<FeelDirector>();
    // Last: its first announcement (MAIN_MENU) comes once everything above is built and subscribed.
    _World.CreateGameObject("FSMManager").AddComponent<FSMManager>();
}

void SkipToMatch()
{
    // As if play had been pressed and the camera had glided in: the glide would hand the match over a
    // second time.
    if (FSMManager* machine = FSMManager::Instance())
    {
        machine->ChangePhase(GamePhase::TRANSITION);
        if (MainCamera* camera = MainCamera::Instance())
            camera->StopAllSequences();
        machine->ChangePhase(GamePhase::GAME);
    }
}

void OpenShop()
{
    if (FSMManager* machine = FSMManager::Instance())
        machine->ChangePhase(GamePhase::SHOP);
}
