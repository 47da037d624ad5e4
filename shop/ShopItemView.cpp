/*
 * Shows one shop item as an entry: its picture, its price while locked, and a mark while selected.
 * Init ties the entry to its item, and the other methods read that item live. Selection is
 * reported to the shop view, while RefreshHaircuts lets the hair pages preview the current cut and
 * colour together.
 */
#include "shop/ShopItemView.h"

#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/ShopItemData.h"
#include "shop/ShopManager.h"
#include "shop/ShopView.h"

void ShopItemView::Awake()
{
    m_ShopView = ShopView::Instance();
    m_SaveManager = SaveManager::Instance();
}

void ShopItemView::Init(const ShopItemData& _ItemData)
{
    // Only the address is kept, so the item must outlive this entry and must not move in memory.
    m_ShopItem = &_ItemData;
    if (m_Selected)
        m_Selected->SetEnabled(false);
    if (Image* icon = m_Icon.get())
    {
        Sprite sprite;
        sprite.texture = _ItemData.m_Icon;
        icon->SetSprite(sprite);
        // Vest and hair colour entries tint their picture with the colour on offer; the others
        // leave the image's colour as it was.
        if (_ItemData.m_Category == ShopCategory::VEST_COLORS)
            icon->SetColor(_ItemData.m_VestColor);
        else if (_ItemData.m_Category == ShopCategory::HAIR_COLORS && _ItemData.m_HairColorMaterial)
            icon->SetColor(_ItemData.m_HairColorMaterial->color());
    }
    if (m_Price)
        m_Price->SetText(std::to_string(_ItemData.m_Price));
    Refresh();
}

// Reads the lock state afresh but is not told of purchases, so it has to be called again once an
// item is bought. An entry without an item counts as not locked.
void ShopItemView::Refresh()
{
    const bool locked = m_ShopItem && !m_ShopItem->IsUnlocked();
    if (m_Price)
        m_Price->gameObject().SetActive(locked);
    if (m_LockedGo)
        m_LockedGo->SetActive(locked);
}

// Each hair page borrows from the other: colour entries take on the chosen cut's picture and keep
// their own tint, while cut entries keep their picture and take on the chosen colour. Other
// categories change nothing.
void ShopItemView::RefreshHaircuts(ShopCategory _Category)
{
    Image* icon = m_Icon.get();
    ShopManager* shop = ShopManager::Instance();
    if (!icon || !shop)
        return;
    if (_Category == ShopCategory::HAIR_COLORS)
    {
        // A bald cut has a picture too; only a selection that names no haircut keeps the entry's own.
        if (TexturePtr haircut = shop->GetHaircutIcon())
        {
            Sprite sprite;
            sprite.texture = haircut;
            icon->SetSprite(sprite);
        }
    }
    else if (_Category == ShopCategory::HAIRCUTS)
    {
        // With no hair colour saved the character wears the model's own, the hair colour page's first
        // entry: the cuts show that one rather than black.
        const ShopItemData* shown = shop->FindSelectedItem(ShopCategory::HAIR_COLORS);
        if (!shown)
            shown = shop->FirstItem(ShopCategory::HAIR_COLORS);
        // GetHairColor is the last resort, for when neither item exists or the one found has no
        // material.
        icon->SetColor(shown && shown->m_HairColorMaterial ? shown->m_HairColorMaterial->color() : shop->GetHairColor());
    }
}

std::string ShopItemView::GetId() const { return m_ShopItem ? m_ShopItem->m_Id : std::string(); }

int ShopItemView::GetOrder() const { return m_ShopItem ? m_ShopItem->m_Order : 0; }

void ShopItemView::OnSelectItem()
{
    // Only this entry's mark is touched; another entry's mark goes off through its own
    // OnDeselectItem.
    if (m_Selected)
        m_Selected->SetEnabled(true);
    if (m_ShopView && m_ShopItem)
        m_ShopView->OnSelectItem(*this, *m_ShopItem);
}

void ShopItemView::OnDeselectItem()
{
    if (m_Selected)
        m_Selected->SetEnabled(false);
}
