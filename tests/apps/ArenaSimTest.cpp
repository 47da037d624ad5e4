/*
 * Runs the arena simulator for a few matches at a time and checks what it reports, then checks its
 * argument parser. The match tests set SimOptions, call Run and read results(), which holds one
 * MatchResult per match in playing order. The progress fields in a result are the state after that
 * match, so the first test keeps its own running totals beside them. The test of broken tuning
 * files needs a child process and reports through stderr.
 */
#include "apps/ArenaSim.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The level names of the rotation, as the match manager picks them (every fourth one is the colossal).
const std::vector<std::string> c_Rotation = {"Round", "Square", "Cross", "Ring", "Colossal", "Islands"};

// Turns results into their printed form, so that runs can be compared by the text a user would
// see.
std::vector<std::string> Lines(const std::vector<MatchResult>& _Results)
{
    std::vector<std::string> lines;
    for (const MatchResult& r : _Results)
        lines.push_back(FormatMatchLine(r));
    return lines;
}
} // namespace

// Replays the progress rules next to the simulator: a win moves the rotation on by one, lengthens
// the streak and pays 800, and a kill pays 100 whether the match was won or lost. A win with 3
// kills thus adds 1100, a loss with 2 kills adds 200.
TEST(ArenaSim, ThreeMatchesFollowTheRotationTheStreakAndTheCurrency)
{
    TempDir data;
    SimOptions options;
    options.matches = 3;
    options.seed = 5;
    // A folder that is not there yet: the simulator makes it, as the game does.
    options.dataDir = (data.path() / "progress").string();
    ArenaSim sim(options);
    ASSERT_TRUE(sim.Run(nullptr));
    const std::vector<MatchResult>& results = sim.results();
    ASSERT_EQ(results.size(), 3u);

    // These start at 0 because the data folder is new and holds no earlier progress.
    int rotation = 0, streak = 0, currency = 0;
    for (const MatchResult& r : results)
    {
        SCOPED_TRACE(FormatMatchLine(r));
        ASSERT_TRUE(r.finished);
        // Checked before the totals move: the level played follows from the wins before this
        // match, while the fields compared at the end of the loop include it. The remainder starts
        // the list again after its sixth name.
        EXPECT_EQ(r.level, c_Rotation[static_cast<size_t>(rotation) % c_Rotation.size()]);
        EXPECT_EQ(r.characters, 8);
        if (r.victory)
        {
            EXPECT_EQ(r.rank, 1);
            ++rotation;
            ++streak;
            currency += 800;
        }
        else
        {
            EXPECT_GT(r.rank, 1);
            // Losing at a streak of 8 or more leaves 3; a shorter streak falls to 0.
            streak = streak >= 8 ? 3 : 0;
        }
        currency += 100 * r.kills;
        EXPECT_EQ(r.levelRotation, rotation);
        EXPECT_EQ(r.winStreak, streak);
        EXPECT_EQ(r.currency, currency);
    }
}

