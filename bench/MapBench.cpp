/*
 * Measures how long MapManager takes to find the entities near a point, and how that compares with
 * testing every entity. Both benchmarks build the same MapScene for a given count and pass their
 * search to RunQueries, which times it over a fixed cycle of points. The grid benchmark leaves its
 * time per query in a shared map, from which the scan benchmark works out its ratio, so the grid
 * has to run first.
 */
#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessDriver.h"
#include "map/MapManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>
#include <vector>

namespace
{
using BrindlePackages::Tech::MapManager;

// A radius of 3.5 units, squared. With 10,000 entities over 40,000 square units, a circle of about
// 38.5 square units holds some 9.6 of them away from the border; with 1,000, about one.
constexpr float c_SqrBumpRadius = 12.25f;
constexpr float c_HalfArena = 100.0f; // entities and queries over a 200 x 200 area
constexpr int c_QueryCount = 1024;

// The same scattered entities and query points for both searches, from a fixed seed.
struct MapScene
{
    // Owns the map and the entities, which the pointers below only refer to.
    HeadlessDriver driver;
    MapManager* map = nullptr;
    std::vector<GameObject*> entities;
    std::vector<Vector3> queries;

    // The queries are drawn after the entities from the same generator, so they repeat for equal
    // counts but differ between counts.
    explicit MapScene(int _Count)
    {
        std::mt19937 rng(20240611);
        std::uniform_real_distribution<float> coordinate(-c_HalfArena, c_HalfArena);
        map = &driver.world().CreateGameObject("Map").AddComponent<MapManager>();
        entities.reserve(static_cast<size_t>(_Count));
        for (int i = 0; i < _Count; ++i)
        {
            GameObject& go = driver.world().CreateGameObject("Entity");
            const Vector3 position{coordinate(rng), 0.0f, coordinate(rng)};
            // The scan reads the transform and the grid is given the position, so both must get
            // the same one.
            go.transform().SetPosition(position);
            int key = 0;
            map->RegisterEntity(go, position, key);
            entities.push_back(&go);
        }
        for (int i = 0; i < c_QueryCount; ++i)
            queries.push_back({coordinate(rng), 0.0f, coordinate(rng)});
    }
};

// The plain alternative: test every entity.
void ScanEntities(const std::vector<GameObject*>& _Entities, Vector3 _Position, float _SqrRadius,
                  std::vector<GameObject*>& _Results)
{
    // Clearing keeps the capacity, so repeated queries reuse the buffer.
    _Results.clear();
    for (GameObject* go : _Entities)
        if (go->IsAlive() && (go->transform().position() - _Position).sqrMagnitude() < _SqrRadius)
            _Results.push_back(go);
}

// Nanoseconds per query of the grid, by entity count, for the scan's ratio.
std::map<int64_t, double> g_GridNsPerQuery;

// Returns the mean wall time per query in nanoseconds. It keeps a clock of its own because the
// callers need the figure as a number, to store or compare it.
template <class SearchFn>
double RunQueries(benchmark::State& _State, const MapScene& _Scene, SearchFn&& _Search)
{
    std::vector<GameObject*> results;
    results.reserve(256);
    size_t q = 0;
    int64_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : _State)
    {
        _Search(_Scene.queries[q], results);
        found += static_cast<int64_t>(results.size());
        benchmark::DoNotOptimize(results.data());
        // Wraps after the last point: 1023 is followed by 0.
        q = (q + 1) % _Scene.queries.size();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    _State.SetItemsProcessed(_State.iterations());
    _State.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(_State.iterations());
    return ns / static_cast<double>(_State.iterations());
}
} // namespace

static void BM_FindEntities_Grid(benchmark::State& _State)
{
    const MapScene scene(static_cast<int>(_State.range(0)));
    const double nsPerQuery = RunQueries(_State, scene, [&](Vector3 _Point, std::vector<GameObject*>& _Results) {
        scene.map->FindEntities(_Point, c_SqrBumpRadius, _Results);
    });
    // The library may call this several times while it settles the iteration count; the last
    // call's figure stays.
    g_GridNsPerQuery[_State.range(0)] = nsPerQuery;
    _State.counters["ns_per_query"] = nsPerQuery;
}
BENCHMARK(BM_FindEntities_Grid)->Arg(1000)->Arg(10000);

// Run after the grid, so it can report how many times slower the scan is.
static void BM_FindEntities_Scan(benchmark::State& _State)
{
    const MapScene scene(static_cast<int>(_State.range(0)));
    const double nsPerQuery = RunQueries(_State, scene, [&](Vector3 _Point, std::vector<GameObject*>& _Results) {
        ScanEntities(scene.entities, _Point, c_SqrBumpRadius, _Results);
    });
    _State.counters["ns_per_query"] = nsPerQuery;
    // Without a grid figure for this count, as when a filter left the grid out, no ratio is
    // reported. A grid at 200 ns and a scan at 10,000 ns give 50.
    const auto grid = g_GridNsPerQuery.find(_State.range(0));
    if (grid != g_GridNsPerQuery.end() && grid->second > 0.0)
        _State.counters["scan_over_grid"] = nsPerQuery / grid->second;
}
BENCHMARK(BM_FindEntities_Scan)->Arg(1000)->Arg(10000);
