/*
 * Builds the interface's draw list from small scenes and checks the vertices, indices and batches
 * that come out, along with the generated sprites some images use. Each test changes the scene,
 * calls Build, and reads the shared list, which is filled anew each time. Expected rectangles are
 * in screen pixels: canvas units are halved and the canvas centre lies at (270, 480). A plain
 * image is one quad of four vertices and six indices, which is how the tests find a particular
 * image in the list.
 */
#include "UITestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace
{
class DrawListTest : public UITestScene
{
protected:
    void SetUp() override { canvas = &MakeCanvas(); }

    // Refills the one list of the fixture, so a value needed from an earlier build must be copied
    // out before the next call, as the button and caret tests do.
    UIDrawList& Build()
    {
        BuildUIDrawList(world(), list);
        return list;
    }

    Canvas* canvas = nullptr;
    UIDrawList list;
};

// Goes through the indices rather than the vertices, so a range of a batch or quad can be measured
// directly. The extremes start inverted and the first point replaces them; a count of zero would
// leave a rectangle of negative size.
Rect BoundsOf(const UIDrawList& _List, uint32_t _FirstIndex, uint32_t _Count)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (uint32_t i = _FirstIndex; i < _FirstIndex + _Count; ++i)
    {
        const Vector2 p = _List.vertices[_List.indices[i]].position;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

TEST_F(DrawListTest, PlainImagesShareOneBatchInScreenPixels)
{
    MakeImage("A", canvas->transform(), {-200, 0}, {200, 100}, Color::red());
    MakeImage("B", canvas->transform(), {200, 0}, {200, 100});
    Build();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, nullptr);
    EXPECT_FALSE(list.batches[0].clipped);
    EXPECT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.indices.size(), 12u);
    // A is centred at 270 - 200 / 2 = 170 and is 100 pixels wide, so it starts at 120; its height
    // of 50 around 480 starts at 455.
    ExpectRectNear(BoundsOf(list, 0, 6), {120, 455, 100, 50});
    ExpectRectNear(BoundsOf(list, 6, 6), {320, 455, 100, 50});
    // Vertices 0 to 3 belong to A and 4 to 7 to B, in the order they were made. The two colours
    // live in the vertices, which is why they need not split the batch.
    EXPECT_EQ(list.vertices[0].color, Color::red());
    EXPECT_EQ(list.vertices[4].color, Color::white());
}

TEST_F(DrawListTest, BatchesSplitOnlyWhereTheTextureChanges)
{
    struct Case
    {
        const char* order; // i: plain image, t: text
        size_t batches;
    };
    // The count is the number of runs of equal texture in drawing order: "iti" goes plain, glyph
    // atlas, plain and needs three, while "ttii" needs two.
    const Case cases[] = {{"iit", 2}, {"iti", 3}, {"itt", 2}, {"ttii", 2}, {"tt", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.order);
        GameObject& group = MakeRect("Group", canvas->transform(), {0, 0}, {1000, 1000});
        // Items are 150 high and 200 apart, so they never overlap. The batches still follow the
        // sibling order; "iti" is not regrouped into two.
        float y = -400;
        for (const char* k = c.order; *k; ++k, y += 200)
        {
            GameObject& go = MakeRect("Item", group.transform(), {0, y}, {800, 150});
            if (*k == 't')
                go.AddComponent<Text>().SetText("Play");
            else
                go.AddComponent<Image>();
        }
        Build();
        EXPECT_EQ(list.batches.size(), c.batches);
        uint32_t covered = 0;
        for (const UIDrawBatch& b : list.batches)
        {
            // Each batch must begin where the last one ended, and together they must reach the end
            // of the indices, so no triangle is drawn twice or left out.
            EXPECT_EQ(b.firstIndex, covered);
            covered += b.indexCount;
        }
        EXPECT_EQ(covered, list.indices.size());
        // Destroyed at once because no frame runs in this loop; a deferred destroy would leave
        // these items in the next case's list.
        DestroyImmediate(group);
    }
}

TEST_F(DrawListTest, CanvasGroupsMultiplyTheirAlpha)
{
    GameObject& outer = MakeRect("Outer", canvas->transform(), {0, 0}, {800, 800});
    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    outerGroup.SetAlpha(0.5f);
    GameObject& inner = MakeRect("Inner", outer.transform(), {0, 0}, {400, 400});
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.SetAlpha(0.5f);
    MakeImage("Image", inner.transform(), {0, 0}, {100, 100}, Color(1, 1, 1, 0.8f));

    Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    // Both groups apply: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(list.vertices[0].color.a, 0.8f * 0.25f, 1e-5f);

    innerGroup.SetIgnoreParentGroups(true);
    Build();
    // Only the inner group is left: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(list.vertices[0].color.a, 0.8f * 0.5f, 1e-5f);

    innerGroup.SetAlpha(0.0f);
    Build();
    // Fully transparent graphics are left out of the list rather than drawn with zero alpha.
    EXPECT_TRUE(list.vertices.empty());

    // A disabled group counts for nothing.
    innerGroup.SetEnabled(false);
    Build();
    // Switching the inner group off also drops its ignore flag, so the outer 0.5 counts again and
    // gives 0.4. If the flag still worked, the image would keep its full 0.8.
    EXPECT_NEAR(list.vertices[0].color.a, 0.8f * 0.5f, 1e-5f);
}

