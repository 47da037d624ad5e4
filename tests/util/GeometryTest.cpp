/*
 * Exercises the 2D helpers for areas, paths, projections, crossings, containment and outline
 * repair, plus one 3D normal. Tables hold hand-computable shapes, and many repeat a shape with the
 * opposite winding or with touching ends, since those are the choices a rewrite would most easily
 * change. Results that pass through trigonometry or division are compared with a tolerance, while
 * points expected to be kept are mostly compared exactly. The outline repair tests use a local
 * crossing check built on the segment test, so a fault in that test can surface there too.
 */
#include "util/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using CustomPackages::Geometry;
using Path = std::vector<Vector2>;

namespace
{
// No two edges of the closed outline that do not share a corner cross.
bool IsSimple(const Path& _Outline)
{
    // Compares each pair of edges once. The inner loop starts at i + 2 because edge i + 1 shares a
    // corner with edge i, and for the same reason i + 1 needs no wrap: when i is the last index,
    // the inner loop does not run.
    const size_t n = _Outline.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j)
        {
            // The first and the last edge meet at corner 0, so they are neighbours although their
            // indexes are far apart.
            if (i == 0 && j == n - 1)
                continue;
            if (Geometry::SegmentIntersects(_Outline[i], _Outline[i + 1], _Outline[j], _Outline[(j + 1) % n], false))
                return false;
        }
    return true;
}
} // namespace

TEST(Geometry, PolygonSurfaceIgnoresTheWinding)
{
    struct Case
    {
        Path points;
        float area;
    };
    // The area is positive for both windings. The L is a 3 by 1 bar plus a 1 by 1 square, so 4;
    // fewer than three points enclose nothing and give 0.
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
        {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4},
        {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}}, 4}, // an L
        {{{1, 1}, {4, 1}, {1, 5}}, 6},
        {{{0, 0}, {1, 1}}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Geometry::GetPolygonSurface(c.points), c.area) << c.points.size() << " points";
}

TEST(Geometry, ClosenessIsStrictAndToPointsOnly)
{
    const Path path{{0, 0}, {10, 0}};
    EXPECT_TRUE(Geometry::IsPositionCloseToPath(path, {10, 0.5f}, 1.0f));
    EXPECT_FALSE(Geometry::IsPositionCloseToPath(path, {10, 1.0f}, 1.0f)) << "at the threshold is not close";
    EXPECT_FALSE(Geometry::IsPositionCloseToPath(path, {5, 0}, 1.0f)) << "the segment between does not count";
    EXPECT_FALSE(Geometry::IsPositionCloseToPath({}, {0, 0}, 1.0f));

    // (0, 0.5) and (9.5, 0) each lie 0.5 from a path point and go. (5, 0) lies on the path's
    // segment but is 5 away from both of its points, so it stays.
    Path points{{0, 0.5f}, {5, 0}, {9.5f, 0}, {3, 3}};
    Geometry::RemoveClosePathToAnother(path, points, 1.0f);
    EXPECT_EQ(points, (Path{{5, 0}, {3, 3}}));
}

TEST(Geometry, RemoveClosePointsInPathThinsRunsToTheirFirstPoint)
{
    struct Case
    {
        const char* name;
        Path points;
        bool looped;
        Path expected;
    };
    // The threshold is a squared distance: points closer than 0.25 are thinned.
    const float threshold = 0.25f * 0.25f;
    // Distance is measured from the last point kept, not from the previous one. In the looser run,
    // 0.2 is dropped, 0.4 is kept because 0.4 * 0.4 = 0.16 exceeds 0.0625, and 0.6 is dropped for
    // being only 0.2 past 0.4. A loop also compares its two ends and gives up the first point, but
    // a single survivor is kept.
    const Case cases[] = {
        {"a tight run goes whole", {{0, 0}, {0.1f, 0}, {0.2f, 0}, {5, 0}}, false, {{0, 0}, {5, 0}}},
        {"a looser run keeps a point once it is far enough from the last one kept",
         {{0, 0}, {0.2f, 0}, {0.4f, 0}, {0.6f, 0}},
         false,
         {{0, 0}, {0.4f, 0}}},
        {"a point exactly at the threshold stays", {{0, 0}, {0.25f, 0}}, false, {{0, 0}, {0.25f, 0}}},
        {"looped: the first goes when the last is close to it",
         {{0, 0}, {5, 0}, {5, 5}, {0.1f, 0}},
         true,
         {{5, 0}, {5, 5}, {0.1f, 0}}},
        {"open: the ends are not compared", {{0, 0}, {5, 0}, {0.1f, 0}}, false, {{0, 0}, {5, 0}, {0.1f, 0}}},
        {"looped, all close: one point stays", {{0, 0}, {0.1f, 0}, {0.1f, 0.1f}}, true, {{0, 0}}},
        {"nothing to thin", {}, true, {}},
    };
    for (const Case& c : cases)
    {
        Path points = c.points;
        Geometry::RemoveClosePointsInPath(points, threshold, c.looped);
        EXPECT_EQ(points, c.expected) << c.name;
    }
}

