/*
 * Checks the NavMesh queries on a square floor, where the right positions, distances and normals
 * can be worked out by hand. Tables of cases cover SamplePosition and FindClosestEdge. On a floor
 * with a carved hole, SamplePosition is then compared with a scan of all the mesh triangles, and
 * FindEdgeWithin with FindClosestEdge. The path, raycast and mask tests look at what the result
 * objects hold after a failure as well as after a success. The last test asks the queries with no
 * world, no navigation system and no mesh in turn.
 */
#include "NavTestSupport.h"

#include <limits>

namespace
{
// One cell of the default bake: how far a mesh edge may sit from the geometry's.
constexpr float c_Cell = 0.25f;
} // namespace

TEST_F(NavFixture, SamplePositionFindsTheNearestPointWithinTheDistance)
{
    struct Case
    {
        const char* name;
        Vector3 source;
        float maxDistance;
        bool found;
        Vector3 position;
        float distance;
    };
    const float m = c_MeshHalf;
    // The source at (12, 12) tells a round reach from a square one. On each axis alone it is less
    // than 3 from the mesh, but the diagonal, sqrt(2) * (12 - m), lies between 3 and 4: a reach of
    // 4 finds the corner and a reach of 3 does not.
    const Case cases[] = {
        {"inside, above the floor", {2.0f, 0.5f, -3.0f}, 1.0f, true, {2.0f, 0.0f, -3.0f}, 0.5f},
        {"on the floor", {-4.0f, 0.0f, 4.0f}, 0.1f, true, {-4.0f, 0.0f, 4.0f}, 0.0f},
        {"outside, within reach", {12.0f, 0.0f, 1.0f}, 3.0f, true, {m, 0.0f, 1.0f}, 12.0f - m},
        {"outside a corner, within reach", {12.0f, 0.0f, 12.0f}, 4.0f, true, {m, 0.0f, m},
         std::sqrt(2.0f) * (12.0f - m)},
        {"far away, long reach", {50.0f, 0.0f, 0.0f}, 100.0f, true, {m, 0.0f, 0.0f}, 50.0f - m},
        {"far away, endless reach", {0.0f, 0.0f, -1000.0f}, Mathf::Infinity, true, {0.0f, 0.0f, -m}, 1000.0f - m},
        {"outside, beyond reach", {12.0f, 0.0f, 0.0f}, 2.0f, false, {}, 0.0f},
        {"above, beyond reach (3D distance)", {0.0f, 5.0f, 0.0f}, 4.0f, false, {}, 0.0f},
        {"diagonal just beyond reach", {12.0f, 0.0f, 12.0f}, 3.0f, false, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance), c.found);
        EXPECT_EQ(hit.hit, c.found);
        // For a miss the table holds no position or distance to compare with.
        if (!c.found)
            continue;
        ExpectNear(hit.position, c.position, c_Cell);
        EXPECT_NEAR(hit.distance, c.distance, c_Cell);
        // Much tighter than the two checks above. The mesh may be a cell away from the geometry,
        // but the distance has to belong to the very position that was returned.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.source, hit.position), 1e-3f);
        EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea);
    }
}

