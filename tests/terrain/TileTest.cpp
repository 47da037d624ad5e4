/*
 * Checks how a floor tile breaks and grows back, and what that does to physics and path finding.
 * The fixture lays a 5 x 5 floor and bakes the navigation mesh from the same boxes the colliders
 * use, so both agree at the start. Destruct() hides the tile, turns its collider off and enables
 * an obstacle that carves a hole in the mesh, and StartRepop() leads back to the whole state over
 * several frames. Carving reaches the mesh only when a frame has run, so tests step the driver
 * before they ask for a path.
 */
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "terrain/Tile.h"
#include "core/Constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float c_TileSide = 2.0f;
constexpr float c_TileThickness = 0.5f;
constexpr int c_Tiles = 5; // a 5 x 5 floor, 10 units across, its top at y = 0

// A floor of square tiles as the arena has them: mesh, box collider on the "Tile" layer, Tile; the
// navigation mesh baked from their boxes.
class TileFloorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const MeshPtr mesh = Primitives::Box({c_TileSide, c_TileThickness, c_TileSide});
        NavMeshBuildInput input;
        // Centres run from (0 - 2) * 2 = -4 to 4 on both axes. They sit half a thickness below
        // zero, which puts the walkable top at y = 0.
        for (int i = 0; i < c_Tiles; ++i)
            for (int j = 0; j < c_Tiles; ++j)
            {
                const Vector3 centre{(i - c_Tiles / 2) * c_TileSide, -c_TileThickness / 2,
                                     (j - c_Tiles / 2) * c_TileSide};
                GameObject& go = driver.world().CreateGameObject("Tile" + std::to_string(i) + std::to_string(j));
                go.SetLayer(LayerMask::NameToLayer("Tile"));
                go.transform().SetPosition(centre);
                go.AddComponent<MeshFilter>().SetSharedMesh(mesh);
                go.AddComponent<MeshRenderer>();
                go.AddComponent<BoxCollider>().SetSize({c_TileSide, c_TileThickness, c_TileSide});
                tiles.push_back(&go.AddComponent<Tile>());
                input.AddBox(centre, {c_TileSide, c_TileThickness, c_TileSide});
            }
        // A fatal failure in SetUp keeps the test body from running, so no test works on a floor
        // without a navigation mesh.
        ASSERT_TRUE(nav.Bake(input));
    }

    // Relies on SetUp filling the list with j as the inner loop.
    Tile& TileAt(int _I, int _J) { return *tiles[static_cast<size_t>(_I * c_Tiles + _J)]; }
    Tile& Middle() { return TileAt(c_Tiles / 2, c_Tiles / 2); }

    // With a radius of 0.3, a ball at rest on the floor has its centre at y = 0.3.
    Rigidbody& Ball(Vector3 _Position)
    {
        GameObject& go = driver.world().CreateGameObject("Ball");
        go.SetLayer(LayerMask::NameToLayer("Character"));
        go.transform().SetPosition(_Position);
        go.AddComponent<SphereCollider>().SetRadius(0.3f);
        return go.AddComponent<Rigidbody>();
    }

    // The straight line from start to goal passes through the origin, so it crosses the middle
    // tile. The checks are EXPECTs because an ASSERT cannot be used in a function that returns a
    // value.
    NavMeshPath PathAcross()
    {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({-4.0f, 0.0f, 0.2f}, {4.0f, 0.0f, -0.2f}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        return path;
    }

    // Must stay declared before physics and nav, whose initialisers use its world. Both systems
    // therefore exist before SetUp creates the first tile. A step lasts 0.02 s.
    HeadlessDriver driver{3, 0.02f};
    PhysicsWorld& physics = driver.world().AddSystem<PhysicsWorld>();
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
    std::vector<Tile*> tiles;
};

// Height is ignored and the comparison is strict, so a path may run exactly along the edge of the
// hole.
bool InsideTile(Vector3 _P, Vector3 _Centre)
{
    return std::fabs(_P.x - _Centre.x) < c_TileSide / 2 && std::fabs(_P.z - _Centre.z) < c_TileSide / 2;
}
} // namespace

