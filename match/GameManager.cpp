/*
 * Runs one match from the choice of level to the end screen. Awake gathers the scene's managers
 * and views, picks a level from the saved rotation, spawns it and fills it with the user's
 * character and the bots. After that the phase machine leads: OnGamePhaseChanged starts and stops
 * the timers that Update runs, and OnCharacterKilled turns deaths into phase changes. A ranking
 * refresh reorders m_Characters, so a place in that list does not identify a character;
 * m_PlayerRef identifies the user.
 */
#include "match/GameManager.h"

#include "characters/Character.h"
#include "characters/Player.h"
#include "core/ColorSet.h"
#include "core/Constants.h"
#include "core/FSMManager.h"
#include "match/Level.h"
#include "map/MapManager.h"
#include "camera/MainCamera.h"
#include "core/SaveManager.h"
#include "shop/ShopItemData.h"
#include "shop/ShopManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "ui/CurrencyView.h"
#include "ui/EndView.h"
#include "ui/KillView.h"
#include "ui/RankingView.h"

#include <algorithm>
#include <climits>

namespace
{
// Erases the first match and keeps the order of the rest, which GetOnlySwipe depends on when it
// takes the front entry. An item that is not in the list changes nothing.
template <class T>
void RemoveFrom(std::vector<T*>& _List, T* _Item)
{
    const auto it = std::find(_List.begin(), _List.end(), _Item);
    if (it != _List.end())
        _List.erase(it);
}

// A destroyed character gets the highest value, so empty references gather at the end of the
// sorted list.
int RankingOf(const Ref<Character>& _Character) { return _Character ? _Character->GetRanking() : INT_MAX; }
} // namespace

void GameManager::Awake()
{
    m_FSMManager = FSMManager::Instance();
    m_SaveManager = SaveManager::Instance();
    m_ShopManager = ShopManager::Instance();
    m_MainCamera = MainCamera::Instance();
    m_RankingView = RankingView::Instance();
    m_KillView = KillView::Instance();
    m_EndView = EndView::Instance();
    m_CurrencyView = CurrencyView::Instance();
    m_CrashObjects.clear();
    // Room for every blow and falling object that can be in play at once, so that filing them allocates
    // nothing during a match.
    m_CrashObjects.reserve(c_RoomForCrashObjects);
    m_Smashes.reserve(c_RoomForBlows);
    m_Swipes.reserve(c_RoomForBlows);
    if (!m_FSMManager || !m_SaveManager)
        Log::Error("GameManager on \"" + gameObject().name() + "\": the scene has no " +
                   (!m_FSMManager ? "FSMManager" : "SaveManager") + "; the match cannot be built");
    if (m_Levels.empty())
        Log::Error("GameManager on \"" + gameObject().name() + "\": m_Levels is empty; no level to spawn");
    if (!m_FSMManager || !m_SaveManager || m_Levels.empty())
        return;

    // Wraps the rotation round the list: with 5 levels, 7 picks entry 2. The remainder keeps the
    // sign of the rotation, so -3 stays -3 here and becomes 2 below.
    m_SceneIndex = m_SaveManager->GetLevelRotation() % static_cast<int>(m_Levels.size());
    // A negative rotation (a damaged save) still picks a level of the list.
    if (m_SceneIndex < 0)
        m_SceneIndex += static_cast<int>(m_Levels.size());
    ShowCurrency();
    FSMManager::onGamePhaseChanged.Add(this, &GameManager::OnGamePhaseChanged);
    m_Characters.clear();
    // GenerateCharacters uses m_Level without testing it, so it may run only after SpawnLevel has
    // returned true.
    if (SpawnLevel())
        GenerateCharacters();
}

void GameManager::OnDestroy() { FSMManager::onGamePhaseChanged.Remove(this, &GameManager::OnGamePhaseChanged); }

bool GameManager::SpawnLevel()
{
    // Every fourth level is the colossal one; the entries of m_Levels at those places are never used.
    const bool colossal = m_SceneIndex != 0 && m_SceneIndex % 4 == 0;
    // Indices 4, 8 and so on take the colossal template. Index 0 also divides by 4, so it is
    // excluded by name to stay an ordinary level.
    const Template& level = colossal ? m_ColossalLevel : m_Levels[static_cast<size_t>(m_SceneIndex)];
    GameObject* copy = Instantiate(level);
    if (!copy)
    {
        Log::Error("GameManager: level " + std::to_string(m_SceneIndex) + (colossal ? " (m_ColossalLevel)" : "") +
                   " has no template; no characters spawned");
        return false;
    }
    if (colossal)
        copy->SetName(c_ColossalLevelName);
    m_LevelObject = copy;
    m_Level = copy->GetComponentInChildren<Level>(true);
    if (!m_Level)
    {
        Log::Error("GameManager: the level \"" + copy->name() + "\" has no Level component; no characters spawned");
        return false;
    }
    // The entity map's cells over the whole level now, and past its edge as far as a character pushed off
    // it still moves while it falls, so that play files characters without allocating.
    if (BrindlePackages::Tech::MapManager* map = BrindlePackages::Tech::MapManager::Instance())
        map->PrepareCells(m_Level->m_LevelCenter, m_Level->m_LevelRadius + c_FallReach);
    return true;
}

