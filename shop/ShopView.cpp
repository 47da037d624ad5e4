/*
 * Builds the shop's tabs and pages, then runs scrolling and selection on them. Until Init has
 * built the pages, choosing a category finds none and selects nothing. Tabs and drags only set a
 * scroll target, and Update pulls the scroll area towards it frame by frame. A chosen entry
 * becomes the shared selection, which the description shows and OnBuy acts on. This view writes
 * the saved selection only in OnBuy, once the item is owned.
 */
#include "shop/ShopView.h"

#include "core/FSMManager.h"
#include "core/IGameManager.h"
#include "core/SaveManager.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "shop/ShopCategoryTabView.h"
#include "shop/ShopItemContainer.h"
#include "shop/ShopItemView.h"
#include "ui/CurrencyView.h"

#include <algorithm>
#include <cmath>

void ShopView::Awake()
{
    View<ShopView>::Awake();
    m_FSMManager = FSMManager::Instance();
    m_GameManager = IGameManager::Instance();
    m_SaveManager = SaveManager::Instance();
    m_CurrencyView = CurrencyView::Instance();
    if (ScrollRect* scroll = m_ScrollView.get())
    {
        scroll->onBeginDrag.Add(this, &ShopView::OnDragBegan);
        scroll->onEndDrag.Add(this, &ShopView::OnDragEnded);
    }
    else
        Log::Error("ShopView on \"" + gameObject().name() + "\": m_ScrollView is not set; the pages cannot turn");
}

void ShopView::Init(const ShopItemLists& _Items)
{
    for (int c = 0; c < c_ShopCategoryCount; ++c)
    {
        const ShopCategory category = static_cast<ShopCategory>(c);
        // Without a container of their own the tabs hang straight from this view; the pages below
        // do the same.
        Transform* tabParent = m_CategoryTabContainer ? &m_CategoryTabContainer->transform() : &transform();
        if (GameObject* tab = Instantiate(m_CategoryTabView, tabParent))
            if (ShopCategoryTabView* view = tab->GetComponent<ShopCategoryTabView>())
            {
                view->Init(category);
                m_CategoryTabs.push_back(view);
            }
        Transform* pageParent = m_CategoryContainer ? &m_CategoryContainer->transform() : &transform();
        ShopItemContainer* page = nullptr;
        if (GameObject* copy = Instantiate(m_ItemContainer, pageParent))
            page = copy->GetComponent<ShopItemContainer>();
        if (!page)
        {
            Log::Error("ShopView: the page template \"" + m_ItemContainer.name() + "\" makes no ShopItemContainer; " +
                       ShopCategoryName(category) + " has no page");
            continue;
        }
        m_ItemContainers.push_back(page);
        for (const ShopItemData& item : _Items[static_cast<size_t>(c)])
            page->AddItem(item);
        page->SortItems();
    }
    m_NeedToSnap = true;
    m_ScrollTarget = 0.0f;
    // Page k sits at k / (pages - 1); a single page has nowhere to scroll.
    m_ScrollOffset = m_CategoryTabs.size() > 1 ? 1.0f / static_cast<float>(m_CategoryTabs.size() - 1) : 1.0f;
}

void ShopView::Update()
{
    View<ShopView>::Update();
    ScrollRect* scroll = m_ScrollView.get();
    if (!scroll)
        return;
    if (m_NeedToSnap)
    {
        // Each frame covers a share of the distance left: at 0.02 s a frame, 10 * 0.02 moves the
        // pages by 20 % of it. The cap at 1 keeps a frame longer than 0.1 s from overshooting the
        // target.
        const float p = scroll->horizontalNormalizedPosition();
        scroll->SetHorizontalNormalizedPosition(p + (m_ScrollTarget - p) * std::min(c_SnapSpeed * Time::deltaTime(), 1.0f));
    }
    const float p = scroll->horizontalNormalizedPosition();
    for (size_t i = 0; i < m_CategoryTabs.size(); ++i)
        if (ShopCategoryTabView* tab = m_CategoryTabs[i].get())
        {
            // d is the distance to the tab's own page, counted in pages and capped at 1. With
            // three tabs m_ScrollOffset is 0.5, so at p = 0.25 the first two tabs have d = 0.5 and
            // opacity 0.8, while the third is capped and rests at 0.6.
            const float d = std::min(std::fabs(p - m_ScrollOffset * static_cast<float>(i)) / m_ScrollOffset, 1.0f);
            tab->SetOpacity(0.6f + 0.4f * (1.0f - d));
        }
}

void ShopView::Show()
{
    View<ShopView>::Show();
    // The screen opens on the haircuts each time, whichever page was in view before.
    m_SelectedCategory = ShopCategory::HAIRCUTS;
    m_ScrollTarget = 0.0f;
    TurnPlayer(ShopCategory::HAIRCUTS);
    SetSavedSelectedItem(ShopCategory::HAIRCUTS);
}

void ShopView::Hide()
{
    View<ShopView>::Hide();
    m_SelectedView.Reset();
    // The emblem page may have left the character with its back to the camera, so it is turned to
    // face it again.
    if (Transform* player = m_GameManager ? m_GameManager->GetPlayerTransform() : nullptr)
        player->SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
}

