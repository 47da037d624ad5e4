#include "MapFixture.h"

#include "map/Unit_MapManager.h"

#include "tests/support/HeapCounter.h"
#include "tests/support/LogLines.h"

#include <cmath>

namespace
{
// Every entity hops one cell over and back, and searches run around them.
void PlayRound(MapFixture& _Fixture, std::vector<MapFixture::Entity>& _Entities, int _Round)
{
    for (MapFixture::Entity& e : _Entities)
    {
        const Vector3 p = e.object->transform().position();
        const Vector3 moved{p.x + (_Round % 2 ? 0.0f : 6.0f), 0.0f, p.z};
        e.key = _Fixture.map->UpdateEntity(e.key, moved, e.index);
    }
    for (int q = 0; q < 50; ++q)
    {
        const Vector3 point{static_cast<float>(q) - 25.0f, 0.0f, static_cast<float>(q % 7)};
        _Fixture.map->FindEntities(point, 12.25f, _Fixture.results);
        _Fixture.map->FindEntities(point, 100.0f, _Fixture.results, 8);
        (void)_Fixture.map->IsEntityPresent(point, 12.25f);
    }
}
} // namespace

TEST_F(MapFixture, SearchesAndRefilesAllocateNothingOnceWarm)
{
    std::vector<Entity> entities;
    for (int i = 0; i < 200; ++i)
        entities.push_back(Add("e", {static_cast<float>(i % 20) * 2.0f - 20.0f, 0.0f, static_cast<float>(i / 20) * 2.0f}));
    results.reserve(256);
    // The first rounds create the cells' lists and grow them to their busiest.
    PlayRound(*this, entities, 0);
    PlayRound(*this, entities, 1);

    const AllocationScope allocations;
    for (int round = 0; round < 20; ++round)
        PlayRound(*this, entities, round);
    EXPECT_EQ(allocations.count(), 0);
}

// A level's cells made at the start: entities roaming into cells they never visited before allocate
// nothing, and the prepared cells change no search (they hold nobody).
TEST_F(MapFixture, PreparedCellsTakeRoamingEntitiesWithoutAllocating)
{
    const Names names{"e0", "e1", "e2", "e3", "e4", "e5"};
    std::vector<Entity> entities;
    for (size_t i = 0; i < names.size(); ++i)
        entities.push_back(Add(names[i], {static_cast<float>(i) - 3.0f, 0.0f, 0.0f}));
    results.reserve(16);
    map->PrepareCells({0.0f, 0.0f, 0.0f}, 30.0f);
    EXPECT_EQ(Find({0.0f, 0.0f, 0.0f}, 16.0f), names);
    EXPECT_TRUE(Find({25.0f, 0.0f, 25.0f}, 25.0f).empty());

    const AllocationScope allocations;
    // Each entity walks its own ring across the level, through cells none has been in.
    for (int step = 0; step < 60; ++step)
        for (size_t i = 0; i < entities.size(); ++i)
        {
            const float angle = static_cast<float>(step) * 0.1f + static_cast<float>(i);
            const float radius = 4.0f + static_cast<float>(step) * 0.4f;
            Move(entities[i], {std::cos(angle) * radius, 0.0f, std::sin(angle) * radius});
        }
    EXPECT_EQ(allocations.count(), 0);
}

TEST_F(MapFixture, PreparingCellsWithABrokenRadiusLogsAndMakesNone)
{
    LogCapture log;
    map->PrepareCells({0.0f, 0.0f, 0.0f}, -1.0f);
    map->PrepareCells({0.0f, 0.0f, 0.0f}, std::nanf(""));
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"MapManager.PrepareCells", "\"Map\"", "is not a size"}), 2);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"radius -1"}), 1);
}
