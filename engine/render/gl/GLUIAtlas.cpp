/*
 * Packs images into one square texture and reports where each one landed. Place looks an image up
 * by address, reserves a cell through Allocate when the image is new or resized, and calls Upload
 * when its version differs from the stored one. Cells are not freed singly: when none is left,
 * Place raises m_StartOver and the next BeginFrame empties the atlas through Clear. Init needs a
 * current GL context, and Release must run before that context goes.
 */
#include "engine/render/gl/GLUIAtlas.h"

#include "engine/render/Texture2D.h"

#include <algorithm>

namespace
{
constexpr int c_Border = 1;
constexpr int c_WhiteSide = 4;
} // namespace

GLUIAtlas::~GLUIAtlas() = default;

bool GLUIAtlas::Init()
{
    glGenTextures(1, &m_Texture);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c_Size, c_Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // As every image of the interface is sampled on its own (bilinear, clamped to its edge).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    Clear();
    return m_Texture != 0;
}

void GLUIAtlas::Release()
{
    if (m_Texture)
        glDeleteTextures(1, &m_Texture);
    m_Texture = 0;
}

void GLUIAtlas::Clear()
{
    m_Entries.clear();
    m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    m_StartOver = false;
    int x = 0, y = 0;
    // Being the first cell after the reset, the patch lands at 0, 0, which whiteUv counts on.
    Allocate(c_WhiteSide, c_WhiteSide, x, y);
    m_Scratch.assign(static_cast<size_t>(c_WhiteSide * c_WhiteSide * 4), 255);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, c_WhiteSide, c_WhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, m_Scratch.data());
}

void GLUIAtlas::BeginFrame()
{
    // Emptying waits for this point because uvs and keys handed out during a frame must hold until
    // it is drawn.
    if (m_StartOver)
        Clear();
}

Vector2 GLUIAtlas::whiteUv() const
{
    // This is 2 / 2048, two texels in from each side of the patch, so filtering reads only white
    // without a border.
    const float middle = 0.5f * c_WhiteSide / static_cast<float>(c_Size);
    return {middle, middle};
}

bool GLUIAtlas::Allocate(int _Width, int _Height, int& _X, int& _Y)
{
    // A full row closes and the next starts past its tallest cell: with 34-texel cells after the
    // 4-texel patch, the 61st would end at 2078, so it opens a shelf at y 34.
    if (m_ShelfX + _Width > c_Size)
    {
        m_ShelfY += m_ShelfHeight;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + _Height > c_Size)
        return false;
    _X = m_ShelfX;
    _Y = m_ShelfY;
    m_ShelfX += _Width;
    m_ShelfHeight = std::max(m_ShelfHeight, _Height);
    return true;
}

bool GLUIAtlas::Place(const Texture2D& _Image, Vector2& _Offset, Vector2& _Scale, int& _Key)
{
    const int w = _Image.width(), h = _Image.height();
    if (!m_Texture || w <= 0 || h <= 0 || w > c_MaxImageSide || h > c_MaxImageSide ||
        _Image.filterMode() == FilterMode::Point || _Image.wrapMode() == TextureWrapMode::Repeat ||
        _Image.rawData().size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return false;
    auto it = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& _E) { return _E.image == &_Image; });
    // New, or resized (a glyph atlas that grew): it needs a place of its size. Entries are only ever added
    // or moved, so that a key keeps naming one image for the whole frame.
    if (it == m_Entries.end() || it->width != w || it->height != h)
    {
        int x = 0, y = 0;
        if (!Allocate(w + 2 * c_Border, h + 2 * c_Border, x, y))
        {
            m_StartOver = true;
            return false;
        }
        // Version 0 makes the check below upload the pixels, which relies on no image reporting 0
        // as its own version.
        const Entry placed{&_Image, 0, x + c_Border, y + c_Border, w, h};
        if (it == m_Entries.end())
        {
            m_Entries.push_back(placed);
            it = m_Entries.end() - 1;
        }
        else
            *it = placed;
    }
    // A version is never reused, so an image freed and another made at the same address is told apart.
    if (it->version != _Image.version())
    {
        it->version = _Image.version();
        Upload(*it, _Image);
    }
    const float size = static_cast<float>(c_Size);
    // A 32 x 32 image placed right after the patch has its cell at 4, 0 and its texels at 5, 1, so
    // u runs from 5 / 2048 to 37 / 2048.
    _Offset = {static_cast<float>(it->x) / size, static_cast<float>(it->y) / size};
    _Scale = {static_cast<float>(w) / size, static_cast<float>(h) / size};
    _Key = static_cast<int>(it - m_Entries.begin());
    return true;
}

void GLUIAtlas::Upload(const Entry& _Entry, const Texture2D& _Image)
{
    const int w = _Entry.width, h = _Entry.height;
    const int paddedWidth = w + 2 * c_Border, paddedHeight = h + 2 * c_Border;
    m_Scratch.resize(static_cast<size_t>(paddedWidth) * static_cast<size_t>(paddedHeight) * 4);
    const std::vector<uint8_t>& pixels = _Image.rawData();
    for (int row = 0; row < paddedHeight; ++row)
    {
        // Clamping repeats the edge texels into the border: a width of 3 fills five columns from
        // source columns 0, 0, 1, 2, 2.
        const int sourceRow = std::clamp(row - c_Border, 0, h - 1);
        for (int column = 0; column < paddedWidth; ++column)
        {
            const int sourceColumn = std::clamp(column - c_Border, 0, w - 1);
            const size_t from = (static_cast<size_t>(sourceRow) * static_cast<size_t>(w) + static_cast<size_t>(sourceColumn)) * 4;
            const size_t to = (static_cast<size_t>(row) * static_cast<size_t>(paddedWidth) + static_cast<size_t>(column)) * 4;
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), 4, m_Scratch.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    // The atlas stays bound to GL_TEXTURE_2D afterwards, so a caller must bind its own texture
    // after Place.
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, _Entry.x - c_Border, _Entry.y - c_Border, paddedWidth, paddedHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, m_Scratch.data());
}
