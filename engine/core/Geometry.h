/*
 * Small value types for spatial queries: a ray, an axis-aligned box, a 2D rectangle and a plane. A
 * box is stored as center and half size, so tests that need corners derive them through min() and
 * max(), and FromMinMax turns corners back into that form. A Ray goes into Plane::Raycast, and the
 * distance it yields can be fed to GetPoint to get the hit point. Boxes count their faces as
 * inside, while Rect leaves out its right and top edges.
 */
#pragma once
#include "engine/core/Vector.h"

struct Ray
{
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float _Distance) const { return origin + direction * _Distance; }
};

// Axis-aligned box.
struct Bounds
{
    Vector3 center;
    Vector3 extents;

    static Bounds FromMinMax(Vector3 _Min, Vector3 _Max) { return {(_Min + _Max) * 0.5f, (_Max - _Min) * 0.5f}; }
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 _P) const
    {
        const Vector3 lo = min(), hi = max();
        return _P.x >= lo.x && _P.x <= hi.x && _P.y >= lo.y && _P.y <= hi.y && _P.z >= lo.z && _P.z <= hi.z;
    }
    // The old box is kept and only grows, so to enclose a set of points, start from a box at the
    // first of them.
    void Encapsulate(Vector3 _P) { *this = FromMinMax(Vector3::Min(min(), _P), Vector3::Max(max(), _P)); }
    bool Intersects(const Bounds& _O) const
    {
        const Vector3 a0 = min(), a1 = max(), b0 = _O.min(), b1 = _O.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
};

// 2D rectangle from its lower-left corner.
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // Half-open, so two rectangles sharing an edge never both claim a point on it: with x 0 and
    // width 10, 0 is inside and 10 is not.
    bool Contains(Vector2 _P) const { return _P.x >= x && _P.x < x + width && _P.y >= y && _P.y < y + height; }
};

struct Plane
{
    Vector3 normal = Vector3::up();
    float distance = 0.0f; // signed distance of the origin along the normal, negated (n.p + d = 0)

    static Plane FromNormalPoint(Vector3 _Normal, Vector3 _Point)
    {
        // A unit normal keeps distances in world units: (0, 2, 0) through (0, 3, 0) gives distance
        // -3, so a point at y 5 measures 2.
        const Vector3 n = _Normal.normalized();
        return {n, -Vector3::Dot(n, _Point)};
    }
    float GetDistanceToPoint(Vector3 _P) const { return Vector3::Dot(normal, _P) + distance; }
    bool GetSide(Vector3 _P) const { return GetDistanceToPoint(_P) > 0.0f; }
    // Distance along the ray to the plane; false when parallel or behind.
    bool Raycast(const Ray& _Ray, float& _Enter) const
    {
        const float denom = Vector3::Dot(_Ray.direction, normal);
        const float num = -Vector3::Dot(_Ray.origin, normal) - distance;
        if (std::fabs(denom) < 1e-6f)
        {
            _Enter = 0.0f;
            return false;
        }
        // Solves n.(o + d * t) + distance = 0 for t. A plane behind the origin leaves a negative
        // value here along with the false result.
        _Enter = num / denom;
        return _Enter > 0.0f;
    }
};
