/*
 * Tests when writes reach the file if another connection holds its lock, if they are grouped in a
 * Batch, or if the process is killed. LockHolder plays the other program, m_Store is the store
 * under test, and Stored looks at the file through a third connection that sees committed data
 * only. Comparing m_Store's answer with Stored's shows whether a value is still waiting or already
 * saved. The fixture starts from Currency 1000, LevelRotation 1 and WinStreak 1.
 */
#include "engine/store/KeyValueStore.h"

#include "tests/engine/store/StoreTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace
{
using namespace std::chrono_literals;

// Another program's connection that holds the file's write lock until it lets go.
class LockHolder
{
public:
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The inserted row
    // stays uncommitted until LetGo.
    explicit LockHolder(const std::filesystem::path& _File)
    {
        EXPECT_EQ(sqlite3_open(_File.c_str(), &m_Db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_Db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES ('Other', 1);", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    // Closing without LetGo rolls the open transaction back, so 'Other' is then never stored.
    ~LockHolder() { sqlite3_close(m_Db); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void LetGo() { EXPECT_EQ(sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3* m_Db = nullptr;
};

// The key is pasted into the SQL text as it is, so it must not contain a single quote.
std::string Stored(const std::filesystem::path& _File, const std::string& _Key)
{
    const std::vector<std::string> rows = QueryRows(_File, "SELECT value FROM kv WHERE key = '" + _Key + "'");
    return rows.empty() ? "absent" : rows[0];
}

class StoreWritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteStore(File(), {{"Currency", 1000}, {"LevelRotation", 1}, {"WinStreak", 1}});
        ASSERT_TRUE(m_Store.Open(File()));
        // The game waits seconds; a test need not.
        m_Store.SetBusyTimeout(20ms);
    }
    std::filesystem::path File() const { return m_Dir / "progress.db"; }
    // Reads through the store before writing, so a second call builds on a value that still waits:
    // 1000 + 900 = 1900, then + 100 = 2000.
    void AddCurrency(int _Offset) { m_Store.SetInt("Currency", m_Store.GetInt("Currency", 0) + _Offset); }

    TempDir m_Dir;
    KeyValueStore m_Store;
};
} // namespace

TEST_F(StoreWritesTest, RewardsWrittenWhileAnotherProgramHoldsTheFileAreSavedWhenItLetsGo)
{
    LogCapture log;
    {
        LockHolder other(File());
        AddCurrency(900);
        AddCurrency(100);
        EXPECT_EQ(m_Store.GetInt("Currency", 0), 2000) << "reads see the writes that wait";
        EXPECT_EQ(m_Store.WaitingWrites(), 1) << "only the newest value of a key waits";
        EXPECT_EQ(CountLines(log, LogLevel::Warning, {File().string(), "1 change waits"}), 1) << "said once";
        // The file keeps the old value for as long as the lock is held.
        EXPECT_EQ(Stored(File(), "Currency"), "1000");
        other.LetGo();
    }
    // The lock is free by now, so the waiting change can be written and nothing is left over.
    EXPECT_TRUE(m_Store.Flush());
    EXPECT_EQ(m_Store.WaitingWrites(), 0);
    EXPECT_TRUE(Logged(log, LogLevel::Info, "saved the 1 change that waited"));
    EXPECT_EQ(Stored(File(), "Currency"), "2000");
    EXPECT_EQ(Stored(File(), "Other"), "1") << "the other program's write stands too";
}

TEST_F(StoreWritesTest, WhatCannotBeSavedBeforeClosingIsLoggedWithItsValue)
{
    LogCapture log;
    LockHolder other(File());
    AddCurrency(900);
    // The other connection still holds the lock, so this is the last chance to save 1000 + 900.
    // The log line has to carry the value, since it survives nowhere else.
    m_Store.Close();
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"not saved", "'Currency' = integer 1900"}), 1);
}

TEST_F(StoreWritesTest, ABatchIsOneTransactionAndReadsInsideItSeeItsWrites)
{
    // Transactions may have been counted already, so only the difference is checked.
    const int before = m_Store.SavedTransactions();
    {
        KeyValueStore::Batch batch(m_Store);
        AddCurrency(800);
        m_Store.SetInt("LevelRotation", 2);
        {
            // Batches nest: ending the inner one commits nothing, and its write lands together
            // with those of the outer one.
            KeyValueStore::Batch inner(m_Store);
            m_Store.SetInt("WinStreak", 2);
        }
        // The store sees its own open batch, 1000 + 800, while the other connection still reads
        // 1000.
        EXPECT_EQ(m_Store.GetInt("Currency", 0), 1800);
        EXPECT_EQ(Stored(File(), "WinStreak"), "1") << "the inner batch's end saves nothing yet";
        EXPECT_EQ(Stored(File(), "Currency"), "1000");
    }
    EXPECT_EQ(m_Store.SavedTransactions() - before, 1);
    EXPECT_EQ(Stored(File(), "Currency"), "1800");
    EXPECT_EQ(Stored(File(), "LevelRotation"), "2");
    EXPECT_EQ(Stored(File(), "WinStreak"), "2");
}

TEST_F(StoreWritesTest, ABatchThatMeetsAHeldFileWaitsWholeAndLandsWhole)
{
    {
        LockHolder other(File());
        {
            KeyValueStore::Batch batch(m_Store);
            AddCurrency(800);
            m_Store.SetInt("LevelRotation", 2);
        }
        // Two different keys were written, so two changes wait; writes to one key would count
        // once.
        EXPECT_EQ(m_Store.WaitingWrites(), 2);
        other.LetGo();
    }
    EXPECT_TRUE(m_Store.Flush());
    EXPECT_EQ(Stored(File(), "Currency"), "1800");
    EXPECT_EQ(Stored(File(), "LevelRotation"), "2");
}

TEST_F(StoreWritesTest, AKillInsideABatchLeavesNoneOfItsWrites)
{
    // An SQLite connection must not be carried across fork, so the store is closed first and the
    // child opens its own.
    m_Store.Close();
    const pid_t child = fork();
    if (child == 0)
    {
        KeyValueStore store;
        store.Open(File());
        {
            KeyValueStore::Batch batch(store);
            store.SetInt("Currency", 1800);
            store.SetInt("LevelRotation", 2);
            // SIGKILL runs no destructors, so the batch never gets to its end and cannot commit.
            kill(getpid(), SIGKILL);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died by the signal and did not get as far as _exit.
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    ASSERT_TRUE(m_Store.Open(File()));
    // An interrupted batch is no damage: the next open is silent and finds the old values.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(m_Store.GetInt("Currency", 0), 1000);
    EXPECT_EQ(m_Store.GetInt("LevelRotation", 0), 1);
}
