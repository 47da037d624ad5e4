/*
 * Lays out a string as glyph quads and emits them, with optional shadow, outline and caret, into a
 * UI mesh. Setters that affect the layout mark it dirty, and those that affect the preferred sizes
 * also ask for a layout rebuild. Prepare must run before PopulateMesh: it rebuilds the quads when
 * the text, rectangle size, pixel density or atlas generation has changed. Measuring, best fit and
 * building all break lines through BreakLines, so they agree on where lines end.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace
{
bool IsSpace(uint32_t _C) { return _C == ' ' || _C == '\t'; }

// Relies on the anchors being numbered row by row, three to a row: value 5 gives 1 here (right)
// and 0.5 vertically (middle).
float HorizontalFactor(TextAnchor _A) { return static_cast<float>(static_cast<int>(_A) % 3) * 0.5f; }
float VerticalFactor(TextAnchor _A) { return static_cast<float>(static_cast<int>(_A) / 3) * 0.5f; } // 0 upper, 1 lower
} // namespace

void Text::Invalidate()
{
    m_Dirty = true;
    m_PreferredWidthValid = false;
    // -1 marks the cached height as belonging to no width, so the next preferredHeight measures
    // again.
    m_PreferredHeightFor = -1.0f;
    // The preferred sizes may have changed.
    MarkLayoutForRebuild();
}

void Text::SetText(const std::string& _Text)
{
    if (_Text == m_Text)
        return;
    m_Text = _Text;
    Utf8::Decode(m_Text, m_Codepoints);
    Invalidate();
}

void Text::SetFontSize(int _Size)
{
    _Size = std::max(_Size, 1);
    if (_Size == m_FontSize)
        return;
    m_FontSize = _Size;
    Invalidate();
}

void Text::SetBold(bool _Bold)
{
    if (_Bold == m_Bold)
        return;
    m_Bold = _Bold;
    Invalidate();
}

void Text::SetFont(Font* _Font)
{
    m_Font = _Font;
    Invalidate();
}

// A font that was set wins; the bold flag only chooses between the default fonts.
Font* Text::font() const { return m_Font ? m_Font : Font::Default(m_Bold); }

void Text::SetAlignment(TextAnchor _Anchor)
{
    if (_Anchor == m_Alignment)
        return;
    m_Alignment = _Anchor;
    // Alignment moves the quads but leaves the preferred sizes alone, so no layout rebuild is
    // asked for.
    m_Dirty = true;
}

void Text::SetWrap(bool _Wrap)
{
    if (_Wrap == m_Wrap)
        return;
    m_Wrap = _Wrap;
    Invalidate();
}

void Text::SetLineSpacing(float _Spacing)
{
    m_LineSpacing = _Spacing;
    Invalidate();
}

void Text::SetBestFit(bool _On, int _MinSize, int _MaxSize)
{
    m_BestFit = _On;
    m_MinSize = std::max(1, _MinSize);
    // FitSize searches between these two and needs the minimum not to exceed the maximum. The
    // preferred sizes keep using m_FontSize, so they stay valid.
    m_MaxSize = std::max(m_MinSize, _MaxSize);
    m_Dirty = true;
}

void Text::SetOutline(bool _On, Color _Color, float _Width)
{
    // Read only while the mesh is filled, so the glyph quads needn't be rebuilt.
    m_Outline = _On;
    m_OutlineColor = _Color;
    m_OutlineWidth = _Width;
}

void Text::SetShadow(bool _On, Color _Color, Vector2 _Offset)
{
    m_Shadow = _On;
    m_ShadowColor = _Color;
    m_ShadowOffset = _Offset;
}

void Text::SetCaret(bool _Visible, int _Index, Color _Color, float _Width)
{
    // The index and width are baked into the caret quad by Build; visibility and colour are read
    // in PopulateMesh, so a blinking caret costs no new layout.
    if (_Index != m_CaretIndex || _Width != m_CaretWidth)
        m_Dirty = true;
    m_CaretVisible = _Visible;
    m_CaretIndex = _Index;
    m_CaretColor = _Color;
    m_CaretWidth = _Width;
}

// Fills _Lines with half-open codepoint ranges and their widths and returns the widest. A
// _MaxWidth of 0 or less breaks at newlines only. There is always at least one line, even for an
// empty text, and a trailing newline adds an empty one.
float Text::BreakLines(const Font& _Font, float _Size, float _MaxWidth, std::vector<Line>& _Lines) const
{
    _Lines.clear();
    const int n = static_cast<int>(m_Codepoints.size());
    const bool wrap = _MaxWidth > 0.0f;
    float widest = 0.0f;
    int start = 0;
    float x = 0.0f;
    int lastSpace = -1;
    float widthAtSpace = 0.0f;
    auto push = [&](int _End, float _Width) {
        _Lines.push_back({start, _End, _Width});
        widest = std::max(widest, _Width);
    };
    auto advanceAt = [&](int _I) {
        const uint32_t c = m_Codepoints[static_cast<size_t>(_I)];
        float a = _Font.Advance(IsSpace(c) ? ' ' : c, _Size);
        // Kerning applies only within a line, so an advance depends on where the current line
        // starts.
        if (_I > start)
            a += _Font.Kerning(m_Codepoints[static_cast<size_t>(_I - 1)], c, _Size);
        return a;
    };
    for (int i = 0; i < n; ++i)
    {
        const uint32_t c = m_Codepoints[static_cast<size_t>(i)];
        if (c == '\n')
        {
            push(i, x);
            start = i + 1;
            x = 0.0f;
            lastSpace = -1;
            continue;
        }
        float a = advanceAt(i);
        // Spaces may hang past the edge without causing a break. Requiring i > start keeps at
        // least one character on each line, however narrow the width.
        if (wrap && !IsSpace(c) && i > start && x + a > _MaxWidth)
        {
            if (lastSpace >= start)
            {
                // Break at the last space: it ends the line and starts nothing.
                push(lastSpace, widthAtSpace);
                // With advances of 10, no kerning and a width of 50, "ab cdef" overflows at e:
                // "ab" is pushed with width 20, and x restarts at 20 for "cd" before e is added.
                start = lastSpace + 1;
                x = 0.0f;
                for (int k = start; k < i; ++k)
                    x += advanceAt(k);
            }
            else
            {
                // One word wider than the line: cut it.
                push(i, x);
                start = i;
                x = 0.0f;
            }
            lastSpace = -1;
            // The line start has moved, so the kerning included in the earlier value may no longer
            // apply.
            a = advanceAt(i);
        }
        if (IsSpace(c))
        {
            lastSpace = i;
            // The width before the space, so that a space at a break doesn't shift centred or
            // right-aligned lines.
            widthAtSpace = x;
        }
        x += a;
    }
    push(n, x);
    return widest;
}

float Text::BlockHeight(const Font& _Font, float _Size, int _Lines) const
{
    const float line = _Font.LineHeight(_Size);
    // Spacing scales the steps between lines, not the first line: three lines of 20 at 1.5 take 20
    // + 2 * 30 = 80.
    return line + static_cast<float>(std::max(_Lines - 1, 0)) * line * m_LineSpacing;
}

float Text::preferredWidth() const
{
    if (!m_PreferredWidthValid)
    {
        const Font* f = font();
        m_PreferredWidth = f ? BreakLines(*f, static_cast<float>(m_FontSize), 0.0f, m_MeasureLines) : 0.0f;
        m_PreferredWidthValid = true;
    }
    return m_PreferredWidth;
}

float Text::preferredHeight() const
{
    // The width is the cache key, so a resized rectangle is measured again without a call to
    // Invalidate. Unwrapped text uses 0, as its height doesn't depend on the width.
    const float width = m_Wrap ? rectTransform().rect().width : 0.0f;
    if (width != m_PreferredHeightFor)
    {
        const Font* f = font();
        if (f)
        {
            const float size = static_cast<float>(m_FontSize);
            // The floor keeps wrapping on for a rectangle of zero width, since BreakLines takes 0
            // as no wrapping.
            BreakLines(*f, size, m_Wrap ? std::max(width, 1e-3f) : 0.0f, m_MeasureLines);
            m_PreferredHeight = BlockHeight(*f, size, static_cast<int>(m_MeasureLines.size()));
        }
        else
        {
            m_PreferredHeight = 0.0f;
        }
        m_PreferredHeightFor = width;
    }
    return m_PreferredHeight;
}

// Binary search for the largest size that fits, which counts on every smaller size fitting too.
int Text::FitSize(const Font& _Font, const Rect& _Rect) const
{
    auto fits = [&](int _Size) {
        const float size = static_cast<float>(_Size);
        const float widest = BreakLines(_Font, size, m_Wrap ? _Rect.width : 0.0f, m_MeasureLines);
        if (BlockHeight(_Font, size, static_cast<int>(m_MeasureLines.size())) > _Rect.height)
            return false;
        if (widest > _Rect.width)
            return false;
        // A word cut in two does not fit either.
        for (size_t i = 1; i < m_MeasureLines.size(); ++i)
        {
            const int s = m_MeasureLines[i].start;
            if (s > 0 && m_Codepoints[static_cast<size_t>(s - 1)] != '\n' && !IsSpace(m_Codepoints[static_cast<size_t>(s - 1)]))
                return false;
        }
        return true;
    };
    int lo = m_MinSize, hi = m_MaxSize;
    // The minimum is returned even when it doesn't fit, so the text can then overflow its
    // rectangle.
    if (!fits(lo))
        return lo;
    while (lo < hi)
    {
        // Rounding up guarantees progress: with 10 and 11 left it tries 11, whereas trying 10
        // again would never end the loop.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void Text::Prepare(float _PixelsPerUnit)
{
    Font* f = font();
    if (!f)
    {
        // Without a font nothing of the last build may remain; the null atlas also makes
        // PopulateMesh emit nothing.
        m_Quads.clear();
        m_Lines.clear();
        m_Atlas = nullptr;
        return;
    }
    const Rect r = rectTransform().rect();
    const bool same = !m_Dirty && m_Atlas && r.width == m_BuiltRectSize.x && r.height == m_BuiltRectSize.y &&
                      _PixelsPerUnit == m_BuiltPixelsPerUnit && m_Atlas->generation() == m_BuiltGeneration;
    if (same)
        return;
    Build(*f, r, _PixelsPerUnit);
    // New glyphs may have grown the atlas under the quads just made: build once more with them in place.
    if (m_Atlas->generation() != m_BuiltGeneration)
        Build(*f, r, _PixelsPerUnit);
    m_Atlas->Flush();
}

void Text::Build(Font& _Font, const Rect& _Rect, float _PixelsPerUnit)
{
    const int sizeInt = m_BestFit ? FitSize(_Font, _Rect) : m_FontSize;
    const float size = static_cast<float>(sizeInt);
    // The glyphs' atlas size follows the size on screen, not just the size in reference units, so
    // the density takes part in the choice.
    const int bucket = Font::BucketFor(size * std::max(_PixelsPerUnit, 1e-3f));
    GlyphAtlas& atlas = _Font.Atlas(bucket);
    // Read before any glyph is requested: if GetGlyph changes the generation below, the stored
    // number is out of date and Prepare sees that it must build again.
    const uint32_t generation = atlas.generation();

    BreakLines(_Font, size, m_Wrap ? std::max(_Rect.width, 1e-3f) : 0.0f, m_Lines);
    const float lineHeight = _Font.LineHeight(size);
    const float blockHeight = BlockHeight(_Font, size, static_cast<int>(m_Lines.size()));
    const float vf = VerticalFactor(m_Alignment), hf = HorizontalFactor(m_Alignment);
    // The factor shares out the spare height: a block of 40 in a rectangle of 100, centred, starts
    // 30 below the top.
    const float top = _Rect.yMax() - (_Rect.height - blockHeight) * vf;
    const float ascent = _Font.Ascent(size), descent = _Font.Descent(size);
    // Size 20 from a bucket of 40 gives 0.5, so a glyph 30 atlas pixels wide covers 15 units.
    const float k = size / static_cast<float>(bucket); // atlas pixels to reference units

    m_Quads.clear();
    m_CaretQuad = {};
    bool caretPlaced = false;
    float baseline = top - ascent;
    for (const Line& line : m_Lines)
    {
        float x = _Rect.x + (_Rect.width - line.width) * hf;
        for (int i = line.start; i < line.end; ++i)
        {
            const uint32_t c = m_Codepoints[static_cast<size_t>(i)];
            // The same kerning and advances as in BreakLines, so the pen ends at the width used to
            // align the line.
            if (i > line.start)
                x += _Font.Kerning(m_Codepoints[static_cast<size_t>(i - 1)], c, size);
            if (i == m_CaretIndex && !caretPlaced)
            {
                m_CaretQuad.min = {x, baseline + descent};
                caretPlaced = true;
            }
            const uint32_t drawn = IsSpace(c) ? ' ' : c;
            const GlyphAtlas::Glyph& g = atlas.GetGlyph(drawn);
            // Glyphs without an area, such as blanks, get no quad but still advance the pen.
            if (g.valid && g.x1 > g.x0 && g.y1 > g.y0)
                m_Quads.push_back({{x + static_cast<float>(g.x0) * k, baseline + static_cast<float>(g.y0) * k},
                                   {x + static_cast<float>(g.x1) * k, baseline + static_cast<float>(g.y1) * k},
                                   atlas.UvMin(g), atlas.UvMax(g)});
            x += _Font.Advance(drawn, size);
        }
        // Covers a caret after the last character, or on a newline. Where a long word was cut, the
        // index belongs to the end of one line and the start of the next, and the upper line wins.
        if (!caretPlaced && m_CaretIndex <= line.end && m_CaretIndex >= line.start)
        {
            m_CaretQuad.min = {x, baseline + descent};
            caretPlaced = true;
        }
        baseline -= lineHeight * m_LineSpacing;
    }
    const float half = m_CaretWidth * 0.5f;
    // The right edge must be taken before min.x is shifted: a caret of width 2 at x 50 runs from
    // 49 to 51.
    m_CaretQuad.max = {m_CaretQuad.min.x + half, m_CaretQuad.min.y + ascent - descent};
    m_CaretQuad.min.x -= half;
    // A single texture point for the whole quad lets the caret share the glyphs' texture and mesh.
    m_CaretQuad.uvMin = m_CaretQuad.uvMax = atlas.whiteUv();

    m_Atlas = &atlas;
    m_BuiltGeneration = generation;
    m_BuiltRectSize = _Rect.size();
    m_BuiltPixelsPerUnit = _PixelsPerUnit;
    m_BuiltSize = sizeInt;
    m_Dirty = false;
}

const Texture2D* Text::mainTexture() const { return m_Atlas ? m_Atlas->texture().get() : nullptr; }

// Adds the shadow first, then the outline, the text and the caret, so that each comes after what
// it should cover.
void Text::PopulateMesh(UIMesh& _Mesh) const
{
    if (!m_Atlas)
        return;
    const Color main = color();
    auto copies = [&](Vector2 _Offset, Color _Color) {
        for (const Quad& q : m_Quads)
            _Mesh.AddQuad(q.min + _Offset, q.max + _Offset, q.uvMin, q.uvMax, _Color);
    };
    if (m_Shadow)
        copies(m_ShadowOffset, m_ShadowColor.WithAlpha(m_ShadowColor.a * main.a));
    if (m_Outline)
    {
        // 0.7071 is about 1 / sqrt(2), which puts the diagonal copies at the same distance as the
        // straight ones: a width of 2 gives 1.41 on each axis. The outline adds eight quads per
        // glyph.
        const float w = m_OutlineWidth, d = m_OutlineWidth * 0.7071f;
        const Vector2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        const Color c = m_OutlineColor.WithAlpha(m_OutlineColor.a * main.a);
        for (const Vector2& o : offsets)
            copies(o, c);
    }
    copies(Vector2::zero(), main);
    if (m_CaretVisible)
        _Mesh.AddQuad(m_CaretQuad.min, m_CaretQuad.max, m_CaretQuad.uvMin, m_CaretQuad.uvMax, m_CaretColor);
}
