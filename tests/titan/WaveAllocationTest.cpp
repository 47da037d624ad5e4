/*
 * Drives a 30 by 30 tile through a minute-of-play pattern in miniature: 60 steps in which waves
 * start, grow and end while the manager answers position queries. Everything that may allocate
 * (the world, the mesh, the wave data, the first refresh) is done first, and heap allocations are
 * counted only from there to the end of the loop.
 */
#include "content/WaveManager.h"
#include "core/FSMManager.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "titan/Shockwave.h"
#include "titan/ShockwaveManager.h"

#include <gtest/gtest.h>

#include "tests/support/HeapCounter.h"

TEST(WaveAllocation, TileFramesAndQueriesAllocateNothing)
{
    HeadlessDriver driver(1, 1.0f / 60.0f);
    World& world = driver.world();
    world.CreateGameObject("FSMManager").AddComponent<FSMManager>();
    ShockwaveManager& manager = BuildShockwaveManager(world);

    const int n = 30;
    const MeshPtr mesh = Primitives::Plane({static_cast<float>(n), static_cast<float>(n)}, n, n);

    GameObject& go = world.CreateGameObject("Tile");
    go.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    go.AddComponent<MeshRenderer>();
    Shockwave& tile = go.AddComponent<Shockwave>();
    tile.m_Size = {static_cast<float>(n), static_cast<float>(n)};
    auto data = std::make_shared<ShockwaveData>();
    data->m_Speed = 20.0f;
    data->m_HeightRange = {0.4f, 0.8f};
    data->m_EndRange = {6.0f, 12.0f};
    data->m_MaxHeightDuration = 0.3f;
    data->m_Radius = 2.0f;
    data->m_AOERadius = 2.5f;
    data->m_StartCurve = AnimationCurve::Linear(0, 0, 1, 1);
    data->m_EndCurve = AnimationCurve::Linear(0, 0, 1, 1);
    tile.m_NormalData = data;
    FSMManager::Instance()->ChangePhase(GamePhase::GAME);
    tile.CreateWave({1, 0, 1}, false);
    driver.Step(2); // the first refresh sizes the mesh's own lists

    Vector3 position;
    float distance = 0.0f;
    bool inner = false;
    // Counting starts at this declaration, so it must stay below the set-up and the warm-up steps.
    const AllocationScope allocations;
    // Waves are born, overwrite slots, grow, end and get removed; the mesh is refreshed throughout.
    for (int frame = 0; frame < 60; ++frame)
    {
        // Fifteen waves in 60 frames, with x running from -4 to 4: frame 4 gives 0, frame 8 gives
        // 4.
        if (frame % 4 == 0)
            tile.CreateWave({static_cast<float>(frame % 9) - 4.0f, 0, 2.0f}, false);
        tile.Step(1.0f / 60.0f);
        manager.IsPositionInWaves({3, 0, 3}, position);
        manager.GetNearestWavePosition({3, 0, 3}, position, distance);
        manager.GetNearestWavePosition({3, 0, 3}, position, distance, inner);
    }
    EXPECT_EQ(allocations.count(), 0);
    // Guards the zero above: a tile that never refreshed its mesh would allocate nothing either.
    EXPECT_GT(tile.refreshCount(), 60);
}
