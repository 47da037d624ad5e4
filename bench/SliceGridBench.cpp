/*
 * Times SliceGrid cutting one slab into pieces, with a new driver and world for each iteration.
 * The tool is created and given its container, slicer and box between BeginBuild and EndBuild, and
 * the clock runs only from EndBuild to the reading of the piece count. The slab mesh and material
 * are made once and used by every iteration.
 */
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/slicing/Slicer.h"
#include "terrain/SliceGrid.h"

#include <benchmark/benchmark.h>

#include <memory>

// Cutting a square floor slab, _State.range(0) metres on a side, into 1 m cells: the tool's whole run.
// The scene is built outside the timing, fresh for each run.
static void BM_SliceGrid(benchmark::State& _State)
{
    const float side = static_cast<float>(_State.range(0));
    const MeshPtr slab = Primitives::Box({side, 1.0f, side});
    const MaterialPtr material = Material::Create("Toon", Color::white());
    Log::SetQuiet(true);
    int pieces = 0;
    for (auto _ : _State)
    {
        _State.PauseTiming();
        auto driver = std::make_unique<HeadlessDriver>();
        World& world = driver->world();
        Transform& container = world.CreateGameObject("Pieces").transform();
        GameObject& floor = world.CreateGameObject("Floor");
        floor.AddComponent<MeshFilter>().SetSharedMesh(slab);
        floor.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        Slicer& slicer = floor.AddComponent<Slicer>();
        world.BeginBuild();
        SliceGrid& grid = world.CreateGameObject("Tool").AddComponent<SliceGrid>();
        grid.m_ContainerTr = &container;
        grid.m_Slicer = &slicer;
        grid.m_SliceBox = {side, 2.0f, side};
        grid.m_SliceOffset = 1.0f;
        _State.ResumeTiming();
        world.EndBuild();
        // Read before the driver is reset, since the grid lives in that driver's world.
        pieces = grid.partIndex();
        _State.PauseTiming();
        // Destroyed by hand while the clock is paused; left to the end of the loop body, the
        // teardown would be timed.
        driver.reset();
        _State.ResumeTiming();
    }
    Log::SetQuiet(false);
    _State.counters["pieces"] = pieces;
    _State.SetItemsProcessed(_State.iterations() * pieces);
}
// Doubling the side quadruples the cells: 100, 400, then 1600.
BENCHMARK(BM_SliceGrid)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
