/*
 * Tests a level on its own: the order of its spawn places, its answers to bad indices, the random
 * points it draws for rocks and the singletons it brings along. The fixture builds the level by
 * hand, with its root at z = 20, so that world and local positions differ. Tests that need a floor
 * bake one themselves, and one test runs without it to see the fallback. A last, separate test
 * covers the ad manager.
 */
#include "core/AdsManager.h"
#include "match/Level.h"
#include "match/SpawnPoints.h"
#include "match/WaveSpawn_Radius.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/support/LogLines.h"
#include "util/ExtensionMethodsList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
// A level copy as its template builds it: the level at the root, the spawn places under a SpawnPoints
// child, a wave-spawn area.
struct LevelFixture : ::testing::Test
{
    HeadlessDriver driver;
    Level* level = nullptr;
    std::vector<Vector3> places = {{-6, 0, 0}, {6, 0, 0}, {0, 0, 6}, {0, 0, -6}, {3, 1, 3}};

    void SetUp() override
    {
        World& world = driver.world();
        GameObject& root = world.CreateGameObject("Arena");
        root.transform().SetPosition({0, 0, 20});
        level = &root.AddComponent<Level>();
        GameObject& spawns = world.CreateGameObject("SpawnPoints", &root.transform());
        level->m_SpawnPoint = &spawns.AddComponent<SpawnPoints>();
        for (size_t i = 0; i < places.size(); ++i)
        {
            GameObject& place = world.CreateGameObject("Spawn" + std::to_string(i), &spawns.transform());
            // Set in world space after parenting, so the root's offset of 20 must not appear in
            // what GetSpawnPoint answers.
            place.transform().SetPosition(places[i]);
            level->m_SpawnPoints.emplace_back(&place.transform());
        }
        GameObject& waves = world.CreateGameObject("WaveSpawn", &root.transform());
        level->m_WaveSpawn = &waves.AddComponent<WaveSpawn_Radius>();
    }

    std::vector<Vector3> SpawnPositions() const
    {
        std::vector<Vector3> positions;
        for (int i = 0; i < level->spawnPointCount(); ++i)
            positions.push_back(level->GetSpawnPoint(i));
        return positions;
    }

    void BakeFloor(Vector3 _Center, float _HalfSize)
    {
        NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
        NavMeshBuildInput input;
        // The box is 1 high and its centre lies 0.5 below _Center, so the walkable top is exactly
        // at _Center's height.
        input.AddBox(_Center + Vector3{0, -0.5f, 0}, {2 * _HalfSize, 1, 2 * _HalfSize});
        // A failed ASSERT leaves just this helper, not the calling test, which would go on without
        // a mesh.
        ASSERT_TRUE(nav.Bake(input));
    }
};

// The limit is on the squared distance, so points match when they are less than 1e-4 apart.
bool Same(Vector3 _A, Vector3 _B) { return (_A - _B).sqrMagnitude() < 1e-8f; }
} // namespace

TEST_F(LevelFixture, SpawnPointsAreTheWorldPositionsOfThePlaces)
{
    const std::vector<Vector3> positions = SpawnPositions();
    ASSERT_EQ(positions.size(), places.size());
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_TRUE(Same(positions[i], places[i])) << i;
}

TEST_F(LevelFixture, InitShufflesThePlacesAfterTheUsersWithTheListShuffle)
{
    std::set<std::vector<float>> firsts;
    std::set<std::vector<float>> seconds;
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        // Copied anew for each seed from the level's present order, since Init shuffles in place
        // and the rounds build on one another.
        std::vector<Ref<Transform>> reference = level->m_SpawnPoints;
        Random::InitState(seed);
        CustomPackages::ExtensionMethodsList::Shuffle(&reference, 1);
        // Rewinds the generator to where the reference shuffle began. Init must then draw the same
        // numbers in the same order, so an extra draw ahead of its shuffle would break the match.
        Random::InitState(seed);
        level->Init();
        ASSERT_EQ(level->m_SpawnPoints.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i)
            EXPECT_TRUE(level->m_SpawnPoints[i] == reference[i]) << i;
        const Vector3 first = level->GetSpawnPoint(0);
        firsts.insert({first.x, first.y, first.z});
        const Vector3 second = level->GetSpawnPoint(1);
        seconds.insert({second.x, second.y, second.z});
    }
    // Like the palette, the first entry (the user's place, chosen with the level) stays; the bots' move.
    EXPECT_EQ(firsts.size(), 1u);
    EXPECT_GT(seconds.size(), 1u);

    // The shuffle may reorder but not lose or repeat a place, so each original position must turn
    // up exactly once.
    std::vector<Vector3> now = SpawnPositions();
    for (const Vector3& p : places)
        EXPECT_EQ(std::count_if(now.begin(), now.end(), [&](Vector3 _Q) { return Same(_Q, p); }), 1);
}