TEST_F(TileFloorTest, CreationTakesTheTopAndAddsADisabledCarvingObstacle)
{
    // Indices (3, 1) stand for x = (3 - 2) * 2 = 2 and z = (1 - 2) * 2 = -2. The two differ, so
    // swapped axes would be noticed.
    const Tile& tile = TileAt(3, 1);
    EXPECT_EQ(tile.GetPosition(), (Vector3{2.0f, 0.0f, -2.0f})) << "the middle of the collider's top face";
    EXPECT_TRUE(tile.IsAvailable());
    EXPECT_EQ(tile.baseScale(), Vector3::one());
    ASSERT_NE(tile.collider(), nullptr);
    ASSERT_NE(tile.renderer(), nullptr);
    const NavMeshObstacle* obstacle = tile.obstacle();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle, tile.gameObject().GetComponent<NavMeshObstacle>());
    EXPECT_TRUE(obstacle->carving());
    EXPECT_FALSE(obstacle->enabled());
    // Centred on the tile at y = -0.25, a height of 1.5 reaches from -1.0 to 0.5 and so passes
    // through the walkable surface at 0.
    EXPECT_EQ(obstacle->size(), (Vector3{c_TileSide, c_TileThickness + 1.0f, c_TileSide})) << "one unit taller";
    EXPECT_EQ(obstacle->center(), Vector3::zero());
    EXPECT_EQ(nav.carvingObstacleCount(), 0);
}

TEST_F(TileFloorTest, TheTopFollowsAScaledAndRaisedPiece)
{
    GameObject& go = driver.world().CreateGameObject("Raised");
    go.transform().SetPosition({20.0f, 3.0f, 0.0f});
    go.transform().SetLocalScale({1.0f, 2.0f, 1.0f});
    go.AddComponent<MeshRenderer>();
    go.AddComponent<BoxCollider>().SetSize({1.0f, 0.5f, 1.0f});
    const Tile& tile = go.AddComponent<Tile>();
    // The collider's half height of 0.25 is doubled by the scale, which puts the top at 3 + 0.5.
    // The obstacle's size is in local units, so it stays 0.5 + 1 = 1.5.
    EXPECT_EQ(tile.GetPosition(), (Vector3{20.0f, 3.5f, 0.0f}));
    EXPECT_EQ(tile.obstacle()->size(), (Vector3{1.0f, 1.5f, 1.0f})) << "without a mesh, the box collider's box";
}

TEST_F(TileFloorTest, ABodyRestingOnATileFallsOnceItBreaks)
{
    Rigidbody& onMiddle = Ball({0.0f, 0.3f, 0.0f});
    Rigidbody& onNeighbour = Ball({2.0f, 0.3f, 0.0f});
    // The ball has to settle first, otherwise the later fall would not show that the tile had been
    // carrying it.
    driver.StepSeconds(1.0f);
    ASSERT_NEAR(onMiddle.position().y, 0.3f, 0.05f) << "the floor carries it";

    Middle().Destruct();
    EXPECT_FALSE(Middle().IsAvailable());
    EXPECT_FALSE(Middle().renderer()->enabled());
    EXPECT_FALSE(Middle().collider()->enabled());
    driver.StepSeconds(1.0f);
    // The tile's underside is at -0.5, so -2 is well clear of the floor.
    EXPECT_LT(onMiddle.position().y, -2.0f) << "it fell through the hole";
    EXPECT_NEAR(onNeighbour.position().y, 0.3f, 0.05f) << "the next tile still carries its ball";
}

TEST_F(TileFloorTest, APathAcrossABrokenTileGoesAroundIt)
{
    ASSERT_EQ(PathAcross().corners.size(), 2u) << "straight across while the floor is whole";
    Middle().Destruct();
    driver.Step(); // the obstacle's carve reaches the mesh after the frame's updates

    const NavMeshPath path = PathAcross();
    ASSERT_GT(path.corners.size(), 2u);
    const Vector3 hole = Middle().transform().position();
    for (size_t i = 0; i + 1 < path.corners.size(); ++i)
        for (float t = 0.0f; t <= 1.0f; t += 0.02f)
        {
            const Vector3 p = Vector3::Lerp(path.corners[i], path.corners[i + 1], t);
            ASSERT_FALSE(InsideTile(p, hole)) << "segment " << i << " crosses the hole at " << p;
        }
    NavMeshHit hit;
    // The search radius of 0.05 is far less than the 1 unit to the edge of the hole, so a
    // neighbouring tile cannot answer.
    EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 0.0f}, hit, 0.05f)) << "no floor where the tile was";
}

