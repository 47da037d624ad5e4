/*
 * Builds and orders the entries of one shop page. AddItem spawns them, SortItems then arranges
 * both the list and the screen, and the select methods act on the list as it stands. The entries
 * are held as Refs, which are tested for null before use.
 */
#include "shop/ShopItemContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "shop/ShopItemData.h"
#include "shop/ShopItemView.h"

#include <algorithm>

void ShopItemContainer::AddItem(const ShopItemData& _ItemData)
{
    Transform* parent = m_ItemContainer ? &m_ItemContainer->transform() : &transform();
    GameObject* copy = Instantiate(m_ItemView, parent);
    ShopItemView* view = copy ? copy->GetComponent<ShopItemView>() : nullptr;
    if (!view)
    {
        Log::Error("ShopItemContainer: the entry template \"" + m_ItemView.name() + "\" makes no ShopItemView; \"" +
                   _ItemData.m_Id + "\" is not shown");
        return;
    }
    // The view keeps a pointer to the item, so _ItemData must stay alive and in place as long as
    // the entry does.
    view->Init(_ItemData);
    m_ShopItems.push_back(view);
}

void ShopItemContainer::SortItems()
{
    // Stable, so items of equal order stay in the sequence they were added. An entry that is gone
    // counts as order 0.
    std::stable_sort(m_ShopItems.begin(), m_ShopItems.end(),
                     [](const Ref<ShopItemView>& _A, const Ref<ShopItemView>& _B) {
                         return (_A ? _A->GetOrder() : 0) < (_B ? _B->GetOrder() : 0);
                     });
    for (size_t i = 0; i < m_ShopItems.size(); ++i)
        if (ShopItemView* view = m_ShopItems[i].get())
            view->transform().SetSiblingIndex(static_cast<int>(i));
}

void ShopItemContainer::RefreshHaircuts(ShopCategory _Category)
{
    for (const Ref<ShopItemView>& view : m_ShopItems)
        if (view)
            view->RefreshHaircuts(_Category);
}

// First means first in the list, so the lowest order is selected only once SortItems has run. If
// that entry is gone, nothing is selected.
void ShopItemContainer::SelectFirstItem()
{
    if (!m_ShopItems.empty() && m_ShopItems.front())
        m_ShopItems.front()->OnSelectItem();
}

void ShopItemContainer::SelectItem(const std::string& _Id)
{
    for (const Ref<ShopItemView>& view : m_ShopItems)
        if (view && view->GetId() == _Id)
        {
            view->OnSelectItem();
            return;
        }
}
