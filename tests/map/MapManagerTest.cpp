/*
 * Pins down how the map files entities into square cells on the ground plane and searches them by
 * squared radius. Registration gives an entity an index and a cell key; updates and removals pass
 * both back. The tests fix the rounding at cell borders, the order of results, the strict radius,
 * the handling of destroyed or unregistered entities and of broken input, and finally compare the
 * map with a plain scan. Exact name lists matter here, since they check order as well as content.
 */
#include "MapFixture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

namespace
{
struct CellCase
{
    float coordinate;
    int cell;
};

// Default cell size 5: halves round to the even cell, and negative coordinates mirror positive ones.
const CellCase c_CellCases[] = {
    {0.0f, 0},   {2.4f, 0},    {2.5f, 0},    {-2.5f, 0},  {2.6f, 1},    {-2.6f, -1}, {7.4f, 1},
    {7.5f, 2},   {12.5f, 2},   {12.6f, 3},   {-7.5f, -2}, {-12.5f, -2}, {17.5f, 4},  {-17.5f, -4},
    {-0.01f, 0}, {-4.99f, -1}, {100.0f, 20}, {-102.5f, -20},
};
// Built by appending: GCC 12 warns falsely on "literal" + std::string at -O2.
std::string Numbered(const char* _Prefix, int _Number)
{
    std::string name(_Prefix);
    name += std::to_string(_Number);
    return name;
}
} // namespace

TEST_F(MapFixture, CellIndexRoundsHalvesToEven)
{
    // The coordinate is divided by 5 and rounded: 7.5 gives 1.5 and goes to 2, while 12.5 gives
    // 2.5 and also goes to 2.
    for (const CellCase& c : c_CellCases)
        EXPECT_EQ(map->CellIndex(c.coordinate), c.cell) << "coordinate " << c.coordinate;
}

TEST_F(MapFixture, CellKeyUsesOnlyTheGroundPlane)
{
    // The key is x * 10000 + z: 3 and -2 give 29998, -1 and 4 give -9996. Further down, 300000 *
    // 10000 is 3000000000, too large for a signed int, so it wraps to -1294967296.
    EXPECT_EQ(MapManager::CellKey(3, -2), 29998);
    EXPECT_EQ(MapManager::CellKey(-1, 4), -9996);
    EXPECT_EQ(map->CellKey({7.5f, 0.0f, -12.5f}), MapManager::CellKey(2, -2));
    EXPECT_EQ(map->CellKey({7.5f, 900.0f, -12.5f}), map->CellKey({7.5f, -3.0f, -12.5f}));
    // Far cells wrap in 32 bits instead of overflowing.
    EXPECT_EQ(MapManager::CellKey(300000, 0), static_cast<int>(300000u * 10000u));
}

TEST_F(MapFixture, EntitiesAtCellBordersAreFiledInTheRoundedCell)
{
    const Entity a = Add("a", {2.5f, 0.0f, -2.5f});
    const Entity b = Add("b", {7.5f, 0.0f, 12.5f});
    // -7.5 / 5 is -1.5 and goes to -2; -12.6 / 5 is -2.52 and goes to -3. The height of 4 plays no
    // part.
    const Entity c = Add("c", {-7.5f, 4.0f, -12.6f});
    EXPECT_EQ(a.key, MapManager::CellKey(0, 0));
    EXPECT_EQ(b.key, MapManager::CellKey(2, 2));
    EXPECT_EQ(c.key, MapManager::CellKey(-2, -3));
    ASSERT_NE(map->CellEntities(c.key), nullptr);
    EXPECT_EQ(*map->CellEntities(c.key), std::vector<int>{c.index});
}

TEST_F(MapFixture, SearchBeforeAnyRegistrationIsEmptyAndClearsTheList)
{
    // A leftover entry shows that even a search on a map without entities empties the list it is
    // given.
    results.push_back(&map->gameObject());
    EXPECT_FALSE(map->IsInitialized());
    EXPECT_EQ(Find({0, 0, 0}, 100.0f), Names{});
    EXPECT_FALSE(map->IsEntityPresent({0, 0, 0}, 100.0f));
}

TEST_F(MapFixture, RegistrationHandsOutIndicesInOrderAndNeverReusesThem)
{
    const Entity a = Add("a", {0, 0, 0});
    const Entity b = Add("b", {1, 0, 0});
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, 1);
    map->UnregisterEntity(a.key, a.index);
    // Index 0 is free again by now, but the newcomer still gets 2, so an old index cannot come to
    // mean another entity.
    EXPECT_EQ(Add("c", {0, 0, 0}).index, 2);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), (Names{"b", "c"}));
}

