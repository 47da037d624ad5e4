// The two executables as a user starts them: the exit code and the first lines, not the parsing alone.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>


// Each case runs a real process and expects exit code 2 and a piece of the message in the captured
// output. The two file checks after it show that the refusal came before a progress folder or a
// picture was made.
TEST(Executables, BadCommandLinesStopWithExitCodeTwoBeforeAnyWork)
{
    TempDir dir;
    const std::string progress = dir.File("progress");
    // The folder in this path is never created, so a file cannot be opened for writing there. The
    // --screenshot and --record cases both rely on that.
    const std::string missing = dir.File("no-such-folder/shot.png");
    struct Case
    {
        std::string program;
        std::vector<std::string> args;
        // A piece to be found anywhere in the output, so the wording after it may change without
        // breaking the case.
        std::string message;
    };
    const Case cases[] = {
        {ARENA_SIM_BINARY, {"--matches", "nan"}, "arena-sim: --matches: expected a whole number"},
        {ARENA_SIM_BINARY, {"--matches", "1.5"}, "arena-sim: --matches: expected a whole number"},
        {ARENA_SIM_BINARY, {"--max-match-seconds", "nan"}, "arena-sim: --max-match-seconds: expected a number"},
        {ARENA_SIM_BINARY, {"--data-dir", ""}, "arena-sim: --data-dir needs a folder, got an empty one"},
        {ARENA_GAME_BINARY, {"--headless", "--seconds", "inf"}, "shockwave-arena: --seconds expects a positive finite"},
        {ARENA_GAME_BINARY, {"--headless", "--seconds", "nan"}, "shockwave-arena: --seconds expects a positive finite"},
        {ARENA_GAME_BINARY, {"--frames", "2.5"}, "shockwave-arena: --frames expects a positive integer"},
        {ARENA_GAME_BINARY, {"--data-dir", ""}, "shockwave-arena: --data-dir needs a folder, got an empty one"},
        {ARENA_GAME_BINARY, {"--screenshot", ""}, "shockwave-arena: --screenshot needs a file name"},
        {ARENA_GAME_BINARY, {"--headless", "--screenshot", dir.File("x.png")}, "shockwave-arena: --headless draws nothing"},
        {ARENA_GAME_BINARY, {"--screenshot", missing}, "No such file or directory"},
        {ARENA_GAME_BINARY, {"--max-fps", "0"}, "shockwave-arena: --max-fps expects a whole number of frames"},
        {ARENA_GAME_BINARY, {"--record", ""}, "shockwave-arena: --record needs a file name, got an empty one"},
        {ARENA_GAME_BINARY, {"--record", missing}, "shockwave-arena: --record: cannot write"},
        {ARENA_GAME_BINARY, {"--record", dir.File("r.rec"), "--screenshot", dir.File("x.png")}, "--screenshot cannot go"},
        {ARENA_SIM_BINARY, {"--jobs", "0"}, "arena-sim: --jobs: expected a whole number from 1 to 256"},
        {ARENA_SIM_BINARY, {"--jobs", "2", "--bench"}, "arena-sim: --jobs plays each match from fresh progress"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        // Nothing may be done: not even the folder of the saved progress is made.
        if (c.args[0] != "--data-dir")
        {
            // A case about --data-dir keeps its own value. The test above looks at args[0] alone,
            // so such a case must put that option first, and every case needs at least one
            // argument.
            args.push_back("--data-dir");
            args.push_back(progress);
        }
        SCOPED_TRACE(c.program + " " + c.args[0] + " " + c.args.back());
        const ProgramExit exit = RunProgram(c.program, args);
        EXPECT_EQ(exit.code, 2) << exit.output;
        EXPECT_NE(exit.output.find(c.message), std::string::npos) << exit.output;
        // The path is shared by all the cases: a folder left behind by one would fail the later
        // ones as well, so look at the first failure.
        EXPECT_FALSE(std::filesystem::exists(progress));
        EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
    }
}

TEST(Executables, TheSimulatorsLinesReachAFileAsEachMatchEnds)
{
    // Each line is handed over when its match ends: a run killed just after the first line shows up
    // holds that line whole, and not a buffer's worth of matches at once (about 45 lines, the last cut).
    TempDir dir;
    const std::string output = dir.File("lines.txt");
    // A thousand matches keep the child busy long after its first line, so the kill below meets it
    // in the middle of the run.
    const pid_t child =
        StartProgram(ARENA_SIM_BINARY, {"--matches", "1000", "--seed", "1", "--data-dir", dir.File("progress")}, output);
    std::string text;
    // The limit only ends a hang: the loop stops as soon as the first line is whole.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    const auto firstLineWhole = [&] {
        // The newline is searched from the match line onwards, since log lines before it in the
        // same file end in newlines too.
        const size_t at = text.find("match   1");
        return at != std::string::npos && text.find('\n', at) != std::string::npos;
    };
    while (!firstLineWhole() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        text = TempDir::Read(output);
    }
    // SIGKILL cannot be caught, so the child gets no chance to flush a buffer on its way out: the
    // file holds only what was already handed over.
    kill(child, SIGKILL);
    // Reaps the child and makes sure it has ended before the last read.
    waitpid(child, nullptr, 0);
    text = TempDir::Read(output);
    // The log lines on stderr share the file; count the match lines only.
    int matchLines = 0;
    // A hit counts only at the start of a line, so the word inside a log line adds nothing.
    for (size_t at = text.find("match "); at != std::string::npos; at = text.find("match ", at + 1))
        matchLines += (at == 0 || text[at - 1] == '\n') ? 1 : 0;
    EXPECT_NE(text.find("match   1  level Round"), std::string::npos) << text;
    // More than one is allowed because short matches may end between two looks at the file, 20 ms
    // apart, and the kill.
    EXPECT_LE(matchLines, 5) << text;
    EXPECT_EQ(text.back(), '\n') << "a line cut short";
}
