#include "bench/BenchWaveData.h"
#include "content/WaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "titan/Shockwave.h"
#include "titan/ShockwaveManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int c_GridSide = 100; // vertices a side: 10,000 in all
constexpr float c_Spacing = 0.3f; // a 29.7-unit tile, about an arena across

MeshPtr BenchGrid()
{
    const float size = (c_GridSide - 1) * c_Spacing;
    return Primitives::Plane({size, size}, c_GridSide - 1, c_GridSide - 1);
}

// One tile with ten live waves of assorted radii, all centred at _Offset + a spread around it.
struct WaveTileScene
{
    HeadlessDriver driver;
    Shockwave* tile = nullptr;

    explicit WaveTileScene(Vector3 _Offset)
    {
        World& world = driver.world();
        BuildShockwaveManager(world);
        GameObject& go = world.CreateGameObject("WaveTile");
        go.AddComponent<MeshFilter>().SetSharedMesh(BenchGrid());
        go.AddComponent<MeshRenderer>();
        tile = &go.AddComponent<Shockwave>();
        const float side = (c_GridSide - 1) * c_Spacing;
        tile->m_Size = {side, side};
        tile->m_NormalData = BenchWaveData();
        tile->SetIsPlaying(true);
        for (int i = 0; i < Shockwave::c_MaxWaveCount; ++i)
        {
            const float t = static_cast<float>(i);
            tile->CreateWave(_Offset + Vector3{-10.0f + 2.2f * t, 0.0f, 8.0f - 1.7f * t}, false);
            tile->Step(0.15f); // older waves are wider
        }
    }
};

double g_RefreshNs = 0.0;

double RunSteps(benchmark::State& _State, Shockwave& _Tile)
{
    const int before = _Tile.refreshCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : _State)
    {
        // A frame of no time: the waves stay where they are, so every iteration does the same work.
        _Tile.Step(0.0f);
        benchmark::DoNotOptimize(_Tile.vertices().data());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(_State.iterations());
    _State.counters["refreshes_per_step"] =
        static_cast<double>(_Tile.refreshCount() - before) / static_cast<double>(_State.iterations());
    _State.counters["live_waves"] = static_cast<double>(_Tile.waves().size());
    _State.counters["vertices"] = static_cast<double>(_Tile.vertices().size());
    return ns;
}
} // namespace

// The tile's frame when its ten waves touch it: every vertex against every wave, then normals and bounds.
static void BM_ShockwaveRefresh(benchmark::State& _State)
{
    WaveTileScene scene({0.0f, 0.0f, 0.0f});
    g_RefreshNs = RunSteps(_State, *scene.tile);
    _State.counters["us_per_step"] = g_RefreshNs / 1000.0;
}
BENCHMARK(BM_ShockwaveRefresh)->Unit(benchmark::kMicrosecond);

// The same tile when its waves are far away: the circle-against-rectangle test skips the vertices.
static void BM_ShockwaveRefreshSkipped(benchmark::State& _State)
{
    WaveTileScene scene({200.0f, 0.0f, 0.0f});
    const double ns = RunSteps(_State, *scene.tile);
    _State.counters["us_per_step"] = ns / 1000.0;
    if (ns > 0.0 && g_RefreshNs > 0.0)
        _State.counters["refresh_over_skipped"] = g_RefreshNs / ns;
}
BENCHMARK(BM_ShockwaveRefreshSkipped)->Unit(benchmark::kMicrosecond);