TEST_F(MapFixture, RadiusIsStrictAndUsesHeight)
{
    // 3.5 squared is exactly 12.25, the bump radius.
    Add("onRadius", {3.5f, 0.0f, 0.0f});
    Add("justInside", {0.0f, 0.0f, -3.49f});
    Add("aboveOnRadius", {0.0f, 3.5f, 0.0f});
    Add("aboveInside", {0.0f, 3.4f, 0.0f});
    // 3.49 squared is about 12.18 and 3.4 squared is 11.56, both under 12.25. The two at exactly
    // 3.5 are left out, one of them purely because of its height.
    EXPECT_EQ(Find({0, 0, 0}, 12.25f), (Names{"justInside", "aboveInside"}));
    // Even an entity at the query point would fail here, as a squared distance is never below
    // zero.
    EXPECT_EQ(Find({0, 0, 0}, 0.0f), Names{});
}

TEST_F(MapFixture, EntityInANeighbourCellWithinTheRadiusIsFound)
{
    // 3.4 from the query but filed in cell 1, whose centre lies 5 away.
    Add("east", {3.4f, 0.0f, 0.0f});
    // Its squared distance is 2 * 5.76 = 11.52, just inside. It is filed in cell (0, 0) and so
    // comes before "east" in cell (1, 0).
    Add("northWest", {-2.4f, 0.0f, 2.4f});
    EXPECT_EQ(Find({0, 0, 0}, 12.25f), (Names{"northWest", "east"}));
    // A radius a little over one cell reaches two cells over from a point near its own cell's edge.
    Add("twoCellsEast", {7.6f, 0.0f, 0.0f});
    // The query at 2.4 lies in cell 0 and 7.6 is filed in cell 2, yet they are only 5.2 apart,
    // within the radius of 6. Looking one cell to either side would miss it.
    EXPECT_EQ(Find({2.4f, 0.0f, 0.0f}, 36.0f), (Names{"northWest", "east", "twoCellsEast"}));
}

TEST_F(MapFixture, ResultsComeByCellThenFilingOrder)
{
    // Registered out of cell order: x cell first, then z cell, both ascending.
    Add("x1z0", {5.0f, 0.0f, 0.0f});
    Add("x0z1", {0.0f, 0.0f, 5.0f});
    Add("x0z0second", {0.5f, 0.0f, 0.0f});
    Add("xm1z1", {-5.0f, 0.0f, 5.0f});
    Add("x0zm1", {0.0f, 0.0f, -5.0f});
    Add("x0z0third", {0.0f, 0.0f, 0.5f});
    // The cells come in the order (-1, 1), (0, -1), (0, 0), (0, 1), (1, 0); the two entities
    // sharing (0, 0) keep the order they were filed in.
    EXPECT_EQ(Find({0, 0, 0}, 64.0f), (Names{"xm1z1", "x0zm1", "x0z0second", "x0z0third", "x0z1", "x1z0"}));
}

TEST_F(MapFixture, LayerFilterTakesOneLayerOrAny)
{
    Add("default", {0, 0, 0}, 0);
    Add("character", {1, 0, 0}, 8);
    Add("collectible", {0, 0, 1}, 9);
    Add("character2", {-1, 0, 0}, 8);
    // Layer -1 means any layer, whereas 0 is a real layer and matches only the entity on it.
    EXPECT_EQ(Find({0, 0, 0}, 9.0f, -1), (Names{"default", "character", "collectible", "character2"}));
    EXPECT_EQ(Find({0, 0, 0}, 9.0f, 8), (Names{"character", "character2"}));
    EXPECT_EQ(Find({0, 0, 0}, 9.0f, 9), Names{"collectible"});
    EXPECT_EQ(Find({0, 0, 0}, 9.0f, 0), Names{"default"});
    EXPECT_EQ(Find({0, 0, 0}, 9.0f, 13), Names{});
    EXPECT_TRUE(map->IsEntityPresent({0, 0, 0}, 9.0f, 9));
    EXPECT_FALSE(map->IsEntityPresent({0, 0, 0}, 9.0f, 13));
}

TEST_F(MapFixture, DestroyedEntityIsSkippedWithoutUnregistering)
{
    Entity gone = Add("gone", {0, 0, 0});
    Add("stays", {1, 0, 0});
    Entity later = Add("later", {0, 0, 1});
    DestroyImmediate(gone.object);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), (Names{"stays", "later"}));

    // Deferred destruction: found until the end of its frame, never after.
    Destroy(later.object);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), (Names{"stays", "later"}));
    driver.Step();
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), Names{"stays"});
    EXPECT_FALSE(map->IsEntityPresent({0, 0, 1}, 0.5f));
    // Its index stays filed and skipped.
    ASSERT_NE(map->CellEntities(MapManager::CellKey(0, 0)), nullptr);
    // Both destroyed entities still take up a place in the cell's list; searches skip them, and
    // only unregistering removes an index.
    EXPECT_EQ(map->CellEntities(MapManager::CellKey(0, 0))->size(), 3u);
}

