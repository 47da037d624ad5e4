/*
 * Runs the analytics recorder against a temporary directory and reads back the file it writes, one
 * JSON object per line. The recorder is static and shared by the tests, so each one starts with
 * Configure, then Initialize, then its events, and TearDown switches recording off again.
 * Compile-time checks and a search through the written keys guard against player text getting into
 * events.
 */
#include "tests/support/TempDir.h"
#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Text typed by the player never converts into an event: only compile-time constants do.
static_assert(!std::is_constructible_v<AnalyticsValue, std::string>);
static_assert(!std::is_constructible_v<AnalyticsValue, std::string_view>);
static_assert(!std::is_constructible_v<AnalyticsName, std::string>);

namespace
{
std::vector<nlohmann::json> ReadLines(const std::string& _Path)
{
    std::vector<nlohmann::json> lines;
    std::istringstream text(TempDir::Read(_Path));
    // A blank or broken line makes the parser throw and fails the calling test, so reading the
    // file also checks that each line is complete JSON.
    for (std::string line; std::getline(text, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// 2024-05-01T12:34:56.789Z
bool IsUtcTimestamp(const std::string& _Text)
{
    // A 'd' stands for a digit and other characters for themselves. Only the form is checked, not
    // the ranges: month 99 would pass, while a time without milliseconds has 20 characters instead
    // of 24 and fails.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (_Text.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(_Text[i])) : _Text[i] != shape[i])
            return false;
    return true;
}

// Every key anywhere in the event, lower-cased.
void CollectKeys(const nlohmann::json& _Json, std::vector<std::string>& _Keys)
{
    // The recursion ends at values that are not objects. For {"data": {"kills": 1}} it collects
    // data, then kills, and stops at the number.
    if (!_Json.is_object())
        return;
    for (const auto& [key, value] : _Json.items())
    {
        // Stored with its case unchanged; NoLineCarriesAPlayerNameField lowers its own copy before
        // searching.
        _Keys.push_back(key);
        CollectKeys(value, _Keys);
    }
}

struct AnalyticsTest : ::testing::Test
{
    TempDir dir;
    // Declared after dir because its initial value is built from it.
    std::string file = dir.File(Analytics::c_FileName);

    // Leaves the static recorder disabled for the next test, and runs while dir still exists,
    // since members are destroyed only after TearDown.
    void TearDown() override { Analytics::Configure(dir.path().string(), false); }
};
} // namespace

TEST_F(AnalyticsTest, DisabledWritesNothing)
{
    Analytics::Configure(dir.path().string(), false);
    LogCapture log;
    Analytics::Initialize();
    Analytics::LogEvent("match_end", {{"kills", 2}});
    // Initialized and recording are separate states: a disabled recorder still counts as
    // initialized, and says so in one info line.
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_FALSE(Analytics::IsRecording());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(log.CountLevel(LogLevel::Info), 1);
}

TEST_F(AnalyticsTest, InitializeOpensOnceAndRecordsAppStart)
{
    Analytics::Configure(dir.path().string(), true);
    LogCapture log;
    Analytics::Initialize();
    // The second call must change nothing: the counts below allow one info line and one app_start
    // event for both calls together.
    Analytics::Initialize();
    EXPECT_TRUE(Analytics::IsRecording());
    EXPECT_EQ(log.CountLevel(LogLevel::Info), 1);
    const std::vector<nlohmann::json> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "app_start");
    EXPECT_EQ(lines[0]["session"], Analytics::SessionId());
    EXPECT_TRUE(IsUtcTimestamp(lines[0]["ts"].get<std::string>())) << lines[0]["ts"];
}

TEST_F(AnalyticsTest, EventsAppendOneTypedLineEach)
{
    Analytics::Configure(dir.path().string(), true);
    Analytics::Initialize();
    Analytics::LogEvent("match_end", {{"kills", 3}, {"won", true}, {"duration", 61.5}, {"titan", "colossal"}});
    Analytics::LogEvent("shop_open");
    const std::vector<nlohmann::json> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["event"], "match_end");
    // JSON comparison tells numbers, booleans and strings apart, so a 3 written as "3" would fail.
    EXPECT_EQ(lines[1]["data"], (nlohmann::json{{"kills", 3}, {"won", true}, {"duration", 61.5}, {"titan", "colossal"}}));
    EXPECT_EQ(lines[2]["event"], "shop_open");
    // Holds for an empty object and for null alike.
    EXPECT_TRUE(lines[2]["data"].empty());
    for (const nlohmann::json& line : lines)
        EXPECT_EQ(line["session"], lines[0]["session"]);
}

TEST_F(AnalyticsTest, NoLineCarriesAPlayerNameField)
{
    Analytics::Configure(dir.path().string(), true);
    Analytics::Initialize();
    Analytics::LogEvent("match_end", {{"kills", 1}, {"rank", 4}});
    for (const nlohmann::json& line : ReadLines(file))
    {
        std::vector<std::string> keys;
        CollectKeys(line, keys);
        // Copied by value because the loop lowers the letters in place; a key such as PlayerId is
        // then caught by the search for player.
        for (std::string key : keys)
        {
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(key.find("name"), std::string::npos) << key;
            EXPECT_EQ(key.find("player"), std::string::npos) << key;
            EXPECT_EQ(key.find("pseudo"), std::string::npos) << key;
        }
    }
}

TEST_F(AnalyticsTest, ConfiguringAgainStartsANewSession)
{
    Analytics::Configure(dir.path().string(), true);
    Analytics::Initialize();
    // Copied now, because the next Initialize replaces the session id.
    const std::string first = Analytics::SessionId();
    Analytics::Configure(dir.path().string(), true);
    EXPECT_FALSE(Analytics::IsInitialized());
    Analytics::Initialize();
    const std::vector<nlohmann::json> lines = ReadLines(file);
    // One app_start from each session: the second run adds to the existing file instead of
    // clearing it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["session"], first);
    EXPECT_NE(lines[1]["session"], first);
}

TEST_F(AnalyticsTest, AnUnusableDirectoryIsLoggedAndRecordsNothing)
{
    // A plain file used as the parent directory, so nothing can be created below it.
    const std::string blocker = dir.Write("plain-file", "x");
    Analytics::Configure(blocker + "/analytics", true);
    LogCapture log;
    Analytics::Initialize();
    Analytics::LogEvent("shop_open");
    EXPECT_FALSE(Analytics::IsRecording());
    // One error for the whole run: the event logged afterwards adds none. Stopping here on a wrong
    // count also ensures that the loop below has an error to look at.
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    for (const LogEntry& e : log.Entries())
    {
        if (e.level == LogLevel::Error)
        {
            EXPECT_NE(e.message.find(blocker), std::string::npos) << e.message;
        }
    }
}
