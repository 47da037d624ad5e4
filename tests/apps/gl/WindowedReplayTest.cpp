// A match in the window is decided by the seed and the input alone: neither the display's frame rate nor
// the window changes it.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WindowedReplay, AWindowedRunReplayedHeadlessAndAtAnotherFrameRateEndsTheSame)
{
    TempDir dir;
    const std::string file = dir.File("window.rec");
    // The autopilot plays 20 game seconds in the window at 30 frames a second (with this seed and today's
    // tuning the user is out at 15 s, so the line tells the whole match).
    const ProgramExit recorded = RunProgram(ARENA_GAME_BINARY, {"--start", "--autopilot", "--seed", "1", "--max-fps",
                                                                "30", "--seconds", "20", "--record", file});
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    const std::vector<std::string> lines = LinesStartingWith(recorded.stdoutText, "match ");
    ASSERT_EQ(lines.size(), 1u) << recorded.output;

    const ProgramExit headless = RunProgram(ARENA_GAME_BINARY, {"--headless", "--replay", file});
    ASSERT_EQ(headless.code, 0) << headless.output;
    EXPECT_EQ(LinesStartingWith(headless.stdoutText, "match "), lines);

    const ProgramExit faster = RunProgram(ARENA_GAME_BINARY, {"--replay", file, "--max-fps", "50"});
    ASSERT_EQ(faster.code, 0) << faster.output;
    EXPECT_EQ(LinesStartingWith(faster.stdoutText, "match "), lines);
}
