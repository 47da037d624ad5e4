#pragma once
#include "util/SingletonMB.h"
#include "core/ShopCategory.h"

#include <string>

// Everything that outlives a match, read and written straight through the persistent store.
// It keeps no state of its own.
class SaveManager : public SingletonMB<SaveManager>
{
public:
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
    std::string GetShopSelection(ShopCategory _Category) const;
    void SetShopSelection(ShopCategory _Category, const std::string& _Id);
    bool IsItemBuyable(int _Price) const;
    bool IsItemBought(const std::string& _Id) const;
    // Marks the item bought before taking the price; does nothing when the currency is short.
    void BuyItem(const std::string& _Id, int _Price);

private:
    static inline const std::string c_LevelRotationNameKey = "LevelRotation";
    static inline const std::string c_WinStreakNameKey = "WinStreak";
    static inline const std::string c_PlayerNameKey = "PlayerName";
    static inline const std::string c_CurrencyNameKey = "Currency";
    static inline const std::string c_ShopSelectionNameKey = "ShopSelection_";
    static inline const std::string c_ShopItemNameKey = "ShopItem_";

    static int ReadInt(const std::string& _Key, int _Default);
    static std::string ReadString(const std::string& _Key, const std::string& _Default);
};
