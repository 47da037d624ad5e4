#include "collection/Squad.h"
#include "collection/SquadUnit.h"
#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "map/MapManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// A scene with the phase machine, the map and one squad of the given size, not yet laid out.
struct SquadScene
{
    HeadlessDriver driver;
    Squad* squad = nullptr;

    explicit SquadScene(int _StartUnits)
    {
        World& world = driver.world();
        world.CreateGameObject("FSMManager").AddComponent<FSMManager>();
        world.CreateGameObject("Map").AddComponent<BrindlePackages::Tech::MapManager>();
        GameObject& owner = world.CreateGameObject("Owner");
        world.BeginBuild();
        squad = &owner.AddComponent<Squad>();
        squad->m_StartUnitCount = _StartUnits;
        squad->m_LineOffset = 1.5f;
        squad->m_PointOffset = 2.0f;
        squad->m_HalfAngle = 60.0f;
        squad->m_AngleDirection = -90.0f;
        squad->m_Noise = 0.1f;
        squad->m_SquadUnit = Template("Unit", [](World& _World) -> GameObject& {
            GameObject& go = _World.CreateGameObject("Unit");
            go.AddComponent<SquadUnit>().m_Renderer = &go.AddComponent<MeshRenderer>();
            return go;
        });
        world.EndBuild();
    }
};
} // namespace

// Laying out a fresh formation: the points are scene objects, so each layout is removed again to keep
// the scene the same size from one iteration to the next.
static void BM_SquadFormation(benchmark::State& _State)
{
    SquadScene scene(0);
    const int count = static_cast<int>(_State.range(0));
    for (auto _ : _State)
    {
        std::vector<Ref<Transform>> points = scene.squad->GetSquadPoints(count);
        benchmark::DoNotOptimize(points.data());
        for (const Ref<Transform>& point : points)
            DestroyImmediate(&point->gameObject());
    }
    _State.SetItemsProcessed(_State.iterations() * count);
}
BENCHMARK(BM_SquadFormation)->Arg(10)->Arg(50)->Arg(200);

// One frame of a playing squad whose units follow their owner across the arena.
static void BM_SquadFollowFrame(benchmark::State& _State)
{
    SquadScene scene(static_cast<int>(_State.range(0)));
    FindObjectOfType<FSMManager>()->ChangePhase(GamePhase::MAIN_MENU);
    FindObjectOfType<FSMManager>()->ChangePhase(GamePhase::GAME);
    Transform& owner = scene.squad->transform();
    float x = 0.0f;
    for (auto _ : _State)
    {
        x = x > 50.0f ? -50.0f : x + 0.1f;
        owner.SetPosition({x, 0.0f, 0.0f});
        scene.driver.Step();
    }
    _State.counters["units"] = static_cast<double>(scene.squad->GetUnitCount());
}
BENCHMARK(BM_SquadFollowFrame)->Arg(50);
