/*
 * Exercises KeyValueStore as a typed map kept in one SQLite file, and as the in-memory map it
 * becomes when no file is open. The fixture opens a fresh progress.db for each test, and Reopen
 * forces later reads to come from the file. Together the tests fix how ints and strings convert,
 * that defaults are never written, that keys are taken byte for byte, and that a failed open
 * leaves the disk as it was.
 */
#include "engine/store/KeyValueStore.h"

#include "tests/engine/store/StoreTestSupport.h"

#include <climits>

namespace
{
class KeyValueStoreTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on m_Store
    // being open.
    void SetUp() override { ASSERT_TRUE(m_Store.Open(File())); }
    std::filesystem::path File() const { return m_Dir / "progress.db"; }
    // The assertion leaves only this helper, not the calling test, which then runs on and fails at
    // its own checks.
    void Reopen()
    {
        m_Store.Close();
        ASSERT_TRUE(m_Store.Open(File()));
    }

    TempDir m_Dir;
    // Declared after m_Dir so that it is destroyed first and the file is closed before the folder
    // goes.
    KeyValueStore m_Store;
};
} // namespace

TEST_F(KeyValueStoreTest, ValuesSurviveClosingAndReopening)
{
    m_Store.SetInt("Currency", 1250);
    m_Store.SetString("PlayerName", "Zoe");
    m_Store.SetInt("Currency", 1300);
    Reopen();

    EXPECT_TRUE(m_Store.IsPersistent());
    EXPECT_EQ(m_Store.GetInt("Currency", -1), 1300);
    EXPECT_EQ(m_Store.GetString("PlayerName", "Player"), "Zoe");
}

TEST_F(KeyValueStoreTest, AWriteIsVisibleToAnotherConnectionAsSoonAsItReturns)
{
    ASSERT_TRUE(m_Store.SetInt("WinStreak", 4));

    KeyValueStore other;
    // m_Store is still open here, so the value can only be seen if SetInt had committed it before
    // returning; neither a close nor a flush is needed.
    ASSERT_TRUE(other.Open(File()));
    EXPECT_EQ(other.GetInt("WinStreak", 0), 4);
}

TEST_F(KeyValueStoreTest, IntsAndStringsAreKeptApart)
{
    struct Case
    {
        const char* name;
        bool writeInt;
        int intValue;
        const char* stringValue;
        // What GetInt answers with -7 as the default.
        int readAsInt;
    };
    // An int never reads as a string. A string reads as an int only when it is exactly a whole number.
    const Case cases[] = {
        {"int", true, 42, nullptr, 42},
        {"zero", true, 0, nullptr, 0},
        {"numeric text", false, 0, "42", 42},
        {"wordy text", false, 0, "forty-two", -7},
        {"empty text", false, 0, "", -7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.writeInt)
        {
            // The case name doubles as the key, so no case sees the value of another.
            m_Store.SetInt(c.name, c.intValue);
            EXPECT_EQ(m_Store.GetString(c.name, "default"), "default");
        }
        else
        {
            m_Store.SetString(c.name, c.stringValue);
            EXPECT_EQ(m_Store.GetString(c.name, "default"), c.stringValue);
        }
        EXPECT_EQ(m_Store.GetInt(c.name, -7), c.readAsInt);
        EXPECT_TRUE(m_Store.HasKey(c.name));
    }
}

TEST_F(KeyValueStoreTest, WritingTheOtherTypeReplacesTheValue)
{
    m_Store.SetInt("key", 5);
    m_Store.SetString("key", "five");
    Reopen();
    EXPECT_EQ(m_Store.GetString("key", ""), "five");
    // "five" is no whole number, so the default comes back. Had the two types been kept side by
    // side, the old 5 would show up here.
    EXPECT_EQ(m_Store.GetInt("key", -1), -1);

    m_Store.SetInt("key", 6);
    EXPECT_EQ(m_Store.GetInt("key", -1), 6);
    EXPECT_EQ(m_Store.GetString("key", "none"), "none");
}

