/*
 * Checks how item files become one list per shop category, and how an item's ownership, price and
 * selection follow the save data. The first three tests call BuildShopCatalogue directly with
 * made-up art and look at the lists and the logged errors. The last two write the small catalogue
 * and call Build, so their items come from a running ShopManager. Lists are indexed by category: 0
 * haircuts, 1 hair colours, 2 vest colours, 3 emblems.
 */
#include "engine/core/Log.h"
#include "shop/ShopCatalogue.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> IdsOf(const std::vector<ShopItemData>& _List)
{
    std::vector<std::string> ids;
    for (const ShopItemData& item : _List)
        ids.push_back(item.m_Id);
    return ids;
}

// Makes an item that is valid by default, so a test can spoil one field at a time. "Cut" has to be
// an icon FakeShopArt knows, or the item would be left out over its icon whatever the test meant
// to check.
Resource<ShopItemFile> Haircut(const std::string& _Id, const std::string& _Mesh, int _Price = 0)
{
    ShopItemFile file;
    file.m_Category = "HAIRCUTS";
    file.m_Icon = "Cut";
    file.m_HaircutMesh = _Mesh;
    file.m_Price = _Price;
    return {_Id, file};
}
} // namespace

using ShopCatalogueTest = ShopFixture;

TEST_F(ShopCatalogueTest, OneListPerCategoryInFileOrder)
{
    WriteSmallCatalogue();
    const auto files = Resources::LoadAll<ShopItemFile>("ShopItems");
    const ShopItemLists lists = BuildShopCatalogue(files, FakeShopArt(), "ShopItems");
    // A_Bowl has m_Order 2 and B_Spiky has 1, so a list sorted here would start with B_Spiky.
    // Sorting is left to the shop's pages.
    EXPECT_EQ(IdsOf(lists[0]), (std::vector<std::string>{"A_Bowl", "B_Spiky"})) << "file order, not m_Order";
    EXPECT_EQ(IdsOf(lists[1]), (std::vector<std::string>{"Brown"}));
    EXPECT_EQ(IdsOf(lists[2]), (std::vector<std::string>{"Blue", "Gold"}));
    EXPECT_EQ(IdsOf(lists[3]), (std::vector<std::string>{"Star"}));
    const ShopItemData& gold = lists[2][1];
    EXPECT_EQ(gold.m_Title, "Gold");
    EXPECT_EQ(gold.m_Price, 800);
    // The file's "#FFCC33" is FF, CC, 33 in hex, that is 255, 204, 51.
    EXPECT_EQ(gold.m_VestColor, Color::FromBytes(255, 204, 51));
    EXPECT_EQ(lists[3][0].m_Icon, lists[3][0].m_EmblemTexture) << "an emblem without an icon shows its own picture";
    // ASSERT rather than EXPECT, because the next line dereferences the material.
    ASSERT_NE(lists[1][0].m_HairColorMaterial, nullptr);
    EXPECT_EQ(lists[1][0].m_HairColorMaterial->color(), Color::FromBytes(92, 58, 34));
}

TEST_F(ShopCatalogueTest, ABrokenItemIsNamedWithItsFileFieldAndValueAndLeftOut)
{
    struct BadCase
    {
        const char* name;
        ShopItemFile file;
        std::vector<std::string> logged;
    };
    // Each haircut case differs from a valid item in one field, so the error it logs can be traced
    // to that field alone.
    ShopItemFile category = Haircut("x", "Spiky").value;
    category.m_Category = "HATS";
    ShopItemFile price = Haircut("x", "Spiky", -5).value;
    ShopItemFile mesh = Haircut("x", "Dreadlocks").value;
    ShopItemFile icon = Haircut("x", "Spiky").value;
    icon.m_Icon = "Nope";
    ShopItemFile emblem;
    emblem.m_Category = "EMBLEMS";
    emblem.m_EmblemTexture = "Skull";
    const BadCase cases[] = {
        {"unknown category", category, {"Broken.json", "m_Category", "\"HATS\""}},
        {"negative price", price, {"Broken.json", "m_Price", "-5"}},
        {"unknown haircut", mesh, {"Broken.json", "m_HaircutMesh", "\"Dreadlocks\""}},
        {"unknown icon", icon, {"Broken.json", "m_Icon", "\"Nope\""}},
        {"unknown emblem", emblem, {"Broken.json", "m_EmblemTexture", "\"Skull\""}},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A good item stands before the broken one: a bad file must cost only its own entry, not
        // the rest of the list.
        const std::vector<Resource<ShopItemFile>> files{Haircut("Good", "Spiky"), {"Broken", c.file}};
        const ShopItemLists lists = BuildShopCatalogue(files, FakeShopArt(), "ShopItems");
        EXPECT_EQ(IdsOf(lists[0]), (std::vector<std::string>{"Good"}));
        EXPECT_EQ(CountLines(log, LogLevel::Error, c.logged), 1);
    }
}

