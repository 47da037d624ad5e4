#include "NavTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations while a test asks it to: queries and idle obstacle updates run every
// physics step for every character and must not touch the heap once warm.
namespace
{
std::atomic<bool> g_Counting{false};
std::atomic<int> g_Allocations{0};
} // namespace

void* operator new(std::size_t _Size)
{
    if (g_Counting.load(std::memory_order_relaxed))
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(_Size ? _Size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* _Ptr) noexcept { std::free(_Ptr); }
void operator delete(void* _Ptr, std::size_t) noexcept { std::free(_Ptr); }

namespace
{
class CountAllocations
{
public:
    CountAllocations()
    {
        g_Allocations = 0;
        g_Counting = true;
    }
    ~CountAllocations() { g_Counting = false; }
    int count() const { return g_Allocations.load(); }
};
} // namespace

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
            NavMesh::CalculatePath({-8.0f, 0.0f, t - 4.0f}, {8.0f, 0.0f, 4.0f - t}, NavMesh::AllAreas, path);
            NavMesh::CalculatePath({30.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 4.0f}, NavMesh::AllAreas, path);
            NavMesh::Raycast({-8.0f, 0.0f, t}, {8.0f, 0.0f, -t}, hit);
            nav.GetDebugTriangles(triangles);
            nav.UpdateObstacles();
        }
    };
    queries(); // warm: the path and triangle lists reach their size

    CountAllocations counter;
    queries();
    EXPECT_EQ(counter.count(), 0);
}
