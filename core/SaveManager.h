#pragma once
#include "util/SingletonMB.h"
#include "core/GamePhase.h"
#include "core/ShopCategory.h"

#include <cstdint>
#include <string>

// Everything that outlives a match, read and written straight through the persistent store.
// It keeps no state of its own. Counters stop at the int limits instead of wrapping; an update of
// several keys is one transaction, so a kill never leaves them disagreeing.
class SaveManager : public SingletonMB<SaveManager>
{
public:
    void Awake() override;
    int GetLevelRotation() const;
    void AddLevelRotation();
    int GetWinStreak() const;
    void AddWinStreak();
    // A failure ends the streak, but a streak of 8 or more only falls back to 3.
    void ResetWinStreak();
    std::string GetPlayerName() const;
    void SetPlayerName(const std::string& _PlayerName);
    int GetCurrency() const;
    void AddCurrency(int _Offset);
    // A victory's reward, the next level and the longer streak, saved together.
    void RecordVictory(int _Reward);
    std::string GetShopSelection(ShopCategory _Category) const;
    void SetShopSelection(ShopCategory _Category, const std::string& _Id);
    bool IsItemBuyable(int _Price) const;
    bool IsItemBought(const std::string& _Id) const;
    // Marks the item bought before taking the price; does nothing when the currency is short.
    void BuyItem(const std::string& _Id, int _Price);
    // The settings' steering and jump modes of the user's character; a mode never chosen answers _Default.
    int GetSteeringMode(int _Default) const;
    void SetSteeringMode(int _Mode);
    int GetJumpMode(int _Default) const;
    void SetJumpMode(int _Mode);
    // The other settings, as saved: each answers _Default when never chosen. The settings view checks the values.
    int GetMusicVolume(int _Default) const;
    void SetMusicVolume(int _Percent);
    int GetEffectsVolume(int _Default) const;
    void SetEffectsVolume(int _Percent);
    int GetReducedMotion(int _Default) const;
    void SetReducedMotion(int _On);
    int GetFrameCounter(int _Default) const;
    void SetFrameCounter(int _On);
    int GetFullScreen(int _Default) const;
    void SetFullScreen(int _On);
    // Matches that have shown the tutorial's words so far.
    int GetTutorialCount() const;
    void AddTutorialCount();

protected:
    void OnDestroySpecific() override;

private:
    static inline const std::string c_LevelRotationNameKey = "LevelRotation";
    static inline const std::string c_WinStreakNameKey = "WinStreak";
    static inline const std::string c_PlayerNameKey = "PlayerName";
    static inline const std::string c_CurrencyNameKey = "Currency";
    static inline const std::string c_ShopSelectionNameKey = "ShopSelection_";
    static inline const std::string c_ShopItemNameKey = "ShopItem_";
    static inline const std::string c_SteeringModeNameKey = "SteeringMode";
    static inline const std::string c_JumpModeNameKey = "JumpMode";
    static inline const std::string c_MusicVolumeNameKey = "MusicVolume";
    static inline const std::string c_EffectsVolumeNameKey = "EffectsVolume";
    static inline const std::string c_ReducedMotionNameKey = "ReducedMotion";
    static inline const std::string c_FrameCounterNameKey = "FrameCounter";
    static inline const std::string c_FullScreenNameKey = "FullScreen";
    static inline const std::string c_TutorialCountNameKey = "TutorialCount";

    // A phase change is a safe point to save the writes that wait for another program's lock.
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    static int ReadInt(const std::string& _Key, int _Default);
    static void AddInt(const std::string& _Key, int64_t _Offset);
    static std::string ReadString(const std::string& _Key, const std::string& _Default);
};
