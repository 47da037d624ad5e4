/*
 * Checks that a tuning file fills a struct, that problems are logged with enough detail to find
 * them, and that the assets root is looked up properly. Tuning::Load writes into a struct that
 * already holds its defaults and returns false on an error, while an unknown or missing field is a
 * warning and still loads. The tests write tuning/titan.json inside a TempAssets, load it, then
 * look at the return value, the struct and the captured log.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/Tuning.h"

#include "tests/engine/assets/AssetsTestSupport.h"
#include "tests/engine/assets/TestRecords.h"

namespace
{
struct TitanTuning
{
    float m_AttackInterval = 4.0f;
    int m_RockCount = 3;
    Vector3 m_Spawn{0, 0, 20};
    std::vector<Wave> m_Waves;
    template <class V>
    void Fields(V& _V)
    {
        _V("m_AttackInterval", m_AttackInterval);
        _V("m_RockCount", m_RockCount);
        _V("m_Spawn", m_Spawn);
        _V("m_Waves", m_Waves);
    }
};
} // namespace

TEST(TuningTest, ReadsAGoodFile)
{
    TempAssets assets;
    assets.Write("tuning/titan.json", R"({"m_AttackInterval": 2.5, "m_RockCount": 5, "m_Spawn": [1, 2, 3],
                                          "m_Waves": [{"m_Speed": 8, "m_Count": 2}]})");
    LogCapture log;
    TitanTuning tuning;
    EXPECT_TRUE(Tuning::Load("titan.json", tuning));
    EXPECT_FLOAT_EQ(tuning.m_AttackInterval, 2.5f);
    EXPECT_EQ(tuning.m_RockCount, 5);
    EXPECT_EQ(tuning.m_Spawn, Vector3(1, 2, 3));
    ASSERT_EQ(tuning.m_Waves.size(), 1u);
    EXPECT_EQ(tuning.m_Waves[0], (Wave{8.0f, 2}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(TuningTest, ProblemsNameTheFileTheFieldAndTheValue)
{
    struct Case
    {
        const char* name;
        const char* text;  // nullptr: no file at all
        bool loads;
        LogLevel level;
        std::vector<std::string> pieces;  // besides the file's path
    };
    // A hundred lists inside one another, to pass the reader's depth limit. The table below keeps
    // a bare pointer into this string, so it has to outlive the cases.
    const std::string deep = "{\"m_Waves\": " + std::string(100, '[') + std::string(100, ']') + "}";
    const Case cases[] = {
        {"wrong type", R"({"m_AttackInterval": "soon", "m_RockCount": 5, "m_Spawn": [0,0,0], "m_Waves": []})", false,
         LogLevel::Error, {"m_AttackInterval", "\"soon\""}},
        {"nested wrong type", R"({"m_AttackInterval": 1, "m_RockCount": 5, "m_Spawn": [0,0,0],
                                  "m_Waves": [{"m_Speed": 1, "m_Count": 1.5}]})",
         false, LogLevel::Error, {"m_Waves[0].m_Count", "1.5"}},
        {"syntax", "{\"m_RockCount\": 5,,}", false, LogLevel::Error, {"parse error"}},
        {"missing file", nullptr, false, LogLevel::Error, {"no such file"}},
        {"number beyond a double", "{\"m_RockCount\": 5,\n \"m_AttackInterval\": 1e400}", false, LogLevel::Error,
         {"number overflow parsing '1e400' at line 2, column 22, in field m_AttackInterval"}},
        {"number beyond a float", R"({"m_AttackInterval": 1e300, "m_RockCount": 5, "m_Spawn": [0,0,0], "m_Waves": []})",
         false, LogLevel::Error, {"m_AttackInterval", "out of range", "1e+300"}},
        {"vector beyond a float", R"({"m_AttackInterval": 1, "m_RockCount": 5, "m_Spawn": [0,-1e39,0], "m_Waves": []})",
         false, LogLevel::Error, {"m_Spawn", "-1e+39"}},
        {"nested too deep", deep.c_str(),
         false, LogLevel::Error, {"nested deeper", "m_Waves"}},
        {"unknown field", R"({"m_AttackInterval": 1, "m_RockCount": 5, "m_Spawn": [0,0,0], "m_Waves": [],
                             "m_RockCuont": 9})",
         true, LogLevel::Warning, {"unknown field m_RockCuont"}},
        {"missing field", R"({"m_AttackInterval": 1, "m_Spawn": [0,0,0], "m_Waves": []})", true, LogLevel::Warning,
         {"missing field m_RockCount", "3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempAssets assets;
        if (c.text != nullptr)
            assets.Write("tuning/titan.json", c.text);
        LogCapture log;
        TitanTuning tuning;
        EXPECT_EQ(Tuning::Load("titan.json", tuning), c.loads);

        std::vector<std::string> pieces = c.pieces;
        // Path depends on the assets root, so it is asked for while this case's TempAssets is
        // alive.
        pieces.push_back(Tuning::Path("titan.json").string());
        EXPECT_EQ(CountLines(log, c.level, pieces), 1) << (log.Entries().empty() ? "" : log.Entries()[0].message);
        // Counts entries of any level, so an error can't bring an extra warning with it.
        EXPECT_EQ(log.Entries().size(), 1u);
    }
}

TEST(TuningTest, ABadValueKeepsItsDefaultAndTheRestIsRead)
{
    TempAssets assets;
    assets.Write("tuning/titan.json", R"({"m_AttackInterval": null, "m_RockCount": 8})");
    LogCapture log;
    TitanTuning tuning;
    // null counts as a value of the wrong type, not as a missing field. A false result therefore
    // doesn't mean an untouched struct: m_RockCount has already gone from 3 to 8.
    EXPECT_FALSE(Tuning::Load("titan.json", tuning));
    EXPECT_FLOAT_EQ(tuning.m_AttackInterval, 4.0f);
    EXPECT_EQ(tuning.m_RockCount, 8);
}

TEST(AssetsTest, RootFollowsTheEnvironment)
{
    TempAssets assets;
    // Each TempAssets has its own path, so a root remembered from an earlier test would fail here.
    EXPECT_EQ(Assets::Root(), assets.path());
    EXPECT_EQ(Assets::Path("tuning/titan.json"), assets.path() / "tuning" / "titan.json");
}

TEST(AssetsTest, WithoutTheEnvironmentRootFindsTheGameData)
{
    ScopedEnv env("ARENA_ASSETS", nullptr);
    const std::filesystem::path root = Assets::Root();
    EXPECT_EQ(root.filename(), "assets");
    // Either subfolder is enough to show that this is the game's data and not just some folder
    // called assets.
    EXPECT_TRUE(std::filesystem::is_directory(root / "resources") || std::filesystem::is_directory(root / "tuning"))
        << root;
}

TEST(TuningTest, AFolderInPlaceOfTheFileIsSaidToBeOne)
{
    TempAssets assets;
    std::filesystem::create_directories(assets.path() / "tuning" / "titan.json");
    LogCapture log;
    TitanTuning tuning;
    EXPECT_FALSE(Tuning::Load("titan.json", tuning));
    EXPECT_EQ(CountLines(log, LogLevel::Error, {Tuning::Path("titan.json").string(), "is a folder"}), 1);
    // A folder has to be noticed before its contents are read as JSON, or the message would blame
    // the syntax.
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"parse error"}), 0);
    EXPECT_FLOAT_EQ(tuning.m_AttackInterval, 4.0f);
}
