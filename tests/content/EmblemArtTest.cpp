/*
 * Checks the emblem textures by reading their pixels: each one is found by its name, is white
 * inside a dark rim, stays clear of the border and differs enough from the others. IsWhite, IsDark
 * and IsSolid sort pixels by alpha and brightness, and the tests build their counts on them. The
 * loops cast 0 to c_EmblemCount - 1 to Emblem, so the enum's values must run from 0 without gaps.
 */
#include "content/CharacterModelTemplate.h"
#include "content/EmblemArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Needs almost full alpha, so soft edge pixels count as neither white nor dark.
bool IsWhite(Color _C) { return _C.a > 0.99f && _C.r > 0.95f && _C.g > 0.95f && _C.b > 0.95f; }
bool IsDark(Color _C) { return _C.a > 0.99f && _C.r + _C.g + _C.b < 0.75f; }
// Looks at alpha alone, so white and rim together make up the outline.
bool IsSolid(const Texture2D& _T, int _X, int _Y) { return _T.GetPixel(_X, _Y).a > 0.5f; }

std::vector<Emblem> AllEmblems()
{
    std::vector<Emblem> all;
    for (int i = 0; i < c_EmblemCount; ++i)
        all.push_back(static_cast<Emblem>(i));
    return all;
}
} // namespace

TEST(EmblemArtTest, EveryEmblemIsFoundByItsNameAndDrawnOnce)
{
    for (Emblem emblem : AllEmblems())
    {
        const std::string name = EmblemName(emblem);
        SCOPED_TRACE(name);
        // Any emblem but PAW differs from this start value, so the comparison below shows that the
        // parse wrote its result.
        Emblem parsed = Emblem::PAW;
        ASSERT_TRUE(TryParseEmblem(name, parsed));
        EXPECT_EQ(parsed, emblem);
        const TexturePtr texture = EmblemTexture(emblem);
        ASSERT_TRUE(texture);
        EXPECT_EQ(EmblemTexture(emblem), texture) << "drawn once and shared";
        EXPECT_EQ(texture->name(), "Emblem_" + name);
        EXPECT_EQ(texture->width(), 64);
        EXPECT_EQ(texture->height(), 64);
    }
    // The model's own emblem is the shop's star.
    EXPECT_EQ(DefaultEmblemTexture(), EmblemTexture(Emblem::STAR));
    // Names match exactly: a lower-case letter or a trailing space is enough to fail. A failed
    // parse must also leave the output as it was.
    for (const char* unknown : {"Smiley", "star", "", "Star "})
    {
        Emblem untouched = Emblem::CROWN;
        EXPECT_FALSE(TryParseEmblem(unknown, untouched)) << '"' << unknown << '"';
        EXPECT_EQ(untouched, Emblem::CROWN);
    }
}

TEST(EmblemArtTest, EveryEmblemIsWhiteInsideADarkRimThatKeepsItOffTheVest)
{
    for (Emblem emblem : AllEmblems())
    {
        SCOPED_TRACE(EmblemName(emblem));
        // This reference owns nothing; it relies on the shared texture living on after the
        // statement.
        const Texture2D& t = *EmblemTexture(emblem);
        int white = 0;
        int dark = 0;
        int whiteOnTheEdge = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
            {
                const Color c = t.GetPixel(x, y);
                white += IsWhite(c) ? 1 : 0;
                dark += IsDark(c) ? 1 : 0;
                // White that touches the clear would melt into a light vest.
                constexpr int c_Steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                // A white pixel adds one for each of its four direct neighbours that is not solid.
                // The total must be 0, so a single gap in the rim beside white fails the emblem.
                if (IsWhite(c))
                    for (const auto& step : c_Steps)
                        whiteOnTheEdge += IsSolid(t, x + step[0], y + step[1]) ? 0 : 1;
            }
        // 64 * 64 is 4096 pixels, so an emblem needs more than 341 white ones and more than 204
        // dark ones.
        const int area = t.width() * t.height();
        EXPECT_GT(white, area / 12) << "too little white to read at a glance";
        EXPECT_GT(dark, area / 20) << "no rim to carry it on a light vest";
        EXPECT_EQ(whiteOnTheEdge, 0);
        // Nothing is cut off by the picture's border.
        for (int i = 0; i < t.width(); ++i)
            for (const Color c : {t.GetPixel(i, 0), t.GetPixel(i, t.height() - 1), t.GetPixel(0, i), t.GetPixel(t.width() - 1, i)})
                ASSERT_LT(c.a, 0.01f) << "at border position " << i;
    }
}

TEST(EmblemArtTest, NoTwoEmblemsLookAlike)
{
    // Compared by outline and by where the white is: a share of the picture must differ.
    const auto differing = [](const Texture2D& _A, const Texture2D& _B)
    {
        // Reads _B at the positions of _A, so both must have the same size. A pixel that differs
        // in outline and in white still counts once.
        int count = 0;
        for (int y = 0; y < _A.height(); ++y)
            for (int x = 0; x < _A.width(); ++x)
                count += (IsSolid(_A, x, y) != IsSolid(_B, x, y) || IsWhite(_A.GetPixel(x, y)) != IsWhite(_B.GetPixel(x, y)))
                             ? 1
                             : 0;
        return count;
    };
    // Starting b at a + 1 compares each pair once and no emblem with itself.
    for (int a = 0; a < c_EmblemCount; ++a)
        for (int b = a + 1; b < c_EmblemCount; ++b)
        {
            const Texture2D& first = *EmblemTexture(static_cast<Emblem>(a));
            const Texture2D& second = *EmblemTexture(static_cast<Emblem>(b));
            // For 64 by 64 pictures, more than 512 pixels must differ.
            EXPECT_GT(differing(first, second), first.width() * first.height() / 8)
                << EmblemName(static_cast<Emblem>(a)) << " and " << EmblemName(static_cast<Emblem>(b));
        }
}
