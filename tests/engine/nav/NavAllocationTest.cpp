/*
 * Runs a mix of successful and failing navigation queries, with an idle carved obstacle in the
 * scene, and requires that a second round makes no heap allocation. The first round grows the
 * reused path and triangle buffers.
 */
#include "NavTestSupport.h"

#include "tests/support/HeapCounter.h"

TEST_F(NavFixture, WarmQueriesAndIdleObstaclesAllocateNothing)
{
    AddObstacle({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 6.0f});
    driver.Step();

    NavMeshHit hit;
    NavMeshPath path;
    std::vector<Vector3> triangles;
    const auto queries = [&] {
        for (int i = 0; i < 20; ++i)
        {
            const float t = static_cast<float>(i) * 0.4f;
            NavMesh::SamplePosition({-8.0f + t, 0.3f, 12.0f}, hit, 5.0f);
            NavMesh::SamplePosition({50.0f, 0.0f, t}, hit, 100.0f);
            NavMesh::FindClosestEdge({-6.0f + t, 0.0f, -2.0f}, hit, NavMesh::AllAreas);
            NavMesh::FindEdgeWithin({-9.0f + t, 0.0f, 9.0f}, 0.3f, hit, NavMesh::AllAreas);
            NavMesh::CalculatePath({-8.0f, 0.0f, t - 4.0f}, {8.0f, 0.0f, 4.0f - t}, NavMesh::AllAreas, path);
            // A start at x = 30 is off the mesh, so a path that fails is held to the same rule as
            // one that succeeds.
            NavMesh::CalculatePath({30.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 4.0f}, NavMesh::AllAreas, path);
            NavMesh::Raycast({-8.0f, 0.0f, t}, {8.0f, 0.0f, -t}, hit);
            nav.GetDebugTriangles(triangles);
            nav.UpdateObstacles();
        }
    };
    queries(); // warm: the path and triangle lists reach their size

    AllocationScope counter;
    queries();
    EXPECT_EQ(counter.count(), 0);
}
