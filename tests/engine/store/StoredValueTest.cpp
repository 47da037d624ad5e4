/*
 * Checks what happens to values that another program or a hand edit left in the file with an
 * unexpected type. The fixture stores a normal Currency, then swaps its value by plain SQL, which
 * the typed setters could not do. GetInt takes a value only if it is exactly a whole number in int
 * range; otherwise it warns once and returns the default. Before an unreadable value is
 * overwritten, it is copied to the kv_aside table, and the tests read that table back.
 */
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreValue.h"

#include "tests/engine/store/StoreTestSupport.h"

#include <climits>

namespace
{
struct StoredValueCase
{
    const char* name;
    // The SQL literal a hand edit or another program left under "Currency".
    const char* literal;
    // What GetInt answers with -1 as the default; -1 means it cannot be read as a whole number.
    int read;
};

inline void PrintTo(const StoredValueCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class StoredValueTest : public ::testing::TestWithParam<StoredValueCase>
{
protected:
    void SetUp() override
    {
        WriteStore(File(), {{"Currency", 1}});
        std::string sql = "UPDATE kv SET value = ";
        // The literal goes in unquoted, so each case chooses its own type: 1700 is an integer,
        // '1700' is text and X'0102' is a blob.
        sql.append(GetParam().literal).append(" WHERE key = 'Currency';");
        RunSql(File(), sql);
    }
    std::filesystem::path File() const { return m_Dir / "progress.db"; }

    TempDir m_Dir;
};
} // namespace

TEST_P(StoredValueTest, ANumberReadsWhenExactAndIsNeverOverwrittenUnseen)
{
    const StoredValueCase& c = GetParam();
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.GetInt("Currency", -1), c.read);
    // Read again on purpose: the count below must still be 1, so the warning is not repeated on
    // every read.
    store.GetInt("Currency", -1);
    // Since -1 marks an unreadable value, no case may use -1 as a number that reads correctly.
    const bool readable = c.read != -1;
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"'Currency'"}), readable ? 0 : 1) << "said once, naming the key";

    // The next reward is written over the value; an unreadable one is kept aside first.
    ASSERT_TRUE(store.SetInt("Currency", (readable ? c.read : 0) + 900));
    store.Close();
    // quote() returns a value as an SQL literal, so the copy can be compared with the case's
    // literal, type included: ' 1700' comes back with its quotes and its space.
    const std::vector<std::string> aside = QueryRows(File(), "SELECT key, quote(value) FROM kv_aside");
    if (readable)
        EXPECT_TRUE(aside.empty());
    else
    {
        std::string row = "Currency|";
        row.append(c.literal);
        EXPECT_EQ(aside, std::vector<std::string>{row});
        // One warning came from the read and one from the copy.
        EXPECT_EQ(CountLines(log, LogLevel::Warning, {"'Currency'", "kv_aside"}), 2) << "the copy is said too";
    }
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.GetInt("Currency", -1), (readable ? c.read : 0) + 900);
}

// '1.7e3' reads because it is exactly 1700. 1700.5 has a fraction, ' 1700' starts with a space,
// and 3000000000 is above INT_MAX (2147483647), so these fall back to the default.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValueTest,
    ::testing::Values(StoredValueCase{"Integer", "1700", 1700}, StoredValueCase{"Text", "'1700'", 1700},
                      StoredValueCase{"SignedText", "'-25'", -25}, StoredValueCase{"Real", "1700.0", 1700},
                      StoredValueCase{"RealAsText", "'1.7e3'", 1700}, StoredValueCase{"Fraction", "1700.5", -1},
                      StoredValueCase{"Word", "'many'", -1}, StoredValueCase{"PaddedText", "' 1700'", -1},
                      StoredValueCase{"TooLarge", "3000000000", -1}, StoredValueCase{"TextTooLarge", "'3000000000'", -1},
                      StoredValueCase{"Blob", "X'0102'", -1}),
    [](const ::testing::TestParamInfo<StoredValueCase>& _Info) { return std::string(_Info.param.name); });

TEST(StoredTextTest, ANumberWhereTextBelongsIsSaidAndKeptAside)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteStore(file, {}, {{"PlayerName", "Zoe"}});
    RunSql(file, "UPDATE kv SET value = 42 WHERE key = 'PlayerName';");

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    // Conversion goes one way only: GetInt accepts text that is a number, but GetString does not
    // turn a number into text.
    EXPECT_EQ(store.GetString("PlayerName", "Player"), "Player");
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"'PlayerName'", "integer 42"}), 1);
    store.SetString("PlayerName", "Kim");
    store.Close();
    // The 42 has no quotes, so it was kept aside as an integer and not as text.
    EXPECT_EQ(QueryRows(file, "SELECT key, quote(value) FROM kv_aside"), std::vector<std::string>{"PlayerName|42"});
}

TEST(StoredValueLimitsTest, IntLimitsStoredAsTextOrRealReadBack)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteStore(file, {{"a", 0}, {"b", 0}});
    // A double holds -2147483648 exactly, so both ends of the int range survive the detour through
    // another type.
    RunSql(file, "UPDATE kv SET value = '2147483647' WHERE key = 'a'; UPDATE kv SET value = -2147483648.0 WHERE key = 'b';");
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("a", 0), INT_MAX);
    EXPECT_EQ(store.GetInt("b", 0), INT_MIN);
}

TEST(StoredTextTest, LogLinesShowStoredTextEscapedAndCut)
{
    struct Case
    {
        std::string text;
        std::string shown;
    };
    // Control bytes become \x and two hex digits, so stored text cannot break a log line or steer
    // a terminal, while other UTF-8 text stays readable. Of 100 letters, 60 are shown, followed by
    // "..." inside the closing quote.
    const Case cases[] = {
        {"Zoe", "'Zoe'"},
        {"名前", "'名前'"},
        {"line\nbreak\x1b[2J", "'line\\x0abreak\\x1b[2J'"},
        {std::string(100, 'a'), "'" + std::string(60, 'a') + "...'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedForLog(c.text), c.shown);
}
