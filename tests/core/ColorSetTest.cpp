/*
 * Tests the palette that a match hands out to its characters: loading it from a file, shuffling
 * it, sharing it between scenes and falling back when the file is unusable. Colours are compared
 * as hex text through one helper. A small behaviour stands in for a match: it copies the shared
 * palette on creation, shuffles it and copies it again, so that two scenes in a row can be
 * compared. The load tests also read the log, because a fallback has to be reported and a good
 * file has to stay quiet.
 */
#include "core/ColorSet.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "util/ExtensionMethodsList.h"

#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Equality here is equality of the hex text, so a difference too small to show in ToHex does not
// count. The order of the colours is kept.
std::vector<std::string> Hex(const std::vector<Color>& _Colors)
{
    std::vector<std::string> hex;
    for (const Color& c : _Colors)
        hex.push_back(c.ToHex());
    return hex;
}

// What a match does with the palette on creation: it takes the shared one and reshuffles the bots'
// colours.
class PaletteUser : public Behaviour
{
public:
    std::vector<Color> onArrival;
    std::vector<Color> afterShuffle;

protected:
    void Awake() override
    {
        // Bound by reference, because the shuffle must change the shared palette itself. Shuffling
        // a local copy would leave nothing for the next scene to find.
        ColorSet& palette = *ColorSet::Shared();
        onArrival = palette.m_Set;
        palette.ShuffleKeepingFirst();
        afterShuffle = palette.m_Set;
    }
};

void BuildPaletteScene(World& _World) { _World.CreateGameObject("Match").AddComponent<PaletteUser>(); }
} // namespace

TEST(ColorSet, ShipsEightDistinctColoursWithTheUsersFirst)
{
    LogCapture log;
    const ColorSet shipped = ColorSet::Load(ColorSet::c_FileName);
    EXPECT_EQ(log.CountLevel(LogLevel::Error) + log.CountLevel(LogLevel::Warning), 0);
    EXPECT_EQ(Hex(shipped.m_Set), Hex(ColorSet::DefaultPalette())) << "the file and the built-in palette differ";
    ASSERT_EQ(shipped.m_Set.size(), 8u);
    // Starting j at i + 1 visits each pair once, 28 pairs for eight colours, and keeps a colour
    // from being measured against itself at distance 0.
    for (size_t i = 0; i < shipped.m_Set.size(); ++i)
        for (size_t j = i + 1; j < shipped.m_Set.size(); ++j)
        {
            const Color& a = shipped.m_Set[i];
            const Color& b = shipped.m_Set[j];
            // Straight-line distance in RGB, alpha left out. Two colours that differ by 0.15 in
            // each channel are 0.26 apart and pass; at 0.14 they are 0.24 apart and fail.
            const float distance = std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
            EXPECT_GT(distance, 0.25f) << "colours " << i << " and " << j << " are too close";
        }
    // The user's character is dressed in white: its interface colour must not be white too.
    EXPECT_FALSE(shipped.m_Set[0] == Color::white());
}

TEST(ColorSet, ShuffleKeepsTheFirstColourFirst)
{
    const std::vector<Color> palette = ColorSet::DefaultPalette();
    std::set<std::vector<std::string>> orders;
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        SCOPED_TRACE(seed);
        ColorSet set{palette};
        Random::InitState(seed);
        set.ShuffleKeepingFirst();
        EXPECT_EQ(set.m_Set.front(), palette.front());
        std::vector<std::string> shuffled = Hex(set.m_Set);
        // A set keeps one copy of each order, so its size is the number of different shuffles that
        // the 20 seeds gave.
        orders.insert(shuffled);
        std::vector<std::string> sorted = shuffled;
        std::vector<std::string> expected = Hex(palette);
        // Sorting both sides takes the order out of the comparison but keeps duplicates, so a
        // colour that replaced another still shows.
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << "a colour was lost or doubled";

        // The list helpers' shuffle from index 1, draw for draw.
        std::vector<Color> reference = palette;
        // The first shuffle has used up random numbers, so the generator goes back to the same
        // seed. Without this the two shuffles would draw different numbers and could not be
        // compared.
        Random::InitState(seed);
        CustomPackages::ExtensionMethodsList::Shuffle(&reference, 1);
        EXPECT_EQ(shuffled, Hex(reference));
    }
    // A shuffle that did nothing would pass the checks inside the loop on sorted colours and leave
    // one order here.
    EXPECT_GT(orders.size(), 10u);
}