TEST_F(NavFixture, SampledHeightIsTheFloorsHeight)
{
    NavMeshHit hit;
    // The table above allows a quarter of a unit in height as well. Here the answer must be the
    // floor's own height, so a result that kept some of the source's 0.3 fails.
    ASSERT_TRUE(NavMesh::SamplePosition({3.0f, 0.3f, 3.0f}, hit, 1.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.01f);
}

TEST_F(NavFixture, FindClosestEdgeMeasuresToTheMeshBoundary)
{
    struct Case
    {
        const char* name;
        Vector3 source;
        // Measured along the floor: the source 1 above it expects the same m - 8 as the one
        // standing on it.
        float distance;
        Vector3 position; // checked on the axes that are not free (nan: any)
        // Points from the edge back into the mesh, so the border on +x has -x as its normal.
        Vector3 normal;
    };
    // Marks an axis that a case leaves open. From the middle all four sides are equally far, so
    // which of them answers, and with which normal, is not fixed.
    const float any = std::numeric_limits<float>::quiet_NaN();
    const float m = c_MeshHalf;
    const Case cases[] = {
        {"middle", {0.0f, 0.0f, 0.0f}, m, {any, 0.0f, any}, {any, 0.0f, any}},
        {"near the +x border", {8.0f, 0.0f, 1.0f}, m - 8.0f, {m, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}},
        {"near the -z border", {2.0f, 0.0f, -9.0f}, m - 9.0f, {2.0f, 0.0f, -m}, {0.0f, 0.0f, 1.0f}},
        {"near a corner, closer to +z", {8.0f, 0.0f, 8.5f}, m - 8.5f, {8.0f, 0.0f, m}, {0.0f, 0.0f, -1.0f}},
        {"on the floor but off the mesh", {9.8f, 0.0f, 0.0f}, 0.0f, {m, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"a little above the floor", {8.0f, 1.0f, 1.0f}, m - 8.0f, {m, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::FindClosestEdge(c.source, hit, NavMesh::AllAreas));
        EXPECT_TRUE(hit.hit);
        EXPECT_NEAR(hit.distance, c.distance, c_Cell);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (!std::isnan(c.position[axis]))
            {
                EXPECT_NEAR(hit.position[axis], c.position[axis], c_Cell) << "position axis " << axis;
            }
            if (!std::isnan(c.normal[axis]))
            {
                EXPECT_NEAR(hit.normal[axis], c.normal[axis], 0.05f) << "normal axis " << axis;
            }
        }
        // Checked apart from the axes, because the middle case leaves two of them open and would
        // let a normal of any length through.
        EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-3f);
    }
}

TEST_F(NavFixture, FindClosestEdgeFailsFarFromTheMesh)
{
    NavMeshHit hit;
    // More than 5 past the mesh edge, and below 6 above the floor. The source at 9.8 in the table
    // is close enough to be put on the mesh; these two are not.
    EXPECT_FALSE(NavMesh::FindClosestEdge({15.0f, 0.0f, 0.0f}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::FindClosestEdge({0.0f, 6.0f, 0.0f}, hit, NavMesh::AllAreas));
}

namespace
{
// The distance from a point to a triangle (the nearest of its inside and its edges), for a brute-force
// reference over the whole mesh.
float DistanceToTriangle(Vector3 _P, Vector3 _A, Vector3 _B, Vector3 _C)
{
    const auto toSegment = [](Vector3 _Q, Vector3 _S0, Vector3 _S1)
    {
        const Vector3 d = _S1 - _S0;
        // t is how far along the segment _Q falls, held to [0, 1] so that beyond an end the end
        // point answers. The lower bound on the divisor keeps an edge of no length from dividing
        // by zero.
        const float t = Mathf::Clamp01(Vector3::Dot(_Q - _S0, d) / std::max(d.sqrMagnitude(), 1e-12f));
        return (_Q - (_S0 + d * t)).magnitude();
    };
    const Vector3 n = Vector3::Cross(_B - _A, _C - _A).normalized();
    const float height = Vector3::Dot(_P - _A, n);
    // _P dropped onto the triangle's plane; height keeps its sign here and loses it only in the
    // result.
    const Vector3 q = _P - n * height;
    // Tells by its sign on which side of the edge from _U to _V the point q lies. If the three
    // edges agree, q is within the triangle and the height is the whole distance. Zero means on
    // the edge and fits either sign.
    const auto side = [&](Vector3 _U, Vector3 _V) { return Vector3::Dot(Vector3::Cross(_V - _U, q - _U), n); };
    const float ab = side(_A, _B), bc = side(_B, _C), ca = side(_C, _A);
    if ((ab >= 0.0f && bc >= 0.0f && ca >= 0.0f) || (ab <= 0.0f && bc <= 0.0f && ca <= 0.0f))
        return std::fabs(height);
    // Measured from _P and not from q, so that the height over the plane is part of the distance.
    return std::min(toSegment(_P, _A, _B), std::min(toSegment(_P, _B, _C), toSegment(_P, _C, _A)));
}
} // namespace

// Far points are looked for through growing boxes: whatever box answers, the point must be the nearest
// of the whole mesh, as a scan of every triangle finds it, and never one beyond the reach.
TEST_F(NavFixture, SamplePositionFindsTheNearestPointFromAnyDistance)
{
    // Turned by 30 degrees, so that the edges of the hole run aslant to the axes.
    AddObstacle({3.0f, 0.0f, -2.0f}, {2.0f, 2.0f, 2.0f}, 30.0f);
    driver.Step();
    std::vector<Vector3> triangles;
    nav.GetDebugTriangles(triangles);
    ASSERT_FALSE(triangles.empty());
    const float reaches[] = {0.5f, 3.0f, 10.0f, 20.0f, 100.0f, Mathf::Infinity};
    // Counts the finds whose nearest point is more than 1 away. The check at the end fails if the
    // loops below no longer produce such finds.
    int far = 0;
    // Steps of 17 degrees meet an axis only at 0, so the other sources lie in less regular
    // directions.
    for (float angle = 0.0f; angle < 360.0f; angle += 17.0f)
        for (const float away : {0.0f, 3.0f, 8.5f, 12.0f, 16.0f, 30.0f, 90.0f})
            for (const float height : {0.0f, 1.5f})
            {
                const float a = angle * Mathf::Deg2Rad;
                const Vector3 source{std::cos(a) * away, height, std::sin(a) * away};
                // The reference answer, taken from the same triangles that the system reports, so
                // the hole is part of it too.
                float nearest = Mathf::Infinity;
                for (size_t i = 0; i + 2 < triangles.size(); i += 3)
                    nearest = std::min(nearest, DistanceToTriangle(source, triangles[i], triangles[i + 1], triangles[i + 2]));
                for (const float reach : reaches)
                {
                    SCOPED_TRACE(testing::Message() << "source " << source << " reach " << reach);
                    NavMeshHit hit;
                    const bool found = NavMesh::SamplePosition(source, hit, reach);
                    // Clear of the reach, the answer is certain either way.
                    if (nearest < reach * 0.99f)
                    {
                        ASSERT_TRUE(found);
                        EXPECT_NEAR(hit.distance, nearest, 1e-3f);
                        EXPECT_NEAR((hit.position - source).magnitude(), hit.distance, 1e-3f);
                        far += nearest > 1.0f;
                    }
                    else if (nearest > reach * 1.01f)
                    {
                        EXPECT_FALSE(found);
                    }
                }
            }
    EXPECT_GT(far, 0) << "some points lie beyond the first look";
}

// The bounded search must give the unbounded one's answer wherever the edge lies nearer than its reach,
// the same distance to the bit, and say Beyond (not a made-up hit) everywhere else on the mesh. A
// carved hole puts edges in the middle of the floor too.
TEST_F(NavFixture, FindEdgeWithinAgreesWithFindClosestEdgeUpToItsReach)
{
    AddObstacle({3.0f, 0.0f, -2.0f}, {2.0f, 2.0f, 2.0f}, 30.0f);
    driver.Step();
    // The two ends of the range are cases of their own: no distance is less than 0, so a reach of
    // 0 is Beyond everywhere on the mesh, and an infinite one is Within.
    const float reaches[] = {0.0f, 0.3f, 1.0f, 2.5f, 6.0f, 100.0f, Mathf::Infinity};
    int within = 0, beyond = 0;
    for (float x = -10.5f; x <= 10.5f; x += 0.7f)
        for (float z = -10.5f; z <= 10.5f; z += 0.9f)
        {
            const Vector3 source{x, 0.0f, z};
            NavMeshHit full;
            // The grid runs past the mesh border. Whether a point counts as on the mesh is taken
            // from this answer and not from its coordinates, since FindClosestEdge also accepts
            // points a little outside.
            const bool onMesh = NavMesh::FindClosestEdge(source, full, NavMesh::AllAreas);
            for (const float reach : reaches)
            {
                SCOPED_TRACE(testing::Message() << "source " << source << " reach " << reach);
                NavMeshHit hit;
                const EdgeReach answer = NavMesh::FindEdgeWithin(source, reach, hit, NavMesh::AllAreas);
                if (!onMesh)
                {
                    EXPECT_EQ(answer, EdgeReach::OffMesh);
                    EXPECT_FALSE(hit.hit);
                }
                else if (full.distance < reach)
                {
                    // The comparison is strict: an edge exactly at the reach is Beyond. A point
                    // put onto the border has a distance of 0, and with a reach of 0 it is Beyond
                    // too.
                    ASSERT_EQ(answer, EdgeReach::Within);
                    ++within;
                    EXPECT_TRUE(hit.hit);
                    EXPECT_EQ(hit.distance, full.distance);
                    ExpectNear(hit.position, full.position, 1e-4f);
                    EXPECT_EQ(hit.mask, full.mask);
                }
                else
                {
                    EXPECT_EQ(answer, EdgeReach::Beyond);
                    ++beyond;
                    EXPECT_FALSE(hit.hit);
                    // Beyond gives the source back as the position, exactly as it was passed in.
                    EXPECT_EQ(hit.position, source);
                }
            }
        }
    // The grid covers both answers at the short reaches the characters use.
    EXPECT_GT(within, 0);
    EXPECT_GT(beyond, 0);
}

TEST_F(NavFixture, FindEdgeWithinIsOffMeshWhereFindClosestEdgeFails)
{
    NavMeshHit hit;
    // A reach of 10 would bridge the gap to the mesh, so OffMesh comes from where the point is and
    // not from how far away the edge lies.
    EXPECT_EQ(NavMesh::FindEdgeWithin({15.0f, 0.0f, 0.0f}, 10.0f, hit), EdgeReach::OffMesh);
    EXPECT_EQ(NavMesh::FindEdgeWithin({0.0f, 6.0f, 0.0f}, 10.0f, hit), EdgeReach::OffMesh);
    // A mask of 0 admits no area, so even a point in the middle of the floor has no mesh under it.
    EXPECT_EQ(NavMesh::FindEdgeWithin({1.0f, 0.0f, 1.0f}, 10.0f, hit, 0), EdgeReach::OffMesh);
    // Neither value is an error. No distance is less than -1 or less than NaN, so the answer has
    // to be the same as for an edge out of reach.
    const float reaches[] = {-1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (const float reach : reaches)
        EXPECT_EQ(NavMesh::FindEdgeWithin({1.0f, 0.0f, 1.0f}, reach, hit), EdgeReach::Beyond)
            << "reach " << reach << " finds no edge, but the point is on the mesh";
}

TEST_F(NavFixture, PathAcrossTheOpenFloorIsCompleteAndStraight)
{
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8.0f, 0.0f, -8.0f}, {8.0f, 0.0f, 7.0f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The two ends and nothing between them: the polygons crossed on the way must not leave
    // corners on a straight line.
    ASSERT_EQ(path.corners.size(), 2u);
    ExpectNear(path.corners.front(), {-8.0f, 0.0f, -8.0f}, 0.01f);
    ExpectNear(path.corners.back(), {8.0f, 0.0f, 7.0f}, 0.01f);
}

TEST_F(NavFixture, PathEndsAreSnappedOntoTheMesh)
{
    NavMeshPath path;
    // Both ends hover above the floor; the target also lies past the mesh edge.
    ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 1.0f, 0.0f}, {9.9f, 1.5f, 0.0f}, NavMesh::AllAreas, path));
    // Complete although the target was moved: the status speaks of the point on the mesh that the
    // target was snapped to.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), 2u);
    ExpectNear(path.corners.front(), {-5.0f, 0.0f, 0.0f}, 0.01f);
    ExpectNear(path.corners.back(), {c_MeshHalf, 0.0f, 0.0f}, c_Cell);
}

