/*
 * Gives argument lists to ParseAppOptions and checks either the options it fills in or the error
 * it returns; no game is started. The tests build argv with the program name first and use new
 * AppOptions for each list. Between them they cover the choice of scene, values and paths that
 * must be refused, a screenshot path that must be accepted, and both ends of the bot range.
 */
#include "apps/CommandLine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One command line and its outcome. args leaves out the program name, and scene, start and shop
// are compared only when ok is true.
struct ParseCase
{
    const char* name;
    std::vector<const char*> args;
    bool ok;
    std::string scene;
    bool start;
    bool shop;
};

// Without switches the scene is Boot; --start or --shop alone changes that to Game. A scene named
// with --scene wins over this, and the two switches exclude each other.
TEST(CommandLineTest, TheDevelopmentSwitchesPickTheGameSceneUnlessToldOtherwise)
{
    // The Showcase command line appears in both orders because a parser that set the scene as soon
    // as it met --shop could overwrite a --scene given earlier.
    const ParseCase cases[] = {
        {"nothing", {}, true, "Boot", false, false},
        {"shop", {"--shop"}, true, "Game", false, true},
        {"start", {"--start"}, true, "Game", true, false},
        {"shop in another scene", {"--scene", "Showcase", "--shop"}, true, "Showcase", false, true},
        {"the scene after the switch", {"--shop", "--scene", "Showcase"}, true, "Showcase", false, true},
        {"both switches", {"--start", "--shop"}, false, "", false, false},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<const char*> argv{"shockwave-arena"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        AppOptions options;
        std::string error;
        // A mismatch here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok) << error;
        if (!c.ok)
        {
            // The refusal only has to mention --shop; the rest of its wording is left open.
            EXPECT_NE(error.find("--shop"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options.scene, c.scene);
        EXPECT_EQ(options.start, c.start);
        EXPECT_EQ(options.shop, c.shop);
    }
}

// These are mistakes the parser can find by itself, bad paths included, so the user hears of them
// before a long run instead of at its end.
TEST(CommandLineTest, OptionsThatCannotWorkAreRefusedBeforeAnyWork)
{
    TempDir dir;
    // Two ways for a path to fail: here the parent folder does not exist, and in underFile the
    // parent is a plain file. The last case below adds a third, a path that is itself a folder.
    const std::string missing = dir.File("no-such-folder/shot.png");
    const std::string file = dir.Write("plain-file", "x").string();
    const std::string underFile = file + "/shot.png";
    // The arguments are std::string, not literals, because some are paths built at run time.
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::string error; // the whole message
    };
    // 1e39 is a valid double but above the largest float, about 3.4e38, so it has to be refused
    // like an infinity. "No such file or directory" and "Not a directory" are the system's own
    // error texts, so those cases depend on the platform's wording.
    const Case cases[] = {
        {"seconds nan", {"--headless", "--seconds", "nan"}, "--seconds expects a positive finite number, got \"nan\""},
        {"seconds inf", {"--headless", "--seconds", "inf"}, "--seconds expects a positive finite number, got \"inf\""},
        {"seconds infinity", {"--seconds", "-infinity"}, "--seconds expects a positive finite number, got \"-infinity\""},
        {"seconds beyond a float", {"--seconds", "1e39"}, "--seconds expects a positive finite number, got \"1e39\""},
        {"fraction of frames", {"--frames", "1.5"}, "--frames expects a positive integer, got \"1.5\""},
        {"fraction of a seed", {"--seed", "7.5"}, "--seed expects a non-negative integer, got \"7.5\""},
        {"no bots", {"--bots", "0"}, "--bots expects a whole number from 1 to 199, got \"0\""},
        {"more than 200 characters", {"--bots", "200"}, "--bots expects a whole number from 1 to 199, got \"200\""},
        {"fraction of a bot", {"--bots", "2.5"}, "--bots expects a whole number from 1 to 199, got \"2.5\""},
        {"empty data folder", {"--data-dir", ""}, "--data-dir needs a folder, got an empty one"},
        {"empty screenshot", {"--screenshot", ""}, "--screenshot needs a file name, got an empty one"},
        {"empty icon folder", {"--make-icons", ""}, "--make-icons needs a folder, got an empty one"},
        {"empty tile folder", {"--make-tiles", ""}, "--make-tiles needs a folder, got an empty one"},
        {"headless screenshot", {"--headless", "--screenshot", dir.File("shot.png")},
         "--headless draws nothing, so --screenshot would write nothing; give one of them"},
        {"screenshot in a missing folder", {"--screenshot", missing},
         "--screenshot: cannot write \"" + missing + "\": No such file or directory"},
        {"screenshot under a file", {"--screenshot", underFile},
         "--screenshot: cannot write \"" + underFile + "\": Not a directory"},
        {"screenshot onto a folder", {"--screenshot", dir.path().string()},
         "--screenshot: cannot write \"" + dir.path().string() + "\": it is a folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // argv only borrows the strings' characters. The loop below therefore goes by reference,
        // as pointers into copies would dangle before the parser reads them.
        std::vector<const char*> argv{"shockwave-arena"};
        for (const std::string& a : c.args)
            argv.push_back(a.c_str());
        AppOptions options;
        std::string error;
        EXPECT_FALSE(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLineTest, AScreenshotIntoAFolderThatExistsIsAccepted)
{
    TempDir dir;
    const std::string shot = dir.File("shot.png");
    // The count passed to the parser below has to match the seven entries here.
    const char* argv[] = {"shockwave-arena", "--screenshot", shot.c_str(), "--frames", "3", "--seconds", "2.5"};
    AppOptions options;
    std::string error;
    ASSERT_TRUE(ParseAppOptions(7, argv, options, error)) << error;
    EXPECT_EQ(options.screenshot, shot);
    EXPECT_EQ(options.frames, 3);
    EXPECT_FLOAT_EQ(options.seconds, 2.5f);
    EXPECT_FALSE(std::filesystem::exists(shot)) << "checking the folder writes nothing";
}

TEST(CommandLineTest, BotsAreTheTuningsUnlessGivenUpTo199)
{
    // No option, then the lowest and the highest value allowed; 0 and 200, just outside, are
    // refused in the test above. The first entry names its type so that the list's element type
    // can be deduced.
    for (const std::vector<const char*>& args : {std::vector<const char*>{}, {"--bots", "1"}, {"--bots", "199"}})
    {
        std::vector<const char*> argv{"shockwave-arena"};
        argv.insert(argv.end(), args.begin(), args.end());
        AppOptions options;
        std::string error;
        ASSERT_TRUE(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
        // -1 stands for "not given" and lies outside the accepted range, so it cannot be confused
        // with a real count.
        EXPECT_EQ(options.bots, args.empty() ? -1 : std::stoi(args[1]));
    }
}
} // namespace
