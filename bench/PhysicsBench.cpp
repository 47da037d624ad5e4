/*
 * Measures the physics step, a sphere overlap query and a downward raycast in arenas of
 * box-collider floors with capsules circling on them. Each benchmark builds its own driver, adds
 * PhysicsWorld before creating the arena, then runs 100 steps outside the timing so the characters
 * have left their starting grid. The step benchmark goes on stepping in its timed loop; the two
 * query benchmarks do not, so their colliders stay put while they are queried.
 */
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
// Runs in a circle, as a steering character sets its velocity every step.
class BenchCircler : public Behaviour
{
public:
    float phase = 0.0f;
    Rigidbody* body = nullptr;

protected:
    void FixedUpdate() override
    {
        phase += 0.05f;
        // Passes the current y through, so falling and floor contact still decide the height. At
        // 0.05 radians per 0.02 s step the heading turns 2.5 radians a second, so an unhindered
        // runner at speed 4 circles with a radius of 4 / 2.5 = 1.6.
        body->SetVelocity({std::cos(phase) * 4.0f, body->velocity().y, std::sin(phase) * 4.0f});
    }
};

// _Tiles floor tiles (or one big floor when 0) and _Characters capsules running about on them.
void BuildArena(World& _World, int _Tiles, int _Characters)
{
    const int tile = LayerMask::NameToLayer("Tile");
    // Columns of the smallest square grid that holds them all: 500 tiles give ceil(22.36) = 23, so
    // 21 full rows and a last one of 17.
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(_Tiles)))));
    for (int i = 0; i < _Tiles; ++i)
    {
        GameObject& go = _World.CreateGameObject("Tile");
        go.SetLayer(tile);
        go.transform().SetPosition(
            {static_cast<float>(i % side) - side * 0.5f, -0.5f, static_cast<float>(i / side) - side * 0.5f});
        go.AddComponent<BoxCollider>();
    }
    if (_Tiles == 0)
    {
        GameObject& go = _World.CreateGameObject("Floor");
        go.SetLayer(tile);
        go.transform().SetPosition({0.0f, -0.5f, 0.0f});
        go.AddComponent<BoxCollider>().SetSize({30.0f, 1.0f, 30.0f});
    }
    for (int i = 0; i < _Characters; ++i)
    {
        GameObject& go = _World.CreateGameObject("Character");
        go.SetLayer(LayerMask::NameToLayer("Character"));
        // Six to a row and 1.5 apart, closer than the circles they run, so neighbours get in each
        // other's way.
        go.transform().SetPosition(
            {static_cast<float>(i % 6) * 1.5f - 4.0f, 0.0f, static_cast<float>(i / 6) * 1.5f - 4.0f});
        CapsuleCollider& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0.0f, 1.0f, 0.0f});
        capsule.SetRadius(0.4f);
        Rigidbody& body = go.AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        BenchCircler& circler = go.AddComponent<BenchCircler>();
        // Must be set before the first step: FixedUpdate uses the pointer unchecked.
        circler.body = &body;
        circler.phase = static_cast<float>(i);
    }
}
} // namespace

// One frame (one fixed step) of an arena: range(0) tiles, range(1) characters. Compare with 0 tiles
// (one floor box) to see what the tiles cost.
static void BM_PhysicsArenaStep(benchmark::State& _State)
{
    Log::SetQuiet(true);
    HeadlessDriver driver{1, 0.02f};
    driver.world().AddSystem<PhysicsWorld>();
    BuildArena(driver.world(), static_cast<int>(_State.range(0)), static_cast<int>(_State.range(1)));
    driver.Step(100);
    for (auto _ : _State)
        driver.Step();
    _State.counters["pairs"] = driver.world().GetSystem<PhysicsWorld>()->stats().touchingPairs;
}
// The first two runs differ only in the floor, the last two only in the number of characters.
BENCHMARK(BM_PhysicsArenaStep)->Args({0, 30})->Args({500, 30})->Args({500, 50})->Unit(benchmark::kMicrosecond);

// OverlapSphere through the broadphase against a plain scan of every collider's bounds, in the same run;
// the ratio is the scan's time over the query's.
static void BM_PhysicsOverlapSphereVsScan(benchmark::State& _State)
{
    Log::SetQuiet(true);
    HeadlessDriver driver{1, 0.02f};
    driver.world().AddSystem<PhysicsWorld>();
    BuildArena(driver.world(), 500, 30);
    driver.Step(100);
    std::vector<Collider*> all;
    driver.world().FindObjectsOfType(all);
    std::vector<Collider*> results;
    results.reserve(all.size());
    const int mask = 1 << LayerMask::NameToLayer("Tile");
    using Clock = std::chrono::steady_clock;
    Clock::duration query{}, scan{};
    size_t found = 0;
    for (auto _ : _State)
    {
        // Feeding the running count into the sine moves the centre about between x = -8 and 8
        // instead of repeating one query.
        const Vector3 center{std::sin(static_cast<float>(found)) * 8.0f, 0.0f, 2.0f};
        const auto t0 = Clock::now();
        Physics::OverlapSphere(center, 3.5f, mask, results);
        const auto t1 = Clock::now();
        size_t scanned = 0;
        for (Collider* c : all)
        {
            if ((mask >> c->layer() & 1) == 0)
                continue;
            const Bounds b = c->bounds();
            // Clamping the centre to the box gives the box's closest point. From x = 0, a box
            // whose near face is at x = 3 counts (9 <= 12.25), one at x = 4 does not (16), if y
            // and z already overlap.
            const Vector3 nearest = Vector3::Max(b.min(), Vector3::Min(b.max(), center));
            scanned += (nearest - center).sqrMagnitude() <= 3.5f * 3.5f ? 1 : 0;
        }
        const auto t2 = Clock::now();
        query += t1 - t0;
        scan += t2 - t1;
        found += results.size() + scanned;
        benchmark::DoNotOptimize(scanned);
    }
    _State.counters["query_ns"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(query).count()) /
        static_cast<double>(_State.iterations());
    _State.counters["scan_ns"] =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(scan).count()) /
        static_cast<double>(_State.iterations());
    // Both totals are in the same clock ticks, so the units cancel; the floor of 1 avoids dividing
    // by zero.
    _State.counters["scan/query"] =
        static_cast<double>(scan.count()) / static_cast<double>(std::max<Clock::rep>(1, query.count()));
}
BENCHMARK(BM_PhysicsOverlapSphereVsScan)->Unit(benchmark::kMicrosecond);

static void BM_PhysicsRaycast(benchmark::State& _State)
{
    Log::SetQuiet(true);
    HeadlessDriver driver{1, 0.02f};
    driver.world().AddSystem<PhysicsWorld>();
    BuildArena(driver.world(), 500, 30);
    driver.Step(100);
    RaycastHit hit;
    float x = 0.0f;
    for (auto _ : _State)
    {
        // The step that passes 8 is still cast, and the next one wraps to -8.
        x = x > 8.0f ? -8.0f : x + 0.37f;
        benchmark::DoNotOptimize(Physics::Raycast({x, 5.0f, 1.0f}, Vector3::down(), hit, 20.0f));
    }
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);