TEST(Geometry, ProjectionsOnLinesAndSegments)
{
    struct Case
    {
        Vector2 p1, p2, p;
        // Position along p1 to p2 as a fraction, 0 at p1 and 1 at p2. The line version may leave
        // that range, while the segment version is clamped to it: (5, -1) on a segment of length 2
        // gives 2.5 and 1.
        float time, segmentTime;
        Vector2 onLine, onSegment;
        // Distance to the endless line, not to the segment: (-2, 3) is 3 away, although the
        // nearest end of the segment is farther.
        float distance;
    };
    const Case cases[] = {
        {{0, 0}, {2, 0}, {1, 1}, 0.5f, 0.5f, {1, 0}, {1, 0}, 1},
        {{0, 0}, {2, 0}, {-2, 3}, -1, 0, {-2, 0}, {0, 0}, 3},
        {{0, 0}, {2, 0}, {5, -1}, 2.5f, 1, {5, 0}, {2, 0}, 1},
        {{1, 1}, {3, 3}, {3, 1}, 0.5f, 0.5f, {2, 2}, {2, 2}, std::sqrt(2.0f)},
        // A line through one point: that point.
        {{1, 1}, {1, 1}, {4, 5}, 0, 0, {1, 1}, {1, 1}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.p << " on " << c.p1 << " - " << c.p2);
        EXPECT_FLOAT_EQ(Geometry::PointTimeOnLine(c.p1, c.p2, c.p), c.time);
        EXPECT_FLOAT_EQ(Geometry::PointTimeOnSegment(c.p1, c.p2, c.p), c.segmentTime);
        EXPECT_EQ(Geometry::PointOnLine(c.p1, c.p2, c.p), c.onLine);
        // This overload takes the fraction instead of the point and must land on the same spot.
        EXPECT_EQ(Geometry::PointOnLine(c.p1, c.p2, c.time), c.onLine);
        EXPECT_EQ(Geometry::PointOnSegment(c.p1, c.p2, c.p), c.onSegment);
        EXPECT_FLOAT_EQ(Geometry::DistancePointToLine(c.p1, c.p2, c.p), c.distance);
    }
}

TEST(Geometry, NearestPointOnSegmentSnapsToTheEndsNearThem)
{
    struct Case
    {
        Vector2 p;
        bool first, second;
        Vector2 projection;
        float distance;
    };
    // Along a segment of 100: the ends claim the first and last 5.
    const Case cases[] = {
        {{4, 3}, true, false, {0, 0}, 5},
        {{-10, 0}, true, false, {0, 0}, 10},
        {{5, 2}, false, false, {5, 0}, 2},
        {{95, -1}, false, false, {95, 0}, 1},
        {{96, 3}, false, true, {100, 0}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.p);
        // The flags start out opposite to the expected values, so the call has to write both of
        // them to pass.
        bool first = !c.first, second = !c.second;
        Vector2 projection{-1, -1};
        EXPECT_FLOAT_EQ(Geometry::NearestPointOnSegment({0, 0}, {100, 0}, c.p, first, second, projection), c.distance);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(projection, c.projection);
    }
}

