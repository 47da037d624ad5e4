/*
 * Loads the shop items at the first need, from Awake or from a query that comes before it, and
 * keeps them in one list per category. The lists are handed to the shop screen and answer the
 * queries, which return pointers into them, so the lists must stay unchanged while such a pointer
 * is held. The saved selection is read afresh on each query and not kept here.
 */
#include "shop/ShopManager.h"

#include "characters/Player.h"
#include "core/Constants.h"
#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "shop/ShopView.h"

void ShopManager::Awake()
{
    if (!m_Initialized)
        LoadCatalogue();
}

void ShopManager::LoadCatalogue()
{
    // Set before the work, so that a missing m_Art is reported once and not tried again by each
    // query; the lists then stay empty.
    m_Initialized = true;
    m_ShopView = ShopView::Instance();
    m_SaveManager = SaveManager::Instance();
    if (!m_Art)
    {
        Log::Error("ShopManager on \"" + gameObject().name() + "\": m_Art is not set; the shop sells nothing");
        return;
    }
    const auto files = Resources::LoadAll<ShopItemFile>(Constants::c_ShopItemsPath);
    m_Items = BuildShopCatalogue(files, *m_Art, Constants::c_ShopItemsPath);
    if (m_ShopView)
        m_ShopView->Init(m_Items);
}

const ShopItemData* ShopManager::FindSelectedItem(ShopCategory _Category)
{
    if (!m_Initialized)
        LoadCatalogue();
    if (!m_SaveManager)
        return nullptr;
    const std::string id = m_SaveManager->GetShopSelection(_Category);
    for (const ShopItemData& item : m_Items[static_cast<size_t>(_Category)])
        if (item.m_Id == id)
            return &item;
    return nullptr;
}

const ShopItemData* ShopManager::FirstItem(ShopCategory _Category)
{
    if (!m_Initialized)
        LoadCatalogue();
    const ShopItemData* first = nullptr;
    // The strict comparison keeps the earlier of two items with equal m_Order.
    for (const ShopItemData& item : m_Items[static_cast<size_t>(_Category)])
        if (!first || item.m_Order < first->m_Order)
            first = &item;
    return first;
}

void ShopManager::InitPlayer(Player& _Player)
{
    for (int c = 0; c < c_ShopCategoryCount; ++c)
        if (const ShopItemData* item = FindSelectedItem(static_cast<ShopCategory>(c)))
            WearShopItem(_Player, *item);
}

void ShopManager::InitIA(Character& _IA)
{
    if (!m_Initialized)
        LoadCatalogue();
    // An empty list has no valid index and is skipped; the pick relies on Range leaving out its
    // upper end.
    for (const std::vector<ShopItemData>& list : m_Items)
        if (!list.empty())
            WearShopItem(_IA, list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))]);
}

Color ShopManager::GetHairColor()
{
    const ShopItemData* item = FindSelectedItem(ShopCategory::HAIR_COLORS);
    // An item without a material gives black too.
    return item && item->m_HairColorMaterial ? item->m_HairColorMaterial->color() : Color::black();
}

TexturePtr ShopManager::GetHaircutIcon()
{
    const ShopItemData* item = FindSelectedItem(ShopCategory::HAIRCUTS);
    return item ? item->m_Icon : nullptr;
}
