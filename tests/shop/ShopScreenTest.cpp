/*
 * Plays the shop screen as a user would, tapping entries, tabs and buttons, and then checks the
 * widgets, the save data and the fake match. Selecting an item tries it on, but only an owned item
 * also becomes the saved selection, and buying makes a locked item owned. The four pages lie side
 * by side on a scroll that runs from 0 to 1, so page i rests at i/3. Where a fade or a snap has to
 * finish, the tests step the driver before they look.
 */
#include "engine/core/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "shop/ShopCategoryTabView.h"
#include "shop/ShopItemContainer.h"
#include "shop/ShopItemView.h"
#include "tests/shop/ShopFixture.h"

#include <gtest/gtest.h>

namespace
{
class ShopScreenTest : public ShopFixture
{
protected:
    // Each step needs the one before: the open store, then the item files, then the world that
    // reads them.
    void SetUp() override
    {
        ShopFixture::SetUp();
        WriteSmallCatalogue();
        Build();
    }

    ScrollRect& Scroll() { return *shop().m_ScrollView; }
    // Tells only whether the button is on screen. Whether it can be pressed is a separate state,
    // interactable().
    bool BuyShown() { return shop().m_BuyButton->gameObject().activeSelf(); }
};

TEST_F(ShopScreenTest, OneTabAndOnePageACategoryWithTheEntriesInTheirOrder)
{
    ASSERT_EQ(shop().categoryTabs().size(), 4u);
    ASSERT_EQ(shop().itemContainers().size(), 4u);
    // Four pages have three gaps between them, so they rest at 0, 1/3, 2/3 and 1.
    EXPECT_FLOAT_EQ(shop().scrollOffset(), 1.0f / 3.0f);
    const char* titles[] = {"HAIRCUTS", "HAIR COLORS", "VEST COLORS", "EMBLEMS"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shop().categoryTabs()[i]->m_Title->text(), titles[i]);
    const auto& haircuts = shop().itemContainers()[0]->items();
    ASSERT_EQ(haircuts.size(), 2u);
    EXPECT_EQ(haircuts[0]->GetId(), "B_Spiky") << "m_Order 1 before m_Order 2";
    // The place in the hierarchy is checked as well as the place in the list, since the two could
    // disagree.
    EXPECT_EQ(haircuts[0]->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(haircuts[1]->GetId(), "A_Bowl");
}

TEST_F(ShopScreenTest, OpeningWithNothingSavedWearsAndSavesTheFirstOwnedHaircut)
{
    OpenShop();
    EXPECT_TRUE(shop().IsVisible());
    EXPECT_EQ(shop().selectedCategory(), ShopCategory::HAIRCUTS);
    ASSERT_NE(shop().selectedItem(), nullptr);
    EXPECT_EQ(shop().selectedItem()->m_Id, "B_Spiky");
    // Exactly one try-on: opening must not dress the character twice.
    EXPECT_EQ(match().m_TriedOn, (std::vector<std::string>{"B_Spiky"}));
    EXPECT_EQ(save().GetShopSelection(ShopCategory::HAIRCUTS), "B_Spiky");
    EXPECT_EQ(shop().m_ItemTitle->text(), "Spiky");
    EXPECT_FALSE(BuyShown()) << "an owned item needs no buy button";
    EXPECT_NEAR(Mathf::DeltaAngle(PlayerYaw(), 180.0f), 0.0f, 1e-3f);
}

TEST_F(ShopScreenTest, ALockedItemShowsItsPriceAndABuyButtonThatWaitsForTheCoins)
{
    OpenShop();
    save().AddCurrency(299);
    Tap(Entry("A_Bowl")->gameObject());
    EXPECT_EQ(shop().selectedItem()->m_Id, "A_Bowl");
    EXPECT_TRUE(BuyShown());
    EXPECT_FALSE(shop().m_BuyButton->interactable()) << "299 coins do not pay 300";
    EXPECT_EQ(shop().m_PriceText->text(), "300");
    EXPECT_TRUE(Entry("A_Bowl")->m_LockedGo->activeSelf());
    EXPECT_FALSE(Entry("B_Spiky")->m_Selected->enabled()) << "the previous entry is deselected";
    EXPECT_TRUE(Entry("A_Bowl")->m_Selected->enabled());
    EXPECT_EQ(save().GetShopSelection(ShopCategory::HAIRCUTS), "B_Spiky") << "a locked item is only tried on";

    save().AddCurrency(1);
    // Selecting the entry again has the button judged against 300 coins instead of 299.
    Tap(Entry("A_Bowl")->gameObject());
    EXPECT_TRUE(shop().m_BuyButton->interactable());
    Tap(shop().m_BuyButton->gameObject());
    EXPECT_EQ(save().GetCurrency(), 0);
    EXPECT_TRUE(save().IsItemBought("A_Bowl"));
    // The purchase also moves the saved selection from B_Spiky to A_Bowl, without another tap on
    // the entry.
    EXPECT_EQ(save().GetShopSelection(ShopCategory::HAIRCUTS), "A_Bowl");
    EXPECT_FALSE(Entry("A_Bowl")->m_LockedGo->activeSelf());
    EXPECT_FALSE(Entry("A_Bowl")->m_Price->gameObject().activeSelf());
    EXPECT_FALSE(BuyShown());
}

TEST_F(ShopScreenTest, ClosingPutsTheSavedSelectionsBackOnAndReturnsToTheMenu)
{
    OpenShop();
    Tap(Entry("A_Bowl")->gameObject()); // tried on, not owned
    // Forgets B_Spiky from the opening and A_Bowl from the tap, so the list holds only what
    // closing puts on.
    match().m_TriedOn.clear();
    Tap(shop().transform().Find("CloseButton")->gameObject());
    EXPECT_EQ(FSMManager::Instance()->CurrentPhase(), GamePhase::MAIN_MENU);
    // Each category's saved selection, or its first entry where none is saved.
    EXPECT_EQ(match().m_TriedOn, (std::vector<std::string>{"B_Spiky", "Brown", "Blue", "Star"}));
    // The phase changes at once, but the screen takes time to fade, so its visibility is checked
    // only after half a second.
    driver->StepSeconds(0.5f);
    EXPECT_FALSE(shop().IsVisible());
}

TEST_F(ShopScreenTest, ATabGoesToItsPageAndTurnsTheCharacter)
{
    OpenShop();
    Tap(shop().categoryTabs()[3]->gameObject());
    EXPECT_EQ(shop().selectedCategory(), ShopCategory::EMBLEMS);
    // The last page is number 3, so its target is 3/3. The target is set by the tap itself, while
    // the scroll position follows over the next frames.
    EXPECT_FLOAT_EQ(shop().scrollTarget(), 1.0f);
    EXPECT_EQ(shop().selectedItem()->m_Id, "Star");
    EXPECT_NEAR(Mathf::DeltaAngle(PlayerYaw(), 0.0f), 0.0f, 1e-3f) << "the emblem page turns the character round";
    driver->StepSeconds(1.0f);
    EXPECT_NEAR(Scroll().horizontalNormalizedPosition(), 1.0f, 1e-3f) << "the pages snap to the tab's page";
    EXPECT_NEAR(shop().categoryTabs()[3]->m_CanvasGroup->alpha(), 1.0f, 1e-3f);
    EXPECT_NEAR(shop().categoryTabs()[2]->m_CanvasGroup->alpha(), 0.6f, 1e-3f);

    Tap(shop().categoryTabs()[1]->gameObject());
    EXPECT_NEAR(Mathf::DeltaAngle(PlayerYaw(), 180.0f), 0.0f, 1e-3f);
    driver->StepSeconds(1.0f);
    shop().Hide();
    EXPECT_NEAR(Mathf::DeltaAngle(PlayerYaw(), 180.0f), 0.0f, 1e-3f);
}

TEST_F(ShopScreenTest, ADragEndsOnTheNearestPageHalvesGoingToTheEvenOne)
{
    struct DragCase
    {
        const char* name;
        float from;    // the snap target before the drag (a page)
        float endedAt; // the scroll position where the drag ended
        ShopCategory page;
    };
    const float third = 1.0f / 3.0f;
    // The expected page is the end position times 3, rounded with halves going to the even number.
    // 0.2 gives 0.6 and page 1, 0.5/3 gives 0.5 and page 0, 1.5/3 gives 1.5 and page 2, and 0.95
    // gives 2.85 and page 3.
    const DragCase cases[] = {
        {"a small drag stays", 0.0f, 0.005f, ShopCategory::HAIRCUTS},
        {"past half a page", 0.0f, 0.2f, ShopCategory::HAIR_COLORS},
        {"halfway between 0 and 1", 0.0f, 0.5f * third, ShopCategory::HAIRCUTS},
        {"halfway between 1 and 2", third, 1.5f * third, ShopCategory::VEST_COLORS},
        {"to the last page", 0.0f, 0.95f, ShopCategory::EMBLEMS},
    };
    OpenShop();
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Turns a scroll position back into a page number. A bare cast would cut a quotient just
        // under a whole number down to the page before.
        shop().OnSelectCategory(static_cast<ShopCategory>(Mathf::RoundToInt(c.from / third)));
        // Lets the snap finish, so the drag starts from a page at rest and not from the end of the
        // previous case.
        driver->StepSeconds(1.0f);
        const std::string before = shop().selectedItem()->m_Id;
        // The drag handlers are called directly, with the position set between them, because a
        // simulated pointer could hardly stop at an exact half page.
        shop().OnBeginDrag();
        Scroll().SetHorizontalNormalizedPosition(c.endedAt);
        shop().OnEndDrag();
        EXPECT_EQ(shop().selectedCategory(), c.page);
        EXPECT_NEAR(shop().scrollTarget(), third * static_cast<float>(c.page), 1e-5f);
        EXPECT_EQ(shop().selectedItem()->m_Id, before) << "a drag selects nothing";
    }
}
} // namespace
