#pragma once
#include "engine/core/Ref.h"
#include "shop/ShopCatalogue.h"
#include "util/SingletonMB.h"

#include <memory>

class Character;
class Player;
class SaveManager;
class ShopView;

// Loads the shop's catalogue once per scene, hands it to the shop screen, and dresses characters: the
// user's in the saved selection of each category, each bot in a random item of each.
class ShopManager : public SingletonMB<ShopManager>
{
public:
    // Set by the scene before it wakes: what the item files' names stand for.
    std::shared_ptr<const ShopArt> m_Art;

    // A category whose saved selection names none of its items ("Default", or an item of another
    // category) is left as the model wears it.
    void InitPlayer(Player& _Player);
    // Each category draws on its own, from all its items, owned or not: two bots may match.
    void InitIA(Character& _IA);
    // The colour of the selected hair colour's material; black when the selection names none.
    Color GetHairColor();
    // The icon of the selected haircut; null when the selection names none.
    TexturePtr GetHaircutIcon();

    const ShopItemLists& items() const { return m_Items; }
    // The item of the category whose id is the saved selection, or null.
    const ShopItemData* FindSelectedItem(ShopCategory _Category);
    // The category's first item on screen (lowest m_Order), which the shop shows while nothing is saved;
    // null for an empty category.
    const ShopItemData* FirstItem(ShopCategory _Category);

protected:
    void Awake() override;

private:
    void LoadCatalogue();

    ShopItemLists m_Items;
    Ref<ShopView> m_ShopView;
    Ref<SaveManager> m_SaveManager;
    bool m_Initialized = false;
};