TEST(ColorSet, TheShuffledOrderOutlivesASceneReload)
{
    SceneManager::Register("PaletteScene", 92, BuildPaletteScene);
    HeadlessDriver driver(7);
    ASSERT_TRUE(driver.LoadScene("PaletteScene"));
    // Copied by value, since the reload below replaces the scene that owns this PaletteUser.
    const std::vector<Color> firstMatch = driver.world().FindObjectOfType<PaletteUser>()->afterShuffle;

    SceneManager::LoadScene("PaletteScene");
    // The requested load is carried out during a step, so the new PaletteUser is looked up after
    // it.
    driver.Step();
    const PaletteUser* next = driver.world().FindObjectOfType<PaletteUser>();
    ASSERT_NE(next, nullptr);
    // The second match arrives at the order the first one left, not at the default palette.
    EXPECT_EQ(Hex(next->onArrival), Hex(firstMatch));
    EXPECT_EQ(next->afterShuffle.front(), ColorSet::DefaultPalette().front());
    EXPECT_EQ(ColorSet::Shared().get(), ColorSet::Shared().get());
}

TEST(ColorSet, AnUnusableFileFallsBackToTheBuiltInPaletteAndSaysWhy)
{
    struct Case
    {
        const char* what;
        const char* file; // null: no file at all
        std::string logged;
        std::vector<std::string> expected; // empty: the built-in palette
    };
    // One bad entry rejects the whole file: in the "a bad colour" case the valid #FF0000 is
    // dropped too, and the log names the zero-based index of the entry at fault.
    const std::vector<Case> cases = {
        {"missing", nullptr, "Palette.json", {}},
        {"not JSON", "{ m_Set: ", "Palette.json", {}},
        {"empty palette", R"({"m_Set": []})", "m_Set: the palette is empty", {}},
        {"a bad colour", R"({"m_Set": ["#FF0000", "reddish"]})", "m_Set[1]", {}},
        {"no palette field", R"({"m_Colors": ["#FF0000"]})", "missing field m_Set", {}},
        {"good", R"({"m_Set": ["#FF0000", "#00FF00", "#0000FF"]})", "", {"#FF0000", "#00FF00", "#0000FF"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir assets;
        // Puts a file in the tuning folder so that the folder exists in the "missing" case too,
        // where the palette alone is absent.
        assets.Write("tuning/.keep", "");
        if (c.file)
            assets.Write("tuning/Palette.json", c.file);
        // Points the asset lookup at the temporary folder and has to stay in scope until Load has
        // run.
        const ScopedEnv env("ARENA_ASSETS", assets.path().c_str());
        LogCapture log;
        const ColorSet set = ColorSet::Load("Palette.json");
        if (c.expected.empty())
        {
            EXPECT_EQ(Hex(set.m_Set), Hex(ColorSet::DefaultPalette()));
            EXPECT_TRUE(Logged(log, LogLevel::Error, c.logged) || Logged(log, LogLevel::Warning, c.logged))
                << "expected a line with: " << c.logged;
        }
        else
        {
            std::vector<std::string> hex = Hex(set.m_Set);
            // Cuts each text to the # and six digits, the form the case table uses.
            for (std::string& h : hex)
                h = h.substr(0, 7);
            EXPECT_EQ(hex, c.expected);
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
        }
    }
}
