/*
 * Links a shop item to the saved progress and to the character that wears it. Without a
 * SaveManager nothing can be bought, and only items unlocked at the start count as unlocked.
 */
#include "shop/ShopItemData.h"

#include "characters/Character.h"
#include "core/SaveManager.h"

void ShopItemData::Buy() const
{
    if (SaveManager* save = SaveManager::Instance())
        save->BuyItem(m_Id, m_Price);
}

// Looks at the price alone, so an item already owned can still answer true.
bool ShopItemData::IsBuyable() const
{
    const SaveManager* save = SaveManager::Instance();
    return save && save->IsItemBuyable(m_Price);
}

bool ShopItemData::IsUnlocked() const
{
    if (m_UnlockedAtStart)
        return true;
    const SaveManager* save = SaveManager::Instance();
    return save && save->IsItemBought(m_Id);
}

void WearShopItem(Character& _Character, const ShopItemData& _Item)
{
    switch (_Item.m_Category)
    {
    // A null mesh is passed on as it is, since that is how a bald cut is worn.
    case ShopCategory::HAIRCUTS: _Character.SetHaircut(_Item.m_HaircutMesh); break;
    case ShopCategory::HAIR_COLORS: _Character.SetHairColor(_Item.m_HairColorMaterial); break;
    case ShopCategory::VEST_COLORS: _Character.SetVestColor(_Item.m_VestColor); break;
    case ShopCategory::EMBLEMS: _Character.SetEmblem(_Item.m_EmblemTexture); break;
    }
}
