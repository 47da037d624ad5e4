/*
 * Loads TrueType files through stb_truetype, answers text metrics from them and packs rasterised
 * glyphs into textures. Metrics stay in font units and are scaled by em size on each call, while
 * images are made per pixel-size bucket. A glyph request goes from the atlas to the font for its
 * box, reserves room on a shelf, then writes coverage into the texture's raw pixels, which Flush
 * later applies. Growing a texture moves its UVs, so they are computed from the current size and
 * two counters report the change.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace
{
constexpr const char* c_RegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* c_BoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Must stay ascending: BucketFor takes the first entry that is large enough.
constexpr int c_Buckets[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80, 96, 112, 128, 160, 192, 224, 256};
constexpr int c_MaxAtlasHeight = 4096;
constexpr int c_Padding = 1; // empty pixels around each glyph so that bilinear filtering keeps them apart
constexpr int c_WhiteSize = 4;
} // namespace

// Keeps the stb_truetype types out of the header.
struct Font::Impl
{
    // The font info points into these bytes without copying them, so they must stay put and
    // unchanged as long as it is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0.0f; // per unit of em size
    int ascent = 0, descent = 0, lineGap = 0;
    // Filled on demand by the const MetricsOf, hence mutable; values are in font units.
    mutable Metrics ascii[128];
    mutable bool asciiDone[128] = {};
    mutable std::unordered_map<uint32_t, Metrics> others;
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases;
};

Font::Font(std::string _Path, std::unique_ptr<Impl> _Impl) : m_Path(std::move(_Path)), m_Impl(std::move(_Impl)) {}

// Defined here because Impl is complete only in this file, and unique_ptr needs that to delete it.
Font::~Font() = default;

Font* Font::Load(const std::string& _Path)
{
    static std::map<std::string, std::unique_ptr<Font>> loaded;
    if (auto it = loaded.find(_Path); it != loaded.end())
        return it->second.get();
    std::unique_ptr<Font>& slot = loaded[_Path]; // a failure is remembered too: one error per file
    std::ifstream file(_Path, std::ios::binary);
    if (!file)
    {
        Log::Error("Font file \"" + _Path + "\" can't be opened; its text draws nothing");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // An empty file has no bytes to parse, so it takes the same failure path as an unknown format.
    const int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset))
    {
        Log::Error("Font file \"" + _Path + "\" is not a TrueType font; its text draws nothing");
        return nullptr;
    }
    // Mapping the em to one pixel gives 1 / units per em. With 2048 units per em, an advance of
    // 1024 at size 20 becomes 1024 / 2048 * 20 = 10.
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    slot.reset(new Font(_Path, std::move(impl)));
    return slot.get();
}

Font* Font::Default(bool _Bold)
{
    // Looked up once: texts ask for their font every frame.
    static Font* const regular = Load(c_RegularPath);
    // Both faces load on the first call, whichever was asked for; a null result is kept as well.
    static Font* const bold = Load(c_BoldPath);
    return _Bold ? bold : regular;
}

float Font::Ascent(float _Size) const { return static_cast<float>(m_Impl->ascent) * m_Impl->emScale * _Size; }

float Font::Descent(float _Size) const { return static_cast<float>(m_Impl->descent) * m_Impl->emScale * _Size; }

float Font::LineHeight(float _Size) const
{
    // Descent is negative, so subtracting it adds the depth below the baseline: 1900 - (-500) + 0
    // is 2400 units, or 18.75 at size 16 with 2048 units per em.
    return static_cast<float>(m_Impl->ascent - m_Impl->descent + m_Impl->lineGap) * m_Impl->emScale * _Size;
}

const Font::Metrics& Font::MetricsOf(uint32_t _Codepoint) const
{
    auto compute = [&] {
        Metrics m;
        // A character the font lacks gets index 0, the missing-glyph shape, and is cached like the
        // others.
        m.glyph = stbtt_FindGlyphIndex(&m_Impl->info, static_cast<int>(_Codepoint));
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&m_Impl->info, m.glyph, &m.advance, &lsb);
        return m;
    };
    if (_Codepoint < 128)
    {
        if (!m_Impl->asciiDone[_Codepoint])
        {
            m_Impl->ascii[_Codepoint] = compute();
            m_Impl->asciiDone[_Codepoint] = true;
        }
        return m_Impl->ascii[_Codepoint];
    }
    // References into an unordered_map survive rehashing, so the one returned stays good as more
    // characters arrive.
    auto it = m_Impl->others.find(_Codepoint);
    if (it == m_Impl->others.end())
        it = m_Impl->others.emplace(_Codepoint, compute()).first;
    return it->second;
}

float Font::Advance(uint32_t _Codepoint, float _Size) const
{
    return static_cast<float>(MetricsOf(_Codepoint).advance) * m_Impl->emScale * _Size;
}

float Font::Kerning(uint32_t _Left, uint32_t _Right, float _Size) const
{
    // An adjustment on top of the left character's advance, in font units; negative pulls the pair
    // together.
    const int kern = stbtt_GetGlyphKernAdvance(&m_Impl->info, MetricsOf(_Left).glyph, MetricsOf(_Right).glyph);
    return static_cast<float>(kern) * m_Impl->emScale * _Size;
}

int Font::BucketFor(float _PixelSize)
{
    for (int b : c_Buckets)
        if (static_cast<float>(b) >= _PixelSize)
            return b;
    // Sizes above the largest bucket share it and are scaled up: 17 gives 18, but 300 gives 256.
    return c_Buckets[std::size(c_Buckets) - 1];
}

GlyphAtlas& Font::Atlas(int _Bucket)
{
    // Held by pointer, so an atlas keeps its address; it also keeps a reference to this font,
    // which owns it.
    auto& slot = m_Impl->atlases[_Bucket];
    if (!slot)
        slot = std::make_unique<GlyphAtlas>(*this, _Bucket);
    return *slot;
}

void Font::GlyphBox(uint32_t _Codepoint, float _PixelSize, int& _X0, int& _Y0, int& _X1, int& _Y1) const
{
    const float scale = m_Impl->emScale * _PixelSize;
    stbtt_GetGlyphBitmapBox(&m_Impl->info, MetricsOf(_Codepoint).glyph, scale, scale, &_X0, &_Y0, &_X1, &_Y1);
}

void Font::RenderGlyph(uint32_t _Codepoint, float _PixelSize, unsigned char* _Out, int _Width, int _Height) const
{
    const float scale = m_Impl->emScale * _PixelSize;
    // The width is passed again as the stride, so rows are packed without gaps. Box and scale must
    // match GlyphBox, or the glyph is cut off.
    stbtt_MakeGlyphBitmap(&m_Impl->info, _Out, _Width, _Height, _Width, scale, scale, MetricsOf(_Codepoint).glyph);
}

// ---- GlyphAtlas ----

GlyphAtlas::GlyphAtlas(Font& _Font, int _PixelSize) : m_Font(_Font), m_PixelSize(_PixelSize)
{
    // The width is fixed from here on; only the height grows. Bucket 32 starts at 256, 64 at 512
    // and 72 at 1024.
    const int size = _PixelSize <= 32 ? 256 : (_PixelSize <= 64 ? 512 : 1024);
    m_Texture = std::make_shared<Texture2D>(size, size, Color::clear());
    m_Texture->SetName("UI/Glyphs " + std::to_string(_PixelSize));
    m_Texture->SetFilterMode(FilterMode::Bilinear);
    m_Texture->SetWrapMode(TextureWrapMode::Clamp);
    int x = 0, y = 0;
    // The first reservation lands at texel (1, 1), just inside the padding; whiteUv relies on that
    // place.
    Reserve(c_WhiteSize, c_WhiteSize, x, y);
    for (int py = 0; py < c_WhiteSize; ++py)
        for (int px = 0; px < c_WhiteSize; ++px)
            m_Texture->SetPixel(x + px, y + py, Color::white());
    m_Texture->Apply();
}

Vector2 GlyphAtlas::whiteUv() const
{
    // Aims at the middle of the white square, 1 + 2 = 3 texels in, so that bilinear filtering
    // reads white alone. The v part changes when the texture grows.
    const float half = c_Padding + c_WhiteSize * 0.5f;
    return {half / static_cast<float>(m_Texture->width()), half / static_cast<float>(m_Texture->height())};
}

Vector2 GlyphAtlas::UvMin(const Glyph& _Glyph) const
{
    return {static_cast<float>(_Glyph.texX) / static_cast<float>(m_Texture->width()),
            static_cast<float>(_Glyph.texY) / static_cast<float>(m_Texture->height())};
}

Vector2 GlyphAtlas::UvMax(const Glyph& _Glyph) const
{
    return {static_cast<float>(_Glyph.texX + _Glyph.x1 - _Glyph.x0) / static_cast<float>(m_Texture->width()),
            static_cast<float>(_Glyph.texY + _Glyph.y1 - _Glyph.y0) / static_cast<float>(m_Texture->height())};
}

// Packs boxes left to right on shelves stacked upwards. On success _X and _Y get the corner inside
// the padding; on failure they are left alone.
bool GlyphAtlas::Reserve(int _Width, int _Height, int& _X, int& _Y)
{
    const int w = _Width + 2 * c_Padding, h = _Height + 2 * c_Padding;
    const int texWidth = m_Texture->width();
    if (w > texWidth)
        return false;
    if (m_PenX + w > texWidth)
    {
        // The next shelf starts above the tallest box of this one. With a width of 256 and the pen
        // at 250, a box of 12 would end at 262 and so moves up.
        m_ShelfY += m_ShelfHeight;
        m_PenX = 0;
        m_ShelfHeight = 0;
    }
    // Loops because one doubling may not make enough room for a tall box.
    while (m_ShelfY + h > m_Texture->height())
    {
        const int height = m_Texture->height();
        if (height * 2 > c_MaxAtlasHeight)
            return false;
        // Rows are stored bottom-up, so the old rows keep their place at the bottom of the taller texture.
        const std::vector<uint8_t> old = m_Texture->rawData();
        m_Texture->Resize(texWidth, height * 2);
        std::copy(old.begin(), old.end(), m_Texture->rawData().begin());
        // Texel places stay but UVs shrink: row 128 was v = 0.5 at height 256 and is 0.25 at 512.
        ++m_Generation;
        ++s_Growths;
        m_Dirty = true;
    }
    _X = m_PenX + c_Padding;
    _Y = m_ShelfY + c_Padding;
    m_PenX += w;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    return true;
}

GlyphAtlas::Glyph GlyphAtlas::Rasterize(uint32_t _Codepoint)
{
    Glyph g;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const float size = static_cast<float>(m_PixelSize);
    m_Font.GlyphBox(_Codepoint, size, x0, y0, x1, y1);
    const int w = x1 - x0, h = y1 - y0;
    // stb_truetype measures y downwards; the atlas and the text mesh go upwards.
    g.x0 = x0;
    g.x1 = x1;
    // Negating swaps top and bottom: a box from -12 to 3 measured downwards becomes -3 to 12
    // upwards.
    g.y0 = -y1;
    g.y1 = -y0;
    if (w <= 0 || h <= 0)
    {
        g.valid = true; // a space: advances, draws nothing
        return g;
    }
    if (!Reserve(w, h, g.texX, g.texY))
    {
        if (!m_FullWarned)
            Log::Warning("The glyph atlas of \"" + m_Font.path() + "\" at " + std::to_string(m_PixelSize) +
                         " px is full; further characters are not drawn");
        // The glyph goes back with valid still false, and GetGlyph caches it, so this character is
        // not tried again in this atlas.
        m_FullWarned = true;
        return g;
    }
    m_Scratch.assign(static_cast<size_t>(w * h), 0);
    m_Font.RenderGlyph(_Codepoint, size, m_Scratch.data(), w, h);
    // Taken only after Reserve, which may have resized the pixel storage.
    std::vector<uint8_t>& pixels = m_Texture->rawData();
    const int texWidth = m_Texture->width();
    for (int row = 0; row < h; ++row)
    {
        // For a glyph 10 rows high, row 0 goes to texY + 9 and row 9 to texY.
        const int ty = g.texY + (h - 1 - row); // the bitmap's first row is its top
        for (int col = 0; col < w; ++col)
        {
            uint8_t* p = &pixels[static_cast<size_t>((ty * texWidth + g.texX + col) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = m_Scratch[static_cast<size_t>(row * w + col)];
        }
    }
    g.valid = true;
    m_Dirty = true;
    return g;
}

const GlyphAtlas::Glyph& GlyphAtlas::GetGlyph(uint32_t _Codepoint)
{
    if (_Codepoint < 128)
    {
        if (!m_AsciiDone[_Codepoint])
        {
            m_Ascii[_Codepoint] = Rasterize(_Codepoint);
            m_AsciiDone[_Codepoint] = true;
        }
        return m_Ascii[_Codepoint];
    }
    // The rasterised result is stored whether it succeeded or not, so each character costs one
    // attempt.
    auto it = m_Others.find(_Codepoint);
    if (it == m_Others.end())
        it = m_Others.emplace(_Codepoint, Rasterize(_Codepoint)).first;
    return it->second;
}

void GlyphAtlas::Flush()
{
    if (!m_Dirty)
        return;
    // One Apply covers all glyphs added since the last call, however many there were.
    m_Dirty = false;
    m_Texture->Apply();
}
