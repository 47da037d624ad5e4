#include "bench/BenchWaveData.h"
#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "titan/Shockwaves2.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr float c_CellSize = 0.3f;

// A panel of _Side × _Side vertices, one cell size apart, with ten live waves of assorted radii spread
// over it the same way whatever its size.
struct PanelScene
{
    HeadlessDriver driver;
    Shockwaves2* panel = nullptr;

    explicit PanelScene(int _Side)
    {
        World& world = driver.world();
        const float side = static_cast<float>(_Side - 1) * c_CellSize;
        world.BeginBuild();
        GameObject& go = world.CreateGameObject("WavePanel");
        MeshFilter& filter = go.AddComponent<MeshFilter>();
        filter.SetSharedMesh(Primitives::Plane({side, side}, _Side - 1, _Side - 1));
        go.AddComponent<MeshRenderer>();
        panel = &go.AddComponent<Shockwaves2>();
        panel->m_Size = {side, side};
        panel->m_CellSize = c_CellSize;
        panel->m_MeshFilter = &filter;
        panel->m_NormalData = BenchWaveData();
        panel->m_BorderXPlus = true;
        panel->m_BorderZMinus = true;
        world.EndBuild();
        for (int i = 0; i < Shockwaves2::c_MaxWaveCount; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(Shockwaves2::c_MaxWaveCount - 1);
            panel->CreateWave({side * (-0.4f + 0.8f * t), 0.0f, side * (0.3f - 0.6f * t)}, false);
            panel->Step(0.15f); // older waves are wider
        }
    }
};
} // namespace

// The panel's frame with ten live waves: every vertex and its two neighbour samples against the waves,
// then the normals, vertices and bounds handed to the mesh. The argument is the vertices a side.
static void BM_Shockwaves2Refresh(benchmark::State& _State)
{
    PanelScene scene(static_cast<int>(_State.range(0)));
    Shockwaves2& panel = *scene.panel;
    for (auto _ : _State)
    {
        // A frame of no time: the waves stay where they are, so every iteration does the same work.
        panel.Step(0.0f);
        benchmark::DoNotOptimize(panel.normals().data());
    }
    _State.counters["live_waves"] = static_cast<double>(panel.waves().size());
    _State.counters["vertices"] = static_cast<double>(panel.vertices().size());
    _State.counters["ns_per_vertex"] = benchmark::Counter(
        static_cast<double>(panel.vertices().size()), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_Shockwaves2Refresh)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);