TEST_F(DrawListTest, CanvasesDrawInSortingOrderAndSkipWhatIsHidden)
{
    Canvas& top = MakeCanvas("Top", 10);
    MakeImage("OnTop", top.transform(), {0, 0}, {100, 100}, Color::red());
    MakeImage("Below", canvas->transform(), {0, 0}, {100, 100}, Color::white());
    Image& hidden = MakeImage("Hidden", canvas->transform(), {0, 0}, {100, 100});
    GameObject& off = MakeRect("Off", canvas->transform(), {0, 0}, {100, 100});
    MakeImage("UnderOff", off.transform(), {0, 0}, {100, 100});
    hidden.SetEnabled(false);
    off.SetActive(false);
    MakeImage("OffScreen", canvas->transform(), {2000, 0}, {100, 100});

    Build();
    // Two quads remain, Below and OnTop. The disabled image, the one under an inactive object and
    // the one centred at 270 + 1000 = 1270 pixels add nothing.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, Color::white());
    EXPECT_EQ(list.vertices[4].color, Color::red());

    // Below the other canvas's order now, so the red image moves from the second quad to the
    // first.
    top.SetSortingOrder(-10);
    Build();
    EXPECT_EQ(list.vertices[0].color, Color::red());
}

TEST_F(DrawListTest, MasksClipTheirBranch)
{
    GameObject& viewport = MakeRect("Viewport", canvas->transform(), {0, 0}, {400, 400});
    viewport.AddComponent<RectMask2D>();
    MakeImage("Inside", viewport.transform(), {0, 0}, {200, 200});
    MakeImage("Across", viewport.transform(), {250, 0}, {200, 200});
    MakeImage("Outside", viewport.transform(), {800, 0}, {200, 200});
    MakeImage("Unclipped", canvas->transform(), {0, 600}, {100, 100});
    Build();
    // None of these images has a texture, so it is the clipping alone that separates the masked
    // ones from the last.
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_TRUE(list.batches[0].clipped);
    // 400 units are 200 pixels around (270, 480), hence the corner at (170, 380).
    ExpectRectNear(list.batches[0].clipRect, {170, 380, 200, 200});
    // Across spans 150 to 350 units and the mask ends at 200. It keeps its whole quad here and the
    // batch's clip rectangle does the cutting, so two quads of six indices remain.
    EXPECT_EQ(list.batches[0].indexCount, 12u); // the one outside is culled
    EXPECT_FALSE(list.batches[1].clipped);
}

TEST_F(DrawListTest, SlicedAndFilledImages)
{
    const Sprite& rounded = UISprites::RoundedRect(24);
    Image& image = MakeImage("Panel", canvas->transform(), {0, 0}, {400, 200});
    image.SetSprite(rounded);
    image.SetType(ImageType::Sliced);
    Build();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, rounded.texture.get());
    // A three by three grid of quads; without the centre, further down, eight remain.
    EXPECT_EQ(list.indices.size(), 9u * 6u);
    // The corners keep their 24 units (12 pixels), the middle stretches.
    EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, 12.0f, 1e-3f);
    ExpectRectNear(BoundsOf(list, 0, static_cast<uint32_t>(list.indices.size())), {170, 430, 200, 100});
    image.SetFillCenter(false);
    Build();
    EXPECT_EQ(list.indices.size(), 8u * 6u);

    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Horizontal);
    image.SetFillAmount(0.25f);
    Build();
    // A quarter of the 200 pixels is 50, and with no origin set the fill starts at the left edge,
    // 170. From the right it starts at 370 - 50 = 320.
    ExpectRectNear(BoundsOf(list, 0, 6), {170, 430, 50, 100});
    image.SetFillOrigin(FillOrigin::Right);
    Build();
    ExpectRectNear(BoundsOf(list, 0, 6), {320, 430, 50, 100});

    // A quarter of a clockwise pie from the bottom covers the lower-left quarter.
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillOrigin(FillOrigin::Bottom);
    Build();
    // Measured over all indices, since a radial fill need not be a single quad. The amount is
    // still 0.25 from above.
    ExpectRectNear(BoundsOf(list, 0, static_cast<uint32_t>(list.indices.size())), {170, 430, 100, 50});
    image.SetFillAmount(0.0f);
    Build();
    EXPECT_TRUE(list.indices.empty());
}

