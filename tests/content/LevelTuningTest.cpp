/*
 * Checks how level tuning is read from tuning/levels.json and how level layouts are built from it.
 * The loading tests use either the default assets or a temporary folder that ARENA_ASSETS points
 * to, while a LogCapture records what the load says. A rejected value must show up as an error and
 * leave its built-in in place, so a default-constructed LevelsTuning is the yardstick.
 */
#include "LevelTestSupport.h"

#include "content/LevelTemplates.h"
#include "content/LevelTuning.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

TEST(LevelTuning, TheShippedFileLoadsCleanAndHoldsTheBuiltInValues)
{
    LogCapture log;
    const LevelsTuning loaded = LoadLevelsTuning();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << "every field is in the file, none unknown";
    const LevelsTuning builtIn;
    EXPECT_EQ(loaded.m_SpawnCount, builtIn.m_SpawnCount);
    EXPECT_FLOAT_EQ(loaded.m_Round.m_Radius, builtIn.m_Round.m_Radius);
    EXPECT_FLOAT_EQ(loaded.m_Colossal.m_Radius, builtIn.m_Colossal.m_Radius);
    EXPECT_EQ(loaded.m_Islands.m_Colors.size(), builtIn.m_Islands.m_Colors.size());
}

namespace
{
// One row of the table below. The last member is a std::function because the lambdas capture the
// built-in values, which a plain function pointer cannot hold.
struct BadTuning
{
    const char* name;
    const char* json;
    const char* logged; // part of the error line, naming the field and the value
    std::function<bool(const LevelsTuning&)> kept;
};
} // namespace

TEST(LevelTuning, BadValuesAreLoggedWithFileFieldAndValueAndTheBuiltInKept)
{
    // The lambdas in the table hold this by reference, so it has to outlive them.
    const LevelsTuning d;
    const BadTuning cases[] = {
        {"too few spawn places", R"({"m_SpawnCount": 3})", "m_SpawnCount: expected a whole number from 8 to 64, got 3",
         [&](const LevelsTuning& _T) { return _T.m_SpawnCount == d.m_SpawnCount; }},
        {"not a number", R"({"m_WaveCellSize": "fine"})", "m_WaveCellSize",
         [&](const LevelsTuning& _T) { return _T.m_WaveCellSize == d.m_WaveCellSize; }},
        {"an unknown tile shape", R"({"m_Cross": {"m_TileShape": "Triangle"}})", "m_Cross.m_TileShape: expected \"Hex\" or \"Square\", got \"Triangle\"",
         [&](const LevelsTuning& _T) { return _T.m_Cross.m_TileShape == d.m_Cross.m_TileShape; }},
        {"no colours", R"({"m_Ring": {"m_Colors": []}})", "m_Ring.m_Colors: expected 1 to 8 colours, got 0",
         [&](const LevelsTuning& _T) { return _T.m_Ring.m_Colors.size() == d.m_Ring.m_Colors.size(); }},
        {"a ring too thin to stand on", R"({"m_Ring": {"m_InnerRadius": 12, "m_OuterRadius": 13}})",
         "m_Ring.m_InnerRadius and m_Ring.m_OuterRadius must be wider",
         [&](const LevelsTuning& _T) { return _T.m_Ring.m_InnerRadius == d.m_Ring.m_InnerRadius; }},
        {"islands that touch", R"({"m_Islands": {"m_SideDistance": 19.5, "m_Colors": ["#FF0000"]}})", "a gap of -0.5",
         [&](const LevelsTuning& _T) {
             // Rejection goes field by field: the bad distance falls back to the built-in, while
             // the single valid colour from the same file must still be taken.
             return _T.m_Islands.m_SideDistance == d.m_Islands.m_SideDistance && _T.m_Islands.m_Colors.size() == 1;
         }},
        {"a colossal arena no bigger", R"({"m_Colossal": {"m_Radius": 12}})", "m_Colossal.m_Radius must exceed m_Round.m_Radius, got 12 and 25",
         [&](const LevelsTuning& _T) { return _T.m_Colossal.m_Radius == d.m_Colossal.m_Radius; }},
        {"a negative depth", R"({"m_TileDepth": -1})", "m_TileDepth: expected a value from 0.1 to 5, got -1",
         [&](const LevelsTuning& _T) { return _T.m_TileDepth == d.m_TileDepth; }},
    };
    for (const BadTuning& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir assets;
        assets.Write("tuning/levels.json", c.json);
        // Set after the file is written and before the load. Being declared after the folder, it
        // is also destroyed before it.
        ScopedEnv env("ARENA_ASSETS", assets.path().c_str());
        LogCapture log;
        const LevelsTuning loaded = LoadLevelsTuning();
        EXPECT_TRUE(Logged(log, LogLevel::Error, c.logged));
        EXPECT_TRUE(Logged(log, LogLevel::Error, assets.File("tuning/levels.json"))) << "the error names the file";
        EXPECT_TRUE(c.kept(loaded));
    }
}

TEST(LevelTuning, AMissingFileIsLoggedAndTheLevelsStillBuild)
{
    TempDir assets;
    // Gives the folder a tuning file of another name, so that what is missing is levels.json
    // itself.
    assets.Write("tuning/other.json", "{}");
    ScopedEnv env("ARENA_ASSETS", assets.path().c_str());
    LogCapture log;
    const LevelsTuning loaded = LoadLevelsTuning();
    EXPECT_TRUE(Logged(log, LogLevel::Error, "levels.json"));
    for (const LevelLayout& layout : LevelLayouts(loaded))
    {
        SCOPED_TRACE(layout.name);
        EXPECT_GE(layout.spawnPoints.size(), 10u);
    }
}

TEST(LevelTuning, AFloorWithNoRoomForTheSpawnPlacesSaysSo)
{
    LevelsTuning tuning;
    // The highest count the loader accepts, set directly on the struct together with a wide edge
    // margin, so the floor runs out of room.
    tuning.m_SpawnCount = 64;
    tuning.m_SpawnEdgeMargin = 6.0f;
    LogCapture log;
    const std::vector<LevelLayout> layouts = LevelLayouts(tuning);
    EXPECT_TRUE(Logged(log, LogLevel::Error, "Level \"Islands\": room for only"));
    // Relies on the crowded level being last in the list: a level added after it would be measured
    // instead.
    EXPECT_LT(layouts.back().spawnPoints.size(), 64u);
}
