/*
 * Checks drawing names by length from PseudoPool, loading pools from JSON, and the RandomizePseudo
 * component that draws from one pool or a list of them. The pool tests fill or load a pool
 * directly and read the captured log, since a failed draw answers with an empty string and only
 * the log tells the reason. The component tests run in a headless world and add the default pool,
 * lists of pools and draws without repeats. Draws come from the global Random, so several tests
 * seed it first to get the same sequence on each run.
 */
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/headless/HeadlessDriver.h"
#include "util/PseudoPool.h"
#include "util/RandomizePseudo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using CustomPackages::PseudoPool;
using CustomPackages::RandomizePseudo;

namespace
{
// Fills _strings directly, so the drawing tests depend on neither files nor the JSON loader.
PseudoPool Pool(std::vector<std::string> _Names)
{
    PseudoPool pool;
    pool._strings = std::move(_Names);
    return pool;
}

// ARENA_ASSETS replaces the asset root; when it is unset the path is relative to the working
// directory, which must then hold the assets folder.
std::string AssetPath(const std::string& _Relative)
{
    const char* root = std::getenv("ARENA_ASSETS");
    return std::string(root ? root : "assets") + "/" + _Relative;
}
} // namespace

TEST(PseudoPoolTest, Utf16LengthCountsCodeUnits)
{
    struct Case
    {
        const char* text;
        int units;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"Zo\xC3\xA9", 3},                  // Zoé: a two-byte character is one unit
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},    // 日本: three bytes, one unit each
        {"\xF0\x9F\x98\x80", 2},            // an emoji outside the BMP: a surrogate pair
        {"a\xF0\x9F\x98\x80" "b", 4},
        {"\xC3", 1},                        // a truncated sequence counts its byte
        {"\xFF\xFE", 2},                    // bytes that never start a character
        {"\xF0\x9F\x98", 3},                // a truncated four-byte sequence
        {"\x80" "a", 2},                    // a stray continuation byte
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PseudoPool::Utf16Length(c.text), c.units);
    }
}

// A name fits when its length is above min and below max, and a max of -1 means no upper limit.
// "abc" has 3 units, so limits 2 and 4 accept it while 3 and 4, or 2 and 3, refuse it.
TEST(PseudoPoolTest, LimitsAreExclusiveAndMeasuredInUtf16Units)
{
    struct Case
    {
        const char* text;
        int min, max;
        bool fits;
    };
    const Case cases[] = {
        {"abc", 2, 4, true},
        {"abc", 3, 4, false},
        {"abc", 2, 3, false},
        {"abc", 1, -1, true},
        {"a", 1, -1, false},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3, -1, false},         // 日本語: 3 units, 9 bytes
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, 5, true},               // two emoji: 4 units
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.text << " " << c.min << " " << c.max);
        EXPECT_EQ(PseudoPool::Fits(c.text, c.min, c.max), c.fits);
    }
}

