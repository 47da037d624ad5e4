/*
 * Tests how a unit's component enters, follows and leaves the spatial map. Registration and
 * refiling happen in the frame update, so the tests step the driver and then compare the names
 * from Find, a cell's index list or the log. Between two steps the map still shows the state of
 * the last update.
 */
#include "MapFixture.h"

#include "engine/core/Log.h"
#include "map/Unit_MapManager.h"

using BrindlePackages::Tech::Unit_MapManager;

namespace
{
struct UnitFixture : MapFixture
{
    Unit_MapManager& Unit(const std::string& _Name, Vector3 _Position)
    {
        return Make(_Name, _Position).AddComponent<Unit_MapManager>();
    }
};
} // namespace

TEST_F(UnitFixture, RegistersOnItsFirstFrameAndFollowsItsObject)
{
    Unit_MapManager& unit = Unit("unit", {0, 0, 0});
    EXPECT_EQ(unit.mapIndex(), -1);
    EXPECT_EQ(Find({0, 0, 0}, 1.0f), Names{});
    driver.Step();
    EXPECT_EQ(unit.mapIndex(), 0);
    EXPECT_EQ(Find({0, 0, 0}, 1.0f), Names{"unit"});

    unit.transform().SetPosition({12.0f, 0.0f, -8.0f});
    EXPECT_EQ(Find({12.0f, 0.0f, -8.0f}, 1.0f), Names{}) << "filed in its old cell until its next frame";
    driver.Step();
    EXPECT_EQ(unit.lastMapKey(), MapManager::CellKey(2, -2));
    EXPECT_EQ(Find({12.0f, 0.0f, -8.0f}, 1.0f), Names{"unit"});
    // A cell emptied by a move answers null, not an empty list, so a caller has to check before
    // dereferencing.
    EXPECT_EQ(map->CellEntities(MapManager::CellKey(0, 0)), nullptr);
}

TEST_F(UnitFixture, RefilingEveryFrameReordersACellByUpdateOrder)
{
    Unit("first", {0, 0, 0});
    Unit("second", {1, 0, 0});
    driver.Step();
    // Both refile each frame in creation order, so the cell's order stays the creation order.
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), (Names{"first", "second"}));
    driver.Step(3);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), (Names{"first", "second"}));
}

TEST_F(UnitFixture, LeavesTheMapWhenDestroyed)
{
    Unit_MapManager& gone = Unit("gone", {0, 0, 0});
    Unit("stays", {0, 0, 1});
    driver.Step();
    // The key is read while the component still exists, because it is needed after the object is
    // gone.
    const int key = gone.lastMapKey();
    Destroy(gone.gameObject());
    driver.Step();
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), Names{"stays"});
    // "gone" registered first and held index 0, "stays" holds index 1. A removal does not renumber
    // the units that remain.
    EXPECT_EQ(*map->CellEntities(key), std::vector<int>{1});
}

TEST_F(UnitFixture, DestroyedBeforeItsFirstFrameNeverTouchesTheMap)
{
    Unit("stays", {0, 0, 0});
    driver.Step();
    LogCapture log;
    Unit_MapManager& early = Unit("early", {0, 0, 0});
    // No step runs between creation and destruction, so the unit goes while still unregistered,
    // and that must not log an error.
    DestroyImmediate(early.gameObject());
    driver.Step();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(Find({0, 0, 0}, 4.0f), Names{"stays"});
}

TEST_F(UnitFixture, SceneWithoutAMapLogsOnRegistration)
{
    DestroyImmediate(map->gameObject());
    LogCapture log;
    Unit_MapManager& unit = Unit("orphan", {0, 0, 0});
    driver.Step(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MappedObject on \"orphan\": no MapManager in the scene to register with"));
    EXPECT_EQ(unit.mapIndex(), -1);
}
