/*
 * Turns an image into triangles: a plain quad, a bordered grid of up to nine quads, or a partly
 * filled quad or fan. PopulateMesh settles the drawing rectangle first and hands it to one builder
 * by type; the bordered and filled builders fall back to the plain quad when there is no border or
 * the fill is complete. Partial fills map positions back through the full rectangle, so the
 * picture is cut rather than squeezed.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace
{
// Maps a point by its share of the rectangle: x = 60 in one starting at 10 and 200 wide gives u =
// 0.25. A side of zero length gives 0 instead of dividing by it.
Vector2 UvAt(const Rect& _Uv, const Rect& _R, Vector2 _P)
{
    const float u = _R.width != 0.0f ? (_P.x - _R.x) / _R.width : 0.0f;
    const float v = _R.height != 0.0f ? (_P.y - _R.y) / _R.height : 0.0f;
    return {_Uv.x + u * _Uv.width, _Uv.y + v * _Uv.height};
}

// Where a ray from the rectangle's centre at this angle leaves it.
Vector2 EdgePoint(const Rect& _R, float _Degrees)
{
    const float a = _Degrees * Mathf::Deg2Rad;
    const Vector2 d{std::cos(a), std::sin(a)};
    const float hw = _R.width * 0.5f, hh = _R.height * 0.5f;
    // The nearer side wins. In a 200 x 100 rectangle at 45 degrees the top is about 70.7 away and
    // the right side 141.4, so the ray leaves 50 right of and 50 above the centre. A ray parallel
    // to a side never meets it, hence infinity.
    const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : Mathf::Infinity;
    const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : Mathf::Infinity;
    return _R.center() + d * std::min(tx, ty);
}

float OriginAngle(FillOrigin _Origin)
{
    switch (_Origin)
    {
    case FillOrigin::Bottom: return -90.0f;
    case FillOrigin::Right: return 0.0f;
    case FillOrigin::Top: return 90.0f;
    case FillOrigin::Left: return 180.0f;
    }
    return -90.0f;
}
} // namespace

float Image::minSize(RectAxis _Axis) const
{
    if (!m_Sprite || m_Type != ImageType::Sliced)
        return 0.0f;
    const float scale = 1.0f / (m_Sprite.pixelsPerUnit * m_PixelsPerUnitMultiplier);
    // Borders are in texture pixels: 10 + 14 with 2 pixels per unit and a multiplier of 1 needs 12
    // units.
    return (_Axis == RectAxis::Horizontal ? m_Sprite.border.x + m_Sprite.border.z : m_Sprite.border.y + m_Sprite.border.w) *
           scale;
}

float Image::preferredSize(RectAxis _Axis) const
{
    if (!m_Sprite)
        return 0.0f;
    // The middle stretches, so a sliced image asks for no more than its borders.
    if (m_Type == ImageType::Sliced)
        return minSize(_Axis);
    return AxisOf(m_Sprite.size(), _Axis);
}

Rect Image::DrawingRect() const
{
    Rect r = rectTransform().rect();
    if (!m_PreserveAspect || !m_Sprite || m_Type == ImageType::Sliced)
        return r;
    const Vector2 size = m_Sprite.pixelSize();
    if (size.x <= 0.0f || size.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f)
        return r;
    // Shrink one side to the sprite's shape, keeping the pivot where it was.
    const Vector2 pivot = rectTransform().pivot();
    const float spriteRatio = size.x / size.y;
    if (spriteRatio > r.width / r.height)
    {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        // A 200 x 100 sprite in a 100 x 100 rectangle gets height 50; with pivot 0.5 the bottom
        // rises by 25, with pivot 0 it stays.
        r.y += (old - r.height) * pivot.y;
    }
    else
    {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::PopulateMesh(UIMesh& _Mesh) const
{
    const Rect r = DrawingRect();
    // Past this check the builders can count on both sides being positive.
    if (r.width <= 0.0f || r.height <= 0.0f)
        return;
    switch (m_Type)
    {
    case ImageType::Simple: AddSimple(_Mesh, r); break;
    case ImageType::Sliced: AddSliced(_Mesh, r); break;
    case ImageType::Filled: AddFilled(_Mesh, r); break;
    }
}

void Image::AddSimple(UIMesh& _Mesh, const Rect& _R) const
{
    const Rect& uv = m_Sprite.uvRect;
    _Mesh.AddQuad({_R.xMin(), _R.yMin()}, {_R.xMax(), _R.yMax()}, {uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMax()},
                  color());
}

void Image::AddSliced(UIMesh& _Mesh, const Rect& _R) const
{
    if (!m_Sprite || !m_Sprite.hasBorder())
    {
        AddSimple(_Mesh, _R);
        return;
    }
    const Vector2 texSize{static_cast<float>(m_Sprite.texture->width()), static_cast<float>(m_Sprite.texture->height())};
    const float unitScale = 1.0f / (m_Sprite.pixelsPerUnit * m_PixelsPerUnitMultiplier);
    Vector4 b = m_Sprite.border; // left, bottom, right, top in texture pixels
    float left = b.x * unitScale, bottom = b.y * unitScale, right = b.z * unitScale, top = b.w * unitScale;
    // A rectangle smaller than its borders shrinks them in proportion instead of folding over.
    const float sx = left + right > _R.width ? _R.width / (left + right) : 1.0f;
    // With borders of 30 and 30 in a height of 40 the factor is 2/3: each becomes 20 and the
    // middle row vanishes.
    const float sy = bottom + top > _R.height ? _R.height / (bottom + top) : 1.0f;
    left *= sx;
    right *= sx;
    bottom *= sy;
    top *= sy;
    const Rect& uv = m_Sprite.uvRect;
    const float xs[4] = {_R.xMin(), _R.xMin() + left, _R.xMax() - right, _R.xMax()};
    const float ys[4] = {_R.yMin(), _R.yMin() + bottom, _R.yMax() - top, _R.yMax()};
    // Uses the border before shrinking, so a small rectangle shows whole corners scaled down, not
    // cropped ones.
    const float us[4] = {uv.xMin(), uv.xMin() + b.x / texSize.x, uv.xMax() - b.z / texSize.x, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + b.y / texSize.y, uv.yMax() - b.w / texSize.y, uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            if (x == 1 && y == 1 && !m_FillCenter)
                continue;
            // Skips cells without area, such as a side with no border or a middle squeezed to
            // nothing.
            if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f)
                continue;
            _Mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color());
        }
}

void Image::AddFilled(UIMesh& _Mesh, const Rect& _R) const
{
    if (m_FillAmount <= 0.0f)
        return;
    if (m_FillAmount >= 1.0f)
    {
        AddSimple(_Mesh, _R);
        return;
    }
    // Taken before the straight fills, which cut a rectangle; after this, a method other than
    // Horizontal fills vertically.
    if (m_FillMethod == FillMethod::Radial360)
    {
        AddRadial(_Mesh, _R);
        return;
    }
    Rect part = _R;
    if (m_FillMethod == FillMethod::Horizontal)
    {
        // Grows from the left unless the origin is Right, which moves the part against the far
        // edge.
        part.width = _R.width * m_FillAmount;
        if (m_FillOrigin == FillOrigin::Right)
            part.x = _R.xMax() - part.width;
    }
    else
    {
        part.height = _R.height * m_FillAmount;
        if (m_FillOrigin == FillOrigin::Top)
            part.y = _R.yMax() - part.height;
    }
    const Rect& uv = m_Sprite.uvRect;
    _Mesh.AddQuad({part.xMin(), part.yMin()}, {part.xMax(), part.yMax()}, UvAt(uv, _R, {part.xMin(), part.yMin()}),
                  UvAt(uv, _R, {part.xMax(), part.yMax()}), color());
}

void Image::AddRadial(UIMesh& _Mesh, const Rect& _R) const
{
    // A fan from the centre over the swept part of the outline, with a point at each corner passed.
    const float start = OriginAngle(m_FillOrigin);
    const float sweep = m_FillAmount * 360.0f;
    // Angles grow counterclockwise with y up, so a clockwise fill walks them backwards.
    const float dir = m_FillClockwise ? -1.0f : 1.0f;
    float corners[4];
    int cornerCount = 0;
    const float hw = _R.width * 0.5f, hh = _R.height * 0.5f;
    const Vector2 cornerDirs[4] = {{hw, hh}, {-hw, hh}, {-hw, -hh}, {hw, -hh}};
    for (const Vector2& c : cornerDirs)
    {
        const float angle = std::atan2(c.y, c.x) * Mathf::Rad2Deg;
        // From the top (90) clockwise, a corner at 45 lies (45 - 90) * -1 = 45 along;
        // counterclockwise it is -45, which wraps to 315.
        const float along = Mathf::Repeat((angle - start) * dir, 360.0f); // swept distance to the corner
        // A corner exactly at either end is left out, since the rim gets a point there anyway.
        if (along > 0.0f && along < sweep)
        {
            int at = cornerCount++;
            // Insertion sort by swept distance; the fan needs its corners in the order the sweep
            // meets them.
            while (at > 0 && corners[at - 1] > along)
            {
                corners[at] = corners[at - 1];
                --at;
            }
            corners[at] = along;
        }
    }
    const Rect& uv = m_Sprite.uvRect;
    const Color c = color();
    const Vector2 center = _R.center();
    const uint32_t hub = _Mesh.AddVertex(center, UvAt(uv, _R, center), c);
    auto rim = [&](float _Along) {
        const Vector2 p = EdgePoint(_R, start + dir * _Along);
        return _Mesh.AddVertex(p, UvAt(uv, _R, p), c);
    };
    uint32_t previous = rim(0.0f);
    for (int i = 0; i < cornerCount; ++i)
    {
        const uint32_t next = rim(corners[i]);
        _Mesh.AddTriangle(hub, previous, next);
        previous = next;
    }
    // Closes the fan at the end of the sweep. A quarter fill of a square from the top passes one
    // corner, at 45 of 90 degrees, and so makes two triangles; with no corner passed this is the
    // only one.
    _Mesh.AddTriangle(hub, previous, rim(sweep));
}
