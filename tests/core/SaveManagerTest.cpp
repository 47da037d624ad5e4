/*
 * Tests the saved progress of the player through the manager that reads and writes it: counters,
 * currency, purchases, selections and names. Each test opens a store in its own temporary folder
 * and sets up or inspects raw keys beside the manager's own calls. That way both the answers and
 * the stored form are pinned, since a changed key would lose existing progress. The later tests
 * cover integer limits, how many transactions an action costs and what happens while another
 * connection holds the database.
 */
#include "core/SaveManager.h"
#include "core/FSMManager.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <climits>


namespace
{
struct SaveManagerTest : ::testing::Test
{
    void SetUp() override
    {
        // The store is opened before the manager exists, so nothing the manager does on creation
        // can meet a closed store.
        ASSERT_TRUE(Store::Open(dir.path()));
        save = &driver.world().CreateGameObject("SaveManager").AddComponent<SaveManager>();
    }
    // Runs before the members are destroyed, so the database is closed by the time the temporary
    // folder goes.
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
    // Reading must not store the default: a key written here would pin today's default and hide a
    // later change to it.
    for (const char* key : {"LevelRotation", "WinStreak", "PlayerName", "Currency", "ShopSelection_EMBLEMS"})
        EXPECT_FALSE(Store::HasKey(key)) << key;
}

TEST_F(SaveManagerTest, ModesAnswerTheGivenDefaultUntilChosenAndTheTutorialCounts)
{
    // Asking with 1 and then with 0 shows that the answer is the caller's default and that the
    // first call did not save it.
    EXPECT_EQ(save->GetSteeringMode(1), 1);
    EXPECT_EQ(save->GetSteeringMode(0), 0);
    EXPECT_EQ(save->GetJumpMode(1), 1);
    EXPECT_EQ(save->GetTutorialCount(), 0);
    for (const char* key : {"SteeringMode", "JumpMode", "TutorialCount"})
        EXPECT_FALSE(Store::HasKey(key)) << key;
    save->SetSteeringMode(0);
    save->SetJumpMode(1);
    save->AddTutorialCount();
    save->AddTutorialCount();
    EXPECT_EQ(save->GetSteeringMode(1), 0) << "a choice beats the default";
    EXPECT_EQ(save->GetJumpMode(0), 1);
    EXPECT_EQ(save->GetTutorialCount(), 2);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Store::GetInt("SteeringMode", -1), 0);
    EXPECT_EQ(Store::GetInt("JumpMode", -1), 1);
}

TEST_F(SaveManagerTest, ResetWinStreakFallsBackToThreeFromEight)
{
    struct Case
    {
        int streak;
        int after;
    };
    // The cases sit on both sides of the step: 7 still falls to 0, while 8 and above fall to 3.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{7, 0}, Case{8, 3}, Case{9, 3}, Case{20, 3}})
    {
        Store::SetInt("WinStreak", c.streak);
        save->ResetWinStreak();
        EXPECT_EQ(save->GetWinStreak(), c.after) << "from " << c.streak;
    }
    // Continues from the last case, which left the streak at 3.
    save->AddWinStreak();
    EXPECT_EQ(save->GetWinStreak(), 4);
}

TEST_F(SaveManagerTest, BuyItemAtTheExactPriceSucceedsAndOneAboveChangesNothing)
{
    // The balance is 250, so 251 is refused with nothing changed and 250 is accepted, leaving 0.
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
    // AddCurrency accepts a debit larger than the balance: 10 - 25 gives -15. The price test
    // belongs to BuyItem.
    save->AddCurrency(-25);
    EXPECT_EQ(save->GetCurrency(), -15);
}

TEST_F(SaveManagerTest, SelectionsAreKeyedByCategoryName)
{
    save->SetShopSelection(ShopCategory::HAIR_COLORS, "Pink");
    // The key carries the category's name as text, so a different spelling would no longer find a
    // saved selection.
    EXPECT_EQ(Store::GetString("ShopSelection_HAIR_COLORS"), "Pink");
    EXPECT_EQ(save->GetShopSelection(ShopCategory::HAIR_COLORS), "Pink");
    EXPECT_EQ(save->GetShopSelection(ShopCategory::HAIRCUTS), "Default");
}

TEST_F(SaveManagerTest, AnEmptyNameIsKeptAsEmpty)
{
    // An empty name is a stored value; the default "Player" is for a missing key.
    save->SetPlayerName("");
    EXPECT_EQ(save->GetPlayerName(), "");
}

TEST_F(SaveManagerTest, ProgressSurvivesReopening)
{
    save->AddLevelRotation();
    save->AddLevelRotation();
    save->SetPlayerName("Nova");
    // The same manager object is used on both sides of the reopening, so it must read through the
    // store and hold no link to the closed one.
    Store::Close();
    ASSERT_TRUE(Store::Open(dir.path()));
    EXPECT_EQ(save->GetLevelRotation(), 2);
    EXPECT_EQ(save->GetPlayerName(), "Nova");
}

