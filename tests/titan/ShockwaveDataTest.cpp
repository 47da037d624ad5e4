/*
 * Checks how shockwave settings are loaded from JSON, validated, and reported when something is
 * wrong with them. Playable gives a valid set of values that tests spoil in one place, and
 * ScratchAssets redirects the asset folder so that Load reads files written by the test. Validate
 * is tested directly on values in memory, then through Load, where a refusal must return null and
 * log an error with the path and the reason. Missing and unknown fields are milder: they give
 * warnings and the data still loads.
 */
#include "engine/assets/JsonRecord.h"
#include "engine/core/Log.h"
#include "titan/ShockwaveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Points ARENA_ASSETS at a scratch folder for the test's life, and back afterwards.
class ScratchAssets
{
public:
    ScratchAssets()
    {
        if (const char* old = std::getenv("ARENA_ASSETS"))
            m_Old = old;
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_Root = fs::temp_directory_path() / ("waves-assets-" + std::to_string(::getpid()));
        fs::create_directories(m_Root / "resources" / "ShockwaveData");
        // The last argument of 1 overwrites an existing value; with 0 a developer's own
        // ARENA_ASSETS would stay in force and the tests would read the wrong folder.
        setenv("ARENA_ASSETS", m_Root.c_str(), 1);
    }
    ~ScratchAssets()
    {
        // With nothing saved the variable is removed, not left behind as an empty string.
        if (m_Old.empty())
            unsetenv("ARENA_ASSETS");
        else
            setenv("ARENA_ASSETS", m_Old.c_str(), 1);
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }
    void Write(const std::string& _Name, const std::string& _Text) const
    {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before a test calls Load.
        std::ofstream(m_Root / "resources" / "ShockwaveData" / (_Name + ".json")) << _Text;
    }
    std::string PathOf(const std::string& _Name) const
    {
        return (m_Root / "resources" / "ShockwaveData" / (_Name + ".json")).string();
    }

private:
    fs::path m_Root;
    std::string m_Old;
};

// Returns values that pass every rule of Validate, which ValidateNamesTheFieldAndValue checks
// before spoiling them. A default ShockwaveData would not do, because its speed of 0 is refused.
// If a rule gets stricter, adjust these values first, or cases will report two errors where one is
// expected.
ShockwaveData Playable()
{
    ShockwaveData data;
    data.m_Speed = 7.0f;
    data.m_HeightRange = {0.4f, 0.8f};
    data.m_EndRange = {10.0f, 18.0f};
    data.m_MaxHeightDuration = 0.5f;
    data.m_Radius = 2.0f;
    data.m_AOERadius = 2.5f;
    data.m_StartCurve = AnimationCurve::Linear(0, 0, 1, 1);
    data.m_EndCurve = AnimationCurve::Linear(0, 0, 1, 1);
    return data;
}
} // namespace

