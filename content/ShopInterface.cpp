/*
 * Builds the shop screen as a tree of interface objects and connects its parts to the view
 * components that run it. BuildShopView makes the fixed parts once and hands ShopView two
 * templates, one for a category tab and one for a page; the page template carries a third, for a
 * single entry. Each builder fills its view's fields with the parts it has just made and ties the
 * buttons to that same view's methods. Siblings made later are drawn over earlier ones, so the
 * order of creation is part of the layout.
 */
#include "content/ShopInterface.h"

#include "content/InterfaceParts.h"
#include "core/ShopCategory.h"
#include "shop/ShopCategoryTabView.h"
#include "shop/ShopItemContainer.h"
#include "shop/ShopItemView.h"
#include "shop/ShopView.h"
#include "ui/Glow.h"

namespace
{
constexpr Vector2 c_PanelSize{1040.0f, 880.0f};
// One page is exactly as large as the scroll viewport. Five entries of 180 with four gaps of 15
// take 960 of its 1000 units of width, so a wider entry or a sixth column needs a wider page.
constexpr Vector2 c_PageSize{1000.0f, 500.0f};
constexpr Vector2 c_EntrySize{180.0f, 180.0f};
constexpr float c_EntrySpacing = 15.0f;
constexpr int c_EntriesARow = 5;
constexpr Color c_EntryColor = Color::FromBytes(255, 255, 255, 235);
constexpr Color c_LockVeilColor = Color::FromBytes(20, 28, 48, 120);

// A padlock of plain shapes, so it needs no glyph: a ring for the shackle over a rounded body.
void AddPadlock(World& _World, Transform& _Parent)
{
    // The lock is 48 high: the shackle takes the upper 30 and the body the lower 30, so they
    // overlap by 12. The body is made later and hides the bottom of the ring, which leaves an
    // arch.
    GameObject& lock = MakeRect(_World, "Padlock", _Parent, c_TopRight, {-10.0f, -10.0f}, {42.0f, 48.0f});
    GameObject& shackle = MakeRect(_World, "Shackle", lock.transform(), c_Top, Vector2::zero(), {30.0f, 30.0f});
    AddCircle(shackle, Color::white(), 30.0f).SetRaycastTarget(false);
    // The hole in the ring is not cut out but painted: a disc of 16 on one of 30 leaves a rim 7
    // wide. Its colour is fixed, so it does not follow what lies behind the lock.
    GameObject& gap = MakeRect(_World, "Gap", shackle.transform(), c_Centre, Vector2::zero(), {16.0f, 16.0f});
    RectTransform::Require(gap).SetPivot(c_Centre);
    AddCircle(gap, c_SecondaryColor, 16.0f).SetRaycastTarget(false);
    GameObject& body = MakeRect(_World, "Body", lock.transform(), c_Bottom, Vector2::zero(), {42.0f, 30.0f});
    AddRounded(body, Color::white(), 6.0f).SetRaycastTarget(false);
    GameObject& hole = MakeRect(_World, "Keyhole", body.transform(), c_Centre, Vector2::zero(), {8.0f, 12.0f});
    RectTransform::Require(hole).SetPivot(c_Centre);
    AddRounded(hole, c_FieldTextColor, 4.0f).SetRaycastTarget(false);
}

// One entry: a light tile with the item's picture, an orange frame when selected, and while the item is
// not owned a veil, a padlock and the price.
Template ItemTemplate()
{
    return Template("ShopItem", [](World& _World) -> GameObject& {
        GameObject& root = CreateUIObject(_World, "ShopItem");
        RectTransform::Require(root).SetSizeDelta(c_EntrySize);
        ShopItemView& view = root.AddComponent<ShopItemView>();

        GameObject& frame = MakeStretched(_World, "Selected", root.transform());
        // Reaches 8 units beyond the entry on every side and lies behind the plate, so mainly a
        // rim shows. The rim has to stay narrower than the gap of 15 between entries, or it would
        // touch the neighbour.
        RectTransform::Require(frame).Stretch({-8.0f, -8.0f}, {8.0f, 8.0f});
        Image& frameImage = AddRounded(frame, c_PlayColor, 34.0f);
        frameImage.SetRaycastTarget(false);
        view.m_Selected = &frameImage;
        // The chosen entry breathes between the accent and a lighter orange, so it is found at a glance.
        Glow& glow = frame.AddComponent<Glow>();
        glow.m_FromColor = c_PlayColor;
        glow.m_ToColor = Color::FromBytes(255, 190, 120);

        GameObject& plateObject = MakeStretched(_World, "Plate", root.transform());
        Image& plate = AddRounded(plateObject, c_EntryColor, 28.0f);
        Button& button = root.AddComponent<Button>();
        // The button sits on the root, which has no graphic of its own; the plate is the graphic
        // that shows its state. The decorations above take no raycasts, so a tap on them still
        // falls through to the plate.
        button.SetTargetGraphic(&plate);
        button.onClick.Add(&view, &ShopItemView::OnSelectItem);

        GameObject& icon = MakeRect(_World, "Icon", root.transform(), c_Centre, Vector2::zero(), {146.0f, 146.0f});
        RectTransform::Require(icon).SetPivot(c_Centre);
        Image& iconImage = icon.AddComponent<Image>();
        // Haircuts, vests and emblems need not be equally wide and high; the picture is fitted
        // into the 146 square without being stretched.
        iconImage.SetPreserveAspect(true);
        iconImage.SetRaycastTarget(false);
        view.m_Icon = &iconImage;

        // The veil, the padlock and the price's plate go with the lock; the price itself is the entry's label.
        GameObject& locked = MakeStretched(_World, "Locked", root.transform());
        AddRounded(locked, c_LockVeilColor, 28.0f).SetRaycastTarget(false);
        AddPadlock(_World, locked.transform());
        // Everything under this object appears and disappears with it, so a part that should
        // vanish once the item is owned belongs below it.
        view.m_LockedGo = &locked;
        GameObject& pricePlate = MakeRect(_World, "PricePlate", locked.transform(), c_Bottom, {0.0f, 6.0f}, {164.0f, 46.0f});
        AddRounded(pricePlate, c_PanelColor, 23.0f).SetRaycastTarget(false);
        MakeCoin(_World, "Coin", pricePlate.transform(), {0.0f, 0.5f}, {6.0f, 17.0f}, 34.0f);

        // A child of the root and not of the locked object, so hiding the lock leaves this text
        // alone. It is made after the veil to be drawn over it, and its shift of 20 to the right
        // leaves the left end of the plate to the coin.
        GameObject& price = MakeRect(_World, "Price", root.transform(), c_Bottom, {20.0f, 6.0f}, {120.0f, 46.0f});
        Text& priceText = AddLabel(_World, "Text", price.transform(), "0", 32, TextAnchor::MiddleCenter);
        view.m_Price = &priceText;
        return root;
    });
}

// One category's page: the entries in rows of five, from the top left.
Template PageTemplate()
{
    return Template("ShopPage", [](World& _World) -> GameObject& {
        GameObject& root = CreateUIObject(_World, "ShopPage");
        RectTransform::Require(root).SetSizeDelta(c_PageSize);
        GridLayoutGroup& grid = root.AddComponent<GridLayoutGroup>();
        grid.SetCellSize(c_EntrySize);
        // Rows are 39 apart. With the padding of 40 at the top, two rows end at 40 + 180 + 39 +
        // 180 = 439 of the page's 500; a third would end at 658, so a page has room for ten
        // entries.
        grid.SetSpacing({c_EntrySpacing, c_EntrySpacing + 24.0f});
        grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid.SetConstraintCount(c_EntriesARow);
        grid.SetChildAlignment(TextAnchor::UpperCenter);
        grid.SetPadding({.top = 40});
        ShopItemContainer& page = root.AddComponent<ShopItemContainer>();
        // The page is its own container: entries become direct children of the grid, which places
        // them.
        page.m_ItemContainer = RectTransform::Of(root);
        page.m_ItemView = ItemTemplate();
        return root;
    });
}

// One category tab: a teal plate with the category's name, dimmed by its group when its page is away.
Template TabTemplate()
{
    return Template("ShopTab", [](World& _World) -> GameObject& {
        GameObject& root = CreateUIObject(_World, "ShopTab");
        // Four tabs of 242 with three gaps of 10 take 998 of the tab row's 1000 units; a fifth
        // would need narrower tabs.
        RectTransform::Require(root).SetSizeDelta({242.0f, 96.0f});
        CanvasGroup& group = root.AddComponent<CanvasGroup>();
        Image& plate = AddRounded(root, c_SecondaryColor, 30.0f);
        ShopCategoryTabView& tab = root.AddComponent<ShopCategoryTabView>();
        Button& button = root.AddComponent<Button>();
        button.SetTargetGraphic(&plate);
        button.onClick.Add(&tab, &ShopCategoryTabView::OnSelect);
        Text& title = AddLabel(_World, "Title", root.transform(), "", 26, TextAnchor::MiddleCenter);
        tab.m_CanvasGroup = &group;
        tab.m_Title = &title;
        return root;
    });
}
} // namespace