TEST_F(MapFixture, RefilingWithinACellMovesTheEntityToTheEndOfItsList)
{
    Entity a = Add("a", {0, 0, 0});
    Add("b", {1, 0, 0});
    Add("c", {0, 0, 1});
    EXPECT_EQ(Find({0, 0, 0}, 9.0f), (Names{"a", "b", "c"}));
    const int keyBefore = a.key;
    Move(a, {0.5f, 0.0f, 0.0f});
    EXPECT_EQ(a.key, keyBefore);
    EXPECT_EQ(Find({0, 0, 0}, 9.0f), (Names{"b", "c", "a"}));
    // An update takes the index out and appends it even when the cell stays the same, so the
    // result order changes while the key does not.
    EXPECT_EQ(*map->CellEntities(a.key), (std::vector<int>{1, 2, 0}));
}

TEST_F(MapFixture, RefilingAcrossCellsUnfilesFirstThenAppends)
{
    Entity a = Add("a", {0, 0, 0});
    Entity b = Add("b", {5, 0, 0});
    Add("c", {5, 0, 1});
    Move(a, {5.5f, 0.0f, 0.0f});
    EXPECT_EQ(a.key, MapManager::CellKey(1, 0));
    // A cell that has lost its last entity reports null, not an empty list, so callers must check
    // before dereferencing.
    EXPECT_EQ(map->CellEntities(MapManager::CellKey(0, 0)), nullptr);
    EXPECT_EQ(*map->CellEntities(a.key), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Find({5, 0, 0}, 4.0f), (Names{"b", "c", "a"}));

    // Back into the emptied cell: it holds the newcomer alone.
    Move(b, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(*map->CellEntities(MapManager::CellKey(0, 0)), std::vector<int>{1});
    // The names match the previous search, but "b" now leads because cell 0 comes before cell 1,
    // where "c" and "a" remain in filing order.
    EXPECT_EQ(Find({2.5f, 0, 0}, 16.0f), (Names{"b", "c", "a"}));
}

TEST_F(MapFixture, UnregisteringEmptiesTheSlotAndLeavesNeighboursFiled)
{
    Entity a = Add("a", {0, 0, 0});
    Entity b = Add("b", {0, 0, 1});
    Entity c = Add("c", {20, 0, 0});
    map->UnregisterEntity(a.key, a.index);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), Names{"b"});
    // A second or stale unregister must not take out whoever else is filed under that key.
    map->UnregisterEntity(a.key, a.index);
    // The key is that of a filled cell but the index is not in it, so "c" must stay.
    map->UnregisterEntity(c.key, a.index);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), Names{"b"});
    EXPECT_EQ(Find({20, 0, 0}, 4.0f), Names{"c"});
    map->UnregisterEntity(b.key, b.index);
    EXPECT_EQ(map->CellEntities(b.key), nullptr);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), Names{});
}

TEST_F(MapFixture, BadEntityIndexIsLoggedAndChangesNothing)
{
    Entity a = Add("a", {0, 0, 0});
    LogCapture log;
    // A refused update returns the key it was given, so a caller that stores the result keeps a
    // valid one.
    EXPECT_EQ(map->UpdateEntity(a.key, {10, 0, 0}, 7), a.key);
    map->UnregisterEntity(a.key, -1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MapManager.UpdateEntity: no entity 7 (1 registered); it must register first"));
    EXPECT_EQ(Find({0, 0, 0}, 1.0f), Names{"a"});
}

TEST_F(MapFixture, ClearStartsIndicesAgainAtZero)
{
    Add("a", {0, 0, 0});
    Add("b", {1, 0, 0});
    map->Clear();
    EXPECT_TRUE(map->IsInitialized());
    EXPECT_EQ(Find({0, 0, 0}, 100.0f), Names{});
    // Indices restart after Clear, so one kept from before it may now name a different entity.
    EXPECT_EQ(Add("c", {0, 0, 0}).index, 0);
    EXPECT_EQ(Find({0, 0, 0}, 100.0f), Names{"c"});
}

TEST_F(MapFixture, HugeAndBrokenRadiiFinishAndStayCorrect)
{
    Add("near", {0, 0, 0});
    Add("far", {900, 0, -700});
    // The radius is a million units, or 200000 cells in each direction. Visiting every cell in
    // that square would mean about 160 billion steps, so the search has to be bounded by something
    // other than the radius.
    EXPECT_EQ(Find({0, 0, 0}, 1e12f), (Names{"near", "far"}));
    EXPECT_EQ(Find({0, 0, 0}, INFINITY), (Names{"near", "far"}));
    // Comparisons with NaN are false, so a broken radius or query point matches nobody.
    EXPECT_EQ(Find({0, 0, 0}, NAN), Names{});
    EXPECT_EQ(Find({0, 0, 0}, -1.0f), Names{});
    EXPECT_EQ(Find({NAN, 0, 0}, 4.0f), Names{});
}

TEST_F(MapFixture, NonPositiveTileSizeIsLoggedAndReplaced)
{
    // Set before the first registration; the error is expected once the map is used, and 5 then
    // serves as the cell size.
    map->m_TileSize = 0.0f;
    LogCapture log;
    Add("a", {3, 0, 0});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MapManager on \"Map\": m_TileSize 0 is not a positive size; using 5"));
    EXPECT_EQ(Find({0, 0, 0}, 16.0f), Names{"a"});
}