TEST_F(LevelFixture, ABadSpawnIndexIsLoggedAndAnswersTheLevelsOrigin)
{
    // The five places have indices 0 to 4: -1 lies below the range, 5 is the first past the end
    // and 12 is well beyond it.
    for (int index : {-1, 5, 12})
    {
        SCOPED_TRACE(index);
        LogCapture log;
        EXPECT_TRUE(Same(level->GetSpawnPoint(index), {0, 0, 20}));
        EXPECT_TRUE(Logged(log, LogLevel::Error,
                           "Level \"Arena\": no spawn point " + std::to_string(index) + ", it has 5"));
    }
    // The entry stays in the list but its object is gone, so index 2 is within range and takes the
    // other error message.
    DestroyImmediate(&level->m_SpawnPoints[2]->gameObject());
    LogCapture log;
    EXPECT_TRUE(Same(level->GetSpawnPoint(2), {0, 0, 20}));
    EXPECT_TRUE(Logged(log, LogLevel::Error, "Level \"Arena\": spawn point 2 is missing or destroyed"));
}

TEST_F(LevelFixture, RocksLandOnTheNavigationMeshInsideTheDisc)
{
    // The floor reaches from -30 to 30 in x and from -10 to 50 in z, well around the disc, so
    // snapping hardly moves a point. The centre is a world position: the root's z of 20 is not
    // added to it.
    BakeFloor({0, 0, 20}, 30.0f);
    level->m_LevelCenter = {2, 0, 23};
    level->m_LevelRadius = 10.0f;
    float farthest = 0.0f;
    for (int i = 0; i < 300; ++i)
    {
        const Vector3 p = level->GetPosition();
        EXPECT_NEAR(p.y, 0.0f, 0.3f);
        const float flat = Vector2::Distance({p.x, p.z}, {2, 23});
        EXPECT_LE(flat, 10.0f + 0.3f);
        farthest = std::max(farthest, flat);
    }
    // The upper bound alone would also hold if each draw gave the centre; this one demands points
    // in the outer part.
    EXPECT_GT(farthest, 7.0f) << "the points do not spread over the disc";
}

TEST_F(LevelFixture, PointsOffTheMeshAreSnappedToIt)
{
    // The floor covers 36 square units of a disc of about 707, so nearly all of the disc lies off
    // the mesh.
    BakeFloor({0, 0, 20}, 3.0f);
    level->m_LevelCenter = {0, 0, 20};
    level->m_LevelRadius = 15.0f;
    LogCapture log;
    for (int i = 0; i < 100; ++i)
    {
        const Vector3 p = level->GetPosition();
        EXPECT_LE(std::fabs(p.x), 3.0f);
        EXPECT_LE(std::fabs(p.z - 20.0f), 3.0f);
    }
    // The disc's rim is 15 from the floor's centre, well within the search distance of 100, so no
    // draw may count as a miss.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(LevelFixture, WithoutANavigationMeshTheDrawnPointIsUsedAndTheMissLogged)
{
    level->m_LevelCenter = {0, 5, 0};
    level->m_LevelRadius = 4.0f;
    LogCapture log;
    const Vector3 p = level->GetPosition();
    // Measured in three dimensions, so the unsnapped point also has to stay near the centre's
    // height of 5.
    EXPECT_LE(Vector3::Distance(p, {0, 5, 0}), 4.0f + 1e-4f);
    EXPECT_TRUE(Logged(log, LogLevel::Error, "Level \"Arena\": no navigation mesh within 100 of"));
}

TEST_F(LevelFixture, TheLevelCopyBringsItsSingletons)
{
    // No frame has run since SetUp, so the singletons have to be in place as soon as the
    // components are added.
    EXPECT_EQ(Level::Instance(), level);
    EXPECT_EQ(SpawnPoints::Instance(), level->m_SpawnPoint.get());
    // The shapes are found under the base's lookup.
    EXPECT_EQ(WaveSpawn::Instance(), level->m_WaveSpawn.get());
}

TEST(AdsManager, ShowingAnAdDoesNothing)
{
    HeadlessDriver driver;
    Corvatool::AdsManager& ads = driver.world().CreateGameObject("Ads").AddComponent<Corvatool::AdsManager>();
    ASSERT_EQ(Corvatool::AdsManager::Instance(), &ads);
    LogCapture log;
    ads.ShowFS();
    // One frame more, so that work put off to the next update would show in the log as well.
    driver.Step();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(ads.gameObject().activeSelf());
}
