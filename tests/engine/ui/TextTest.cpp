/*
 * Checks the text component against the font it draws with: measured widths, wrapping, best-fit
 * sizing, alignment, the glyph atlas and the handling of a font that cannot be loaded. A test
 * makes one text on its own canvas, changes it through setters and calls BuildUIDrawList again
 * before it reads line counts, the resolved size or vertices; preferredWidth is also read straight
 * after a setter. Sizes are given in reference units while vertices come out in screen pixels, so
 * expected positions use half the given size around the screen centre (270, 480).
 */
#include "UITestScene.h"

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace
{
class TextTest : public UITestScene
{
protected:
    // Adds a new canvas on every call and centres the text on it, so its rectangle spreads evenly
    // around the middle of the screen.
    Text& MakeText(const std::string& _Text, Vector2 _Size, int _FontSize = 40)
    {
        Canvas& canvas = MakeCanvas();
        Text& text = MakeRect("Label", canvas.transform(), {0, 0}, _Size).AddComponent<Text>();
        text.SetFontSize(_FontSize);
        text.SetText(_Text);
        return text;
    }
};
} // namespace

TEST_F(TextTest, MeasuresWidthFromTheFont)
{
    ASSERT_NE(Font::Default(false), nullptr);
    ASSERT_NE(Font::Default(true), nullptr);
    Text& text = MakeText("Victory!", {1000, 200});
    const float width = text.preferredWidth();
    EXPECT_GT(width, 100.0f);
    EXPECT_LT(width, 400.0f);
    text.SetText("Victory! Victory!");
    // Strictly more than double, because the space between the two words adds its own advance.
    EXPECT_GT(text.preferredWidth(), 2.0f * width);
    text.SetText("Victory!");
    text.SetBold(true);
    EXPECT_GT(text.preferredWidth(), width);
    text.SetBold(false);
    text.SetFontSize(80);
    // Doubling the size from 40 to 80 should double the width; the 2% slack leaves room for glyph
    // metrics that do not scale exactly.
    EXPECT_NEAR(text.preferredWidth(), 2.0f * width, 0.02f * width);
    text.SetText("");
    EXPECT_EQ(text.preferredWidth(), 0.0f);
}

TEST_F(TextTest, WrapsAtTheRectangleWidth)
{
    Text& text = MakeText("one two three four five six seven eight nine ten", {300, 1000});
    // Runs a frame and a forced canvas update before the first build; the later changes in this
    // test need only another build to be laid out again.
    driver.Step();
    Canvas::ForceUpdateCanvases();
    UIDrawList list;
    BuildUIDrawList(world(), list);
    const int wrapped = text.lineCount();
    EXPECT_GE(wrapped, 3);
    const float lineHeight = Font::Default()->LineHeight(40);
    // Height follows the lines after wrapping, so four lines would have to measure four line
    // heights.
    EXPECT_NEAR(text.preferredHeight(), lineHeight * static_cast<float>(wrapped), 1e-2f);

    text.SetWrap(false);
    BuildUIDrawList(world(), list);
    EXPECT_EQ(text.lineCount(), 1);
    EXPECT_NEAR(text.preferredHeight(), lineHeight, 1e-2f);

    text.SetText("first\nsecond");
    BuildUIDrawList(world(), list);
    EXPECT_EQ(text.lineCount(), 2);

    // Every glyph of the wrapped text stays inside the rectangle's width.
    text.SetWrap(true);
    text.SetText("one two three four five six seven eight nine ten");
    BuildUIDrawList(world(), list);
    for (const UIVertex& v : list.vertices)
    {
        // 300 reference units are 150 pixels, so the text may cover x 195 to 345, with one pixel
        // of slack on either side.
        EXPECT_GE(v.position.x, 270.0f - 75.0f - 1.0f);
        EXPECT_LE(v.position.x, 270.0f + 75.0f + 1.0f);
    }
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits)
{
    Text& text = MakeText("ELIMINATED!", {400, 200});
    // The strict checks on the result below make sure the size was found by fitting and is not
    // just one of the limits 10 and 120.
    text.SetBestFit(true, 10, 120);
    text.SetWrap(false);
    UIDrawList list;
    BuildUIDrawList(world(), list);
    const int size = text.resolvedFontSize();
    EXPECT_GT(size, 10);
    EXPECT_LT(size, 120);
    const Font& font = *Font::Default();
    auto width = [&](int _Size) {
        // Measures the same word at a fixed size without best fit. The comparison with 400 relies
        // on preferredWidth not being cut to this 10 x 10 rectangle.
        Text& probe = MakeRect("Probe", text.transform(), {0, 0}, {10, 10}).AddComponent<Text>();
        probe.SetFontSize(_Size);
        probe.SetText("ELIMINATED!");
        return probe.preferredWidth();
    };
    EXPECT_LE(width(size), 400.0f);
    // The chosen size is the largest only if one step more breaks a limit: wider than 400, or a
    // line taller than 200.
    EXPECT_TRUE(width(size + 1) > 400.0f || font.LineHeight(static_cast<float>(size + 1)) > 200.0f);
}