TEST_F(DrawListTest, APressedButtonDrawsItsBranchSmaller)
{
    MakeEventSystem();
    Image& image = MakeImage("Button", canvas->transform(), {0, 0}, {400, 200});
    image.gameObject().AddComponent<Button>();
    MakeImage("Icon", image.transform(), {100, 0}, {100, 100});
    driver.Step();
    Build();
    // Copied before the press, because the next Build overwrites the list. Indices 0 to 5 are the
    // button's own image and 6 to 11 the icon's.
    const Rect iconBefore = BoundsOf(list, 6, 6);
    driver.PointerDown(ScreenOf({0, 0}));
    driver.Step(10);
    Build();
    // Shrinking to 0.92 about the centre takes 0.04 of the size off each side: 8 pixels left and
    // right, 4 above and below, giving {178, 434, 184, 92}.
    ExpectRectNear(BoundsOf(list, 0, 6), {170 + 200 * 0.04f, 430 + 100 * 0.04f, 200 * 0.92f, 100 * 0.92f});
    const Rect iconAfter = BoundsOf(list, 6, 6);
    EXPECT_NEAR(iconAfter.width, iconBefore.width * 0.92f, 1e-3f);
    // The icon shrinks about the button's centre, not its own: its centre lies 50 pixels right of
    // 270 before the press and 46 after.
    EXPECT_NEAR(iconAfter.center().x - 270.0f, (iconBefore.center().x - 270.0f) * 0.92f, 1e-3f);
    // Pressed tint multiplies the colour.
    EXPECT_EQ(list.vertices[0].color, ColorBlock{}.pressedColor);
}

TEST_F(DrawListTest, TheCaretOfAFocusedFieldIsDrawnWithTheText)
{
    Text& text = MakeRect("Text", canvas->transform(), {0, 0}, {600, 100}).AddComponent<Text>();
    text.SetText("Ann");
    Build();
    // Only the difference is checked below, so the test does not depend on how many quads the
    // letters take.
    const size_t plain = list.indices.size();
    text.SetCaret(true, 3, Color::white(), 4.0f);
    Build();
    EXPECT_EQ(list.indices.size(), plain + 6u);
    EXPECT_EQ(list.batches.size(), 1u); // the caret is a white corner of the glyph atlas
}

TEST_F(DrawListTest, GeneratedShapesAreWhiteWithSoftEdges)
{
    const Sprite& circle = UISprites::Circle(64);
    ASSERT_TRUE(circle);
    EXPECT_EQ(&UISprites::Circle(64), &circle); // made once
    EXPECT_NEAR(circle.size().x, 64.0f, 1e-3f);
    const Texture2D& c = *circle.texture;
    EXPECT_EQ(c.GetPixel(c.width() / 2, c.height() / 2), Color::white());
    EXPECT_EQ(c.GetPixel(0, 0).a, 0.0f);
    // The middle of an edge row, where the circle just touches the border of its texture.
    const float rim = c.GetPixel(c.width() / 2, 0).a;
    EXPECT_GT(rim, 0.0f); // anti-aliased, neither cut nor full
    EXPECT_LT(rim, 1.0f);

    const Sprite& rounded = UISprites::RoundedRect(16);
    const Texture2D& r = *rounded.texture;
    EXPECT_EQ(r.GetPixel(0, 0).a, 0.0f);
    // One pixel in from the edge is already full white, so the soft edge is no wider than that.
    EXPECT_EQ(r.GetPixel(r.width() / 2, 1), Color::white());
    // The border is kept in texture pixels; dividing by the pixels per unit gives back the radius
    // asked for.
    EXPECT_NEAR(rounded.border.x / rounded.pixelsPerUnit, 16.0f, 1e-3f);
}

TEST_F(DrawListTest, GeneratedShapesLookTheSameFromEverySide)
{
    const struct
    {
        const char* shape;
        // A reference, so a sprite must stay where it is while the later sizes are made.
        const Sprite& sprite;
    } cases[] = {{"circle 7", UISprites::Circle(7)},   {"circle 40", UISprites::Circle(40)},
                 {"rounded 5", UISprites::RoundedRect(5)}, {"rounded 21", UISprites::RoundedRect(21)}};
    for (const auto& c : cases)
    {
        const Texture2D& t = *c.sprite.texture;
        const int w = t.width(), h = t.height();
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const Color p = t.GetPixel(x, y);
                // Mirrored left to right, top to bottom and along the diagonal; together these
                // cover all eight symmetries of a square. Swapping x and y relies on the texture
                // being as wide as it is high.
                if (!(p == t.GetPixel(w - 1 - x, y)) || !(p == t.GetPixel(x, h - 1 - y)) || !(p == t.GetPixel(y, x)))
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.shape;
        // Clear in the corners, white inside, drawn up to the middle of every side.
        EXPECT_EQ(t.GetPixel(w - 1, h - 1).a, 0.0f) << c.shape;
        EXPECT_EQ(t.GetPixel(w / 2, h / 2), Color::white()) << c.shape;
        EXPECT_GT(t.GetPixel(w / 2, h - 1).a, 0.0f) << c.shape;
    }
}
