/*
 * Turns a world's canvases into one list of screen-space triangles. The canvases are updated
 * first, then their elements collected and the visible ones prepared, and only then is each mesh
 * populated, tinted, moved to screen pixels and appended, unless it misses its clip or the screen.
 * Neighbours in draw order that share a texture and a clip go into one batch.
 */
#include "engine/ui/UIDrawList.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace
{
bool SameRect(const Rect& _A, const Rect& _B)
{
    return _A.x == _B.x && _A.y == _B.y && _A.width == _B.width && _A.height == _B.height;
}

bool Overlaps(const Rect& _A, const Rect& _B)
{
    // Edges that merely touch count as overlapping, and _A may be flat; an empty _B overlaps
    // nothing, so a clip of zero width or height drops its graphics.
    return _A.xMax() >= _B.xMin() && _A.xMin() <= _B.xMax() && _A.yMax() >= _B.yMin() && _A.yMin() <= _B.yMax() &&
           _B.width > 0.0f && _B.height > 0.0f;
}

// Kept between frames so that a steady interface allocates nothing.
struct Scratch
{
    std::vector<UIElement> elements;
    std::vector<Canvas*> canvases;
    UIMesh mesh;
};
} // namespace

void BuildUIDrawList(World& _World, UIDrawList& _Out)
{
    static Scratch scratch;
    _Out.Clear();
    Canvas::UpdateCanvases(_World);
    CollectUIElements(_World, scratch.elements, scratch.canvases);

    // Texts lay out first; a glyph atlas that grew meanwhile moves the glyphs of texts laid out
    // before it, so they go once more.
    for (int pass = 0; pass < 2; ++pass)
    {
        const uint64_t growths = GlyphAtlas::growthCount();
        for (const UIElement& e : scratch.elements)
            if (e.group.alpha > 0.0f)
                e.graphic->Prepare(e.canvas->scaleFactor());
        // No growth during the pass means the glyph positions just laid out still hold, so a
        // steady frame stops after one pass.
        if (GlyphAtlas::growthCount() == growths)
            break;
    }

    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    UIMesh& mesh = scratch.mesh;
    for (const UIElement& e : scratch.elements)
    {
        // The same test as before Prepare, so a graphic that was not prepared is not populated
        // either.
        if (e.group.alpha <= 0.0f)
            continue;
        mesh.Clear();
        e.graphic->PopulateMesh(mesh);
        if (mesh.indices.empty())
            continue;

        const Matrix4x4 toWorld = e.graphic->transform().localToWorldMatrix();
        const Color multiply = e.graphic->tint() * Color(1.0f, 1.0f, 1.0f, e.group.alpha);
        const Camera* camera = e.canvas->isWorldSpace() ? e.canvas->worldCamera() : nullptr;
        if (e.canvas->isWorldSpace() && !camera)
            continue;
        // A mesh numbers its vertices from zero, so base shifts its indices: with 8 vertices
        // already listed, index 2 becomes 10. It is also the length the list is cut back to when
        // the graphic is dropped.
        const size_t base = _Out.vertices.size();
        Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
        bool behind = false;
        for (const UIVertex& v : mesh.vertices)
        {
            const Vector3 world = toWorld.MultiplyPoint3x4({v.position.x, v.position.y, 0.0f});
            Vector2 p;
            if (camera)
            {
                // A world-space canvas goes through its camera; a vertex behind it hides the graphic.
                const Vector3 onScreen = camera->WorldToScreenPoint(world);
                behind = behind || onScreen.z <= 0.0f;
                p = onScreen.xy();
            }
            else
            {
                // An overlay canvas maps world x, y to screen pixels.
                p = e.squash.Apply(world.xy());
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            _Out.vertices.push_back({p, v.uv, v.color * multiply});
        }
        if (behind || !Overlaps({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, e.clipped ? e.clipRect : screen))
        {
            _Out.vertices.resize(base);
            continue;
        }

        const Texture2D* texture = e.graphic->mainTexture();
        // Only the last batch may be joined: textures A, B, A give three batches, since adding the
        // third graphic to the first batch would draw it beneath B.
        const bool merge = !_Out.batches.empty() && _Out.batches.back().texture == texture &&
                           _Out.batches.back().clipped == e.clipped &&
                           (!e.clipped || SameRect(_Out.batches.back().clipRect, e.clipRect));
        if (!merge)
        {
            UIDrawBatch batch;
            batch.texture = texture;
            // Taken before this graphic's indices are appended; indexCount then grows with each
            // graphic that joins, so a batch covers one unbroken run.
            batch.firstIndex = static_cast<uint32_t>(_Out.indices.size());
            batch.clipped = e.clipped;
            batch.clipRect = e.clipped ? e.clipRect : Rect{};
            _Out.batches.push_back(batch);
        }
        for (uint32_t index : mesh.indices)
            _Out.indices.push_back(static_cast<uint32_t>(base) + index);
        _Out.batches.back().indexCount += static_cast<uint32_t>(mesh.indices.size());
    }
}
