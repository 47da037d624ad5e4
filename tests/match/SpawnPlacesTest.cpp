#include "match/Level.h"
#include "match/LevelFloor.h"
#include "match/SpawnPlaces.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
float Ground(Vector3 _A, Vector3 _B) { return std::hypot(_A.x - _B.x, _A.z - _B.z); }

float SmallestGap(const std::vector<Vector3>& _Places)
{
    float gap = std::numeric_limits<float>::max();
    for (size_t i = 0; i < _Places.size(); ++i)
        for (size_t j = i + 1; j < _Places.size(); ++j)
            gap = std::min(gap, Ground(_Places[i], _Places[j]));
    return gap;
}

// A row of candidates one metre apart along x, each as far from the edge as the table says.
std::vector<SpawnCandidate> Row(const std::vector<float>& _EdgeDistances)
{
    std::vector<SpawnCandidate> row;
    for (size_t i = 0; i < _EdgeDistances.size(); ++i)
        row.push_back({{static_cast<float>(i), 0.0f, 0.0f}, _EdgeDistances[i]});
    return row;
}
} // namespace

struct SpreadCase
{
    const char* name;
    std::vector<float> edgeDistances; // of the candidates at x = 0, 1, 2...
    std::vector<Vector3> taken;
    int count;
    std::vector<float> expectedX; // in the order picked
};

inline void PrintTo(const SpreadCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class SpawnSpreadTest : public ::testing::TestWithParam<SpreadCase>
{
};

TEST_P(SpawnSpreadTest, PicksFarFromTheTakenPlacesInsideTheLargestMarginThatHoldsThem)
{
    const SpreadCase& c = GetParam();
    const std::vector<Vector3> places = SpawnPlaces::Spread(Row(c.edgeDistances), c.taken, c.count);
    std::vector<float> xs;
    for (const Vector3& p : places)
        xs.push_back(p.x);
    EXPECT_EQ(xs, c.expectedX);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnSpreadTest,
    ::testing::Values(
        // From a place at x = 0 the farthest is the end of the row, then the middle.
        SpreadCase{"FarthestFirst", {9, 9, 9, 9, 9}, {{0, 0, 0}}, 2, {4, 2}},
        // Nothing taken: the first candidate starts, ties go to the earlier one.
        SpreadCase{"NothingTakenStartsAtTheFirst", {9, 9, 9}, {}, 3, {0, 2, 1}},
        // Two fit 4 m from the edge: the others are left out even where farther from the taken place.
        SpreadCase{"TheWidestMarginThatHoldsAll", {1, 5, 5, 1, 1}, {{0, 0, 0}}, 2, {2, 1}},
        // Three do not fit at 4 or 3 m, they do at 2 m.
        SpreadCase{"AMarginNarrowsForACrowd", {0.2f, 2, 5, 2, 0.2f}, {{0, 0, 0}}, 3, {3, 1, 2}},
        // Fewer candidates than asked even at the narrowest margin: every one inside it, no more.
        SpreadCase{"NoMoreThanTheFloorHolds", {0.1f, 0.6f, 0.6f}, {{5, 0, 0}}, 5, {1, 2}},
        SpreadCase{"NoneAsked", {9, 9}, {{0, 0, 0}}, 0, {}},
        // Distances are taken across the ground: a taken place high above still keeps the others away.
        SpreadCase{"HeightDoesNotCount", {9, 9, 9}, {{2, 50, 0}}, 1, {0}}),
    [](const ::testing::TestParamInfo<SpreadCase>& _Info) { return std::string(_Info.param.name); });

namespace
{
// A level copy on a square floor, baked into the navigation mesh as the level's floor does it.
struct FloorFixture : ::testing::Test
{
    HeadlessDriver driver;
    Level* level = nullptr;
    LevelFloor* floor = nullptr;
    std::vector<Vector3> own = {{0, 0, 20}, {5, 0, 20}, {-5, 0, 20}};

    void Build(float _HalfSize)
    {
        World& world = driver.world();
        world.AddSystem<NavMeshSystem>();
        world.BeginBuild();
        GameObject& root = world.CreateGameObject("Arena");
        root.transform().SetPosition({0, 0, 20});
        level = &root.AddComponent<Level>();
        floor = &root.AddComponent<LevelFloor>();
        const float h = _HalfSize;
        floor->m_NavVertices = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
        floor->m_NavIndices = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i < own.size(); ++i)
        {
            GameObject& place = world.CreateGameObject("Spawn" + std::to_string(i), &root.transform());
            place.transform().SetPosition(own[i]);
            level->m_SpawnPoints.emplace_back(&place.transform());
        }
        world.EndBuild();
        ASSERT_TRUE(floor->baked());
    }

    std::vector<Vector3> Places() const
    {
        std::vector<Vector3> places;
        for (int i = 0; i < level->spawnPointCount(); ++i)
            places.push_back(level->GetSpawnPoint(i));
        return places;
    }

    // The places added to the level's own lie on the floor at its height, _Margin or more inside its edges.
    void ExpectAddedInside(const std::vector<Vector3>& _Places, float _HalfSize, float _Margin) const
    {
        for (size_t i = own.size(); i < _Places.size(); ++i)
        {
            const Vector3 p = _Places[i];
            EXPECT_LE(std::fabs(p.x), _HalfSize - _Margin) << p.x << ", " << p.z;
            EXPECT_LE(std::fabs(p.z - 20.0f), _HalfSize - _Margin) << p.x << ", " << p.z;
            EXPECT_EQ(p.y, 0.0f);
        }
    }
};
} // namespace

