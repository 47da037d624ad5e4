/*
 * Loads the titan's tuning from JSON and checks three situations: the shipped file matches the
 * values built into the struct, a bad value is logged and replaced by the built-in one, and a
 * missing file still gives tuning a titan can be built from. The last two point ARENA_ASSETS at a
 * temporary folder, which has to happen before LoadTitanTuning runs. The log capture must also
 * exist before the load, or the errors it is asked about would be missed.
 */
#include "TitanContentSupport.h"

#include "content/TitanTuning.h"
#include "engine/assets/JsonRecord.h"
#include "engine/assets/Tuning.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <functional>

TEST(TitanTuning, TheShippedFileLoadsCleanAndHoldsTheBuiltInValues)
{
    LogCapture log;
    const TitanTuning loaded = LoadTitanTuning();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << "every field is in the file, none unknown";
    // A default-constructed tuning holds the built-in values, so whoever changes a default must
    // change the shipped file with it, and the other way round.
    const TitanTuning builtIn;
    // These few fields fail with a short, readable message; the comparison of the whole dumps
    // below covers the rest.
    EXPECT_FLOAT_EQ(loaded.m_Normal.m_Distance, builtIn.m_Normal.m_Distance);
    EXPECT_FLOAT_EQ(loaded.m_Colossal.m_Distance, builtIn.m_Colossal.m_Distance);
    EXPECT_FLOAT_EQ(loaded.m_Colossal.m_Scale, builtIn.m_Colossal.m_Scale);
    EXPECT_FLOAT_EQ(loaded.m_Rock.m_Speed, builtIn.m_Rock.m_Speed);
    // Every value, the effects' and the proportions' too: the file carries the game as built.
    EXPECT_EQ(JsonRecord::Write(loaded).dump(1), JsonRecord::Write(builtIn).dump(1));
}

namespace
{
// One bad file: its text, the error it must cause, and a check that the loaded tuning still has
// the built-in value in the rejected field.
struct BadTuning
{
    const char* name;
    const char* json;
    const char* logged; // part of the error line, naming the field and the value
    std::function<bool(const TitanTuning&)> kept;
};
} // namespace