void GameManager::GenerateCharacters()
{
    if (!m_ColorSet)
        m_ColorSet = ColorSet::Shared();
    // A reference, not a copy: the bots' colours read below follow the order the shuffle leaves in
    // m_Set, and a white added to an empty set stays there.
    std::vector<Color>& palette = m_ColorSet->m_Set;
    if (palette.empty())
    {
        Log::Error("GameManager: m_ColorSet.m_Set is empty; every character is dressed in white");
        palette.push_back(Color::white());
    }
    m_Level->Init();
    // One point for the user and one for each bot: with 7 bots, 8 points, of which 0 is the user's
    // and 1 to 7 the bots'.
    m_Level->FitSpawnPoints(m_IACount + 1);

    Player* player = Instantiate<Player>(m_PlayerPrefab, m_Level->GetSpawnPoint(0), Quaternion::identity());
    if (player)
    {
        m_PlayerRef = player;
        player->AttachModel(m_CharacterModel, Color::white(), palette[0]);
        if (m_ShopManager)
            m_ShopManager->InitPlayer(*player);
        m_Characters.push_back(player);
    }
    else
        Log::Error("GameManager: m_PlayerPrefab \"" + m_PlayerPrefab.name() + "\" spawns no Player");

    // The user keeps the first colour; the bots share the others, in a new order every match.
    m_ColorSet->ShuffleKeepingFirst();
    for (int i = 1; i <= m_IACount; ++i)
    {
        Character* bot = Instantiate<Character>(m_IAPrefab, m_Level->GetSpawnPoint(i), Quaternion::identity());
        if (!bot)
        {
            Log::Error("GameManager: m_IAPrefab \"" + m_IAPrefab.name() + "\" spawns no Character");
            return;
        }
        // The modulo reuses colours when the bots outnumber them: with 4 colours, bots 1 to 3 take
        // entries 1 to 3 and bot 4 wraps to entry 0, the user's own.
        const Color color = palette[static_cast<size_t>(i) % palette.size()];
        bot->AttachModel(m_CharacterModel, color, color);
        if (m_ShopManager)
            m_ShopManager->InitIA(*bot);
        m_Characters.push_back(bot);
    }
    // A death, a celebration and the looks each character plays may all run at once.
    world().Sequences().Reserve(static_cast<size_t>(world().Sequences().Count()) +
                                c_SequencesPerCharacter * m_Characters.size());
}

void GameManager::OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        if (_OldPhase == GamePhase::SHOP)
            for (const Ref<Character>& character : m_Characters)
                if (character)
                    character->gameObject().SetActive(true);
        break;
    case GamePhase::SHOP:
        // Only the user's character stands in the shop.
        for (const Ref<Character>& character : m_Characters)
            if (character)
                character->gameObject().SetActive(character == m_PlayerRef);
        break;
    case GamePhase::GAME:
        // The clocks restart here, so time spent in the menus counts neither towards the first
        // refresh or rock nor towards the match progress in UpdateRockTimer.
        m_IsPlaying = true;
        m_GameStartTime = Time::time();
        m_RockPopTime = Time::time();
        m_RockPopRate = Random::Range(Constants::c_MinRockPopRate, Constants::c_MaxRockPopRate);
        m_RankingRefreshTime = Time::time();
        RefreshRanking();
        break;
    case GamePhase::PENDING_FAILURE:
        // m_IsPlaying stays true in this phase: the user is out, but ranking and rock timer run on
        // while the bots fight, until OnCharacterKilled counts one survivor. The handler is
        // subscribed only after Awake has found a save manager, which this untested use relies on.
        m_SaveManager->ResetWinStreak();
        PrepareEndView(c_EliminatedHeader);
        // The user's own ranking is set only once this death's bookkeeping returns: sort again next frame.
        m_FinalRankingPending = true;
        break;
    case GamePhase::PRE_FAILURE:
        m_IsPlaying = false;
        m_FinalRankingPending = true;
        break;
    case GamePhase::PRE_VICTORY:
        m_IsPlaying = false;
        // Paid at once, with the next level and the streak in the same save; the counter shows it when
        // the coins land.
        m_SaveManager->RecordVictory(Constants::c_WinReward);
        if (m_MainCamera)
            m_MainCamera->PlayEndBlaster([this] { OnWinBlasterEnded(); });
        else
            OnWinBlasterEnded();
        PrepareEndView(c_VictoryHeader);
        break;
    default:
        break;
    }
}

