#pragma once
#include "core/ShopCategory.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

class GameObject;
class Image;
class SaveManager;
class ShopView;
class Text;
struct ShopItemData;

// One entry of a shop page: the item's icon, a selection frame, and a lock and price while not owned.
class ShopItemView : public Behaviour
{
public:
    // Set by the entry's template.
    Ref<Image> m_Icon;
    Ref<Image> m_Selected;
    Ref<GameObject> m_LockedGo;
    Ref<Text> m_Price;

    void Init(const ShopItemData& _ItemData);
    // Shows the price and the lock exactly while the item is not owned.
    void Refresh();
    // Hair colours take the picture of the selected haircut; haircuts take the selected hair colour.
    void RefreshHaircuts(ShopCategory _Category);
    std::string GetId() const;
    int GetOrder() const;
    // The entry's button handler.
    void OnSelectItem();
    void OnDeselectItem();

    const ShopItemData* item() const { return m_ShopItem; }

protected:
    void Awake() override;

private:
    Ref<ShopView> m_ShopView;
    Ref<SaveManager> m_SaveManager;
    const ShopItemData* m_ShopItem = nullptr;
};