TEST(ShockwaveData, TheShippedAssetsLoadCleanly)
{
    for (const char* name : {"NormalShockwave", "ChargedShockwave"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        const ShockwaveDataPtr data = ShockwaveData::Load(name);
        ASSERT_NE(data, nullptr);
        // Warnings count too, so a shipped file with a missing or misspelt field fails here
        // although it would still load.
        EXPECT_EQ(log.CountLevel(LogLevel::Error) + log.CountLevel(LogLevel::Warning), 0);
        // A ring the characters can see coming and jump: crest at its top, 0 on the edges.
        EXPECT_FLOAT_EQ(data->m_StartCurve.Evaluate(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(data->m_EndCurve.Evaluate(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(data->m_StartCurve.Evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(data->m_EndCurve.Evaluate(0.0f), 0.0f);
    }
}

TEST(ShockwaveData, CurvesTravelAsKeyListsBothWays)
{
    ShockwaveData data = Playable();
    // Each key is time, value, incoming tangent, outgoing tangent. The tangents differ from key to
    // key, so losing or swapping them changes the curve between keys.
    data.m_EndCurve = AnimationCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {0.6f, 0.85f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    const nlohmann::json json = JsonRecord::Write(data);
    ASSERT_TRUE(json["m_EndCurve"].is_array());
    EXPECT_EQ(json["m_EndCurve"][1]["value"].get<float>(), 0.85f);
    ShockwaveData back;
    std::vector<std::string> errors;
    ASSERT_TRUE(JsonRecord::Read(json, back, errors));
    ASSERT_EQ(back.m_EndCurve.length(), 3);
    // 0, 0.6 and 1 fall on keys and show that the values survived; 0.3 and 0.8 lie between keys,
    // where the tangents shape the result.
    for (const float t : {0.0f, 0.3f, 0.6f, 0.8f, 1.0f})
        EXPECT_FLOAT_EQ(back.m_EndCurve.Evaluate(t), data.m_EndCurve.Evaluate(t));
}

TEST(ShockwaveData, ValidateNamesTheFieldAndValue)
{
    // Each case breaks one thing in a fresh copy of the playable data. The lambdas capture
    // nothing, so they convert to the plain function pointer held here.
    struct Case
    {
        const char* what;
        void (*spoil)(ShockwaveData&);
        const char* message;
    };
    const Case cases[] = {
        {"still", [](ShockwaveData& _D) { _D.m_Speed = 0.0f; }, "m_Speed: must be above 0, got 0.0"},
        {"instant growth", [](ShockwaveData& _D) { _D.m_MaxHeightDuration = 0.0f; },
         "m_MaxHeightDuration: must be above 0, got 0.0"},
        {"no width", [](ShockwaveData& _D) { _D.m_Radius = -1.0f; }, "m_Radius: must be above 0, got -1.0"},
        {"negative zone", [](ShockwaveData& _D) { _D.m_AOERadius = -0.5f; }, "m_AOERadius: must be 0 or above, got -0.5"},
        {"empty end span", [](ShockwaveData& _D) { _D.m_EndRange = {12.0f, 12.0f}; },
         "m_EndRange: y (12.0) must be greater than x (12.0)"},
        {"no profile", [](ShockwaveData& _D) { _D.m_StartCurve = AnimationCurve(); },
         "m_StartCurve: needs at least one key"},
        {"endless speed", [](ShockwaveData& _D) { _D.m_Speed = INFINITY; }, "m_Speed: must be a finite number, got inf"},
        {"huge speed", [](ShockwaveData& _D) { _D.m_Speed = 1e38f; }, "m_Speed: must be at most 200, got 1e+38"},
        {"huge ring", [](ShockwaveData& _D) { _D.m_Radius = 1e38f; }, "m_Radius: must be at most 50, got 1e+38"},
        {"huge zone", [](ShockwaveData& _D) { _D.m_AOERadius = NAN; }, "m_AOERadius: must be a finite number, got nan"},
        {"towering crest", [](ShockwaveData& _D) { _D.m_HeightRange.y = 1e38f; },
         "m_HeightRange.y: must be at most 20, got 1e+38"},
        {"sunken crest", [](ShockwaveData& _D) { _D.m_HeightRange.y = -1.0f; },
         "m_HeightRange.y: must be above 0, got -1.0"},
        {"endless reach", [](ShockwaveData& _D) { _D.m_EndRange = {10.0f, 1e30f}; },
         "m_EndRange.y: must be at most 500, got 1e+30"},
        {"key after the end", [](ShockwaveData& _D) { _D.m_StartCurve = AnimationCurve::Linear(0, 0, 1.5f, 1); },
         "m_StartCurve[1].time: must be at most 1, got 1.5"},
        {"key below the floor", [](ShockwaveData& _D) { _D.m_EndCurve = AnimationCurve::Linear(0, -0.5f, 1, 1); },
         "m_EndCurve[0].value: must be 0 or above, got -0.5"},
        {"steep tangent", [](ShockwaveData& _D) { _D.m_EndCurve = AnimationCurve({{0, 0, 0, 1e30f}, {1, 1, 0, 0}}); },
         "m_EndCurve[0].outTangent: must be at most 100, got 1e+30"},
        {"swing between keys", [](ShockwaveData& _D) { _D.m_EndCurve = AnimationCurve({{0, 0, 100, 100}, {1, 1, 100, 100}}); },
         "m_EndCurve: must stay from -1 to 2, got "},
        {"unread curve out of range", [](ShockwaveData& _D) { _D.m_HeightReductionCurve = AnimationCurve::Linear(-1, 1, 1, 0.5f); },
         "m_HeightReductionCurve[0].time: must be 0 or above, got -1.0"},
    };
    EXPECT_TRUE(Playable().Validate().empty());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShockwaveData data = Playable();
        c.spoil(data);
        // The whole message, or its start where the value found is the curve maths' own.
        const std::vector<std::string> errors = data.Validate();
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
        EXPECT_EQ(errors[0].substr(0, std::string(c.message).size()), c.message);
    }
}

TEST(ShockwaveData, BrokenFilesAreRefusedWithTheFileAndTheReason)
{
    ScratchAssets assets;
    assets.Write("NotJson", "{ m_Speed: ");
    assets.Write("WrongType", R"({"m_Speed": "fast"})");
    // No m_Speed is given, so the field keeps its default of 0 and it is the validation that
    // refuses the file, not the parser.
    assets.Write("Forgetful", R"({"m_Radius": 2.0})");
    nlohmann::json huge = JsonRecord::Write(Playable());
    // Set in the JSON after writing, so the file is well formed and complete and only the limit on
    // the value can refuse it.
    huge["m_Speed"] = 1e38;
    assets.Write("Huge", huge.dump());
    // 1e400 does not fit in a double. Its first character is the 30th of the text, which is the
    // column the expected message gives.
    assets.Write("Overflow", R"({"m_Radius": 2.0, "m_Speed": 1e400})");
    // Makes a directory called Folder.json, so the path exists but cannot be read as a file.
    std::filesystem::create_directories(fs::path(assets.PathOf("Folder")));

    struct Case
    {
        const char* name;
        std::string error; // the part after the file name
    };
    const Case cases[] = {
        {"Missing", "no such file"},
        {"NotJson", ""}, // the parser's message; the file name is what matters
        {"WrongType", "m_Speed: expected a number"},
        {"Forgetful", "m_Speed: must be above 0, got 0.0"},
        {"Huge", "m_Speed: must be at most 200, got 1e+38"},
        {"Overflow", "number overflow parsing '1e400' at line 1, column 30, in field m_Speed"},
        {"Folder", "is a folder, not a file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(ShockwaveData::Load(c.name), nullptr);
        bool named = false;
        // Path and reason have to stand in the same error entry; two entries with one half each do
        // not count.
        for (const LogEntry& e : log.Entries())
            if (e.level == LogLevel::Error && e.message.find(assets.PathOf(c.name)) != std::string::npos &&
                e.message.find(c.error) != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << (log.Entries().empty() ? std::string("nothing logged") : log.Entries().back().message);
    }
}

TEST(ShockwaveData, MissingAndUnknownFieldsAreWarnedAbout)
{
    ScratchAssets assets;
    ShockwaveData data = Playable();
    nlohmann::json json = JsonRecord::Write(data);
    // One known field is taken out and one unknown name put in, so each of the two kinds of
    // warning is provoked once.
    json.erase("m_HalfAngleHeightReduction");
    json["m_Sped"] = 3;
    assets.Write("Sloppy", json.dump());
    LogCapture log;
    const ShockwaveDataPtr loaded = ShockwaveData::Load("Sloppy");
    ASSERT_NE(loaded, nullptr) << "the field is not read by any wave";
    int warnings = 0;
    // An entry counts once even if it names both fields, so a single combined warning would give 1
    // and fail.
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Warning && e.message.find(assets.PathOf("Sloppy")) != std::string::npos &&
            (e.message.find("m_HalfAngleHeightReduction") != std::string::npos ||
             e.message.find("m_Sped") != std::string::npos))
            ++warnings;
    EXPECT_EQ(warnings, 2);
}