// Equal limits are a valid request that nothing can satisfy: even "abc" is neither above nor below
// 3. The warning therefore differs from the one for a maximum below the minimum.
TEST(PseudoPoolTest, NoLengthIsBothAboveAndBelowTheSameLimit)
{
    LogCapture log;
    const PseudoPool pool = Pool({"ab", "abc", "abcd"});
    EXPECT_EQ(pool.GetRandomString(3, 3), "");
    EXPECT_EQ(log.Count(LogLevel::Warning, "No string selection found with min:3 max:3 return empty"), 1);
    // Counting the whole level as well shows that no second, differently worded warning came
    // along.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST(PseudoPoolTest, MaxBelowMinIsRefusedBeforeAnyDraw)
{
    LogCapture log;
    const PseudoPool pool = Pool({"abc"});
    // Seeding twice gives the number that should come next and then rewinds to it. Had the refused
    // call drawn anything, the later NextUInt would return a different number.
    Random::InitState(5);
    const uint32_t before = Random::NextUInt();
    Random::InitState(5);
    EXPECT_EQ(pool.GetRandomString(5, 2), "");
    EXPECT_EQ(Random::NextUInt(), before);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Error string size asked with min:5 max:2 return empty"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST(PseudoPoolTest, NothingFitsWithoutUpperLimitOrInAnEmptyPool)
{
    LogCapture log;
    EXPECT_EQ(Pool({"a", "bb"}).GetRandomString(5, -1), "");
    EXPECT_EQ(Pool({}).GetRandomString(1, -1), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No string selection found with min:5 max:-1 return empty"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No string selection found with min:1 max:-1 return empty"));
}

TEST(PseudoPoolTest, APoolWhereNothingFitsSaysSoOnceForTheSameLimits)
{
    const PseudoPool empty = Pool({});
    const PseudoPool shortNames = Pool({"a", "bb"});
    LogCapture log;
    // 390 rounds on two pools give 780 empty answers but only one message for each pair of limits,
    // so a repeated failure does not flood the log.
    for (int draw = 0; draw < 390; ++draw)
    {
        EXPECT_EQ(empty.GetRandomString(1, -1), "");
        EXPECT_EQ(shortNames.GetRandomString(5, -1), "");
    }
    // No whole number lies between 1 and 2, so both "a" (1) and "bb" (2) miss and a third message
    // is due.
    EXPECT_EQ(shortNames.GetRandomString(1, 2), "") << "other limits are said once too";
    EXPECT_EQ(log.Count(LogLevel::Warning, "No string selection found with min:1 max:-1 return empty"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "No string selection found with min:5 max:-1 return empty"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "No string selection found with min:1 max:2 return empty"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);
}

TEST(PseudoPoolTest, TheOnlyNameThatFitsIsAlwaysTheAnswer)
{
    // The lengths are 2, 6, 3, 1 and 8; limits 2 and 4 leave only the 3. Names that miss stand on
    // both sides of it, and the answer must not depend on the seed.
    const PseudoPool pool = Pool({"ab", "abcdef", "abc", "x", "abcdefgh"});
    LogCapture log;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        Random::InitState(seed);
        EXPECT_EQ(pool.GetRandomString(2, 4), "abc");
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(PseudoPoolTest, EveryFittingNameCanComeOutAndNoOtherDoes)
{
    const PseudoPool pool = Pool({"a", "Ana", "Bo", "Cleo", "Dan", "E"});
    Random::InitState(9);
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(pool.GetRandomString(1, -1));
    // "a" and "E" have one unit and the minimum of 1 is exclusive, so they must stay out.
    EXPECT_EQ(seen, (std::set<std::string>{"Ana", "Bo", "Cleo", "Dan"}));
}

TEST(PseudoPoolTest, LoadsAPoolFile)
{
    TempDir dir;
    const std::string path = dir.Write("pool.json", R"({"_strings": ["Ana", "Zo\u00e9", "Kofi"]})");
    PseudoPool pool;
    LogCapture log;
    EXPECT_TRUE(PseudoPool::LoadFromFile(path, pool));
    EXPECT_EQ(pool._strings, (std::vector<std::string>{"Ana", "Zo\xC3\xA9", "Kofi"}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(PseudoPoolTest, BadPoolFilesAreLoggedWithTheFileAndTheEntry)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        const char* text; // null: no file
        // What the pool holds after the failed load: a bad entry costs only itself, while a file
        // that cannot be read or parsed leaves nothing.
        std::vector<std::string> kept;
        std::string mentions;
    };
    const Case cases[] = {
        {"missing.json", nullptr, {}, "cannot open"},
        {"broken.json", R"({"_strings": ["Ana", )", {}, "not valid JSON"},
        {"shape.json", R"({"names": ["Ana"]})", {}, "\"_strings\" array"},
        {"entry.json", R"({"_strings": ["Ana", 42, "Bo"]})", {"Ana", "Bo"}, "_strings[1] is not a string: 42"},
        {"overflow.json", R"({"_strings": ["Ana", 1e400]})", {}, "number overflow parsing '1e400' at line 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.text ? dir.Write(c.name, c.text).string() : dir.File(c.name);
        // The old entry proves that a failed load also discards what the pool held before.
        PseudoPool pool = Pool({"stale"});
        LogCapture log;
        EXPECT_FALSE(PseudoPool::LoadFromFile(path, pool));
        EXPECT_EQ(pool._strings, c.kept);
        // An ASSERT, because front() on an empty list of entries is undefined behaviour.
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
        const std::string& message = log.Entries().front().message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    }
}

TEST(PseudoPoolTest, AFolderInPlaceOfThePoolFileIsSaidToBeOne)
{
    TempDir dir;
    // The path exists, so a loader that checks only for existence would not notice the folder.
    std::filesystem::create_directories(dir / "pool.json");
    PseudoPool pool = Pool({"stale"});
    LogCapture log;
    EXPECT_FALSE(PseudoPool::LoadFromFile(dir.File("pool.json"), pool));
    EXPECT_TRUE(pool._strings.empty());
    EXPECT_EQ(CountLines(log, LogLevel::Error, {dir.File("pool.json"), "is a folder"}), 1);
}

TEST(PseudoPoolTest, TheShippedNamePoolIsCleanUniqueAndShort)
{
    PseudoPool pool;
    LogCapture log;
    ASSERT_TRUE(PseudoPool::LoadFromFile(AssetPath("resources/PseudoPools/DefaultPseudoPool.json"), pool));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_GE(pool._strings.size(), 300u);
    EXPECT_LE(pool._strings.size(), 400u);
    std::set<std::string> distinct;
    for (const std::string& name : pool._strings)
    {
        const int length = PseudoPool::Utf16Length(name);
        EXPECT_TRUE(length >= 3 && length <= 12) << name;
        std::string lower;
        // std::tolower is undefined for negative values other than EOF, and bytes above 127 are
        // negative where char is signed, hence the cast. Folding case makes "Ana" and "ANA" count
        // as a repeat.
        for (const char c : name)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(distinct.insert(lower).second) << "repeated: " << name;
    }
}

namespace
{
struct RandomizePseudoTest : ::testing::Test
{
    HeadlessDriver driver{17};
    // Initialised from driver, so driver must stay declared above it; the reference is good only
    // as long as the driver's world keeps the object.
    RandomizePseudo& names = driver.world().CreateGameObject("Names").AddComponent<RandomizePseudo>();

    static std::shared_ptr<const PseudoPool> Shared(std::vector<std::string> _Names)
    {
        return std::make_shared<const PseudoPool>(Pool(std::move(_Names)));
    }
};
} // namespace

TEST_F(RandomizePseudoTest, IsTheScenesSingletonAndDrawsFromItsDefaultPool)
{
    EXPECT_EQ(RandomizePseudo::Instance(), &names);
    names.m_DefaultPool = Shared({"x", "Mika"});
    EXPECT_EQ(names.GetRandomPseudo(1, -1), "Mika");
}

TEST_F(RandomizePseudoTest, WithoutADefaultPoolLogsAnErrorAndAnswersEmpty)
{
    LogCapture log;
    EXPECT_EQ(names.GetRandomPseudo(1, -1), "");
    EXPECT_TRUE(names.GetRandomPseudos(3, true).empty());
    // Two calls give two errors: unlike the pool's warning for limits that nothing fits, this one
    // is not held back after the first.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

TEST_F(RandomizePseudoTest, ListOverloadDrawsOnePoolAndAnswersEmptyForNoList)
{
    EXPECT_EQ(names.GetRandomPseudo(nullptr, 1, -1), "");
    const RandomizePseudo::PoolList empty;
    EXPECT_EQ(names.GetRandomPseudo(&empty, 1, -1), "");

    // Each pool has a single name, so seeing both names proves that both pools get picked.
    const RandomizePseudo::PoolList pools{Shared({"Ana"}), Shared({"Bo"})};
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(names.GetRandomPseudo(&pools, 1, -1));
    EXPECT_EQ(seen, (std::set<std::string>{"Ana", "Bo"}));
}

TEST_F(RandomizePseudoTest, UniqueDrawsNeverRepeatAndStopWhenNamesRunOut)
{
    // Seven entries leave five usable names: "Ana" is there twice and "x" is too short. A unique
    // draw must compare the names themselves, not their places in the list.
    names.m_DefaultPool = Shared({"Ana", "Bo", "Cleo", "Dan", "Eve", "Ana", "x"});
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        Random::InitState(seed);
        const std::vector<std::string> drawn = names.GetRandomPseudos(3, true);
        EXPECT_EQ(drawn.size(), 3u);
        EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 3u);
    }
    LogCapture log;
    // Eight are asked for and five exist, so the call has to stop by itself, return the five and
    // warn once.
    const std::vector<std::string> all = names.GetRandomPseudos(8, true);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), (std::set<std::string>{"Ana", "Bo", "Cleo", "Dan", "Eve"}));
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST_F(RandomizePseudoTest, RepeatingDrawsAndUniqueDrawsAcrossPools)
{
    names.m_DefaultPool = Shared({"Solo"});
    EXPECT_EQ(names.GetRandomPseudos(3, false), (std::vector<std::string>{"Solo", "Solo", "Solo"}));

    // "Bo" is in both pools, so the three distinct names are just enough and uniqueness has to
    // hold across pools.
    const RandomizePseudo::PoolList pools{Shared({"Ana", "Bo"}), Shared({"Bo", "Cleo"})};
    const std::vector<std::string> drawn = names.GetRandomPseudos(&pools, 3, true);
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), (std::set<std::string>{"Ana", "Bo", "Cleo"}));
}