TEST_F(MapFixture, ResultListIsClearedAndReusedWithoutReallocating)
{
    for (int i = 0; i < 8; ++i)
        Add(Numbered("e", i), {static_cast<float>(i) * 0.3f, 0.0f, 0.0f});
    map->FindEntities({0, 0, 0}, 100.0f, results);
    ASSERT_EQ(results.size(), 8u);
    // Remembers the buffer after the largest search, so the smaller, empty and repeated searches
    // below can be shown to reuse it.
    const GameObject* const* storage = results.data();
    const size_t capacity = results.capacity();
    map->FindEntities({0, 0, 0}, 0.5f, results);
    // The entities stand 0.3 apart: squared distances 0, 0.09 and 0.36 are under 0.5, and the
    // next, 0.81, is not.
    EXPECT_EQ(results.size(), 3u);
    map->FindEntities({50, 0, 0}, 1.0f, results);
    EXPECT_TRUE(results.empty());
    map->FindEntities({0, 0, 0}, 100.0f, results);
    EXPECT_EQ(results.size(), 8u);
    EXPECT_EQ(results.data(), storage);
    EXPECT_EQ(results.capacity(), capacity);
}

// The map against a plain scan of every entity: same set, ordered by cell, then registration.
TEST_F(MapFixture, MatchesALinearScanForScatteredEntitiesAndRadii)
{
    // The fixed seed makes the generator produce the same sequence on every run, so a failure can
    // be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    std::uniform_real_distribution<float> height(-2.0f, 2.0f);
    std::vector<Entity> entities;
    for (int i = 0; i < 400; ++i)
        entities.push_back(Add(Numbered("e", i), {coordinate(rng), height(rng), coordinate(rng)}));
    // Snapped positions put entities and queries on cell borders too.
    for (int i = 0; i < 60; ++i)
        entities.push_back(Add(Numbered("s", i),
                               {std::round(coordinate(rng)) * 0.5f, 0.0f, std::round(coordinate(rng)) * 0.5f}));

    // Ranges from well inside one cell, through exactly one cell size, to several cells across.
    const float radii[] = {0.3f, 2.0f, 3.5f, 5.0f, 5.5f, 6.1f, 7.0f, 12.0f, 26.0f};
    for (int q = 0; q < 150; ++q)
    {
        Vector3 point{coordinate(rng), height(rng), coordinate(rng)};
        if (q % 3 == 0)
            point = {std::round(point.x) * 0.5f, 0.0f, std::round(point.z) * 0.5f};
        for (const float radius : radii)
        {
            const float sqrRadius = radius * radius;
            // Tuples compare from left to right, so sorting them gives the map's own order. Index
            // order equals filing order here only because nothing is moved after registration.
            std::vector<std::tuple<int, int, int>> expected; // cell x, cell z, index
            for (const Entity& e : entities)
            {
                const Vector3 p = e.object->transform().position();
                if ((p - point).sqrMagnitude() < sqrRadius)
                    expected.emplace_back(map->CellIndex(p.x), map->CellIndex(p.z), e.index);
            }
            std::sort(expected.begin(), expected.end());
            map->FindEntities(point, sqrRadius, results);
            // Must be fatal: the loop below indexes results by the expected count and would run
            // past the end of a shorter list.
            ASSERT_EQ(results.size(), expected.size()) << "query " << q << " radius " << radius;
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(results[i], entities[static_cast<size_t>(std::get<2>(expected[i]))].object);
            EXPECT_EQ(map->IsEntityPresent(point, sqrRadius), !expected.empty());
        }
    }
}