// Both runs share one process, so state left over from the first run that changes the second would
// also show up here as a difference.
TEST(ArenaSim, TheSameSeedPrintsTheSameLines)
{
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& lines : runs)
    {
        SimOptions options;
        options.matches = 2;
        options.seed = 11;
        ArenaSim sim(options); // a fresh temporary data folder each time
        ASSERT_TRUE(sim.Run(nullptr));
        lines = Lines(sim.results());
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// Three seconds are too short for a match to end. Run still returns true, and both matches must
// have a result, so the time limit ends a match but not the run.
TEST(ArenaSim, AMatchPastTheLimitIsReportedUnfinishedAndTheRunGoesOn)
{
    SimOptions options;
    options.matches = 2;
    options.maxMatchSeconds = 3.0f;
    ArenaSim sim(options);
    ASSERT_TRUE(sim.Run(nullptr));
    ASSERT_EQ(sim.results().size(), 2u);
    for (const MatchResult& r : sim.results())
    {
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(r.level, "Round") << "an unfinished match does not move the rotation";
    }
}

namespace
{
// A copy of the game's data with one text replaced in a file; false when the text is not there.
bool ReplaceInCopy(const TempDir& _Copy, const std::string& _File, const std::string& _From, const std::string& _To)
{
    // Only the first occurrence in the file is replaced. A false return shows up in the test's
    // output as "broken 0", which tells a changed tuning file from a missing log line.
    const std::filesystem::path path = _Copy.path() / _File;
    std::string text = TempDir::Read(path);
    const size_t at = text.find(_From);
    if (at == std::string::npos)
        return false;
    text.replace(at, _From.size(), _To);
    _Copy.Write(_File, text);
    return true;
}
} // namespace

TEST(ArenaSim, ABrokenTuningFileIsLoggedOnceARun)
{
    // In a child process of its own: the tuning is read once a process, so an earlier test must not
    // have read it already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, and gtest matches the child's stderr against the last argument.
    // The counts are therefore printed, not asserted, since a failed expectation in the child
    // would not reach the parent. 1e400 is too large for a double, and "slow" is text where a
    // number stood. Two matches are played, yet each file must give one error.
    EXPECT_EXIT(
        {
            TempDir assets;
            std::filesystem::copy(Assets::Root(), assets.path(), std::filesystem::copy_options::recursive);
            const bool broken = ReplaceInCopy(assets, "tuning/levels.json", "\"m_TileDepth\": 0.9", "\"m_TileDepth\": 1e400") &&
                                ReplaceInCopy(assets, "tuning/titan.json", "\"m_SmashDuration\": 0.35", "\"m_SmashDuration\": \"slow\"");
            const ScopedEnv env("ARENA_ASSETS", assets.path().c_str());
            LogCapture log;
            SimOptions options;
            options.matches = 2;
            options.seed = 3;
            ArenaSim sim(options);
            const bool ran = sim.Run(nullptr);
            std::fprintf(stderr, "broken %d ran %d matches %zu: levels %d, titan %d\n", broken, ran, sim.results().size(),
                         CountLines(log, LogLevel::Error, {"levels.json", "m_TileDepth", "1e400"}),
                         CountLines(log, LogLevel::Error, {"titan.json", "m_SmashDuration", "\"slow\""}));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "broken 1 ran 1 matches 2: levels 1, titan 1");
}

// Each case must be refused with exactly the message given, so a change of wording or range in the
// parser has to be made here too.
TEST(ArenaSim, BadArgumentsAreNamed)
{
    struct Case
    {
        // The program name comes first, as in main's argv.
        std::vector<const char*> args;
        const char* error;
    };
    // Whole-number options accept plain digits only: 2.0 and 3e0 are refused although their values
    // are whole. The nan and inf cases matter because common number parsers read them as valid,
    // and a range test written as "below the minimum or above the maximum" lets NaN through. An
    // empty --data-dir and one with no value after it have separate messages.
    const Case cases[] = {
        {{"arena-sim", "--matches", "zero"}, "--matches: expected a whole number from 1 to 100000, got \"zero\""},
        {{"arena-sim", "--bots", "200"}, "--bots: expected a whole number from 1 to 199, got \"200\""},
        {{"arena-sim", "--matches", "nan"}, "--matches: expected a whole number from 1 to 100000, got \"nan\""},
        {{"arena-sim", "--matches", "inf"}, "--matches: expected a whole number from 1 to 100000, got \"inf\""},
        {{"arena-sim", "--matches", "1.5"}, "--matches: expected a whole number from 1 to 100000, got \"1.5\""},
        {{"arena-sim", "--seed", "2.0"}, "--seed: expected a whole number from 0 to 4294967295, got \"2.0\""},
        {{"arena-sim", "--bots", "3e0"}, "--bots: expected a whole number from 1 to 199, got \"3e0\""},
        {{"arena-sim", "--max-match-seconds", "nan"}, "--max-match-seconds: expected a number from 1 to 86400, got \"nan\""},
        {{"arena-sim", "--max-match-seconds", "inf"}, "--max-match-seconds: expected a number from 1 to 86400, got \"inf\""},
        {{"arena-sim", "--max-match-seconds", "-nan"}, "--max-match-seconds: expected a number from 1 to 86400, got \"-nan\""},
        {{"arena-sim", "--data-dir", ""}, "--data-dir needs a folder, got an empty one"},
        {{"arena-sim", "--data-dir"}, "--data-dir needs a value"},
        {{"arena-sim", "--seed"}, "--seed needs a value"},
        {{"arena-sim", "--fast"}, "unknown argument \"--fast\" (see --help)"},
    };
    for (const Case& c : cases)
    {
        // New options for each case, so that nothing parsed earlier carries over.
        SimOptions options;
        std::string error;
        // The parser takes char**, as main does, hence the cast below. The pointers lead to string
        // literals, so the parser must not write through them.
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error));
        EXPECT_EQ(error, c.error);
    }
}