// Each case writes a file holding only the settings it needs, so the rest come from the built-in
// values. Only error lines are looked for, and warnings are left unchecked.
TEST(TitanTuning, BadValuesAreLoggedWithFileFieldAndValueAndTheBuiltInKept)
{
    // The lambdas below capture d and fx by reference, so both must outlive the cases.
    const TitanTuning d;
    const EffectsTuning& fx = d.m_Effects;
    // Some cases break a field's own range or type, others a relation between fields. A sweep
    // height of 0.3 is within its 0.2 to 1.5, yet fails against a collider radius of 0.5. The
    // other side of a relation may come from the built-in values: the file sets only the colossal
    // distance, 30, which is held against the normal titan's 35. Likewise an upper arm of 20 fails
    // against a shoulder height of 23, and an effect lifetime of 1.2 against particles that live
    // up to 1.4.
    const BadTuning cases[] = {
        {"a sweep longer than the swipe", R"({"m_Normal": {"m_SwipeDuration": 6}})",
         "m_Normal.m_SwipeDuration: expected a value from 1 to 5, got 6",
         [&](const TitanTuning& _T) { return _T.m_Normal.m_SwipeDuration == d.m_Normal.m_SwipeDuration; }},
        {"an arm too high to jump", R"({"m_Colossal": {"m_SweepHeight": 3}})",
         "m_Colossal.m_SweepHeight: expected a value from 0.2 to 1.5, got 3",
         [&](const TitanTuning& _T) { return _T.m_Colossal.m_SweepHeight == d.m_Colossal.m_SweepHeight; }},
        {"an arm digging into the floor", R"({"m_Normal": {"m_SweepHeight": 0.3, "m_ArmColliderRadius": 0.5}})",
         "m_Normal.m_SweepHeight must exceed m_Normal.m_ArmColliderRadius",
         [&](const TitanTuning& _T) { return _T.m_Normal.m_ArmColliderRadius == d.m_Normal.m_ArmColliderRadius; }},
        {"a sweep the wrong way", R"({"m_Normal": {"m_SweepStartAngle": -40, "m_SweepEndAngle": 30}})",
         "got -40 and 30",
         [&](const TitanTuning& _T) { return _T.m_Normal.m_SweepStartAngle == d.m_Normal.m_SweepStartAngle; }},
        {"a colossal titan no farther", R"({"m_Colossal": {"m_Distance": 30}})",
         "m_Colossal.m_Distance must exceed m_Normal.m_Distance, got 30 and 35",
         [&](const TitanTuning& _T) { return _T.m_Colossal.m_Distance == d.m_Colossal.m_Distance; }},
        {"a rock that does not fall", R"({"m_Rock": {"m_Speed": 0}})", "m_Rock.m_Speed: expected a value from 1 to 200, got 0",
         [&](const TitanTuning& _T) { return _T.m_Rock.m_Speed == d.m_Rock.m_Speed; }},
        {"not a number", R"({"m_MeteorExplosionRadius": "huge"})", "m_MeteorExplosionRadius",
         [&](const TitanTuning& _T) { return _T.m_MeteorExplosionRadius == d.m_MeteorExplosionRadius; }},
        {"a face weight past full", R"({"m_Normal": {"m_MouthAngryValue": 140}})",
         "m_Normal.m_MouthAngryValue: expected a value from 0 to 100, got 140",
         [&](const TitanTuning& _T) { return _T.m_Normal.m_MouthAngryValue == d.m_Normal.m_MouthAngryValue; }},
        {"stone that flickers black to white", R"({"m_StoneVariation": 0.8})",
         "m_StoneVariation: expected a value from 0 to 0.5, got 0.8",
         [&](const TitanTuning& _T) { return _T.m_StoneVariation == d.m_StoneVariation; }},
        {"a head of no size", R"({"m_Proportions": {"m_HeadRadius": 0}})",
         "m_Proportions.m_HeadRadius: expected a value above 0 to 100, got 0",
         [&](const TitanTuning& _T) { return _T.m_Proportions.m_HeadRadius == d.m_Proportions.m_HeadRadius; }},
        {"an arm too short to sweep the floor", R"({"m_Proportions": {"m_UpperArmLength": 20}})",
         "m_Proportions.m_UpperArmLength must exceed the shoulder's height, m_Proportions.m_Hips.y + "
         "m_Proportions.m_Shoulder.y, or the sweeping arm cannot reach the floor, got 20 and 23",
         [&](const TitanTuning& _T) { return _T.m_Proportions.m_UpperArmLength == d.m_Proportions.m_UpperArmLength; }},
        {"a burst of fewer than no particles", R"({"m_Effects": {"m_SmashHit": {"m_Cloud": {"m_Count": -3}}}})",
         "m_Effects.m_SmashHit.m_Cloud.m_Count: expected a whole number from 1 to 500, got -3",
         [&](const TitanTuning& _T) { return _T.m_Effects.m_SmashHit.m_Cloud.m_Count == fx.m_SmashHit.m_Cloud.m_Count; }},
        {"particles that live less than no time",
         R"({"m_Effects": {"m_RockHit": {"m_Chips": {"m_Lifetime": [-1, 1]}}}})",
         "m_Effects.m_RockHit.m_Chips.m_Lifetime.x: expected a value above 0 to 10, got -1",
         [&](const TitanTuning& _T)
         { return _T.m_Effects.m_RockHit.m_Chips.m_Lifetime.x == fx.m_RockHit.m_Chips.m_Lifetime.x; }},
        {"the least speed above the most", R"({"m_Effects": {"m_MeteorHit": {"m_Chips": {"m_Speed": [18, 8]}}}})",
         "m_Effects.m_MeteorHit.m_Chips.m_Speed: expected the least value first, then the most, got [18, 8]",
         [&](const TitanTuning& _T) { return _T.m_Effects.m_MeteorHit.m_Chips.m_Speed == fx.m_MeteorHit.m_Chips.m_Speed; }},
        {"an effect gone before its chips land", R"({"m_Effects": {"m_SmashHit": {"m_Lifetime": 1.2}}})",
         "m_Effects.m_SmashHit.m_Lifetime must be at least the longest particle lifetime of its bursts, "
         "got 1.2 and [0.8, 1.4]",
         [&](const TitanTuning& _T) { return _T.m_Effects.m_SmashHit.m_Lifetime == fx.m_SmashHit.m_Lifetime; }},
        {"a trail more than opaque", R"({"m_Effects": {"m_MeteorTrail": {"m_Opacity": [1, 1.5]}}})",
         "m_Effects.m_MeteorTrail.m_Opacity.y: expected a value from 0 to 1, got 1.5",
         [&](const TitanTuning& _T) { return _T.m_Effects.m_MeteorTrail.m_Opacity == fx.m_MeteorTrail.m_Opacity; }},
    };
    for (const BadTuning& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before env, so it is destroyed after it: the folder outlasts the setting that
        // points to it.
        TempDir assets;
        assets.Write("tuning/titan.json", c.json);
        ScopedEnv env("ARENA_ASSETS", assets.path().c_str());
        // A new capture for each case, so an error logged by an earlier one cannot satisfy the
        // checks.
        LogCapture log;
        const TitanTuning loaded = LoadTitanTuning();
        EXPECT_TRUE(Logged(log, LogLevel::Error, c.logged));
        EXPECT_TRUE(Logged(log, LogLevel::Error, assets.File("tuning/titan.json"))) << "the error names the file";
        // Logging alone is not enough: the bad value must not have reached the tuning either.
        EXPECT_TRUE(c.kept(loaded));
    }
}

TEST(TitanTuning, AMissingFileIsLoggedAndTheTitanStillBuilds)
{
    TempDir assets;
    // Gives the folder a tuning directory with some other file in it, so that titan.json is the
    // only thing lacking.
    assets.Write("tuning/other.json", "{}");
    ScopedEnv env("ARENA_ASSETS", assets.path().c_str());
    LogCapture log;
    const TitanTuning loaded = LoadTitanTuning();
    EXPECT_TRUE(Logged(log, LogLevel::Error, "titan.json"));
    HeadlessDriver driver;
    // The titan is built from what the failed load returned, which shows that the fallback is
    // complete enough for the template. ARENA_ASSETS still points at the temporary folder while
    // this runs.
    EXPECT_NE(driver.world().Instantiate(TitanTemplate(TitanType::NORMAL, loaded)), nullptr);
}