void GameManager::PrepareEndView(const std::string& _Header)
{
    m_EndHeaderText = _Header;
    if (m_EndView)
        m_EndView->SetHeaderText(_Header);
    RefreshRanking();
}

void GameManager::Update()
{
    // Must come before the playing test: PRE_FAILURE sets this flag and clears m_IsPlaying
    // together, so the final sort would otherwise be skipped.
    if (m_FinalRankingPending)
    {
        m_FinalRankingPending = false;
        RefreshRanking();
    }
    if (!m_IsPlaying)
        return;
    if (Time::time() - m_RankingRefreshTime > c_RankingRefreshRate)
    {
        m_RankingRefreshTime = Time::time();
        RefreshRanking();
    }
    UpdateRockTimer();
}

void GameManager::UpdateRockTimer()
{
    // The pace quickens over the match. The timer only keeps time: rocks come when the titan asks.
    if (Time::time() - m_RockPopTime <= m_RockPopRate)
        return;
    // Halfway through c_GameDuration progress is 0.5, and the next random interval is multiplied
    // by 0.2 + 0.8 * 0.5 = 0.6. The clamp holds the factor at 0.2 in a match that outlasts the
    // duration, instead of letting it fall towards zero and below.
    const float progress = Mathf::Clamp01((Time::time() - m_GameStartTime) / Constants::c_GameDuration);
    m_RockPopTime = Time::time();
    m_RockPopRate = Random::Range(Constants::c_MinRockPopRate, Constants::c_MaxRockPopRate) *
                    (0.2f + 0.8f * (1.0f - progress));
}

void GameManager::RefreshRanking()
{
    // The living first (ranking 0), then the dead from the latest death back; equal rankings keep their
    // order. An insertion sort: stable, and nothing allocated for a handful of characters.
    for (size_t i = 1; i < m_Characters.size(); ++i)
    {
        // Read once, because the swaps put other characters into slot i. Rankings 0, 3, 0, 2
        // become 0, 0, 2, 3; the strict comparison below keeps equal ones in their order.
        const int ranking = RankingOf(m_Characters[i]);
        size_t j = i;
        while (j > 0 && RankingOf(m_Characters[j - 1]) > ranking)
        {
            std::swap(m_Characters[j - 1], m_Characters[j]);
            --j;
        }
    }
    if (!m_RankingView)
        return;
    for (size_t i = 0; i < m_Characters.size(); ++i)
        if (const Character* character = m_Characters[i].get())
            m_RankingView->SetCharacterSlot(static_cast<int>(i), character->GetCharacterName(),
                                            character->GetCharacterColor(), character == m_PlayerRef.get(),
                                            character->IsDead());
}

int GameManager::aliveCount() const
{
    int alive = 0;
    for (const Ref<Character>& character : m_Characters)
        alive += character && !character->IsDead();
    return alive;
}

// Expects the victim to report IsDead already: one that still looks alive would be counted as a
// survivor and could be taken for the winner. Returns how many are left.
int GameManager::OnCharacterKilled(Character* _Killer)
{
    // Starts from the full list and takes off the dead and the destroyed: 8 characters with 2 dead
    // and 1 destroyed leave 5. m_Winner ends up as the last living entry in list order, which
    // names the victor only when the count is 1.
    int alive = static_cast<int>(m_Characters.size());
    bool playerDead = false;
    for (const Ref<Character>& character : m_Characters)
    {
        if (!character || character->IsDead())
        {
            --alive;
            if (character && character == m_PlayerRef)
                playerDead = true;
        }
        else
            m_Winner = character;
    }

    // The user's kill is counted before the phase changes below, so whatever reacts to PRE_VICTORY
    // finds m_KillCount up to date.
    if (_Killer && _Killer == m_PlayerRef.get())
    {
        ++m_KillCount;
        onUserKill.Raise(m_KillCount);
        if (m_KillView)
            m_KillView->SetKillCount(m_KillCount);
        // Paid when the coins land; a scene without the camera pays at once.
        if (m_MainCamera)
            m_MainCamera->PlayKillBlaster([this] { OnKillBlasterEnded(); });
        else
            OnKillBlasterEnded();
    }

    const GamePhase phase = m_FSMManager ? m_FSMManager->CurrentPhase() : GamePhase::MAIN_MENU;
    if (phase == GamePhase::PENDING_FAILURE && alive == 1)
        m_FSMManager->ChangePhase(GamePhase::PRE_FAILURE);
    else if (phase == GamePhase::GAME)
    {
        // The user's death is tested first, so a death that leaves a single bot standing leads to
        // PENDING_FAILURE and not to PRE_VICTORY.
        if (playerDead)
            m_FSMManager->ChangePhase(GamePhase::PENDING_FAILURE);
        else if (alive == 1)
            m_FSMManager->ChangePhase(GamePhase::PRE_VICTORY);
    }
    return alive;
}

