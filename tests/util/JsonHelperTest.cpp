/*
 * Covers saving and loading records as JSON, and the two small record types kept in lists. File
 * tests work inside a TempDir and go through Save or Write and then Load, with a LogCapture to
 * tell a quiet empty result from a reported one. A missing file is normal and logs nothing;
 * damaged text, a folder or an unwritable path must log an error. Arrays are stored inside an
 * object under the key "array", so the wrapped and bare forms have separate readers.
 */
#include "tests/support/TempDir.h"
#include "engine/core/Log.h"
#include "util/JsonHelper.h"
#include "util/ListContainer.h"
#include "util/ResolutionsTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using CustomPackages::JsonHelper;
using CustomPackages::ListContainer;

namespace
{
struct Score
{
    std::string label;
    int points = 0;
    std::vector<float> splits;

    // Compares floats exactly, so the tests use splits such as 1.5 and 2.25 that binary floats
    // hold without rounding.
    bool operator==(const Score&) const = default;
};
// Stays in the namespace of Score, because the JSON library finds the conversion functions through
// the type's namespace. With defaults, a key absent from the text keeps its default value instead
// of failing the load.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Score, label, points, splits)

bool LoggedErrorMentioning(const LogCapture& _Log, const std::string& _Text)
{
    // Looks for part of a message at error level only, so the wording around it may change.
    for (const LogEntry& e : _Log.Entries())
        if (e.level == LogLevel::Error && e.message.find(_Text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(JsonHelperTest, SavedRecordLoadsBackAndIsIndented)
{
    TempDir dir;
    const std::string path = dir.File("score.json");
    const Score score{"round one", 12, {1.5f, 2.25f}};
    ASSERT_TRUE(JsonHelper::Save(path, score, false));
    // The line break and four spaces in the search text are what prove the indentation.
    EXPECT_NE(TempDir::Read(path).find("\n    \"label\": \"round one\""), std::string::npos) << TempDir::Read(path);
    EXPECT_EQ(JsonHelper::Load<Score>(path), score);

    // Without append the file is replaced.
    ASSERT_TRUE(JsonHelper::Save(path, Score{"two", 3, {}}, false));
    EXPECT_EQ(JsonHelper::Load<Score>(path), (Score{"two", 3, {}}));
}

TEST(JsonHelperTest, AppendAddsTheTextAfterWhatIsThere)
{
    TempDir dir;
    const std::string path = dir.File("log.json");
    ASSERT_TRUE(JsonHelper::Save(path, Score{"a", 1, {}}, false));
    const std::string once = TempDir::Read(path);
    ASSERT_TRUE(JsonHelper::Save(path, Score{"a", 1, {}}, true));
    // Appending joins text and does not merge records: the file then holds two objects one after
    // the other.
    EXPECT_EQ(TempDir::Read(path), once + once);
}

TEST(JsonHelperTest, MissingFilesLoadEmptyWithoutComplaint)
{
    TempDir dir;
    LogCapture log;
    // An empty optional tells "nothing there" apart from a record holding default values.
    EXPECT_FALSE(JsonHelper::Load<Score>(dir.File("none.json")).has_value());
    EXPECT_TRUE(JsonHelper::LoadArray<Score>(dir.File("none.json")).empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST(JsonHelperTest, DamagedFilesLoadEmptyWithAnErrorNamingTheFile)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        const char* text;
    };
    // The number cases fail at different limits: 1e400 is too large for a double, 1e30 fits a
    // double but not the int field, and -1e39 fits a double but not a float. They must be refused,
    // not cut down to the nearest value.
    const Case cases[] = {
        {"truncated.json", R"({"label": "x", )"},
        {"wrongtype.json", R"({"label": 5})"},
        {"notwrapped.json", R"([{"label": "x"}])"},
        {"overflow.json", R"({"label": "x", "points": 1e400})"},
        {"huge-int.json", R"({"label": "x", "points": 1e30})"},
        {"huge-float.json", R"({"label": "x", "splits": [1.5, -1e39]})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(c.name, c.text);
        LogCapture log;
        // This text is a valid bare array, so it is wrong only for the array reader, which expects
        // the wrapper object.
        if (std::string(c.name) == "notwrapped.json")
            EXPECT_TRUE(JsonHelper::LoadArray<Score>(path).empty());
        else
            EXPECT_FALSE(JsonHelper::Load<Score>(path).has_value());
        EXPECT_TRUE(LoggedErrorMentioning(log, path));
    }
}

TEST(JsonHelperTest, AFolderInPlaceOfTheFileLoadsEmptyWithAnErrorSayingSo)
{
    TempDir dir;
    // Creates a folder under the very name the loader will try to open as a file.
    std::filesystem::create_directories(dir / "score.json");
    LogCapture log;
    EXPECT_FALSE(JsonHelper::Load<Score>(dir.File("score.json")).has_value());
    EXPECT_TRUE(JsonHelper::LoadArray<Score>(dir.File("score.json")).empty());
    EXPECT_TRUE(LoggedErrorMentioning(log, "is a folder"));
    // The folder has to be recognised before any parsing, or the user would be told that the
    // contents are bad.
    EXPECT_FALSE(LoggedErrorMentioning(log, "not valid JSON"));
}

TEST(JsonHelperTest, SaveToAnUnwritablePathLogsAndAnswersFalse)
{
    TempDir dir;
    // Save does not create missing parent folders; it reports the path and answers false.
    const std::string path = dir.File("no-such-folder/score.json");
    LogCapture log;
    EXPECT_FALSE(JsonHelper::Save(path, Score{}, false));
    EXPECT_TRUE(LoggedErrorMentioning(log, path));
}

TEST(JsonHelperTest, ArraysRoundTripThroughAWrapperObject)
{
    TempDir dir;
    const std::string path = dir.File("scores.json");
    const std::vector<Score> scores{{"a", 1, {}}, {"b", 2, {0.5f}}};
    ASSERT_TRUE(JsonHelper::SaveArray(path, scores, false));
    EXPECT_EQ(JsonHelper::LoadArray<Score>(path), scores);

    const nlohmann::json wrapper = nlohmann::json::parse(JsonHelper::ToJsonArray(scores));
    ASSERT_TRUE(wrapper.is_object());
    // The wrapper holds the one key and nothing else, so extra fields added to it would fail here.
    EXPECT_EQ(wrapper.size(), 1u);
    EXPECT_TRUE(wrapper.contains("array"));
    EXPECT_EQ(JsonHelper::FromJsonArrayWithWrapper<Score>(JsonHelper::ToJsonArray(scores)), scores);
}

TEST(JsonHelperTest, BareArrayReadsLikeItsWrappedForm)
{
    const std::vector<int> bare = JsonHelper::FromJsonArray<int>("[1,2]");
    EXPECT_EQ(bare, (std::vector<int>{1, 2}));
    EXPECT_EQ(bare, JsonHelper::FromJsonArrayWithWrapper<int>(R"({ "array": [1,2]})"));
    EXPECT_TRUE(JsonHelper::FromJsonArray<int>("[]").empty());
}

TEST(JsonHelperTest, BadArrayTextAnswersEmptyWithAnError)
{
    // Cut-off text, an element of the wrong type and a value that is no array. Each must give an
    // empty list and exactly one error.
    for (const char* text : {"[1,", "[\"one\"]", "7"})
    {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_TRUE(JsonHelper::FromJsonArray<int>(text).empty());
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    LogCapture log;
    // Valid JSON without the expected key is still an error, and the message has to quote that
    // key.
    EXPECT_TRUE(JsonHelper::FromJsonArrayWithWrapper<int>(R"({"items": [1]})").empty());
    EXPECT_TRUE(LoggedErrorMentioning(log, "\"array\""));
}

TEST(ListContainerTest, PrintsItsItemsInBrackets)
{
    struct Case
    {
        std::vector<std::string> items;
        const char* text;
    };
    // Separators depend on position, not content, so empty strings still get theirs: "", "x", ""
    // prints as "[, x, ]".
    const Case cases[] = {
        {{}, "[]"},
        {{"a"}, "[a]"},
        {{"a", "b"}, "[a, b]"},
        {{"", "x", ""}, "[, x, ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListContainer{c.items}.ToString(), c.text);
}

TEST(ListContainerTest, IsASerialisableRecord)
{
    const ListContainer list{{"a", "b"}};
    // Goes through text and back as an element of an array, which needs the type's conversions in
    // both directions.
    const std::vector<ListContainer> read =
        JsonHelper::FromJsonArrayWithWrapper<ListContainer>(JsonHelper::ToJsonArray(std::vector<ListContainer>{list}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].dataList, list.dataList);
}

TEST(ResolutionsTableTest, AddRemoveAndClear)
{
    using BrindlePackages::Tool::ResolutionsTable;
    using BrindlePackages::Tool::ScreenSize;
    ResolutionsTable table;
    EXPECT_TRUE(table.items.empty());
    table.AddTable();
    // A new entry is a placeholder with a fixed name and a size of 0 by 0.
    EXPECT_EQ(table.items, (std::vector<ScreenSize>{{"New Resolution", 0, 0}}));

    table.items = {{"phone", 1080, 1920}, {"tablet", 1536, 2048}, {"small", 720, 1280}};
    table.RemoveTable(1);
    EXPECT_EQ(table.items, (std::vector<ScreenSize>{{"phone", 1080, 1920}, {"small", 720, 1280}}));

    LogCapture log;
    // Two entries are left, so index 2 is one past the end: it logs one error and removes nothing.
    table.RemoveTable(2);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(table.items.size(), 2u);

    table.ClearAll();
    EXPECT_TRUE(table.items.empty());
}

TEST(ResolutionsTableTest, ReverseTurnsEveryEntryAndTwiceRestoresTheTable)
{
    using BrindlePackages::Tool::ResolutionsTable;
    using BrindlePackages::Tool::ScreenSize;
    ResolutionsTable table;
    table.items = {{"phone", 1080, 1920}, {"square", 800, 800}, {"wide", 2560, 1080}};
    // Copied before the first call because Reverse changes the table in place.
    const std::vector<ScreenSize> original = table.items;
    table.Reverse();
    // Width and height trade places within each entry, while the order of the entries stays the
    // same.
    EXPECT_EQ(table.items, (std::vector<ScreenSize>{{"phone", 1920, 1080}, {"square", 800, 800}, {"wide", 1080, 2560}}));
    table.Reverse();
    EXPECT_EQ(table.items, original);
}
