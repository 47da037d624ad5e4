#pragma once
#include "engine/core/Vector.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

class Texture2D;

// The interface's small images copied side by side into one texture, so that panels, icons and text that
// follow one another on screen draw in one call instead of one call each. Every image keeps a border of
// its own edge texels, so that filtering at its rim reads what clamping to its edge would have read. A
// white patch stands in for untextured triangles.
class GLUIAtlas
{
public:
    static constexpr int c_Size = 2048;
    static constexpr int c_MaxImageSide = 512;

    GLUIAtlas() = default;
    ~GLUIAtlas();
    GLUIAtlas(const GLUIAtlas&) = delete;
    GLUIAtlas& operator=(const GLUIAtlas&) = delete;
    bool Init();
    // Frees the texture (only while its context lives).
    void Release();

    // Before a frame's first Place: an atlas that ran out of room last frame starts over empty.
    void BeginFrame();
    // Where _Image sits: _Offset + uv * _Scale is the atlas uv of its uv; uploaded when new or changed.
    // False when it cannot go in (larger than c_MaxImageSide, point-filtered, repeating, malformed, or no
    // room left this frame): it is then drawn from its own texture. _Key names its place for this frame.
    bool Place(const Texture2D& _Image, Vector2& _Offset, Vector2& _Scale, int& _Key);
    // The middle of the white patch, as an atlas uv.
    Vector2 whiteUv() const;
    GLuint texture() const { return m_Texture; }

private:
    struct Entry
    {
        const Texture2D* image = nullptr;
        uint64_t version = 0;
        int x = 0; // the image's own texels, inside its border
        int y = 0;
        int width = 0;
        int height = 0;
    };
    void Clear();
    bool Allocate(int _Width, int _Height, int& _X, int& _Y);
    void Upload(const Entry& _Entry, const Texture2D& _Image);

    GLuint m_Texture = 0;
    std::vector<Entry> m_Entries;
    // Shelf packing: rows as tall as their tallest image, filled left to right.
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    bool m_StartOver = false;
    std::vector<uint8_t> m_Scratch;
};
