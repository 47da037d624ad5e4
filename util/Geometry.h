#pragma once
#include "engine/core/Vector.h"

#include <vector>

namespace CustomPackages
{
// Plane geometry on outlines and paths (lists of 2D points), for the tools that build shapes. A
// squared threshold is compared with squared distances, strictly: a point exactly at the threshold is
// not close. A "line" through two equal points is that one point: its parameter is 0 everywhere.
class Geometry
{
public:
    // Area of the closed polygon (shoelace formula), whatever its winding; 0 below three points.
    static float GetPolygonSurface(const std::vector<Vector2>& _Points);

    // True when some point of the list (not some segment between them) lies within the threshold.
    static bool IsPositionCloseToPath(const std::vector<Vector2>& _Points, Vector2 _Position, float _SqrThreshold);
    // Removes from _Points every point close to a point of _RefPath.
    static void RemoveClosePathToAnother(const std::vector<Vector2>& _RefPath, std::vector<Vector2>& _Points,
                                         float _SqrThreshold);
    // Removes every point close to the point kept before it, so a run of close points shrinks to its
    // first; when looped, the first point goes too if it is close to the last one kept.
    static void RemoveClosePointsInPath(std::vector<Vector2>& _Points, float _SqrThreshold, bool _IsPathLooped);

    // The parameter t of _P's projection on the line _P1 + t (_P2 - _P1).
    static float PointTimeOnLine(Vector2 _P1, Vector2 _P2, Vector2 _P);
    // The same, clamped to the segment: [0, 1].
    static float PointTimeOnSegment(Vector2 _P1, Vector2 _P2, Vector2 _P);
    static Vector2 PointOnLine(Vector2 _P1, Vector2 _P2, float _Time);
    // _P's projection on the line.
    static Vector2 PointOnLine(Vector2 _P1, Vector2 _P2, Vector2 _P);
    // The point of the segment nearest to _P.
    static Vector2 PointOnSegment(Vector2 _P1, Vector2 _P2, Vector2 _P);
    static float DistancePointToLine(Vector2 _P1, Vector2 _P2, Vector2 _P);
    // Snaps to an end of the segment when _P's clamped parameter is below 0.05 (_IsFirst) or above 0.95
    // (_IsSecond); otherwise both are false. _Projection is the point reported (the end, or the point at
    // the parameter); the answer is _P's distance to it.
    static float NearestPointOnSegment(Vector2 _P1, Vector2 _P2, Vector2 _P, bool& _IsFirst, bool& _IsSecond,
                                       Vector2& _Projection);

    // True when the outline never turns both ways: the cross products of successive edges (wrapping
    // round) are never of opposite signs. Straight corners (a zero product) turn neither way. Three
    // points or fewer are convex. The outline is taken to be simple: a star that crosses itself while
    // always turning the same way counts as convex.
    static bool IsConvexShape(const std::vector<Vector2>& _Points);

    // Whether segments _P0-_P1 and _P2-_P3 cross, ends included; _Intersection gets the crossing point,
    // or zero when they do not cross. Parallel segments never cross, even when they overlap.
    static bool SegmentIntersects(Vector2 _P0, Vector2 _P1, Vector2 _P2, Vector2 _P3, Vector2& _Intersection);
    // The same test; with _IncludeSimilarPoints false a crossing on one of the four end points (as the
    // shared corner of two successive edges of an outline) does not count.
    static bool SegmentIntersects(Vector2 _P0, Vector2 _P1, Vector2 _P2, Vector2 _P3, bool _IncludeSimilarPoints);

    // Signed-area test, either winding; a point on an edge is outside.
    static bool IsPointInsideTriangle(Vector2 _P0, Vector2 _P1, Vector2 _P2, Vector2 _Point);
    // Even-odd rule, after a quick rejection of points outside the polygon's bounding box.
    static bool IsPointInPolygon(Vector2 _P, const std::vector<Vector2>& _Polygon);

    // _Point turned about _Pivot by _Angle degrees (counter-clockwise with y up).
    static Vector2 RotatePoint(Vector2 _Point, Vector2 _Pivot, float _Angle);

    // Sum of the lengths of the successive segments, and of the closing one when looped; 0 below two points.
    static float GetPathLength(const std::vector<Vector2>& _Points, bool _IsPathLooped);

    // Makes a closed outline simple: where two of its edges cross, the outline splits at the crossing
    // into two loops, and the smaller one (by area) is dropped, the crossing point taking its place. This
    // repeats until no edges cross.
    static void MakeShapeSimple(std::vector<Vector2>& _Points);

    // The unit direction square to both the step from _LastPosition to _Position and _Reference; with
    // _Reference up, the left of the direction of travel (x right, y up, z forward). Zero when the step is
    // empty or runs along _Reference.
    static Vector3 FindNormal(Vector3 _LastPosition, Vector3 _Position, Vector3 _Reference);
};
} // namespace CustomPackages
