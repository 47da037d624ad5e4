#pragma once
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <vector>

class Texture2D;
class World;

// What the interface toolkit hands the renderer each frame: coloured, textured triangles in screen
// pixels (origin bottom-left), in draw order, grouped into batches that share a texture and a clip.
// Vertex colours are straight (not premultiplied) alpha and multiply the texture's RGBA; draw the
// batches in order with ordinary alpha blending, no depth test and no face culling (either winding),
// scissored to clipRect when clipped. Glyph atlases change as text appears: re-upload a texture
// whose version() moved.
struct UIVertex
{
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct UIDrawBatch
{
    const Texture2D* texture = nullptr; // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clipped = false;
    Rect clipRect; // screen pixels, when clipped
};

struct UIDrawList
{
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawBatch> batches;

    void Clear()
    {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// Fills _Out with every active canvas of the world, back to front. Defined by the toolkit.
void BuildUIDrawList(World& _World, UIDrawList& _Out);