TEST(Geometry, ConvexShapesTurnOneWayWhicheverTheWinding)
{
    struct Case
    {
        const char* name;
        Path points;
        bool convex;
    };
    // Points in the middle of a straight side make no turn and must not count against either
    // direction. The arrow head fails at (1, 1), where the outline turns the other way.
    const Case cases[] = {
        {"square, counter-clockwise", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        {"square, clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true},
        {"square with a point on a side, counter-clockwise", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        {"square with a point on a side, clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0}}, true},
        {"arrow head", {{0, 0}, {2, 1}, {0, 2}, {1, 1}}, false},
        {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}}, false},
        {"triangle", {{0, 0}, {0, 1}, {5, 0}}, true},
        {"three points in a line", {{0, 0}, {1, 0}, {2, 0}}, true},
        {"two points", {{0, 0}, {1, 0}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::IsConvexShape(c.points), c.convex) << c.name;
}

TEST(Geometry, SegmentCrossings)
{
    struct Case
    {
        const char* name;
        Vector2 p0, p1, p2, p3;
        // The first flag counts contact at a segment's end as a crossing, the second does not.
        // They differ for the T and for the shared corner.
        bool crosses, crossesAwayFromTheEnds;
        Vector2 point;
    };
    // The "short of each other" lines would meet at (1.5, 1.5), beyond the ends of both segments.
    // Segments overlapping on one line share many points but no single one, so they count as not
    // crossing.
    const Case cases[] = {
        {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, {1, 1}},
        {"a T: one end on the other segment", {0, 0}, {2, 0}, {1, 0}, {1, 3}, true, false, {1, 0}},
        {"a shared corner", {0, 0}, {2, 0}, {2, 0}, {2, 2}, true, false, {2, 0}},
        {"short of each other", {0, 0}, {1, 1}, {3, 0}, {2, 1}, false, false, {0, 0}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, false, {0, 0}},
        {"overlapping on one line", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A value that no case expects: the call must overwrite it even when there is no crossing,
        // in which case the answer is (0, 0).
        Vector2 point{-7, -7};
        EXPECT_EQ(Geometry::SegmentIntersects(c.p0, c.p1, c.p2, c.p3, point), c.crosses);
        EXPECT_EQ(point, c.point);
        EXPECT_EQ(Geometry::SegmentIntersects(c.p0, c.p1, c.p2, c.p3, true), c.crosses);
        EXPECT_EQ(Geometry::SegmentIntersects(c.p0, c.p1, c.p2, c.p3, false), c.crossesAwayFromTheEnds);
    }
}

TEST(Geometry, PointsInsideTrianglesAndPolygons)
{
    const Vector2 a{0, 0}, b{4, 0}, c{0, 4};
    struct Case
    {
        Vector2 p;
        bool inside;
    };
    // Edges and corners are outside: (2, 0) lies on a side, (2, 2) on the slanted side and (0, 0)
    // is a corner.
    const Case triangle[] = {{{1, 1}, true}, {{2, 0}, false}, {{2, 2}, false}, {{0, 0}, false}, {{3, 3}, false}};
    for (const Case& t : triangle)
    {
        EXPECT_EQ(Geometry::IsPointInsideTriangle(a, b, c, t.p), t.inside) << t.p;
        EXPECT_EQ(Geometry::IsPointInsideTriangle(a, c, b, t.p), t.inside) << t.p << ", the other winding";
    }
    EXPECT_FALSE(Geometry::IsPointInsideTriangle(a, {1, 1}, {2, 2}, {1, 1})) << "a flat triangle holds nothing";

    // A U: two arms joined along the bottom, the notch between them outside.
    const Path u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Case polygon[] = {
        {{0.5f, 2.5f}, true}, {{2.5f, 2.5f}, true}, {{1.5f, 0.5f}, true},
        {{1.5f, 2}, false},   {{4, 1}, false},      {{-0.1f, 1}, false},
    };
    for (const Case& t : polygon)
        EXPECT_EQ(Geometry::IsPointInPolygon(t.p, u), t.inside) << t.p;
    EXPECT_FALSE(Geometry::IsPointInPolygon({0, 0}, {}));
    // Two points enclose nothing, even for a position lying right between them.
    EXPECT_FALSE(Geometry::IsPointInPolygon({0.5f, 0}, {{0, 0}, {1, 0}}));
}

TEST(Geometry, RotatePointTurnsCounterClockwiseAboutThePivot)
{
    struct Case
    {
        float angle;
        Vector2 expected;
    };
    // Angles are in degrees. (2, 1) is one unit right of the pivot, so 90 puts it one unit above,
    // at (1, 2).
    const Case cases[] = {{90, {1, 2}}, {180, {0, 1}}, {-90, {1, 0}}, {360, {2, 1}}, {0, {2, 1}}};
    for (const Case& c : cases)
    {
        const Vector2 turned = Geometry::RotatePoint({2, 1}, {1, 1}, c.angle);
        EXPECT_NEAR(turned.x, c.expected.x, 1e-5f) << c.angle;
        EXPECT_NEAR(turned.y, c.expected.y, 1e-5f) << c.angle;
    }
}

TEST(Geometry, PathLengthAddsTheSegments)
{
    const Path path{{0, 0}, {3, 0}, {3, 4}};
    EXPECT_FLOAT_EQ(Geometry::GetPathLength(path, false), 7.0f);
    // Closing the path adds the way back from (3, 4) to (0, 0), which is 5.
    EXPECT_FLOAT_EQ(Geometry::GetPathLength(path, true), 12.0f);
    EXPECT_FLOAT_EQ(Geometry::GetPathLength({{1, 1}}, true), 0.0f);
    EXPECT_FLOAT_EQ(Geometry::GetPathLength({}, false), 0.0f);
}

TEST(Geometry, MakeShapeSimpleKeepsTheLargerLoopOfACrossing)
{
    // Edges 0 and 2 cross at (8/3, 8/3): the loop on the left is four times the one on the right.
    Path bowTie{{0, 0}, {4, 4}, {4, 2}, {0, 4}};
    // The left loop has area 16/3 and the right one 4/3. The crossing point takes the place of the
    // two corners that are cut off, and the kept corners stay in order.
    Geometry::MakeShapeSimple(bowTie);
    ASSERT_EQ(bowTie.size(), 3u);
    EXPECT_EQ(bowTie[0], (Vector2{0, 0}));
    EXPECT_NEAR(bowTie[1].x, 8.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(bowTie[1].y, 8.0f / 3.0f, 1e-5f);
    EXPECT_EQ(bowTie[2], (Vector2{0, 4}));

    const Path square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    Path same = square;
    Geometry::MakeShapeSimple(same);
    EXPECT_EQ(same, square) << "a simple outline is left alone";

    // A five-pointed star drawn in one stroke crosses itself five times.
    Path star;
    for (int i = 0; i < 5; ++i)
    {
        // i * 2 % 5 visits the corners as 0, 2, 4, 1, 3, and skipping one each time is what makes
        // the strokes cross. The factors turn a corner number into 72 degree steps and then into
        // radians.
        const float angle = static_cast<float>(i * 2 % 5) * 72.0f * 0.017453292f;
        star.push_back({std::cos(angle), std::sin(angle)});
    }
    // Guards the test itself: if the star did not cross, the checks below would prove nothing.
    ASSERT_FALSE(IsSimple(star));
    Geometry::MakeShapeSimple(star);
    EXPECT_GE(star.size(), 3u);
    EXPECT_TRUE(IsSimple(star));
    EXPECT_GT(Geometry::GetPolygonSurface(star), 0.0f);
}

TEST(Geometry, FindNormalIsTheLeftOfTheStepAboutTheReference)
{
    struct Case
    {
        Vector3 from, to, reference, expected;
    };
    // The answer does not grow with the step: steps of 1, 2 and 4 all give plain directions. Two
    // equal points, or a step along the reference, leave no sideways direction and give zero.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, Vector3::up(), Vector3::left()},
        {{1, 0, 1}, {3, 0, 1}, Vector3::up(), Vector3::forward()},
        {{0, 5, 0}, {0, 5, -4}, Vector3::up(), Vector3::right()},
        {{1, 1, 1}, {1, 1, 1}, Vector3::up(), Vector3::zero()},
        {{0, 0, 0}, {0, 2, 0}, Vector3::up(), Vector3::zero()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::FindNormal(c.from, c.to, c.reference), c.expected) << c.from << " -> " << c.to;
}
