#include "apps/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct ParseCase
{
    const char* name;
    std::vector<const char*> args;
    bool ok;
    std::string scene;
    bool start;
    bool shop;
};

TEST(CommandLineTest, TheDevelopmentSwitchesPickTheGameSceneUnlessToldOtherwise)
{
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
        ASSERT_EQ(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok) << error;
        if (!c.ok)
        {
            EXPECT_NE(error.find("--shop"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options.scene, c.scene);
        EXPECT_EQ(options.start, c.start);
        EXPECT_EQ(options.shop, c.shop);
    }
}
} // namespace