void BuildShopView(World& _World, Transform& _Canvas)
{
    ShopView& view = MakeView<ShopView>(_World, "ShopView", _Canvas);

    Button& close = MakeButton(_World, "CloseButton", view.transform(), c_TopRight, {-30.0f, -170.0f},
                               {220.0f, 96.0f}, c_SecondaryColor, "CLOSE", 44);
    close.onClick.Add(&view, &ShopView::OnClose);

    // Measured down from the top of the panel, the tabs take 24 to 120, the pages 140 to 640, the
    // title 650 to 720 and the buy button 724 to 844 of 880. There is hardly any slack, so a
    // taller part means moving those below it.
    GameObject& panel = MakeRect(_World, "Panel", view.transform(), c_Bottom, {0.0f, 30.0f}, c_PanelSize);
    AddRounded(panel, c_PanelColor, 48.0f);

    GameObject& tabs = MakeRect(_World, "Tabs", panel.transform(), c_Top, {0.0f, -24.0f}, {1000.0f, 96.0f});
    HorizontalLayoutGroup& row = tabs.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(10.0f);
    // Without force expand the tabs keep their own width instead of sharing out whatever the row
    // has left.
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    view.m_CategoryTabContainer = RectTransform::Of(tabs);
    view.m_CategoryTabView = TabTemplate();

    // The pages sit side by side in the scroll content, one viewport wide each.
    GameObject& viewport = MakeRect(_World, "Viewport", panel.transform(), c_Top, {0.0f, -140.0f}, c_PageSize);
    GameObject& pages = MakeRect(_World, "Pages", viewport.transform(), {0.0f, 0.5f}, Vector2::zero(),
                                 {c_PageSize.x * c_ShopCategoryCount, c_PageSize.y});
    // The strip has no spacing, so page i begins at i times the page width, the third one at 2000.
    // A gap here would shift the pages against the viewport.
    HorizontalLayoutGroup& strip = pages.AddComponent<HorizontalLayoutGroup>();
    strip.SetChildForceExpandWidth(false);
    strip.SetChildForceExpandHeight(false);
    ScrollRect& scroll = viewport.AddComponent<ScrollRect>();
    scroll.SetContent(RectTransform::Of(pages));
    scroll.SetViewport(RectTransform::Of(viewport));
    scroll.SetHorizontal(true);
    scroll.SetVertical(false);
    // Clamped stops a drag at the first and last page, and without inertia the strip does not
    // coast on after the release.
    scroll.SetMovementType(MovementType::Clamped);
    scroll.SetInertia(false);
    view.m_ScrollView = &scroll;
    view.m_CategoryContainer = RectTransform::Of(pages);
    view.m_ItemContainer = PageTemplate();

    GameObject& title = MakeRect(_World, "ItemTitle", panel.transform(), c_Top, {0.0f, -650.0f}, {1000.0f, 70.0f});
    view.m_ItemTitle = &AddLabel(_World, "Text", title.transform(), "", 54, TextAnchor::MiddleCenter);

    // Behind the buy button: seen once the item is owned and the button hides.
    GameObject& owned = MakeRect(_World, "Owned", panel.transform(), c_Bottom, {0.0f, 36.0f}, {520.0f, 120.0f});
    AddLabel(_World, "Text", owned.transform(), "OWNED", 52, TextAnchor::MiddleCenter,
             Color(1.0f, 1.0f, 1.0f, 0.75f));

    // Has the same place and size as the owned label and must be made after it to cover it; move
    // both together. Its own caption stays empty because the word, the coin and the price are laid
    // out separately inside.
    Button& buy = MakeButton(_World, "BuyButton", panel.transform(), c_Bottom, {0.0f, 36.0f}, {520.0f, 120.0f},
                             c_PlayColor, "", 52);
    buy.onClick.Add(&view, &ShopView::OnBuy);
    GameObject& buyLabel = MakeRect(_World, "Buy", buy.transform(), {0.0f, 0.5f}, {40.0f, 0.0f}, {180.0f, 100.0f});
    RectTransform::Require(buyLabel).SetPivot({0.0f, 0.5f});
    AddLabel(_World, "Text", buyLabel.transform(), "BUY", 56, TextAnchor::MiddleLeft);
    GameObject& coin = MakeCoin(_World, "Coin", buy.transform(), {1.0f, 0.5f}, {-200.0f, 0.0f}, 56.0f);
    // Pivoted on its right edge, the coin covers 264 to 320 of the button's 520 units, clear of
    // the BUY label, which ends at 220.
    RectTransform::Require(coin).SetPivot({1.0f, 0.5f});
    GameObject& price = MakeRect(_World, "Price", buy.transform(), {1.0f, 0.5f}, {-24.0f, 0.0f}, {164.0f, 100.0f});
    view.m_PriceText = &AddLabel(_World, "Text", price.transform(), "0", 56, TextAnchor::MiddleLeft);
    view.m_BuyButton = &buy;
}