struct FloorCase
{
    const char* name;
    float halfSize; // of the square floor
    int places;
    float margin;  // from the edge, at least
    float gap;     // between any two places, more than this
};

inline void PrintTo(const FloorCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class FloorSpreadTest : public FloorFixture, public ::testing::WithParamInterface<FloorCase>
{
};

TEST_P(FloorSpreadTest, AddedPlacesSpreadOverTheFloorAfterTheLevelsOwn)
{
    const FloorCase& c = GetParam();
    Build(c.halfSize);
    LogCapture log;
    level->FitSpawnPoints(c.places);
    const std::vector<Vector3> places = Places();
    ASSERT_EQ(places.size(), static_cast<size_t>(c.places));
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(Ground(places[i], own[i]), 0.0f) << "the level's own place " << i << " moved";
    ExpectAddedInside(places, c.halfSize, c.margin);
    EXPECT_GT(SmallestGap(places), c.gap);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Floors, FloorSpreadTest,
    ::testing::Values(
        // 60 places over 22 m by 22 m: evenly spread, they stand well over 2 m apart.
        FloorCase{"ARoomyFloorKeepsTheWidestMargin", 15.0f, 60, SpawnPlaces::c_EdgeMargins[0], 2.0f},
        // No room 4 m inside an 8 m floor: the crowd comes closer to the edge, still a grid step apart.
        FloorCase{"ASmallFloorTakesItsCrowdCloserToTheEdge", 4.0f, 30, 0.0f, 0.7f}),
    [](const ::testing::TestParamInfo<FloorCase>& _Info) { return std::string(_Info.param.name); });

TEST_F(FloorFixture, TheSameFloorGivesTheSamePlacesAndNoneAreAddedWhenItsOwnAreEnough)
{
    Build(15.0f);
    level->FitSpawnPoints(60);
    const std::vector<Vector3> places = Places();
    level->FitSpawnPoints(60);
    EXPECT_EQ(Places(), places);
    level->FitSpawnPoints(2);
    EXPECT_EQ(level->spawnPointCount(), 3);
}

TEST_F(FloorFixture, AFloorTooSmallForTheCrowdIsLoggedWithTheCounts)
{
    Build(2.0f);
    LogCapture log;
    level->FitSpawnPoints(500);
    EXPECT_LT(level->spawnPointCount(), 500);
    EXPECT_TRUE(Logged(log, LogLevel::Error,
                       "Level \"Arena\": room for only " + std::to_string(level->spawnPointCount()) +
                           " spawn places, 500 wanted"));
}

TEST(LevelSpawnPlaces, ALevelWithoutABakedFloorKeepsItsOwnPlacesAndSaysSo)
{
    HeadlessDriver driver;
    Level& level = driver.world().CreateGameObject("Bare").AddComponent<Level>();
    LogCapture log;
    level.FitSpawnPoints(4);
    EXPECT_EQ(level.spawnPointCount(), 0);
    EXPECT_TRUE(Logged(log, LogLevel::Error,
                       "Level \"Bare\": 4 spawn places wanted, it has 0 and no baked floor to add more on"));
}
