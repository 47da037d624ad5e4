#include "core/ColorSet.h"
#include "core/Readability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
Color Hex(const std::string& _Text)
{
    Color c;
    EXPECT_TRUE(Color::TryParseHex(_Text, c)) << _Text;
    return c;
}

struct ContrastCase
{
    const char* a;
    const char* b;
    float ratio;
};

// Reference values of the sRGB contrast formula; a mid grey on white falls just short of 4.5:1.
class ContrastRatioTest : public ::testing::TestWithParam<ContrastCase>
{
};
} // namespace

TEST_P(ContrastRatioTest, MatchesTheLuminanceFormulaEitherWayRound)
{
    const ContrastCase& c = GetParam();
    EXPECT_NEAR(Readability::ContrastRatio(Hex(c.a), Hex(c.b)), c.ratio, 0.01f);
    EXPECT_NEAR(Readability::ContrastRatio(Hex(c.b), Hex(c.a)), c.ratio, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ContrastRatioTest,
                         ::testing::Values(ContrastCase{"#000000", "#FFFFFF", 21.0f},
                                           ContrastCase{"#777777", "#777777", 1.0f},
                                           ContrastCase{"#777777", "#FFFFFF", 4.48f},
                                           ContrastCase{"#0072B2", "#000000", 4.05f},
                                           ContrastCase{"#332288", "#FFFFFF", 12.17f}));

TEST(ReadabilityTest, OverBlendsByTheTopAlphaAndIsOpaque)
{
    const Color half = Readability::Over(Color(1.0f, 0.0f, 0.0f, 0.5f), Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 1.0f);
    EXPECT_EQ(Readability::Over(Color::white(), Color::black()), Color::white());
    EXPECT_EQ(Readability::Over(Color::clear(), Color::black()), Color::black());
}

// Every colour a name or a ranking line can take, the shipped palette and the built-in one, keeps
// 4.5:1 against the ink that InkFor puts round it; the user's white line does too.
TEST(ReadabilityTest, EveryPaletteColourReadsAgainstItsInk)
{
    std::vector<Color> colours = ColorSet::Load(ColorSet::c_FileName).m_Set;
    const std::vector<Color> builtIn = ColorSet::DefaultPalette();
    colours.insert(colours.end(), builtIn.begin(), builtIn.end());
    colours.push_back(Color::white());
    ASSERT_GT(colours.size(), 8u);
    for (const Color& colour : colours)
    {
        const Color ink = Readability::InkFor(colour);
        EXPECT_GE(Readability::ContrastRatio(colour, ink), Readability::c_MinContrast) << colour.ToHex();
    }
    EXPECT_EQ(Readability::InkFor(Hex("#332288")), Readability::c_LightInk);
    EXPECT_EQ(Readability::InkFor(Hex("#0072B2")), Readability::c_LightInk);
    EXPECT_EQ(Readability::InkFor(Hex("#F0E442")), Readability::c_DarkInk);
    EXPECT_EQ(Readability::InkFor(Color::white()), Readability::c_DarkInk);
}
