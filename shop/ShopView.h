#pragma once
#include "core/ShopCategory.h"
#include "engine/core/Template.h"
#include "shop/ShopCatalogue.h"
#include "ui/View.h"

#include <vector>

class Button;
class CurrencyView;
class FSMManager;
class IGameManager;
class RectTransform;
class SaveManager;
class ScrollRect;
class ShopCategoryTabView;
class ShopItemContainer;
class ShopItemView;
class Text;

// The shop screen of the SHOP phase: category tabs over a horizontal scroll area with one page per
// category, and for the selected item its title, price and buy button. The user's character stands
// behind it and wears every item tapped; closing puts the saved selections back on.
class ShopView : public View<ShopView>
{
public:
    // Set by the builder.
    Ref<ScrollRect> m_ScrollView;
    Ref<RectTransform> m_CategoryTabContainer;
    Template m_CategoryTabView; // carries a ShopCategoryTabView
    Ref<RectTransform> m_CategoryContainer;
    Template m_ItemContainer; // carries a ShopItemContainer
    Ref<Text> m_ItemTitle;
    Ref<Button> m_BuyButton;
    Ref<Text> m_PriceText;

    // Pulls the pages towards the snap target at this rate (per second, of the distance left).
    static constexpr float c_SnapSpeed = 10.0f;
    // A drag that ends this close to the target (normalised) stays on its page.
    static constexpr float c_SnapTolerance = 0.01f;

    // The view's own set-up stays callable beside the catalogue's.
    using View<ShopView>::Init;
    // Builds one tab and one page per category from the catalogue. Called once, by the shop manager.
    void Init(const ShopItemLists& _Items);
    void Show() override;
    void Hide() override;

    void OnBeginDrag();
    void OnEndDrag();
    void OnSelectCategory(ShopCategory _Category);
    void OnSelectItem(ShopItemView& _ItemView, const ShopItemData& _ItemData);
    void OnBuy();
    void OnClose();

    // Read-outs for the tests.
    ShopCategory selectedCategory() const { return m_SelectedCategory; }
    const ShopItemData* selectedItem() const { return m_SelectedItem; }
    ShopItemView* selectedView() const { return m_SelectedView.get(); }
    float scrollTarget() const { return m_ScrollTarget; }
    float scrollOffset() const { return m_ScrollOffset; }
    const std::vector<Ref<ShopCategoryTabView>>& categoryTabs() const { return m_CategoryTabs; }
    const std::vector<Ref<ShopItemContainer>>& itemContainers() const { return m_ItemContainers; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetSavedSelectedItem(ShopCategory _Category);
    void TurnPlayer(ShopCategory _Category);
    void RefreshDescription();
    ShopItemContainer* PageOf(ShopCategory _Category) const;
    void OnDragBegan(Vector2 /*_Position*/) { OnBeginDrag(); }
    void OnDragEnded(Vector2 /*_Position*/) { OnEndDrag(); }

    std::vector<Ref<ShopCategoryTabView>> m_CategoryTabs;
    std::vector<Ref<ShopItemContainer>> m_ItemContainers;
    const ShopItemData* m_SelectedItem = nullptr;
    Ref<ShopItemView> m_SelectedView;
    ShopCategory m_SelectedCategory = ShopCategory::HAIRCUTS;
    bool m_NeedToSnap = false;
    float m_ScrollOffset = 1.0f;
    float m_ScrollTarget = 0.0f;

    Ref<FSMManager> m_FSMManager;
    Ref<IGameManager> m_GameManager;
    Ref<SaveManager> m_SaveManager;
    Ref<CurrencyView> m_CurrencyView;
};