TEST_F(ShopCatalogueTest, ASecondItemOfTheSameIdIsLeftOutAndAnEmptyCategoryIsAnError)
{
    LogCapture log;
    // The two items share an id but not a mesh, so the mesh that survives tells which one was
    // kept: the first.
    const std::vector<Resource<ShopItemFile>> files{Haircut("Cut", "Spiky"), Haircut("Cut", "Bowl")};
    const ShopItemLists lists = BuildShopCatalogue(files, FakeShopArt(), "ShopItems");
    ASSERT_EQ(lists[0].size(), 1u);
    EXPECT_EQ(lists[0][0].m_HaircutMesh->name(), "Spiky");
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"Cut.json", "id", "\"Cut\""}), 1);
    // Only haircuts were given, so the other three categories are empty and each must be reported
    // once.
    for (const char* empty : {"HAIR_COLORS", "VEST_COLORS", "EMBLEMS"})
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"no item of", empty}), 1) << empty;
}

TEST_F(ShopCatalogueTest, OwnershipAndPurchaseFollowTheSavedCurrency)
{
    WriteSmallCatalogue();
    Build();
    const ShopItemLists& items = ShopManager::Instance()->items();
    const ShopItemData& spiky = items[0][1];
    const ShopItemData& bowl = items[0][0];
    EXPECT_TRUE(spiky.IsUnlocked()) << "unlocked at start, with no key saved";
    EXPECT_FALSE(bowl.IsUnlocked());

    // One coin short of A_Bowl's price of 300. The single coin added later makes it exact, so both
    // sides of the comparison are tested.
    save().AddCurrency(299);
    EXPECT_FALSE(bowl.IsBuyable());
    // Buy is called although IsBuyable is false: it has to check the price itself and not rely on
    // the button being disabled.
    bowl.Buy();
    EXPECT_FALSE(bowl.IsUnlocked()) << "too little currency changes nothing";
    EXPECT_EQ(save().GetCurrency(), 299);

    save().AddCurrency(1);
    EXPECT_TRUE(bowl.IsBuyable()) << "a price equal to the currency is affordable";
    bowl.Buy();
    EXPECT_TRUE(bowl.IsUnlocked());
    EXPECT_EQ(save().GetCurrency(), 0);

    // Buying an item that is unlocked at start still takes its price.
    save().AddCurrency(50);
    // A copy, so the price can change without touching the catalogue's own item. 50 coins less the
    // price of 50 leaves 0.
    ShopItemData free = spiky;
    free.m_Price = 50;
    free.Buy();
    EXPECT_EQ(save().GetCurrency(), 0);
}

TEST_F(ShopCatalogueTest, TheSelectedHairColourAndHaircutIconFollowTheSavedSelections)
{
    WriteSmallCatalogue();
    Build();
    ShopManager& manager = *ShopManager::Instance();
    EXPECT_EQ(manager.GetHairColor(), Color::black()) << "nothing saved";
    EXPECT_EQ(manager.GetHaircutIcon(), nullptr);
    save().SetShopSelection(ShopCategory::HAIR_COLORS, "Brown");
    // Brown's own icon is "Cut", so a search by id through all the categories would return an icon
    // here. Null shows that only the haircuts are searched.
    save().SetShopSelection(ShopCategory::HAIRCUTS, "Brown"); // an item of another category
    EXPECT_EQ(manager.GetHairColor(), Color::FromBytes(92, 58, 34));
    EXPECT_EQ(manager.GetHaircutIcon(), nullptr);
    // A_Bowl has not been bought: the icon follows the saved selection alone, without asking who
    // owns the item.
    save().SetShopSelection(ShopCategory::HAIRCUTS, "A_Bowl");
    ASSERT_NE(manager.GetHaircutIcon(), nullptr);
    EXPECT_EQ(manager.GetHaircutIcon()->name(), "Cut");
}