TEST_F(TileFloorTest, BreakingTwiceChangesNothingMore)
{
    Tile& tile = Middle();
    tile.Destruct();
    driver.Step();
    const int carving = nav.carvingObstacleCount();
    const NavMeshPath once = PathAcross();
    // Lets 0.1 s pass, so a break time taken again differs from the first one.
    driver.Step(5);

    tile.Destruct();
    EXPECT_FLOAT_EQ(tile.breakTime(), Time::time()) << "the break time is taken again";
    driver.Step();
    EXPECT_FALSE(tile.IsAvailable());
    EXPECT_FALSE(tile.renderer()->enabled());
    EXPECT_FALSE(tile.collider()->enabled());
    EXPECT_TRUE(tile.obstacle()->enabled());
    EXPECT_EQ(nav.carvingObstacleCount(), carving);
    const NavMeshPath twice = PathAcross();
    ASSERT_EQ(twice.corners.size(), once.corners.size());
    for (size_t i = 0; i < once.corners.size(); ++i)
        EXPECT_EQ(twice.corners[i], once.corners[i]);
}

TEST_F(TileFloorTest, ABrokenTileStaysBroken)
{
    Tile& tile = Middle();
    // Moves the clock off zero, so a break time that was never set would not pass by chance.
    driver.Step(10);
    tile.Destruct();
    EXPECT_FLOAT_EQ(tile.breakTime(), Time::time());
    EXPECT_GE(tile.repopDuration(), Constants::c_TileRepopDuration - 0.15f);
    EXPECT_LE(tile.repopDuration(), Constants::c_TileRepopDuration + 0.15f);
    // Two seconds more than the nominal duration also covers the longest allowed one, which is
    // 0.15 above it.
    driver.StepSeconds(Constants::c_TileRepopDuration + 2.0f);
    EXPECT_FALSE(tile.IsAvailable()) << "nothing starts the repop";
    EXPECT_FALSE(tile.renderer()->enabled());
    EXPECT_TRUE(tile.obstacle()->enabled());
}

TEST_F(TileFloorTest, TheRepopGrowsThePieceBackAndMakesItSolid)
{
    Tile& tile = Middle();
    tile.Destruct();
    // Gives the carve a frame to reach the mesh, so there is a real hole for the repop to lift.
    driver.Step();
    tile.StartRepop();
    EXPECT_TRUE(tile.renderer()->enabled()) << "shown at once";
    // The piece starts nearly flat sideways but at full height, so only its width has to grow.
    const Vector3 start = tile.transform().localScale();
    EXPECT_LT(start.x, 0.1f);
    EXPECT_EQ(start.y, 1.0f);
    EXPECT_FALSE(tile.IsAvailable());
    driver.Step(5); // 0.1 s: t = 0.48
    EXPECT_GT(tile.transform().localScale().x, start.x);
    EXPECT_LT(tile.transform().localScale().x, 1.0f);
    EXPECT_FALSE(tile.collider()->enabled());
    // Fifteen steps make 0.3 s. At 0.48 per 0.1 s the growth is complete after about 0.21 s, so
    // this is past its end.
    driver.Step(10);
    EXPECT_TRUE(tile.IsAvailable());
    EXPECT_EQ(tile.transform().localScale(), tile.baseScale());
    EXPECT_TRUE(tile.collider()->enabled());
    EXPECT_FALSE(tile.obstacle()->enabled());
    // As with breaking, the change to the obstacle needs a frame before paths can use the tile
    // again.
    driver.Step();
    EXPECT_EQ(PathAcross().corners.size(), 2u) << "the hole is lifted";
}

TEST_F(TileFloorTest, APieceWithoutColliderOrRendererIsReportedAndStillBreaks)
{
    // Opened before the component is added, because the missing parts are reported at creation and
    // not when the tile breaks.
    LogCapture log;
    GameObject& go = driver.world().CreateGameObject("Bare");
    Tile& tile = go.AddComponent<Tile>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tile 'Bare': no Collider on the object; breaking it cannot drop anything"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tile 'Bare': no MeshRenderer on the object; breaking it cannot hide it"));
    tile.Destruct();
    EXPECT_FALSE(tile.IsAvailable());
    // Runs a frame on the broken tile as well, so its later updates must also cope without a
    // collider or renderer.
    driver.Step();
}
