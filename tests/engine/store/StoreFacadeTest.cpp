/*
 * Runs the static Store interface through its life cycle: usable in memory before any open, kept
 * in progress.db while open, and back to an empty memory store after Close. Opening with an empty
 * path logs an error and also falls back to memory.
 */
#include "engine/store/Store.h"

#include "tests/engine/store/StoreTestSupport.h"

namespace
{
class StoreFacadeTest : public ::testing::Test
{
protected:
    // Store's state outlives a single test, so it is closed here, even after a failed assertion
    // and before m_Dir is destroyed.
    void TearDown() override { Store::Close(); }
    TempDir m_Dir;
};
} // namespace

TEST_F(StoreFacadeTest, WorksInMemoryWithoutAnOpenStore)
{
    Store::Close();
    EXPECT_FALSE(Store::IsPersistent());
    EXPECT_EQ(Store::GetString("PlayerName", "Player"), "Player");
    Store::SetString("PlayerName", "Ada");
    EXPECT_EQ(Store::GetString("PlayerName", "Player"), "Ada");
    EXPECT_TRUE(std::filesystem::is_empty(m_Dir.path()));
}

TEST_F(StoreFacadeTest, KeepsProgressInTheDataDirectory)
{
    ASSERT_TRUE(Store::Open(m_Dir.path()));
    EXPECT_TRUE(std::filesystem::exists(m_Dir / "progress.db"));
    Store::SetInt("LevelRotation", 3);
    Store::SetString("ShopSelection_HAIR_COLORS", "Pink");
    Store::Close();
    EXPECT_FALSE(Store::HasKey("LevelRotation")) << "closed: back to an empty memory store";

    ASSERT_TRUE(Store::Open(m_Dir.path()));
    // Only the file can supply this 3, since the memory store was empty after Close.
    EXPECT_EQ(Store::GetInt("LevelRotation"), 3);
    EXPECT_EQ(Store::GetString("ShopSelection_HAIR_COLORS", "Default"), "Pink");
    Store::DeleteAll();
    EXPECT_FALSE(Store::HasKey("LevelRotation"));
}

TEST_F(StoreFacadeTest, NoDataDirectoryMeansMemoryWithAnError)
{
    LogCapture log;
    EXPECT_FALSE(Store::Open({}));
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"memory"}), 1);
    Store::SetInt("Currency", 7);
    EXPECT_EQ(Store::GetInt("Currency"), 7);
}