TEST_F(KeyValueStoreTest, HasKeyFollowsWritesAndDeletes)
{
    EXPECT_FALSE(m_Store.HasKey("ShopItem_Mohawk"));
    EXPECT_EQ(m_Store.GetInt("ShopItem_Mohawk", 3), 3);
    EXPECT_FALSE(m_Store.HasKey("ShopItem_Mohawk")) << "reading a default must not write it";

    m_Store.SetInt("ShopItem_Mohawk", 1);
    m_Store.SetString("PlayerName", "");
    EXPECT_TRUE(m_Store.HasKey("ShopItem_Mohawk"));
    EXPECT_TRUE(m_Store.HasKey("PlayerName")) << "an empty string is a value";
    EXPECT_EQ(m_Store.GetString("PlayerName", "Player"), "");

    m_Store.DeleteKey("ShopItem_Mohawk");
    EXPECT_FALSE(m_Store.HasKey("ShopItem_Mohawk"));
    EXPECT_TRUE(m_Store.HasKey("PlayerName"));

    m_Store.DeleteAll();
    // Reopening shows that the deletion reached the file and not just this connection.
    Reopen();
    EXPECT_FALSE(m_Store.HasKey("PlayerName"));
}

TEST_F(KeyValueStoreTest, IntLimitsRoundTrip)
{
    // The default used below is 0, which is none of these values, so a lost write cannot pass for
    // a stored one.
    for (const int value : {INT_MIN, -1, INT_MAX})
    {
        m_Store.SetInt("n", value);
        EXPECT_EQ(m_Store.GetInt("n", 0), value);
    }
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreStoredVerbatim)
{
    // Keys come from outside (item ids, typed names): nothing in them may reach the SQL text.
    const std::string texts[] = {
        "a'; DROP TABLE kv; --",
        "\"); DELETE FROM kv; --",
        "?1 ?2 :key @key $key",
        "100% _under_ \\back\\",
        "line\nbreak\ttab",
        std::string("nul\0inside", 10),
        "名前 ✓ ñ",
        "",
    };
    // Numbers the texts. The second loop starts again from 0 in the same order, so each text
    // expects the index it was stored with.
    int i = 0;
    for (const std::string& text : texts)
    {
        // Each text makes two keys, itself and itself plus "#int". The text with a NUL is 10 bytes
        // long; if keys were cut at the NUL, both of its keys would become "nul" and the int would
        // replace the string.
        m_Store.SetString(text, text + "#value");
        m_Store.SetInt(text + "#int", i++);
    }
    Reopen();

    i = 0;
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(m_Store.GetString(text, "missing"), text + "#value");
        EXPECT_EQ(m_Store.GetInt(text + "#int", -1), i++);
    }
    EXPECT_FALSE(m_Store.HasKey("a")) << "a prefix of a stored key is a different key";
}

TEST(KeyValueStoreMemoryTest, AStoreThatWasNeverOpenedWorksInMemory)
{
    KeyValueStore store;
    EXPECT_FALSE(store.IsPersistent());
    // Without a file the setters still work, so callers need no check for an open store.
    store.SetInt("Currency", 9);
    EXPECT_EQ(store.GetInt("Currency", 0), 9);

    store.Close();
    EXPECT_FALSE(store.HasKey("Currency")) << "closing forgets the in-memory values";
}

TEST(KeyValueStoreMemoryTest, AFileThatCannotBeOpenedIsLeftAloneAndTheStoreRunsInMemory)
{
    TempDir dir;
    // A folder where the file should be: an error, but not damage, so nothing may be moved.
    std::filesystem::create_directory(dir / "progress.db");
    LogCapture log;
    KeyValueStore store;

    EXPECT_FALSE(store.Open(dir / "progress.db"));
    EXPECT_EQ(CountLines(log, LogLevel::Error, {(dir / "progress.db").string(), "memory"}), 1);
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"progress.db"});
    EXPECT_FALSE(store.IsPersistent());
    // Open returned false, yet the store stays usable; a caller may ignore the failure and loses
    // only persistence.
    store.SetString("PlayerName", "Kim");
    EXPECT_EQ(store.GetString("PlayerName"), "Kim");
}

TEST(KeyValueStoreMemoryTest, AMissingFolderIsAnErrorNotDamage)
{
    TempDir dir;
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(dir / "absent" / "progress.db"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // Damage is reported as a warning, so a count of zero tells a missing folder apart from a
    // damaged file. The folder is not created either.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_TRUE(dir.FileNames().empty());
}
