/*
 * Checks how NavMeshObstacle components cut holes into a baked floor, and how the holes follow the
 * components when they are moved, scaled, switched off or destroyed. A test changes an obstacle,
 * runs a frame with driver.Step(), which brings the change to the mesh, and then asks OnMesh or
 * PathAcross what is walkable. Before that step the mesh keeps its former shape, though a bake
 * carves enabled obstacles by itself. The last tests cover clearing and baking, a world without a
 * navigation system, and the generation number that tells callers the mesh has changed.
 */
#include "NavTestSupport.h"

namespace
{
// Inside the obstacle's own box (not the carved margin around it), flat on the floor.
bool InsideBox(Vector3 _P, Vector3 _Center, Vector3 _Size)
{
    // Strict, so a point exactly on a side counts as outside. The height is ignored, and the box
    // must not be turned, since no yaw is taken into account.
    return std::fabs(_P.x - _Center.x) < _Size.x * 0.5f && std::fabs(_P.z - _Center.z) < _Size.z * 0.5f;
}

// The straight line between these two ends passes through the origin, so an obstacle there has to
// bend the path.
const Vector3 c_From{-8.0f, 0.0f, 0.5f};
const Vector3 c_To{8.0f, 0.0f, -0.5f};

// Insists on a complete path, since a partial one could have corners too and be taken for a way
// around.
NavMeshPath PathAcross()
{
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath(c_From, c_To, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    return path;
}
} // namespace

TEST_F(NavFixture, CarvingObstacleMakesThePathGoAround)
{
    // Grown by the agent radius, the hole reaches z = 6.5 on both sides and leaves floor to pass
    // at either end.
    const Vector3 size{2.0f, 2.0f, 12.0f};
    AddObstacle(Vector3::zero(), size);
    // Carving happens once a frame, after the updates.
    EXPECT_EQ(PathAcross().corners.size(), 2u);
    driver.Step();

    const NavMeshPath path = PathAcross();
    ASSERT_GT(path.corners.size(), 2u);
    for (const Vector3& corner : path.corners)
        EXPECT_FALSE(InsideBox(corner, Vector3::zero(), size)) << corner;
    // Corners outside the box do not prove that the legs between them are, so each leg is tested
    // at steps of a hundredth of its length.
    for (size_t i = 0; i + 1 < path.corners.size(); ++i)
        for (float t = 0.0f; t <= 1.0f; t += 0.01f)
        {
            const Vector3 p = Vector3::Lerp(path.corners[i], path.corners[i + 1], t);
            ASSERT_FALSE(InsideBox(p, Vector3::zero(), size)) << "segment " << i << " crosses the box at " << p;
        }
    EXPECT_EQ(nav.carvingObstacleCount(), 1);
}

TEST_F(NavFixture, DisabledObstacleStopsCarvingAfterTheNextFrame)
{
    NavMeshObstacle& obstacle = AddObstacle(Vector3::zero(), {2.0f, 2.0f, 12.0f});
    driver.Step();
    ASSERT_GT(PathAcross().corners.size(), 2u);

    obstacle.SetEnabled(false);
    driver.Step();
    EXPECT_EQ(PathAcross().corners.size(), 2u);
    EXPECT_TRUE(OnMesh(Vector3::zero()));

    obstacle.SetEnabled(true);
    driver.Step();
    EXPECT_GT(PathAcross().corners.size(), 2u);

    // The component itself is enabled again by now, so this time the inactive object alone has to
    // lift the hole.
    obstacle.gameObject().SetActive(false);
    driver.Step();
    EXPECT_EQ(PathAcross().corners.size(), 2u);
    EXPECT_EQ(nav.carvingObstacleCount(), 0);
}

TEST_F(NavFixture, CarvingSwitchAndDestructionLiftTheHole)
{
    // The last two arguments are the yaw and whether the obstacle carves.
    NavMeshObstacle& obstacle = AddObstacle(Vector3::zero(), {2.0f, 2.0f, 2.0f}, 0.0f, false);
    driver.Step();
    EXPECT_TRUE(OnMesh(Vector3::zero())) << "an obstacle that does not carve leaves the mesh alone";

    obstacle.SetCarving(true);
    driver.Step();
    EXPECT_FALSE(OnMesh(Vector3::zero()));

    Destroy(obstacle.gameObject());
    driver.Step(); // destroyed at the end of this frame
    driver.Step(); // the hole is lifted in this one
    EXPECT_TRUE(OnMesh(Vector3::zero()));
}

TEST_F(NavFixture, HoleIsTheBoxGrownByTheAgentRadius)
{
    AddObstacle({2.0f, 0.0f, -1.0f}, {2.0f, 1.0f, 3.0f});
    driver.Step();
    // The hole spans x [0.5, 3.5] and z [-3, 1]. Apart from the centre, the blocked points lie 0.1
    // inside it and the open ones 0.2 outside, so a radius left out or counted twice would show.
    struct Case
    {
        Vector3 point;
        bool walkable;
    };
    // The box spans x [1, 3], z [-2.5, 0.5]; the hole reaches 0.5 further.
    const Case cases[] = {
        {{2.0f, 0.0f, -1.0f}, false}, {{0.6f, 0.0f, -1.0f}, false}, {{3.4f, 0.0f, -1.0f}, false},
        {{2.0f, 0.0f, 0.9f}, false},  {{2.0f, 0.0f, -2.9f}, false}, {{0.3f, 0.0f, -1.0f}, true},
        {{3.7f, 0.0f, -1.0f}, true},  {{2.0f, 0.0f, 1.2f}, true},   {{2.0f, 0.0f, -3.2f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnMesh(c.point), c.walkable) << c.point;
}

TEST_F(NavFixture, TurnedObstaclesCarveAlongTheirLength)
{
    // Each carved point is 3 to 3.54 from the centre along the bar, within its half length of 4:
    // for 30 degrees, 3 * sin and 3 * cos give (1.5, 2.6). The open point is where a bar along the
    // wrong axis, or turned the wrong way, would lie.
    struct Case
    {
        float yaw;
        Vector3 carved;
        Vector3 open;
    };
    // A 1 x 8 bar along its local z; a positive yaw turns +z towards +x.
    const Case cases[] = {
        {0.0f, {0.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 0.0f}},
        {90.0f, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}},
        {45.0f, {2.5f, 0.0f, 2.5f}, {2.5f, 0.0f, -2.5f}},
        {-45.0f, {2.5f, 0.0f, -2.5f}, {2.5f, 0.0f, 2.5f}},
        {30.0f, {1.5f, 0.0f, 2.6f}, {-1.5f, 0.0f, 2.6f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw));
        NavMeshObstacle& obstacle = AddObstacle(Vector3::zero(), {1.0f, 2.0f, 8.0f}, c.yaw);
        driver.Step();
        EXPECT_FALSE(OnMesh(c.carved));
        EXPECT_TRUE(OnMesh(c.open));
        // With Destroy the object would last until the end of the next frame. Gone at once, it
        // needs only one step before the next case has a whole floor.
        DestroyImmediate(obstacle.gameObject());
        driver.Step();
        EXPECT_TRUE(OnMesh(c.carved));
    }
}

TEST_F(NavFixture, MovedOrScaledObstacleIsCarvedAgain)
{
    NavMeshObstacle& obstacle = AddObstacle(Vector3::zero(), {1.0f, 2.0f, 1.0f});
    driver.Step();
    EXPECT_FALSE(OnMesh(Vector3::zero()));

    obstacle.transform().SetPosition({5.0f, 0.0f, 0.0f});
    driver.Step();
    // One step has to do both: close the hole at the old place and cut the one at the new place.
    EXPECT_TRUE(OnMesh(Vector3::zero()));
    EXPECT_FALSE(OnMesh({5.0f, 0.0f, 0.0f}));

    // Size and scale multiply: a 3 x 3 box grown by the radius reaches 2 from its centre.
    obstacle.transform().SetLocalScale({3.0f, 1.0f, 3.0f});
    driver.Step();
    EXPECT_FALSE(OnMesh({6.8f, 0.0f, 0.0f}));
    EXPECT_TRUE(OnMesh({7.2f, 0.0f, 0.0f}));

    // A depth of 2 times the scale of 3 is 6. Half of that plus the radius reaches 3.5, so 3.2 is
    // blocked and 3.7 is open.
    obstacle.SetSize({1.0f, 2.0f, 2.0f});
    driver.Step();
    EXPECT_FALSE(OnMesh({5.0f, 0.0f, 3.2f}));
    EXPECT_TRUE(OnMesh({5.0f, 0.0f, 3.7f}));
}

TEST_F(NavFixture, ObstacleAboveTheFloorWithinAgentHeightCarves)
{
    // A bar floating 1.5 over the floor still blocks a 2-tall agent; one 3 over it does not.
    AddObstacle({-4.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    // Half the height of 1 below the centre puts the underside at 3.1.
    AddObstacle({4.0f, 3.6f, 0.0f}, {1.0f, 1.0f, 1.0f});
    driver.Step();
    EXPECT_FALSE(OnMesh({-4.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(OnMesh({4.0f, 0.0f, 0.0f}));
}

TEST_F(NavFixture, ManyObstaclesInOneFrameAllCarve)
{
    // 100 small tiles break at once: more requests than the tile cache takes in one go.
    std::vector<NavMeshObstacle*> obstacles;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            obstacles.push_back(&AddObstacle({-9.0f + 2.0f * i, 0.0f, -9.0f + 2.0f * j}, {0.5f, 2.0f, 0.5f}));
    // A single step: the checks that follow expect it to work through all the requests, not just
    // the first batch.
    driver.Step();
    EXPECT_EQ(nav.carvingObstacleCount(), 100);
    // The inner loop stops before j = 9, because the point 1 further along z would be at z = 10,
    // off the mesh. The outer columns of holes run along the mesh border, so the gaps there are
    // not tested.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 9; ++j)
        {
            const Vector3 center{-9.0f + 2.0f * i, 0.0f, -9.0f + 2.0f * j};
            EXPECT_FALSE(OnMesh(center)) << center;
            // Between two holes (each reaches 0.75 from its centre) the floor stays.
            if (i > 0 && i < 9)
            {
                EXPECT_TRUE(OnMesh(center + Vector3{0.0f, 0.0f, 1.0f})) << center;
            }
        }

    for (NavMeshObstacle* obstacle : obstacles)
        obstacle->SetEnabled(false);
    driver.Step();
    EXPECT_EQ(nav.carvingObstacleCount(), 0);
    EXPECT_TRUE(OnMesh({-9.0f + 2.0f * 5, 0.0f, -9.0f + 2.0f * 5}));
    std::vector<Vector3> triangles;
    nav.GetDebugTriangles(triangles);
    // Half the length of a cross product is a triangle's area. A sum over the mesh finds a
    // leftover hole wherever it is: one of 1.5 x 1.5 would cost 2.25, well over the tolerance of
    // 0.5.
    float area = 0.0f;
    for (size_t i = 0; i < triangles.size(); i += 3)
        area += Vector3::Cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]).magnitude() * 0.5f;
    EXPECT_NEAR(area, 4.0f * c_MeshHalf * c_MeshHalf, 0.5f);
}

TEST_F(NavFixture, ObstaclesOutliveARebake)
{
    AddObstacle(Vector3::zero(), {2.0f, 2.0f, 2.0f});
    // Cleared before any step, so the obstacle has not been carved into the fixture's own mesh.
    nav.Clear();
    driver.Step();

    // Enabled while there was no mesh: the bake carves it straight away.
    NavMeshBuildInput input;
    AddSquareFloor(input, Vector3::zero(), c_Half);
    ASSERT_TRUE(nav.Bake(input));
    EXPECT_FALSE(OnMesh(Vector3::zero()));
    EXPECT_TRUE(OnMesh({3.0f, 0.0f, 0.0f}));

    // A second bake carves the obstacle again but must not count it twice.
    ASSERT_TRUE(nav.Bake(input));
    EXPECT_FALSE(OnMesh(Vector3::zero()));
    EXPECT_EQ(nav.carvingObstacleCount(), 1);
}

// There are no expectations here: the test passes if switching on carving, disabling and
// destroying all run through in a world that has no NavMeshSystem.
TEST(NavMeshObstacleAlone, WorksWithoutANavigationSystem)
{
    HeadlessDriver driver;
    GameObject& go = driver.world().CreateGameObject("tile");
    NavMeshObstacle& obstacle = go.AddComponent<NavMeshObstacle>();
    obstacle.SetCarving(true);
    driver.Step();
    obstacle.SetEnabled(false);
    driver.Step();
    DestroyImmediate(go);
    driver.Step();
}

// A caller keeps an answer while the generation stays, so it must move with every change of the mesh
// and with nothing else.
TEST_F(NavFixture, TheGenerationMovesWithTheMeshAndNothingElse)
{
    NavMeshHit hit;
    NavMeshPath path;
    const uint64_t baked = nav.generation();
    EXPECT_EQ(NavMesh::Generation(), baked);
    NavMesh::SamplePosition({1.0f, 0.0f, 1.0f}, hit, 1.0f);
    NavMesh::CalculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, NavMesh::AllAreas, path);
    driver.Step(3);
    EXPECT_EQ(nav.generation(), baked) << "queries and quiet frames change nothing";

    NavMeshObstacle& obstacle = AddObstacle(Vector3::zero(), {2.0f, 2.0f, 2.0f});
    driver.Step();
    const uint64_t carved = nav.generation();
    EXPECT_NE(carved, baked) << "carving";
    // An obstacle that stays put must not be carved anew in later frames, or callers would drop
    // their kept answers for nothing.
    driver.Step(2);
    EXPECT_EQ(nav.generation(), carved);
    obstacle.transform().SetPosition({3.0f, 0.0f, 0.0f});
    driver.Step();
    EXPECT_NE(nav.generation(), carved) << "re-carving a moved obstacle";

    // Read again, so that clearing and baking are each compared with the value just before them.
    const uint64_t before = nav.generation();
    nav.Clear();
    const uint64_t cleared = nav.generation();
    EXPECT_NE(cleared, before) << "clearing";
    NavMeshBuildInput input;
    AddSquareFloor(input, Vector3::zero(), c_Half);
    ASSERT_TRUE(nav.Bake(input));
    EXPECT_NE(nav.generation(), cleared) << "baking";

    HeadlessDriver other;
    NavMeshSystem& otherNav = other.world().AddSystem<NavMeshSystem>();
    // Otherwise an answer kept from one system could pass for a current one in the other.
    EXPECT_NE(otherNav.generation(), nav.generation()) << "two systems never share one";
}