TEST_F(TextTest, AlignmentPlacesTheGlyphs)
{
    // 800 x 400 units become 400 x 200 pixels around (270, 480): x 70 to 470 and y 380 to 580,
    // with y growing upwards.
    Text& text = MakeText("Hi", {800, 400});
    struct Case
    {
        TextAnchor anchor;
        float expectedCenterX; // screen pixels; the rectangle spans x 70..470
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 70.0f}, {TextAnchor::MiddleCenter, 270.0f}, {TextAnchor::LowerRight, 470.0f}};
    for (const Case& c : cases)
    {
        text.SetAlignment(c.anchor);
        UIDrawList list;
        BuildUIDrawList(world(), list);
        ASSERT_FALSE(list.vertices.empty());
        // The extremes start inverted so that the first vertex replaces all four; the check above
        // ensures there is one.
        float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const UIVertex& v : list.vertices)
        {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
            bottom = std::min(bottom, v.position.y);
            top = std::max(top, v.position.y);
        }
        if (c.anchor == TextAnchor::UpperLeft)
        {
            EXPECT_NEAR(lo, 70.0f, 3.0f);
            EXPECT_NEAR(top, 580.0f, 8.0f);
        }
        else if (c.anchor == TextAnchor::LowerRight)
        {
            EXPECT_NEAR(hi, 470.0f, 3.0f);
            EXPECT_NEAR(bottom, 380.0f, 8.0f);
        }
        else
        {
            EXPECT_NEAR((lo + hi) * 0.5f, 270.0f, 3.0f);
            EXPECT_NEAR((bottom + top) * 0.5f, 480.0f, 8.0f);
        }
    }
}

TEST_F(TextTest, GlyphsComeFromAnAtlasTexture)
{
    Text& text = MakeText("Shockwave", {1000, 200}, 60);
    UIDrawList list;
    BuildUIDrawList(world(), list);
    ASSERT_EQ(list.batches.size(), 1u);
    const Texture2D* atlas = list.batches[0].texture;
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas, text.mainTexture());
    EXPECT_GT(atlas->version(), 1u);
    int covered = 0;
    // Looks at the fourth byte of every four, starting at offset 3, and counts those that are not
    // zero, to show that glyphs were really drawn into the atlas.
    for (size_t i = 3; i < atlas->rawData().size(); i += 4)
        covered += atlas->rawData()[i] > 0 ? 1 : 0;
    EXPECT_GT(covered, 100);
    EXPECT_EQ(list.indices.size(), 9u * 6u); // one quad per letter

    // The outline and the shadow draw copies behind the letters, in their own colours.
    text.SetOutline(true, Color::black(), 3.0f);
    text.SetShadow(true, Color(0, 0, 0, 0.5f), {2, -2});
    BuildUIDrawList(world(), list);
    // Ten layers of nine letters at six indices make 540, against 54 for the plain text.
    EXPECT_EQ(list.indices.size(), 10u * 9u * 6u);
    // Draw order runs back to front: the list opens with the shadow's colour and ends with the
    // letters' own white, so the letters stay on top.
    EXPECT_EQ(list.vertices.front().color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(list.vertices.back().color, Color::white());
}

TEST_F(TextTest, AMissingFontIsReportedByName)
{
    // Starts capturing before the first load, because only that first failure is logged.
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/Missing.ttf"), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries()[0].message.find("/nonexistent/Missing.ttf"), std::string::npos);
    // Asked again, it stays quiet.
    EXPECT_EQ(Font::Load("/nonexistent/Missing.ttf"), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);

    Text& text = MakeText("draws nothing", {400, 100});
    text.SetFont(Font::Load("/nonexistent/Missing.ttf"));
    text.SetFont(nullptr); // back to the default font
    EXPECT_GT(text.preferredWidth(), 0.0f);
}
