#include "core/SaveManager.h"

#include "engine/store/Store.h"

int SaveManager::ReadInt(const std::string& _Key, int _Default)
{
    return Store::HasKey(_Key) ? Store::GetInt(_Key, _Default) : _Default;
}

std::string SaveManager::ReadString(const std::string& _Key, const std::string& _Default)
{
    return Store::HasKey(_Key) ? Store::GetString(_Key, _Default) : _Default;
}

int SaveManager::GetLevelRotation() const { return ReadInt(c_LevelRotationNameKey, 0); }

void SaveManager::AddLevelRotation() { Store::SetInt(c_LevelRotationNameKey, GetLevelRotation() + 1); }

int SaveManager::GetWinStreak() const { return ReadInt(c_WinStreakNameKey, 0); }

void SaveManager::AddWinStreak() { Store::SetInt(c_WinStreakNameKey, GetWinStreak() + 1); }

void SaveManager::ResetWinStreak() { Store::SetInt(c_WinStreakNameKey, GetWinStreak() >= 8 ? 3 : 0); }

std::string SaveManager::GetPlayerName() const { return ReadString(c_PlayerNameKey, "Player"); }

void SaveManager::SetPlayerName(const std::string& _PlayerName) { Store::SetString(c_PlayerNameKey, _PlayerName); }

int SaveManager::GetCurrency() const { return ReadInt(c_CurrencyNameKey, 0); }

void SaveManager::AddCurrency(int _Offset) { Store::SetInt(c_CurrencyNameKey, GetCurrency() + _Offset); }

std::string SaveManager::GetShopSelection(ShopCategory _Category) const
{
    return ReadString(c_ShopSelectionNameKey + ShopCategoryName(_Category), "Default");
}

void SaveManager::SetShopSelection(ShopCategory _Category, const std::string& _Id)
{
    Store::SetString(c_ShopSelectionNameKey + ShopCategoryName(_Category), _Id);
}

bool SaveManager::IsItemBuyable(int _Price) const { return GetCurrency() >= _Price; }

bool SaveManager::IsItemBought(const std::string& _Id) const { return Store::HasKey(c_ShopItemNameKey + _Id); }

void SaveManager::BuyItem(const std::string& _Id, int _Price)
{
    if (!IsItemBuyable(_Price))
        return;
    Store::SetInt(c_ShopItemNameKey + _Id, 1);
    AddCurrency(-_Price);
}
