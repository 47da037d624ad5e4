/*
 * Keeps the player's progress, purchases and settings as keyed values in the Store. Getters fall
 * back to a default while a key is absent, and the currency, streak and rotation counters change
 * through AddInt, which reads, adds and writes back. The store is flushed on each phase change, so
 * the manager stays subscribed from Awake until its destruction.
 */
#include "core/SaveManager.h"

#include "core/FSMManager.h"
#include "engine/store/Store.h"

#include <climits>
#include <cstdint>

namespace
{
int AddSaturated(int _Value, int64_t _Offset)
{
    // Adding in 64 bits lets the sum pass the int range before it is cut: 2147483600 plus 800
    // gives INT_MAX instead of wrapping to a negative balance.
    const int64_t sum = static_cast<int64_t>(_Value) + _Offset;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
} // namespace

void SaveManager::Awake() { FSMManager::onGamePhaseChanged.Add(this, &SaveManager::OnGamePhaseChanged); }

// The event is static and outlives this object, so a subscription left behind would call into a
// destroyed manager.
void SaveManager::OnDestroySpecific() { FSMManager::onGamePhaseChanged.Remove(this, &SaveManager::OnGamePhaseChanged); }

void SaveManager::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase /*_NewPhase*/) { Store::Flush(); }

void SaveManager::AddInt(const std::string& _Key, int64_t _Offset)
{
    Store::SetInt(_Key, AddSaturated(ReadInt(_Key, 0), _Offset));
}

int SaveManager::ReadInt(const std::string& _Key, int _Default)
{
    return Store::HasKey(_Key) ? Store::GetInt(_Key, _Default) : _Default;
}

std::string SaveManager::ReadString(const std::string& _Key, const std::string& _Default)
{
    return Store::HasKey(_Key) ? Store::GetString(_Key, _Default) : _Default;
}

int SaveManager::GetLevelRotation() const { return ReadInt(c_LevelRotationNameKey, 0); }

void SaveManager::AddLevelRotation() { AddInt(c_LevelRotationNameKey, 1); }

int SaveManager::GetWinStreak() const { return ReadInt(c_WinStreakNameKey, 0); }

void SaveManager::AddWinStreak() { AddInt(c_WinStreakNameKey, 1); }

// A streak of 8 or more drops to 3, while 7 or less starts again from 0.
void SaveManager::ResetWinStreak() { Store::SetInt(c_WinStreakNameKey, GetWinStreak() >= 8 ? 3 : 0); }

std::string SaveManager::GetPlayerName() const { return ReadString(c_PlayerNameKey, "Player"); }

void SaveManager::SetPlayerName(const std::string& _PlayerName) { Store::SetString(c_PlayerNameKey, _PlayerName); }

int SaveManager::GetCurrency() const { return ReadInt(c_CurrencyNameKey, 0); }

void SaveManager::AddCurrency(int _Offset) { AddInt(c_CurrencyNameKey, _Offset); }

void SaveManager::RecordVictory(int _Reward)
{
    // The batch must be a named object: it then lasts until the function returns and spans all
    // three writes, where a temporary would end before the first.
    const Store::Batch batch;
    AddCurrency(_Reward);
    AddLevelRotation();
    AddWinStreak();
}

std::string SaveManager::GetShopSelection(ShopCategory _Category) const
{
    // The category's name is part of the key, so changing that name would leave the stored choice
    // unread and give "Default" again.
    return ReadString(c_ShopSelectionNameKey + ShopCategoryName(_Category), "Default");
}

void SaveManager::SetShopSelection(ShopCategory _Category, const std::string& _Id)
{
    Store::SetString(c_ShopSelectionNameKey + ShopCategoryName(_Category), _Id);
}

bool SaveManager::IsItemBuyable(int _Price) const { return GetCurrency() >= _Price; }

// Owning an item means that its key exists; the stored 1 is not looked at here.
bool SaveManager::IsItemBought(const std::string& _Id) const { return Store::HasKey(c_ShopItemNameKey + _Id); }

void SaveManager::BuyItem(const std::string& _Id, int _Price)
{
    // An unaffordable item leaves the store untouched, and the caller gets no sign of it. A price
    // equal to the balance is accepted and leaves 0.
    if (!IsItemBuyable(_Price))
        return;
    const Store::Batch batch;
    Store::SetInt(c_ShopItemNameKey + _Id, 1);
    // Widened before the minus sign, since negating the lowest int would overflow.
    AddInt(c_CurrencyNameKey, -static_cast<int64_t>(_Price));
}

// The settings from here on take their fallback from the caller and do not store it, so a new
// default reaches players who never chose a value.
int SaveManager::GetSteeringMode(int _Default) const { return ReadInt(c_SteeringModeNameKey, _Default); }

void SaveManager::SetSteeringMode(int _Mode) { Store::SetInt(c_SteeringModeNameKey, _Mode); }

int SaveManager::GetJumpMode(int _Default) const { return ReadInt(c_JumpModeNameKey, _Default); }

void SaveManager::SetJumpMode(int _Mode) { Store::SetInt(c_JumpModeNameKey, _Mode); }

int SaveManager::GetMusicVolume(int _Default) const { return ReadInt(c_MusicVolumeNameKey, _Default); }

void SaveManager::SetMusicVolume(int _Percent) { Store::SetInt(c_MusicVolumeNameKey, _Percent); }

int SaveManager::GetEffectsVolume(int _Default) const { return ReadInt(c_EffectsVolumeNameKey, _Default); }

void SaveManager::SetEffectsVolume(int _Percent) { Store::SetInt(c_EffectsVolumeNameKey, _Percent); }

int SaveManager::GetReducedMotion(int _Default) const { return ReadInt(c_ReducedMotionNameKey, _Default); }

void SaveManager::SetReducedMotion(int _On) { Store::SetInt(c_ReducedMotionNameKey, _On); }

int SaveManager::GetFrameCounter(int _Default) const { return ReadInt(c_FrameCounterNameKey, _Default); }

void SaveManager::SetFrameCounter(int _On) { Store::SetInt(c_FrameCounterNameKey, _On); }

int SaveManager::GetFullScreen(int _Default) const { return ReadInt(c_FullScreenNameKey, _Default); }

void SaveManager::SetFullScreen(int _On) { Store::SetInt(c_FullScreenNameKey, _On); }

int SaveManager::GetTutorialCount() const { return ReadInt(c_TutorialCountNameKey, 0); }

void SaveManager::AddTutorialCount() { Store::SetInt(c_TutorialCountNameKey, GetTutorialCount() + 1); }
