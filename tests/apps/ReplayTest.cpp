// Recording a run and playing it back, and the simulator's parallel matches, through the executables.
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Records a run, plays the file back in a second process and compares what they print. The match
// line and the lines starting with "[" are compared on their own first, which tells what differs
// when the comparison of the whole text fails.
TEST(Replay, AHeadlessRunPlayedBackPrintsTheSameMatchLineAndPhases)
{
    TempDir dir;
    const std::string file = dir.File("run.rec");
    // Where the player's progress would be: neither run may make it.
    const ScopedEnv home("HOME", dir.File("home").c_str());
    // Both variables point into the temporary folder, so the checks at the end cover a data folder
    // found through either of them.
    const ScopedEnv data("XDG_DATA_HOME", dir.File("data").c_str());
    const ProgramExit recorded = RunProgram(
        ARENA_GAME_BINARY,
        {"--headless", "--start", "--autopilot", "--seed", "4", "--bots", "3", "--seconds", "150", "--record", file});
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    const std::vector<std::string> lines = LinesStartingWith(recorded.stdoutText, "match ");
    ASSERT_EQ(lines.size(), 1u) << recorded.stdoutText;
    EXPECT_NE(lines[0].find("/4"), std::string::npos) << "three bots and the user: " << lines[0];

    // Seed, bots, autopilot and start are not given again: they have to come from the recording.
    const ProgramExit replayed = RunProgram(ARENA_GAME_BINARY, {"--headless", "--replay", file});
    ASSERT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_EQ(LinesStartingWith(replayed.stdoutText, "match "), lines);
    EXPECT_EQ(LinesStartingWith(replayed.stdoutText, "["), LinesStartingWith(recorded.stdoutText, "["));
    // Byte for byte, so anything that differs between the two runs, such as a file name or a
    // wall-clock time, must stay off stdout.
    EXPECT_EQ(replayed.stdoutText, recorded.stdoutText);
    EXPECT_FALSE(std::filesystem::exists(dir.File("data"))) << "a recorded or replayed run made the data folder";
    EXPECT_FALSE(std::filesystem::exists(dir.File("home")));
}

// Each broken file is tried headless and windowed. Both must end with code 2, quote the path,
// state the fault and print nothing about a phase.
TEST(Replay, ABadFileStopsTheGameBeforeItStartsNamingTheFileAndTheFault)
{
    TempDir dir;
    // A good recording to spoil.
    const std::string good = dir.File("good.rec");
    ASSERT_EQ(RunProgram(ARENA_GAME_BINARY, {"--headless", "--start", "--autopilot", "--seconds", "1", "--record", good}).code, 0);
    const std::string text = TempDir::Read(good);
    struct Case
    {
        const char* name;
        std::string contents; // empty: no file at all
        const char* message;
    };
    const Case cases[] = {
        {"missing", "", "cannot be opened"},
        {"cut between lines", text.substr(0, text.find('\n', text.size() / 2) + 1), "should follow (truncated?)"},
        {"cut in a line", text.substr(0, text.size() / 2 + 1), "(truncated?)"},
        {"not a recording", "hello\n", "line 1 (\"hello\"): not an input recording"},
        {"unknown scene", "shockwave-arena input recording 1\nseed 1\nscene Nowhere\nstart 0\nshop 0\nbots -1\n"
                          "screen 540 960\nrate 60\nframes 10\ninputs 0\nend\n",
         "line 3: unknown scene \"Nowhere\""},
        {"too many bots", "shockwave-arena input recording 1\nseed 1\nscene Game\nstart 1\nshop 0\nbots 500\n"
                          "screen 540 960\nrate 60\nframes 10\ninputs 0\nend\n",
         "line 6: 500 bots, more than the game takes (199)"},
    };
    for (const Case& c : cases)
    {
        // Named after the case, so the files do not overwrite each other in the shared folder. The
        // names contain spaces, and the path still has to arrive as one argument.
        const std::string file = dir.File(std::string(c.name) + ".rec");
        // Skipping the write leaves the path without a file, which is the "missing" case.
        if (!c.contents.empty())
            dir.Write(std::string(c.name) + ".rec", c.contents);
        for (const bool headless : {true, false})
        {
            std::vector<std::string> args{"--replay", file};
            if (headless)
                args.insert(args.begin(), "--headless");
            const ProgramExit exit = RunProgram(ARENA_GAME_BINARY, args);
            SCOPED_TRACE(std::string(c.name) + (headless ? " headless" : " windowed"));
            EXPECT_EQ(exit.code, 2) << exit.output;
            EXPECT_NE(exit.output.find("shockwave-arena: --replay \"" + file + "\": "), std::string::npos) << exit.output;
            EXPECT_NE(exit.output.find(c.message), std::string::npos) << exit.output;
            EXPECT_EQ(exit.output.find("phase"), std::string::npos) << "the broken replay started: " << exit.output;
        }
    }
}

// The recording named here is never made. The message looked for is about the pair of options, so
// the clash has to be reported rather than the absent file.
TEST(Replay, TheOptionsAReplayDecidesCannotBeGivenWithIt)
{
    TempDir dir;
    const std::string file = dir.File("run.rec");
    const std::vector<std::vector<std::string>> clashes = {
        {"--seed", "3"}, {"--start"}, {"--autopilot"}, {"--scene", "Game"}, {"--bots", "3"},
        {"--record", dir.File("again.rec")}};
    for (const auto& clash : clashes)
    {
        std::vector<std::string> args{"--headless", "--replay", file};
        // The whole clash goes in, value included; clash[0] is the option the message must name.
        args.insert(args.end(), clash.begin(), clash.end());
        const ProgramExit exit = RunProgram(ARENA_GAME_BINARY, args);
        EXPECT_EQ(exit.code, 2) << clash[0] << ": " << exit.output;
        EXPECT_NE(exit.output.find(clash[0] + " cannot go with it"), std::string::npos) << exit.output;
    }
    // Recording alone, to a folder that does not exist, has to be refused at the start with the
    // same code 2.
    const ProgramExit unwritable =
        RunProgram(ARENA_GAME_BINARY, {"--headless", "--record", dir.File("no-such-folder/run.rec")});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.output.find("--record: cannot write"), std::string::npos) << unwritable.output;
}

// Plays the same four matches with one job and with three and compares the whole of stdout. The
// lines must therefore come out in match order, whichever match finishes first.
TEST(ArenaSimJobs, OneProcessOrThreeAtATimePrintTheSameLines)
{
    const std::vector<std::string> args{"--matches", "4", "--seed", "2", "--max-match-seconds", "25"};
    std::vector<std::string> one = args, three = args;
    one.insert(one.end(), {"--jobs", "1"});
    // Four matches for three jobs: one match has to wait for a free place, so handing out the next
    // one is covered too.
    three.insert(three.end(), {"--jobs", "3"});
    const ProgramExit a = RunProgram(ARENA_SIM_BINARY, one);
    const ProgramExit b = RunProgram(ARENA_SIM_BINARY, three);
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_EQ(LinesStartingWith(a.stdoutText, "match ").size(), 4u) << a.stdoutText;
    EXPECT_EQ(b.stdoutText, a.stdoutText);
    // Each match from its own start: the level rotation i-1 picks the levels in the rotation's order.
    EXPECT_NE(a.stdoutText.find("match   1  level Round"), std::string::npos) << a.stdoutText;
    // Match 1 takes entry 0 of the rotation and match 2 entry 1, so the level follows the match
    // number even when another process plays it.
    EXPECT_NE(a.stdoutText.find("match   2  level Square"), std::string::npos) << a.stdoutText;
}
