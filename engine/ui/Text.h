#pragma once
#include "engine/core/TextAnchor.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

class Font;
class GlyphAtlas;

// A text label: DejaVu Sans (or Bold) through a glyph atlas per pixel-size bucket. Sizes are in
// reference units; the atlas bucket follows the canvas scale so that glyphs stay sharp on screen.
// An outline or a drop shadow (the game's labels use one over the arena) is drawn behind the glyphs.
class Text : public Graphic
{
public:
    Text() : Graphic(UIRole_Text)
    {
        // Room for a name, a count or a header: setting one in play allocates nothing.
        m_Text.reserve(c_ReservedLength);
        m_Codepoints.reserve(c_ReservedLength);
    }

    const std::string& text() const { return m_Text; }
    void SetText(const std::string& _Text);
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int _Size);
    bool bold() const { return m_Bold; }
    void SetBold(bool _Bold);
    // A font of one's own instead of DejaVu Sans; null goes back to it.
    void SetFont(Font* _Font);
    Font* font() const;
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor _Anchor);
    // Wraps at the rectangle's width (otherwise lines run over it).
    bool wrap() const { return m_Wrap; }
    void SetWrap(bool _Wrap);
    float lineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float _Spacing);
    // Picks the largest size in [min, max] whose lines fit the rectangle.
    bool bestFit() const { return m_BestFit; }
    void SetBestFit(bool _On, int _MinSize = 10, int _MaxSize = 40);

    bool hasOutline() const { return m_Outline; }
    Color outlineColor() const { return m_OutlineColor; }
    float outlineWidth() const { return m_OutlineWidth; }
    void SetOutline(bool _On, Color _Color = Color(0.0f, 0.0f, 0.0f, 0.85f), float _Width = 3.0f);
    bool hasShadow() const { return m_Shadow; }
    void SetShadow(bool _On, Color _Color = Color(0.0f, 0.0f, 0.0f, 0.6f), Vector2 _Offset = {3.0f, -4.0f});

    // The widest line, unwrapped; and the height of the lines at the rectangle's width.
    float preferredWidth() const;
    float preferredHeight() const;
    // As laid out for the last drawing (best fit may have changed the size).
    int resolvedFontSize() const { return m_BuiltSize; }
    int lineCount() const { return static_cast<int>(m_Lines.size()); }

    // The text input's caret: a bar before the character with that index.
    void SetCaret(bool _Visible, int _Index, Color _Color, float _Width);

    const Texture2D* mainTexture() const override;
    void Prepare(float _PixelsPerUnit) override;
    void PopulateMesh(UIMesh& _Mesh) const override;

private:
    struct Line
    {
        int start = 0, end = 0;
        float width = 0.0f;
    };
    struct Quad
    {
        Vector2 min, max, uvMin, uvMax;
    };
    // Breaks the text into lines; _MaxWidth <= 0 breaks only at line feeds. Returns the widest line.
    float BreakLines(const Font& _Font, float _Size, float _MaxWidth, std::vector<Line>& _Lines) const;
    float BlockHeight(const Font& _Font, float _Size, int _Lines) const;
    int FitSize(const Font& _Font, const Rect& _Rect) const;
    void Build(Font& _Font, const Rect& _Rect, float _PixelsPerUnit);
    void Invalidate();

    static constexpr size_t c_ReservedLength = 32;
    std::string m_Text;
    std::vector<uint32_t> m_Codepoints;
    int m_FontSize = 40;
    bool m_Bold = false;
    Font* m_Font = nullptr;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_Wrap = true;
    float m_LineSpacing = 1.0f;
    bool m_BestFit = false;
    int m_MinSize = 10, m_MaxSize = 40;
    bool m_Outline = false;
    Color m_OutlineColor;
    float m_OutlineWidth = 3.0f;
    bool m_Shadow = false;
    Color m_ShadowColor;
    Vector2 m_ShadowOffset;
    bool m_CaretVisible = false;
    int m_CaretIndex = 0;
    Color m_CaretColor;
    float m_CaretWidth = 4.0f;

    // Layout built for the last drawing, and what it was built for.
    bool m_Dirty = true;
    std::vector<Line> m_Lines;
    std::vector<Quad> m_Quads;
    Quad m_CaretQuad;
    GlyphAtlas* m_Atlas = nullptr;
    uint32_t m_BuiltGeneration = 0;
    Vector2 m_BuiltRectSize;
    float m_BuiltPixelsPerUnit = 0.0f;
    int m_BuiltSize = 0;

    mutable bool m_PreferredWidthValid = false;
    mutable float m_PreferredWidth = 0.0f;
    mutable float m_PreferredHeightFor = -1.0f;
    mutable float m_PreferredHeight = 0.0f;
    mutable std::vector<Line> m_MeasureLines;
};
