#pragma once
#include "core/ShopCategory.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CanvasGroup;
class ShopView;
class Text;

// One category tab of the shop screen; tapping it goes to the category's page.
class ShopCategoryTabView : public Behaviour
{
public:
    // Set by the tab's template.
    Ref<CanvasGroup> m_CanvasGroup;
    Ref<Text> m_Title;

    // Keeps the category and shows its title: "HAIRCUTS", "HAIR COLORS", "VEST COLORS" or "EMBLEMS".
    void Init(ShopCategory _Category);
    void SetOpacity(float _Opacity);
    // The tab's button handler.
    void OnSelect();

    ShopCategory category() const { return m_ShopCategory; }

protected:
    void Awake() override;

private:
    Ref<ShopView> m_ShopView;
    ShopCategory m_ShopCategory = ShopCategory::HAIRCUTS;
};
