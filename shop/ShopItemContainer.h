#pragma once
#include "core/ShopCategory.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <string>
#include <vector>

class RectTransform;
class ShopItemView;
struct ShopItemData;

// One category's page of the shop screen: its items' entries, in display order.
class ShopItemContainer : public Behaviour
{
public:
    // Set by the page's template.
    Ref<RectTransform> m_ItemContainer;
    Template m_ItemView; // carries a ShopItemView

    // Spawns an entry for the item inside m_ItemContainer.
    void AddItem(const ShopItemData& _ItemData);
    // Puts the entries in the order of their items' m_Order, ascending, on screen as in the list.
    void SortItems();
    void RefreshHaircuts(ShopCategory _Category);
    void SelectFirstItem();
    // Selects the first entry of that id; nothing when none has it.
    void SelectItem(const std::string& _Id);

    const std::vector<Ref<ShopItemView>>& items() const { return m_ShopItems; }

private:
    std::vector<Ref<ShopItemView>> m_ShopItems;
};