TEST_F(NavFixture, PathFromOffTheMeshIsInvalid)
{
    NavMeshPath path;
    // Succeeds only to fill path with corners and a good status, which the failing call below has
    // to wipe.
    ASSERT_TRUE(NavMesh::CalculatePath({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, NavMesh::AllAreas, path));
    // The same path object, reused: the stale corners must go.
    EXPECT_FALSE(NavMesh::CalculatePath({30.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(NavMesh::CalculatePath({0.0f, 8.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, NavMesh::AllAreas, path));
    // A target beyond the mesh gives no partial path either.
    EXPECT_FALSE(NavMesh::CalculatePath({8.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavFixture, RaycastStopsAtTheMeshEdge)
{
    NavMeshHit hit;
    // False means that the way is free, and the hit then carries the end point as its position.
    EXPECT_FALSE(NavMesh::Raycast({-5.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 2.0f}, hit));
    EXPECT_FALSE(hit.hit);
    ExpectNear(hit.position, {5.0f, 0.0f, 2.0f}, 0.01f);

    ASSERT_TRUE(NavMesh::Raycast({0.0f, 0.0f, 1.0f}, {20.0f, 0.0f, 1.0f}, hit));
    EXPECT_TRUE(hit.hit);
    ExpectNear(hit.position, {c_MeshHalf, 0.0f, 1.0f}, c_Cell);
    // The ray starts at x = 0, so the distance to the border on +x is c_MeshHalf itself.
    EXPECT_NEAR(hit.distance, c_MeshHalf, c_Cell);
    ExpectNear(hit.normal, {-1.0f, 0.0f, 0.0f}, 0.05f);

    // From off the mesh the walk is stopped where it begins.
    ASSERT_TRUE(NavMesh::Raycast({30.0f, 0.0f, 0.0f}, Vector3::zero(), hit));
    EXPECT_TRUE(hit.hit);
    // Exact comparisons are right here: the start is handed back as it was given, and nothing is
    // calculated from it.
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.position, Vector3(30.0f, 0.0f, 0.0f));
}

TEST_F(NavFixture, AreaMaskSelectsTheWalkableArea)
{
    NavMeshHit hit;
    // Bit n of the mask admits area n. The floor is baked as WalkableArea, so neither an empty
    // mask nor one with only bit 3 set can match it.
    EXPECT_TRUE(NavMesh::SamplePosition({1.0f, 0.0f, 1.0f}, hit, 0.5f, 1 << NavMesh::WalkableArea));
    EXPECT_FALSE(NavMesh::SamplePosition({1.0f, 0.0f, 1.0f}, hit, 0.5f, 0));
    EXPECT_FALSE(NavMesh::SamplePosition({1.0f, 0.0f, 1.0f}, hit, 0.5f, 1 << 3));
    EXPECT_FALSE(NavMesh::FindClosestEdge({1.0f, 0.0f, 1.0f}, hit, 0));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0, path));
}

TEST_F(NavFixture, DebugTrianglesCoverTheWalkableFloor)
{
    std::vector<Vector3> triangles;
    nav.GetDebugTriangles(triangles);
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(triangles.size() % 3, 0u);
    float area = 0.0f;
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        area += Vector3::Cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]).magnitude() * 0.5f;
        // The area alone could balance an overhang on one side against a gap on the other, so the
        // corners have to stay within the mesh square as well.
        for (size_t k = i; k < i + 3; ++k)
        {
            EXPECT_LE(std::fabs(triangles[k].x), c_MeshHalf + 0.01f);
            EXPECT_LE(std::fabs(triangles[k].z), c_MeshHalf + 0.01f);
            EXPECT_NEAR(triangles[k].y, 0.0f, 0.01f);
        }
    }
    // The tolerance is a strip one cell wide along the four sides, each 2 * c_MeshHalf long, since
    // a border may sit up to a cell from where the geometry puts it.
    EXPECT_NEAR(area, 4.0f * c_MeshHalf * c_MeshHalf, 4.0f * 2.0f * c_MeshHalf * c_Cell);

    std::vector<Vector3> viaFacade;
    NavMesh::GetDebugTriangles(viaFacade);
    EXPECT_EQ(viaFacade.size(), triangles.size());
}

TEST(NavMeshWithoutMesh, QueriesAnswerFalse)
{
    // The hit flag, the path and the triangle list start out with stale contents, because a query
    // without a mesh has to reset them and not just return false.
    const auto expectNothing = [] {
        NavMeshHit hit;
        hit.hit = true;
        EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 0.0f}, hit, 100.0f));
        EXPECT_FALSE(hit.hit);
        EXPECT_FALSE(NavMesh::FindClosestEdge({0.0f, 0.0f, 0.0f}, hit, NavMesh::AllAreas));
        // False is also the answer for a free way, so the return value alone does not tell a
        // caller that there is no mesh.
        EXPECT_FALSE(NavMesh::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit));
        NavMeshPath path;
        path.corners.push_back(Vector3::one());
        path.status = NavMeshPathStatus::PathComplete;
        EXPECT_FALSE(NavMesh::CalculatePath({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
        std::vector<Vector3> triangles{Vector3::one()};
        NavMesh::GetDebugTriangles(triangles);
        EXPECT_TRUE(triangles.empty());
    };

    {
        SCOPED_TRACE("no world");
        // This stage has to come before the driver below is created, while no world is active yet.
        ASSERT_EQ(World::Active(), nullptr);
        expectNothing();
    }
    HeadlessDriver driver;
    {
        SCOPED_TRACE("a world without a navigation system");
        expectNothing();
    }
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
    {
        SCOPED_TRACE("a system that has not baked");
        expectNothing();
        // A frame without a mesh has to run through and must not bring one about.
        driver.Step();
        EXPECT_FALSE(nav.hasMesh());
        EXPECT_EQ(nav.polygonCount(), 0);
    }
}