// The pull towards the target would fight the drag, so it rests until the drag ends.
void ShopView::OnBeginDrag() { m_NeedToSnap = false; }

// Settles on the page nearest to where the drag ended. Only the page changes: the selected item
// and the way the character faces stay as they were.
void ShopView::OnEndDrag()
{
    m_NeedToSnap = true;
    const float p = m_ScrollView ? m_ScrollView->horizontalNormalizedPosition() : m_ScrollTarget;
    // A tiny drag keeps its page and target; m_NeedToSnap is already set, so Update takes up the
    // small remainder.
    if (std::fabs(p - m_ScrollTarget) <= c_SnapTolerance)
        return;
    const int last = std::max(static_cast<int>(m_CategoryTabs.size()) - 1, 0);
    // Position over page spacing gives the page: with three pages, p = 0.7 gives 0.7 / 0.5 = 1.4,
    // so page 1 and a target of 0.5. The clamp catches a position dragged past either end.
    // m_ScrollOffset is never 0, even with a single page, so the division holds.
    const int k = std::clamp(Mathf::RoundToInt(p / m_ScrollOffset), 0, last);
    m_SelectedCategory = static_cast<ShopCategory>(k);
    m_ScrollTarget = m_ScrollOffset * static_cast<float>(k);
}

void ShopView::OnSelectCategory(ShopCategory _Category)
{
    m_SelectedCategory = _Category;
    m_ScrollTarget = m_ScrollOffset * static_cast<float>(_Category);
    m_NeedToSnap = true;
    TurnPlayer(_Category);
    SetSavedSelectedItem(_Category);
}

void ShopView::OnSelectItem(ShopItemView& _ItemView, const ShopItemData& _ItemData)
{
    // Tapping the selected entry again must not deselect it, so only a different one is let go.
    if (ShopItemView* previous = m_SelectedView.get(); previous && previous != &_ItemView)
        previous->OnDeselectItem();
    // Only the address is kept, so the item must outlive the selection.
    m_SelectedItem = &_ItemData;
    m_SelectedView = &_ItemView;
    RefreshDescription();
    if (m_GameManager)
        m_GameManager->SelectShopItem(_ItemData);
}

void ShopView::OnBuy()
{
    if (!m_SelectedItem)
        return;
    // Currency, entry and description are refreshed after Buy, so they show its outcome whether or
    // not the purchase went through.
    m_SelectedItem->Buy();
    if (m_CurrencyView && m_SaveManager)
        m_CurrencyView->SetCurrency(m_SaveManager->GetCurrency());
    if (ShopItemView* view = m_SelectedView.get())
        view->Refresh();
    RefreshDescription();
    // Saved under the item's own category, and only once it is owned: a drag may have left another page
    // in view, and a purchase the currency could not pay must not become the selection.
    if (m_SaveManager && m_SelectedItem->IsUnlocked())
        m_SaveManager->SetShopSelection(m_SelectedItem->m_Category, m_SelectedItem->m_Id);
}

void ShopView::OnClose()
{
    // Items of several categories may have been tried on, so each category goes back to its saved
    // selection, not just the one in view.
    for (int c = 0; c < c_ShopCategoryCount; ++c)
        SetSavedSelectedItem(static_cast<ShopCategory>(c));
    if (m_FSMManager)
        m_FSMManager->ChangePhase(GamePhase::MAIN_MENU);
}

void ShopView::SetSavedSelectedItem(ShopCategory _Category)
{
    ShopItemContainer* page = PageOf(_Category);
    if (!page)
        return;
    // Without a save manager the category counts as one with nothing saved, and its first item is
    // selected.
    const std::string id = m_SaveManager ? m_SaveManager->GetShopSelection(_Category) : std::string("Default");
    page->RefreshHaircuts(_Category);
    if (id == "Default")
        page->SelectFirstItem();
    else
        page->SelectItem(id);
}

void ShopView::TurnPlayer(ShopCategory _Category)
{
    // Yaw 180 faces the camera; the emblem page turns the character round (yaw 0).
    const float yaw = _Category == ShopCategory::EMBLEMS ? 0.0f : 180.0f;
    if (Transform* player = m_GameManager ? m_GameManager->GetPlayerTransform() : nullptr)
        player->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
}

void ShopView::RefreshDescription()
{
    if (!m_SelectedItem)
        return;
    if (m_ItemTitle)
        m_ItemTitle->SetText(m_SelectedItem->m_Title);
    if (Button* buy = m_BuyButton.get())
    {
        // An owned item hides the button; an item that is neither owned nor buyable keeps it in
        // view, but it cannot be pressed.
        buy->gameObject().SetActive(!m_SelectedItem->IsUnlocked());
        buy->SetInteractable(m_SelectedItem->IsBuyable());
    }
    if (m_PriceText)
        m_PriceText->SetText(std::to_string(m_SelectedItem->m_Price));
}

ShopItemContainer* ShopView::PageOf(ShopCategory _Category) const
{
    const size_t index = static_cast<size_t>(_Category);
    return index < m_ItemContainers.size() ? m_ItemContainers[index].get() : nullptr;
}
