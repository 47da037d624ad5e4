#include "apps/ArenaSim.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The level names of the rotation, as the match manager picks them (every fourth one is the colossal).
const std::vector<std::string> c_Rotation = {"Round", "Square", "Cross", "Ring", "Colossal", "Islands"};

std::vector<std::string> Lines(const std::vector<MatchResult>& _Results)
{
    std::vector<std::string> lines;
    for (const MatchResult& r : _Results)
        lines.push_back(FormatMatchLine(r));
    return lines;
}
} // namespace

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

    int rotation = 0, streak = 0, currency = 0;
    for (const MatchResult& r : results)
    {
        SCOPED_TRACE(FormatMatchLine(r));
        ASSERT_TRUE(r.finished);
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
            streak = streak >= 8 ? 3 : 0;
        }
        currency += 100 * r.kills;
        EXPECT_EQ(r.levelRotation, rotation);
        EXPECT_EQ(r.winStreak, streak);
        EXPECT_EQ(r.currency, currency);
    }
}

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

TEST(ArenaSim, BadArgumentsAreNamed)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"arena-sim", "--matches", "zero"}, "--matches: expected a number from 1 to 100000, got \"zero\""},
        {{"arena-sim", "--bots", "64"}, "--bots: expected a number from 1 to 63, got \"64\""},
        {{"arena-sim", "--seed"}, "--seed needs a value"},
        {{"arena-sim", "--fast"}, "unknown argument \"--fast\" (see --help)"},
    };
    for (const Case& c : cases)
    {
        SimOptions options;
        std::string error;
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_FALSE(ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error));
        EXPECT_EQ(error, c.error);
    }
}