TEST_F(SaveManagerTest, CountersStopAtTheIntLimitsInsteadOfWrapping)
{
    struct Case
    {
        const char* key;
        int stored;
        int offset;
        int after;
    };
    // Sums beyond the int range stop at its ends, because signed overflow is undefined in C++. The
    // last case stays in range: INT_MAX + INT_MIN is exactly -1 and must not be clamped.
    const Case cases[] = {
        {"Currency", INT_MAX - 5, 100, INT_MAX},
        {"Currency", INT_MAX, 1, INT_MAX},
        {"Currency", INT_MIN + 5, -100, INT_MIN},
        {"Currency", 100, -300, -200},
        {"Currency", INT_MAX, INT_MIN, -1},
    };
    for (const Case& c : cases)
    {
        Store::SetInt(c.key, c.stored);
        save->AddCurrency(c.offset);
        EXPECT_EQ(save->GetCurrency(), c.after) << c.stored << " + " << c.offset;
    }

    Store::SetInt("LevelRotation", INT_MAX);
    Store::SetInt("WinStreak", INT_MAX);
    save->AddLevelRotation();
    save->AddWinStreak();
    EXPECT_EQ(save->GetLevelRotation(), INT_MAX);
    EXPECT_EQ(save->GetWinStreak(), INT_MAX);

    Store::SetInt("Currency", INT_MAX);
    // The victory reward goes through the same limit as AddCurrency.
    save->RecordVictory(800);
    EXPECT_EQ(save->GetCurrency(), INT_MAX);
}

TEST_F(SaveManagerTest, AVictoryAndAPurchaseAreEachOneTransaction)
{
    Store::SetInt("Currency", 100);
    Store::SetInt("WinStreak", 2);
    const KeyValueStore& store = Store::Instance();

    // Counted as a difference, because the setup writes above may already have added to the total.
    int before = store.SavedTransactions();
    // Reward, level and streak change together: 100 + 800 = 900, 0 + 1 = 1 and 2 + 1 = 3. With one
    // transaction an interruption cannot save a part of them.
    save->RecordVictory(800);
    EXPECT_EQ(store.SavedTransactions() - before, 1);
    EXPECT_EQ(save->GetCurrency(), 900);
    EXPECT_EQ(save->GetLevelRotation(), 1);
    EXPECT_EQ(save->GetWinStreak(), 3);

    before = store.SavedTransactions();
    save->BuyItem("Mohawk", 400);
    EXPECT_EQ(store.SavedTransactions() - before, 1);
    EXPECT_TRUE(save->IsItemBought("Mohawk"));
    EXPECT_EQ(save->GetCurrency(), 500);

    before = store.SavedTransactions();
    // The balance is 500, one short of the price.
    save->BuyItem("Crown", 501);
    EXPECT_EQ(store.SavedTransactions(), before) << "a failed price test writes nothing";
}

TEST_F(SaveManagerTest, APriceAtTheIntLimitDoesNotOverflowTheDebit)
{
    Store::SetInt("Currency", INT_MAX);
    save->BuyItem("Crown", INT_MAX);
    EXPECT_EQ(save->GetCurrency(), 0);
    Store::SetInt("Currency", 5);
    // INT_MIN has no positive counterpart in int, so the price cannot simply be negated. The true
    // result, 5 + 2147483648, lies above INT_MAX and is clamped.
    save->BuyItem("Pebble", INT_MIN);
    EXPECT_EQ(save->GetCurrency(), INT_MAX) << "a negative price credits, up to the limit";
}

TEST_F(SaveManagerTest, ARewardThatWaitedForAHeldFileIsSavedAtTheNextPhaseChange)
{
    const std::chrono::milliseconds gameTimeout = Store::Instance().BusyTimeout();
    // A short wait keeps the test quick, since the write below is bound to run into the lock. The
    // old timeout is put back at the end.
    Store::Instance().SetBusyTimeout(std::chrono::milliseconds(20));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "progress.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock straight away, so the store cannot write until
    // this second connection commits.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    save->AddCurrency(900);
    EXPECT_EQ(Store::Instance().WaitingWrites(), 1);
    EXPECT_EQ(save->GetCurrency(), 900) << "the waiting reward already counts";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Raised directly on the static event, without a phase manager in the world; the announcement
    // alone must make the waiting write go out.
    FSMManager::onGamePhaseChanged.Raise(GamePhase::GAME, GamePhase::PRE_VICTORY);
    EXPECT_EQ(Store::Instance().WaitingWrites(), 0);
    Store::Instance().SetBusyTimeout(gameTimeout);
    // Reopening shows that the reward reached the file and was not just answered from memory.
    Store::Close();
    ASSERT_TRUE(Store::Open(dir.path()));
    EXPECT_EQ(save->GetCurrency(), 900);
}