void GameManager::OnKillBlasterEnded()
{
    if (m_SaveManager)
        m_SaveManager->AddCurrency(Constants::c_KillReward);
    ShowCurrency();
}

// RecordVictory has already received the reward in PRE_VICTORY, so only the counter is brought up
// to date here; adding currency as the kill callback does would pay twice.
void GameManager::OnWinBlasterEnded() { ShowCurrency(); }

void GameManager::ShowCurrency()
{
    if (m_CurrencyView && m_SaveManager)
        m_CurrencyView->SetCurrency(m_SaveManager->GetCurrency());
}

// A name counts as taken once two characters carry it; a single bearer gives false. The count
// stops at the second.
bool GameManager::IsNameTaken(const std::string& _Name) const
{
    int count = 0;
    for (const Ref<Character>& character : m_Characters)
        if (character && character->GetCharacterName() == _Name && ++count >= 2)
            return true;
    return false;
}

// The three lists hold bare pointers and own nothing, so an object has to be removed before it is
// destroyed. A removal takes out one entry, so registering twice needs two removals.
void GameManager::RegisterSwipe(Swipe* _Swipe) { m_Swipes.push_back(_Swipe); }

void GameManager::RemoveSwipe(Swipe* _Swipe) { RemoveFrom(m_Swipes, _Swipe); }

Swipe* GameManager::GetOnlySwipe() const { return m_Swipes.empty() ? nullptr : m_Swipes.front(); }

void GameManager::RegisterSmash(Smash* _Smash) { m_Smashes.push_back(_Smash); }

void GameManager::RemoveSmash(Smash* _Smash) { RemoveFrom(m_Smashes, _Smash); }

void GameManager::RegisterCrashObject(CrashObject* _CrashObject) { m_CrashObjects.push_back(_CrashObject); }

void GameManager::RemoveCrashObject(CrashObject* _CrashObject) { RemoveFrom(m_CrashObjects, _CrashObject); }

void GameManager::CreateRock() { SpawnAtRandomPlace(m_RockPrefabs, "m_RockPrefabs"); }

void GameManager::CreateMeteor() { SpawnAtRandomPlace(m_MeteorPrefabs, "m_MeteorPrefabs"); }

void GameManager::SpawnAtRandomPlace(const std::vector<Template>& _Prefabs, const char* _Field)
{
    // Both are tested up front, as the pick needs an entry and the drop needs the level for its
    // position. _Field only names the list in the message.
    if (_Prefabs.empty() || !m_Level)
    {
        Log::Error(std::string("GameManager: cannot drop from ") + _Field + ": " +
                   (_Prefabs.empty() ? "the list is empty" : "no level is spawned"));
        return;
    }
    const Template& prefab = _Prefabs[static_cast<size_t>(Random::Range(0, static_cast<int>(_Prefabs.size())))];
    // A rock or meteor that landed waits in its pool for the next drop.
    Spawn(prefab, m_Level->GetPosition(), Quaternion::identity());
}

// The draw covers the whole list, the dead and the user included. Callers must expect null, from
// an empty list or a drawn character that has been destroyed.
Transform* GameManager::GetRandomTarget() const
{
    if (m_Characters.empty())
        return nullptr;
    const Ref<Character>& target = m_Characters[static_cast<size_t>(Random::Range(0, static_cast<int>(m_Characters.size())))];
    return target ? &target->transform() : nullptr;
}

Transform* GameManager::GetPlayerTransform() const { return m_PlayerRef ? &m_PlayerRef->transform() : nullptr; }

void GameManager::SelectShopItem(const ShopItemData& _ItemData)
{
    // Only an unlocked item is saved as the selection, but the user's character wears it either
    // way, so a locked item can be shown without being kept.
    if (_ItemData.IsUnlocked() && m_SaveManager)
        m_SaveManager->SetShopSelection(_ItemData.m_Category, _ItemData.m_Id);
    if (Player* player = m_PlayerRef.get())
        WearShopItem(*player, _ItemData);
}
