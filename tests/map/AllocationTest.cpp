#include "MapFixture.h"

#include "map/Unit_MapManager.h"

#include "tests/support/HeapCounter.h"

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
