/*
 * Answers questions about 2D points, segments, paths and polygons, edits point lists in place, and
 * finds one 3D normal. No state is kept between calls. The projections onto lines and segments
 * rest on PointTimeOnLine, and the intersection tests and MakeShapeSimple share Crossing. Polygons
 * close themselves from the last point to the first, so the first need not be repeated. The
 * _SqrThreshold arguments are squared distances: a reach of 2 units is passed as 4.
 */
#include "util/Geometry.h"

#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace CustomPackages
{
namespace
{
// Positive when _B lies counter-clockwise from _A, zero when the two are parallel.
float Cross(Vector2 _A, Vector2 _B) { return _A.x * _B.y - _A.y * _B.x; }

// Twice the signed area of the triangle: positive when _A, _B, _C turn counter-clockwise (y up).
float SignedArea(Vector2 _A, Vector2 _B, Vector2 _C) { return Cross(_B - _A, _C - _A); }

// Solves _P0 + d1 * t = _P2 + d2 * u; the segments meet when both t and u lie in 0 to 1. For (0,
// 0)-(4, 4) and (0, 4)-(4, 0) the denominator is -32, t and u are 0.5, and the point is (2, 2).
// _Intersection is zero whenever the answer is false.
bool Crossing(Vector2 _P0, Vector2 _P1, Vector2 _P2, Vector2 _P3, bool _IncludeSimilarPoints, Vector2& _Intersection)
{
    _Intersection = Vector2::zero();
    const Vector2 d1 = _P1 - _P0;
    const Vector2 d2 = _P3 - _P2;
    const float denominator = Cross(d1, d2);
    // Parallel segments end here, even when they overlap on one line, and the divisions below
    // never see a zero.
    if (denominator == 0.0f)
        return false;
    const Vector2 w = _P2 - _P0;
    const float t = Cross(w, d2) / denominator;
    const float u = Cross(w, d1) / denominator;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
        return false;
    const Vector2 point = _P0 + d1 * t;
    if (!_IncludeSimilarPoints && (point == _P0 || point == _P1 || point == _P2 || point == _P3))
        return false;
    _Intersection = point;
    return true;
}
} // namespace

float Geometry::GetPolygonSurface(const std::vector<Vector2>& _Points)
{
    const size_t count = _Points.size();
    if (count < 3)
        return 0.0f;
    // Shoelace sum: a 2 x 2 square adds up to 8, or -8 in the other winding, and both give a
    // surface of 4.
    float twice = 0.0f;
    for (size_t i = 0; i < count; ++i)
        twice += Cross(_Points[i], _Points[(i + 1) % count]);
    return std::fabs(twice) * 0.5f;
}

// Measures to the path's points, not to the edges between them; an empty path is close to nothing.
bool Geometry::IsPositionCloseToPath(const std::vector<Vector2>& _Points, Vector2 _Position, float _SqrThreshold)
{
    return std::any_of(_Points.begin(), _Points.end(),
                       [&](Vector2 _Point) { return (_Point - _Position).sqrMagnitude() < _SqrThreshold; });
}

void Geometry::RemoveClosePathToAnother(const std::vector<Vector2>& _RefPath, std::vector<Vector2>& _Points,
                                        float _SqrThreshold)
{
    std::erase_if(_Points, [&](Vector2 _Point) { return IsPositionCloseToPath(_RefPath, _Point, _SqrThreshold); });
}

void Geometry::RemoveClosePointsInPath(std::vector<Vector2>& _Points, float _SqrThreshold, bool _IsPathLooped)
{
    // After a removal the next point is tested against the same kept point, so a run of close points
    // cannot leave every other one behind.
    size_t i = 1;
    // With points at x = 0, 1, 2, 3 and a threshold of 2.25, 1 goes, 2 stays as it is 4 from 0
    // when squared, and 3 goes, leaving 0 and 2.
    while (i < _Points.size())
    {
        if ((_Points[i] - _Points[i - 1]).sqrMagnitude() < _SqrThreshold)
            _Points.erase(_Points.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // On a loop the ends are neighbours too; here the first point is dropped and the last one
    // stays.
    if (_IsPathLooped && _Points.size() >= 2 && (_Points.front() - _Points.back()).sqrMagnitude() < _SqrThreshold)
        _Points.erase(_Points.begin());
}

// The share of the way from _P1 to _P2 at which _P projects, not clamped: on (0, 0)-(4, 0) the
// point (6, 3) gives 24 / 16 = 1.5. When both ends coincide the answer is 0, so the projections
// built on it land on _P1.
float Geometry::PointTimeOnLine(Vector2 _P1, Vector2 _P2, Vector2 _P)
{
    const Vector2 direction = _P2 - _P1;
    const float length = direction.sqrMagnitude();
    if (length == 0.0f)
        return 0.0f;
    return Vector2::Dot(_P - _P1, direction) / length;
}

float Geometry::PointTimeOnSegment(Vector2 _P1, Vector2 _P2, Vector2 _P)
{
    return Mathf::Clamp01(PointTimeOnLine(_P1, _P2, _P));
}

Vector2 Geometry::PointOnLine(Vector2 _P1, Vector2 _P2, float _Time) { return _P1 + (_P2 - _P1) * _Time; }

Vector2 Geometry::PointOnLine(Vector2 _P1, Vector2 _P2, Vector2 _P)
{
    return PointOnLine(_P1, _P2, PointTimeOnLine(_P1, _P2, _P));
}

Vector2 Geometry::PointOnSegment(Vector2 _P1, Vector2 _P2, Vector2 _P)
{
    return PointOnLine(_P1, _P2, PointTimeOnSegment(_P1, _P2, _P));
}

float Geometry::DistancePointToLine(Vector2 _P1, Vector2 _P2, Vector2 _P)
{
    return Vector2::Distance(_P, PointOnLine(_P1, _P2, _P));
}

float Geometry::NearestPointOnSegment(Vector2 _P1, Vector2 _P2, Vector2 _P, bool& _IsFirst, bool& _IsSecond,
                                      Vector2& _Projection)
{
    const float t = PointTimeOnSegment(_P1, _P2, _P);
    // Projections within 5% of an end snap to that end, and the distance is measured to it. On (0,
    // 0)-(100, 0) the point (3, 4) has t = 0.03, so the answer is 5, not 4.
    _IsFirst = t < 0.05f;
    _IsSecond = t > 0.95f;
    _Projection = _IsFirst ? _P1 : (_IsSecond ? _P2 : PointOnLine(_P1, _P2, t));
    return Vector2::Distance(_P, _Projection);
}

bool Geometry::IsConvexShape(const std::vector<Vector2>& _Points)
{
    const size_t count = _Points.size();
    if (count <= 3)
        return true;
    // A convex outline turns one way only. Straight corners have a turn of 0 and set neither flag,
    // so points along an edge do no harm.
    bool turnsLeft = false;
    bool turnsRight = false;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2 a = _Points[i];
        const Vector2 b = _Points[(i + 1) % count];
        const Vector2 c = _Points[(i + 2) % count];
        const float turn = Cross(b - a, c - b);
        turnsLeft = turnsLeft || turn > 0.0f;
        turnsRight = turnsRight || turn < 0.0f;
    }
    return !(turnsLeft && turnsRight);
}

bool Geometry::SegmentIntersects(Vector2 _P0, Vector2 _P1, Vector2 _P2, Vector2 _P3, Vector2& _Intersection)
{
    return Crossing(_P0, _P1, _P2, _P3, true, _Intersection);
}

bool Geometry::SegmentIntersects(Vector2 _P0, Vector2 _P1, Vector2 _P2, Vector2 _P3, bool _IncludeSimilarPoints)
{
    Vector2 unused;
    return Crossing(_P0, _P1, _P2, _P3, _IncludeSimilarPoints, unused);
}

bool Geometry::IsPointInsideTriangle(Vector2 _P0, Vector2 _P1, Vector2 _P2, Vector2 _Point)
{
    const float a = SignedArea(_P0, _P1, _Point);
    const float b = SignedArea(_P1, _P2, _Point);
    const float c = SignedArea(_P2, _P0, _Point);
    // Accepts either winding. A point on an edge makes one area zero and counts as outside.
    return (a > 0.0f && b > 0.0f && c > 0.0f) || (a < 0.0f && b < 0.0f && c < 0.0f);
}

bool Geometry::IsPointInPolygon(Vector2 _P, const std::vector<Vector2>& _Polygon)
{
    if (_Polygon.size() < 3)
        return false;
    Vector2 low = _Polygon.front();
    Vector2 high = _Polygon.front();
    for (const Vector2 point : _Polygon)
    {
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    // The bounding box rejects distant points before the edges are walked.
    if (_P.x < low.x || _P.x > high.x || _P.y < low.y || _P.y > high.y)
        return false;
    bool inside = false;
    for (size_t i = 0, j = _Polygon.size() - 1; i < _Polygon.size(); j = i++)
    {
        const Vector2 a = _Polygon[i];
        const Vector2 b = _Polygon[j];
        // Counts the edges crossed by a ray from _P towards greater x; an odd number means inside.
        // The first test is true only when the ends lie on different sides of _P.y, so horizontal
        // edges are skipped and the division has no zero below it.
        if ((a.y > _P.y) != (b.y > _P.y) && _P.x < (b.x - a.x) * (_P.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Degrees, counter-clockwise with y up: (1, 0) about the origin by 90 becomes (0, 1).
Vector2 Geometry::RotatePoint(Vector2 _Point, Vector2 _Pivot, float _Angle)
{
    const float radians = _Angle * Mathf::Deg2Rad;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const Vector2 d = _Point - _Pivot;
    return {d.x * cosine - d.y * sine + _Pivot.x, d.y * cosine + d.x * sine + _Pivot.y};
}

float Geometry::GetPathLength(const std::vector<Vector2>& _Points, bool _IsPathLooped)
{
    if (_Points.size() < 2)
        return 0.0f;
    float length = 0.0f;
    for (size_t i = 1; i < _Points.size(); ++i)
        length += Vector2::Distance(_Points[i - 1], _Points[i]);
    // Two points 5 apart measure 5 as an open path and 10 as a loop, there and back.
    if (_IsPathLooped)
        length += Vector2::Distance(_Points.back(), _Points.front());
    return length;
}

// Cuts the outline at the first self-crossing found, keeps the loop with the larger surface, and
// searches again until none is left.
void Geometry::MakeShapeSimple(std::vector<Vector2>& _Points)
{
    // Every split leaves fewer points than before (each loop keeps at least three), so this ends.
    bool split = true;
    while (split && _Points.size() >= 4)
    {
        split = false;
        const size_t count = _Points.size();
        // j starts two edges on, because neighbouring edges share a point. Passing false to
        // Crossing also leaves out contacts at an end point.
        for (size_t i = 0; i < count && !split; ++i)
            for (size_t j = i + 2; j < count && !split; ++j)
            {
                if (i == 0 && j == count - 1)
                    continue; // the closing edge and the first one meet at the first point
                Vector2 crossing;
                if (!Crossing(_Points[i], _Points[i + 1], _Points[j], _Points[(j + 1) % count], false, crossing))
                    continue;
                const auto at = [&](size_t _Index) { return _Points.begin() + static_cast<std::ptrdiff_t>(_Index); };
                // The bow tie (0, 0), (4, 4), (4, 0), (0, 4) crosses at (2, 2). inner becomes (2,
                // 2), (4, 4), (4, 0) and outer (0, 0), (2, 2), (0, 4); both have a surface of 4,
                // and a tie keeps outer.
                std::vector<Vector2> inner{crossing};
                inner.insert(inner.end(), at(i + 1), at(j + 1));
                std::vector<Vector2> outer(_Points.begin(), at(i + 1));
                outer.push_back(crossing);
                outer.insert(outer.end(), at(j + 1), _Points.end());
                _Points = GetPolygonSurface(inner) > GetPolygonSurface(outer) ? std::move(inner) : std::move(outer);
                // Ends both for loops, since count and the indices describe the list before the
                // cut.
                split = true;
            }
    }
}

// Argument order sets the sign: a step along +x with reference +y gives +z, and the reverse step
// gives -z.
Vector3 Geometry::FindNormal(Vector3 _LastPosition, Vector3 _Position, Vector3 _Reference)
{
    return Vector3::Cross(_Position - _LastPosition, _Reference).normalized();
}
} // namespace CustomPackages
