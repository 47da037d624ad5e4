/*
 * Shows one shop category as a tab and passes taps on to the shop view. Awake looks the view up
 * once, and Init gives the tab the category that OnSelect later sends.
 */
#include "shop/ShopCategoryTabView.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "shop/ShopView.h"

namespace
{
// On-screen wording, with a space where the item files' category names have an underscore.
const char* TabTitle(ShopCategory _Category)
{
    switch (_Category)
    {
    case ShopCategory::HAIRCUTS: return "HAIRCUTS";
    case ShopCategory::HAIR_COLORS: return "HAIR COLORS";
    case ShopCategory::VEST_COLORS: return "VEST COLORS";
    case ShopCategory::EMBLEMS: return "EMBLEMS";
    }
    return "";
}
} // namespace

void ShopCategoryTabView::Awake() { m_ShopView = ShopView::Instance(); }

void ShopCategoryTabView::Init(ShopCategory _Category)
{
    m_ShopCategory = _Category;
    if (m_Title)
        m_Title->SetText(TabTitle(_Category));
}

void ShopCategoryTabView::SetOpacity(float _Opacity)
{
    if (m_CanvasGroup)
        m_CanvasGroup->SetAlpha(_Opacity);
}

void ShopCategoryTabView::OnSelect()
{
    if (m_ShopView)
        m_ShopView->OnSelectCategory(m_ShopCategory);
}
