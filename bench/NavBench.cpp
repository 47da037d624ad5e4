#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr float c_ArenaRadius = 40.0f;
constexpr int c_PointCount = 1024;

// The round arena floor: a 96-gon fan, clockwise seen from above.
NavMeshBuildInput ArenaInput()
{
    constexpr int segments = 96;
    std::vector<Vector3> vertices = {Vector3::zero()};
    std::vector<int> indices;
    for (int i = 0; i < segments; ++i)
    {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / segments;
        vertices.push_back({std::cos(a) * c_ArenaRadius, 0.0f, std::sin(a) * c_ArenaRadius});
        indices.insert(indices.end(), {0, 1 + (i + 1) % segments, 1 + i});
    }
    NavMeshBuildInput input;
    input.AddTriangles(vertices, indices);
    return input;
}

// Points spread evenly over a disc, from a fixed seed so every run asks the same questions.
std::vector<Vector3> RandomPoints(float _Radius, uint32_t _Seed)
{
    std::mt19937 rng(_Seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Vector3> points;
    for (int i = 0; i < c_PointCount; ++i)
    {
        const float r = _Radius * std::sqrt(unit(rng));
        const float a = 2.0f * Mathf::PI * unit(rng);
        points.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
    return points;
}

double Milliseconds(std::chrono::steady_clock::duration _D)
{
    return std::chrono::duration<double, std::milli>(_D).count();
}

// Best of a few full bakes of the arena, in milliseconds.
double FullBakeMilliseconds(NavMeshSystem& _Nav, const NavMeshBuildInput& _Input)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        _Nav.Bake(_Input);
        best = std::min(best, Milliseconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}
} // namespace

// One query on the baked arena; the argument picks it: 0 SamplePosition (points up to 4 units off
// the floor's rim, reach 5), 1 FindClosestEdge, 2 CalculatePath between random pairs.
static void BM_NavQueries(benchmark::State& _State)
{
    HeadlessDriver driver;
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
    const NavMeshBuildInput input = ArenaInput();
    const double bakeMs = FullBakeMilliseconds(nav, input);
    const std::vector<Vector3> from = RandomPoints(c_ArenaRadius + 4.0f, 7);
    const std::vector<Vector3> to = RandomPoints(c_ArenaRadius - 1.0f, 11);

    NavMeshHit hit;
    NavMeshPath path;
    int found = 0;
    size_t i = 0;
    const int64_t kind = _State.range(0);
    for (auto _ : _State)
    {
        const size_t k = i++ % c_PointCount;
        bool ok = false;
        if (kind == 0)
            ok = nav.SamplePosition(from[k], hit, 5.0f);
        else if (kind == 1)
            ok = nav.FindClosestEdge(to[k], hit);
        else
            ok = nav.CalculatePath(to[k], to[(k * 7 + 3) % c_PointCount], NavMesh::AllAreas, path);
        found += ok ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(path.corners.data());
    }
    _State.SetLabel(kind == 0 ? "SamplePosition" : (kind == 1 ? "FindClosestEdge" : "CalculatePath"));
    _State.SetItemsProcessed(_State.iterations());
    _State.counters["found"] = static_cast<double>(found) / static_cast<double>(_State.iterations());
    _State.counters["bake_ms"] = bakeMs;
    _State.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_NavQueries)->Arg(0)->Arg(1)->Arg(2);

// A full bake of the 40-radius arena.
static void BM_NavBakeArena(benchmark::State& _State)
{
    HeadlessDriver driver;
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
    const NavMeshBuildInput input = ArenaInput();
    for (auto _ : _State)
        benchmark::DoNotOptimize(nav.Bake(input));
    _State.counters["tiles"] = nav.tileCount();
}
BENCHMARK(BM_NavBakeArena)->Unit(benchmark::kMillisecond);

// A floor tile breaking (its obstacle carving a hole) and mending, against rebaking the whole arena
// for the same change: the tile cache rebuilds only the tiles the box touches.
static void BM_NavCarveRefresh(benchmark::State& _State)
{
    HeadlessDriver driver;
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
    const NavMeshBuildInput input = ArenaInput();
    const double fullMs = FullBakeMilliseconds(nav, input);

    GameObject& tile = driver.world().CreateGameObject("tile");
    tile.transform().SetPosition({3.0f, 0.0f, -5.0f});
    NavMeshObstacle& obstacle = tile.AddComponent<NavMeshObstacle>();
    obstacle.SetSize({2.0f, 2.0f, 2.0f});
    obstacle.SetCarving(true);
    nav.UpdateObstacles();

    bool on = true;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : _State)
    {
        on = !on;
        obstacle.SetEnabled(on);
        nav.UpdateObstacles();
    }
    const double refreshMs = Milliseconds(std::chrono::steady_clock::now() - start) /
                             static_cast<double>(std::max<int64_t>(1, _State.iterations()));
    _State.counters["full_bake_ms"] = fullMs;
    _State.counters["refresh_ms"] = refreshMs;
    _State.counters["full_over_refresh"] = fullMs / refreshMs;
}
BENCHMARK(BM_NavCarveRefresh)->Unit(benchmark::kMicrosecond);
