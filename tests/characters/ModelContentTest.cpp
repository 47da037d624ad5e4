/*
 * Tests the content a character model is built from: haircut meshes, the default emblem texture
 * and the tuning record read from character_model.json. The tuning tests load the record under a
 * LogCapture and compare it with a default-constructed CharacterModelTuning, so the shipped file
 * and the built-in values have to be changed together. TempAssets takes the place of the shipped
 * assets where a test needs a spoilt or absent file.
 */
#include "content/CharacterModelTemplate.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/AssetsTestSupport.h"

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Tuning.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

TEST(HaircutTest, EveryCutButBaldIsItsOwnMeshOverTheHead)
{
    std::set<const Mesh*> seen;
    for (int i = 0; i < c_HaircutCount; ++i)
    {
        const Haircut cut = static_cast<Haircut>(i);
        // For the cuts other than Bald, starting from BALD shows that the parser really wrote its
        // result.
        Haircut parsed = Haircut::BALD;
        ASSERT_TRUE(TryParseHaircut(HaircutName(cut), parsed)) << HaircutName(cut);
        EXPECT_EQ(parsed, cut);
        const MeshPtr mesh = HaircutMesh(cut);
        if (cut == Haircut::BALD)
        {
            EXPECT_FALSE(mesh);
            continue;
        }
        ASSERT_TRUE(mesh) << HaircutName(cut);
        EXPECT_EQ(HaircutMesh(cut), mesh) << "built once and shared";
        EXPECT_GT(mesh->triangleCount(), 20) << HaircutName(cut);
        // On a head of radius 1: over it, clear of the chin, and not wider than a big hat.
        const Bounds bounds = mesh->bounds();
        EXPECT_GT(bounds.max().y, 1.0f) << HaircutName(cut);
        EXPECT_GT(bounds.min().y, -0.75f) << HaircutName(cut);
        EXPECT_LT(bounds.extents.x, 1.5f) << HaircutName(cut);
        seen.insert(mesh.get());
    }
    // The set keeps mesh addresses, so two cuts sharing one mesh would leave it short of the
    // count.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c_HaircutCount - 1)) << "every cut but Bald";
    // SPIKES is a marker: a failed parse has to leave the caller's variable as it was.
    Haircut unused = Haircut::SPIKES;
    EXPECT_FALSE(TryParseHaircut("Afro", unused));
    EXPECT_EQ(unused, Haircut::SPIKES);
}

TEST(EmblemTest, TheDefaultEmblemIsAStarOnClear)
{
    const TexturePtr star = DefaultEmblemTexture();
    ASSERT_TRUE(star);
    EXPECT_FLOAT_EQ(star->GetPixel(0, 0).a, 0.0f);
    EXPECT_FLOAT_EQ(star->GetPixel(star->width() - 1, star->height() - 1).a, 0.0f);
    EXPECT_FLOAT_EQ(star->GetPixel(star->width() / 2, star->height() / 2).a, 1.0f);
    // The top point rises well above the middle.
    EXPECT_GT(star->GetPixel(star->width() / 2, star->height() * 7 / 8).a, 0.5f);
}

TEST(CharacterModelTuningTest, TheShippedFileLoadsCleanly)
{
    LogCapture log;
    const CharacterModelTuning tuning = LoadCharacterModelTuning();
    // An entry of whatever level fails the test, warnings included, and its text becomes the
    // failure message.
    for (const LogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.message;
    EXPECT_GT(tuning.m_TorsoMass, 0.0f);
    // The file carries every value the model is built with today.
    EXPECT_EQ(JsonRecord::Write(tuning).dump(1), JsonRecord::Write(CharacterModelTuning{}).dump(1));
}

TEST(CharacterModelTuningTest, BadValuesAreLoggedWithFileFieldAndValueAndKeepTheBuiltInOnes)
{
    struct Case
    {
        const char* field;
        nlohmann::json bad;
        const char* shown; // how the log quotes it
    };
    // Wrong types, signs, zeros and numbers out of range. For a vector the log is expected to
    // quote the offending component, not the whole array: {0.6, 0, 0.4} gives "0".
    const Case cases[] = {
        {"m_TorsoMass", -5, "-5"},
        {"m_HeadRadius", "big", "\"big\""},
        {"m_TorsoSize", {0.6, 0, 0.4}, "0"},
        {"m_ShoulderSwing", 270, "270"},
        {"m_RunDuration", 0, "0"},
        {"m_VestColor", "blue", "\"blue\""},
        {"m_VestHeight", -0.2, "-0.2"},
        {"m_EyeDirection", {0.36, 0.08, -0.5}, "-0.5"},
    };
    // The shipped file with one value spoilt at a time.
    nlohmann::json shipped;
    // Read before a TempAssets exists, since from then on tuning files are looked up in the
    // temporary folder.
    std::ifstream(Tuning::Path("character_model.json")) >> shipped;
    ASSERT_TRUE(shipped.is_object());
    const CharacterModelTuning builtIn;
    for (const Case& c : cases)
    {
        nlohmann::json spoilt = shipped;
        spoilt[c.field] = c.bad;
        TempAssets assets;
        const std::string path = assets.Write("tuning/character_model.json", spoilt.dump()).string();
        LogCapture log;
        const CharacterModelTuning tuning = LoadCharacterModelTuning();
        EXPECT_EQ(CountLines(log, LogLevel::Error, {path, c.field, c.shown}), 1) << c.field;
        // Together with the check above: the bad value gives one error and no other message.
        EXPECT_EQ(log.Entries().size(), 1u) << c.field;
        // The shipped values equal the built-in ones, so these comparisons hold for the spoilt
        // field and its untouched neighbours alike, whichever row is running.
        EXPECT_FLOAT_EQ(tuning.m_TorsoMass, builtIn.m_TorsoMass);
        EXPECT_FLOAT_EQ(tuning.m_HeadRadius, builtIn.m_HeadRadius);
        EXPECT_EQ(tuning.m_TorsoSize, builtIn.m_TorsoSize);
        EXPECT_FLOAT_EQ(tuning.m_ShoulderSwing, builtIn.m_ShoulderSwing);
        EXPECT_FLOAT_EQ(tuning.m_RunDuration, builtIn.m_RunDuration);
        EXPECT_EQ(tuning.m_VestColor, builtIn.m_VestColor);
        EXPECT_FLOAT_EQ(tuning.m_VestHeight, builtIn.m_VestHeight);
        EXPECT_EQ(tuning.m_EyeDirection, builtIn.m_EyeDirection);
    }
    EXPECT_EQ(shipped.size(), 50u) << "a field added to the record belongs in the shipped file too";
}

TEST(CharacterModelTuningTest, AMissingFileIsAnErrorAndEverythingKeepsItsBuiltInValue)
{
    // Nothing is written into the temporary assets, so the loader finds no tuning file.
    TempAssets assets;
    LogCapture log;
    const CharacterModelTuning tuning = LoadCharacterModelTuning();
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"character_model.json"}), 1);
    EXPECT_FLOAT_EQ(tuning.m_LegMass, CharacterModelTuning{}.m_LegMass);
}
