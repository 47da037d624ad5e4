#pragma once
#include "core/ShopCategory.h"
#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include <string>

// One cosmetic item of the shop, as the catalogue built it from its file: only the field of its category
// is used (the haircut's mesh, the hair material, the vest colour or the emblem picture).
struct ShopItemData
{
    std::string m_Id; // the file's name; ownership is saved under it
    ShopCategory m_Category = ShopCategory::HAIRCUTS;
    int m_Order = 0; // place in its category's list on screen, ascending
    bool m_UnlockedAtStart = false;
    std::string m_Title;
    TexturePtr m_Icon;
    int m_Price = 0;
    MeshPtr m_HaircutMesh; // may be null: a bald cut wears no hair
    MaterialPtr m_HairColorMaterial;
    Color m_VestColor = Color::white();
    TexturePtr m_EmblemTexture;

    // Asks the saved progress to buy the item: with enough currency it is marked bought and paid.
    void Buy() const;
    // The saved currency is at least the price.
    bool IsBuyable() const;
    // Unlocked at start, or bought.
    bool IsUnlocked() const;
};

class Character;

// Puts the item on the character by its category: the haircut's mesh, the hair material, the vest colour
// or the emblem.
void WearShopItem(Character& _Character, const ShopItemData& _Item);
