#pragma once
#include "engine/core/Vector.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Font;

// The rasterised glyphs of one font at one pixel size, packed into a texture (white, coverage in alpha)
// that grows as new characters show up. A corner of plain white serves solid quads such as the caret.
class GlyphAtlas
{
public:
    // Pixel box relative to the pen on the baseline (y up) and the texture pixels that hold it.
    struct Glyph
    {
        bool valid = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int texX = 0, texY = 0;
    };

    GlyphAtlas(Font& _Font, int _PixelSize);
    int pixelSize() const { return m_PixelSize; }
    const TexturePtr& texture() const { return m_Texture; }
    // Changes whenever the texture grows and the UVs of stored glyphs move.
    uint32_t generation() const { return m_Generation; }
    // How many times any atlas has grown: a text laid out before that needs laying out again.
    static uint64_t growthCount() { return s_Growths; }
    // Rasterises the character the first time it is asked for.
    const Glyph& GetGlyph(uint32_t _Codepoint);
    Vector2 UvMin(const Glyph& _Glyph) const;
    Vector2 UvMax(const Glyph& _Glyph) const;
    Vector2 whiteUv() const;
    // Marks the texture changed (Apply) when glyphs were added since the last call.
    void Flush();

private:
    bool Reserve(int _Width, int _Height, int& _X, int& _Y);
    Glyph Rasterize(uint32_t _Codepoint);

    static inline uint64_t s_Growths = 0;
    Font& m_Font;
    int m_PixelSize;
    TexturePtr m_Texture;
    uint32_t m_Generation = 0;
    int m_PenX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
    bool m_Dirty = false;
    bool m_FullWarned = false;
    Glyph m_Ascii[128];
    bool m_AsciiDone[128] = {};
    std::unordered_map<uint32_t, Glyph> m_Others;
    std::vector<unsigned char> m_Scratch;
};

// A TrueType font (stb_truetype inside). Sizes are em sizes in the caller's units; metrics scale
// linearly, while the glyph images come from an atlas per pixel-size bucket.
class Font
{
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans or DejaVu Sans Bold; null (and a logged error) when the file is missing.
    static Font* Default(bool _Bold = false);
    // Loaded once per path; null with a logged error naming the file when it can't be read.
    static Font* Load(const std::string& _Path);

    const std::string& path() const { return m_Path; }
    float Ascent(float _Size) const;
    float Descent(float _Size) const; // negative: below the baseline
    float LineHeight(float _Size) const;
    float Advance(uint32_t _Codepoint, float _Size) const;
    float Kerning(uint32_t _Left, uint32_t _Right, float _Size) const;

    // The smallest bucket that holds the pixel size (text is drawn from it scaled down a little).
    static int BucketFor(float _PixelSize);
    GlyphAtlas& Atlas(int _Bucket);

private:
    friend class GlyphAtlas;
    struct Impl;
    struct Metrics
    {
        int glyph = 0;
        int advance = 0;
    };
    Font(std::string _Path, std::unique_ptr<Impl> _Impl);
    const Metrics& MetricsOf(uint32_t _Codepoint) const;
    // Pixel box (y down, as stb_truetype gives it) and the coverage bitmap of a glyph.
    void GlyphBox(uint32_t _Codepoint, float _PixelSize, int& _X0, int& _Y0, int& _X1, int& _Y1) const;
    void RenderGlyph(uint32_t _Codepoint, float _PixelSize, unsigned char* _Out, int _Width, int _Height) const;

    std::string m_Path;
    std::unique_ptr<Impl> m_Impl;
};
