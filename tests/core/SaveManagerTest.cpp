#include "core/SaveManager.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/Store.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>


namespace
{
struct SaveManagerTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(Store::Open(dir.path()));
        save = &driver.world().CreateGameObject("SaveManager").AddComponent<SaveManager>();
    }
    void TearDown() override { Store::Close(); }

    TempDir dir;
    HeadlessDriver driver;
    SaveManager* save = nullptr;
};
} // namespace

TEST_F(SaveManagerTest, FreshStoreReadsDefaultsWithoutWritingThem)
{
    EXPECT_EQ(save->GetLevelRotation(), 0);
    EXPECT_EQ(save->GetWinStreak(), 0);
    EXPECT_EQ(save->GetPlayerName(), "Player");
    EXPECT_EQ(save->GetCurrency(), 0);
    EXPECT_EQ(save->GetShopSelection(ShopCategory::EMBLEMS), "Default");
    EXPECT_FALSE(save->IsItemBought("Mohawk"));
    for (const char* key : {"LevelRotation", "WinStreak", "PlayerName", "Currency", "ShopSelection_EMBLEMS"})
        EXPECT_FALSE(Store::HasKey(key)) << key;
}

TEST_F(SaveManagerTest, ResetWinStreakFallsBackToThreeFromEight)
{
    struct Case
    {
        int streak;
        int after;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{7, 0}, Case{8, 3}, Case{9, 3}, Case{20, 3}})
    {
        Store::SetInt("WinStreak", c.streak);
        save->ResetWinStreak();
        EXPECT_EQ(save->GetWinStreak(), c.after) << "from " << c.streak;
    }
    save->AddWinStreak();
    EXPECT_EQ(save->GetWinStreak(), 4);
}

TEST_F(SaveManagerTest, BuyItemAtTheExactPriceSucceedsAndOneAboveChangesNothing)
{
    save->AddCurrency(250);
    save->BuyItem("Bowl", 251);
    EXPECT_FALSE(save->IsItemBought("Bowl"));
    EXPECT_EQ(save->GetCurrency(), 250);
    save->BuyItem("Bowl", 250);
    EXPECT_TRUE(save->IsItemBought("Bowl"));
    EXPECT_EQ(Store::GetInt("ShopItem_Bowl"), 1);
    EXPECT_EQ(save->GetCurrency(), 0);
}

TEST_F(SaveManagerTest, CurrencyHasNoLowerBound)
{
    save->AddCurrency(10);
    save->AddCurrency(-25);
    EXPECT_EQ(save->GetCurrency(), -15);
}

TEST_F(SaveManagerTest, SelectionsAreKeyedByCategoryName)
{
    save->SetShopSelection(ShopCategory::HAIR_COLORS, "Pink");
    EXPECT_EQ(Store::GetString("ShopSelection_HAIR_COLORS"), "Pink");
    EXPECT_EQ(save->GetShopSelection(ShopCategory::HAIR_COLORS), "Pink");
    EXPECT_EQ(save->GetShopSelection(ShopCategory::HAIRCUTS), "Default");
}

TEST_F(SaveManagerTest, AnEmptyNameIsKeptAsEmpty)
{
    save->SetPlayerName("");
    EXPECT_EQ(save->GetPlayerName(), "");
}

TEST_F(SaveManagerTest, ProgressSurvivesReopening)
{
    save->AddLevelRotation();
    save->AddLevelRotation();
    save->SetPlayerName("Nova");
    Store::Close();
    ASSERT_TRUE(Store::Open(dir.path()));
    EXPECT_EQ(save->GetLevelRotation(), 2);
    EXPECT_EQ(save->GetPlayerName(), "Nova");
}
