#pragma once
#include "core/GamePhase.h"
#include "core/IGameManager.h"
#include "util/SingletonMB.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <memory>
#include <string>
#include <vector>

class Character;
class CrashObject;
class CurrencyView;
class EndView;
class KillView;
class MainCamera;
class RankingView;
class FSMManager;
class Level;
class Player;
class SaveManager;
class ShopManager;
class Smash;
class Swipe;
struct ColorSet;

// Owns a match: picks the level from the saved rotation, spawns it with the user's character and the
// bots, keeps the ranking, does the bookkeeping of every death, pays the rewards and moves the phase
// machine to the end of the match. It is also the registry of the titan's live attacks and falling
// objects, and drops rocks on the level when the titan asks.
class GameManager : public SingletonMB<GameManager>, public IGameManager
{
public:
    // The scene's match manager as itself, not as the interface the lower pieces see.
    using SingletonMB<GameManager>::Instance;

    // The user's character is credited a kill: the match's kill count so far (for the sound).
    static inline Event<int> onUserKill;

    // Set by the scene.
    Template m_CharacterModel;
    Template m_PlayerPrefab; // carries a Player
    Template m_IAPrefab;     // carries a bot's Character
    int m_IACount = 0;
    std::shared_ptr<ColorSet> m_ColorSet; // the application's shared palette when left empty
    std::vector<Template> m_RockPrefabs;
    std::vector<Template> m_MeteorPrefabs;
    std::vector<Template> m_Levels; // in rotation order
    Template m_ColossalLevel;       // instead of every fourth level

    static constexpr float c_RankingRefreshRate = 0.25f;
    static constexpr const char* c_EliminatedHeader = "Eliminated!";
    static constexpr const char* c_VictoryHeader = "Victory!";
    static constexpr const char* c_ColossalLevelName = "Colossal";
    // Coins of the camera's bursts.
    static constexpr int c_KillBlastCount = 15;
    static constexpr int c_WinBlastCount = 30;
    static constexpr int c_RoomForCrashObjects = 32;
    static constexpr int c_RoomForBlows = 4;
    static constexpr float c_FallReach = 20.0f;
    static constexpr size_t c_SequencesPerCharacter = 4;

    // What the pieces below the match ask of it (see IGameManager).
    int OnCharacterKilled(Character* _Killer) override;
    bool IsNameTaken(const std::string& _Name) const override;
    Player* GetPlayer() const override { return m_PlayerRef.get(); }
    Transform* GetPlayerTransform() const override;
    Character* GetWinner() const override { return m_Winner.get(); }
    void RegisterSwipe(Swipe* _Swipe) override;
    void RemoveSwipe(Swipe* _Swipe) override;
    bool OnlySwipe() const override { return m_Swipes.empty(); }
    void RegisterSmash(Smash* _Smash) override;
    void RemoveSmash(Smash* _Smash) override;
    bool OnlySmash() const override { return m_Smashes.empty(); }
    void RegisterCrashObject(CrashObject* _CrashObject) override;
    void RemoveCrashObject(CrashObject* _CrashObject) override;
    void CreateRock() override;
    void SelectShopItem(const ShopItemData& _ItemData) override;

    // The first live swipe, or null when there is none.
    Swipe* GetOnlySwipe() const override;
    Transform* GetRandomTarget() const;

    // Read-outs for the views and tests.
    const std::vector<Ref<Character>>& characters() const { return m_Characters; }
    int aliveCount() const;
    int killCount() const { return m_KillCount; }
    bool isPlaying() const { return m_IsPlaying; }
    int sceneIndex() const { return m_SceneIndex; }
    Level* level() const { return m_Level.get(); }
    GameObject* levelObject() const { return m_LevelObject.get(); }
    const std::string& endHeaderText() const { return m_EndHeaderText; }
    const std::vector<CrashObject*>& crashObjects() const { return m_CrashObjects; }

    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool SpawnLevel();
    void GenerateCharacters();
    void RefreshRanking();
    void PrepareEndView(const std::string& _Header);
    void UpdateRockTimer();
    void CreateMeteor();
    void SpawnAtRandomPlace(const std::vector<Template>& _Prefabs, const char* _Field);

    void OnKillBlasterEnded();
    void OnWinBlasterEnded();
    void ShowCurrency();

    std::vector<Swipe*> m_Swipes;
    std::vector<Smash*> m_Smashes;
    std::vector<CrashObject*> m_CrashObjects;

    bool m_IsPlaying = false;
    bool m_FinalRankingPending = false; // the end of the match shows the death that ended it
    std::vector<Ref<Character>> m_Characters;
    float m_RankingRefreshTime = 0.0f;
    int m_KillCount = 0;
    Ref<Character> m_Winner;
    int m_SceneIndex = 0;
    Ref<Player> m_PlayerRef;
    Ref<Level> m_Level;
    Ref<GameObject> m_LevelObject;
    Ref<FSMManager> m_FSMManager;
    Ref<SaveManager> m_SaveManager;
    Ref<ShopManager> m_ShopManager;
    // Optional: a small scene may leave any of them out, and the calls to it are skipped.
    Ref<MainCamera> m_MainCamera;
    Ref<RankingView> m_RankingView;
    Ref<KillView> m_KillView;
    Ref<EndView> m_EndView;
    Ref<CurrencyView> m_CurrencyView;
    std::string m_EndHeaderText;
    float m_GameStartTime = 0.0f;
    float m_RockPopTime = 0.0f;
    float m_RockPopRate = 0.0f;
};
