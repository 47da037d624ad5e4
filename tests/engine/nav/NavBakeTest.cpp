/*
 * Bakes small hand-made floors through a NavMeshSystem and checks the outcome by sampling points,
 * finding paths and comparing the debug triangles. Each test gets its own headless world and a
 * system with no mesh yet, fills a NavMeshBuildInput and hands it to Bake. The first tests deal
 * with bad input and simple shapes, the middle ones with replacing and dropping a mesh. The last
 * ones compare whole surfaces with those of a system that never baked before, so that nothing kept
 * from one bake can show in the next.
 */
#include "NavTestSupport.h"

namespace
{
class NavBakeTest : public ::testing::Test
{
protected:
    // Must stay above nav, which is initialised from this driver's world: members are built in the
    // order of their declaration.
    HeadlessDriver driver;
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
};
} // namespace

// Each case bakes its bad input over a good mesh, then expects three things: the bake fails, the
// log names the cause, and the old mesh is gone.
TEST_F(NavBakeTest, BadInputFailsWithTheStageNamed)
{
    struct Case
    {
        const char* name;
        void (*fill)(NavMeshBuildInput&);
        // Only a part of the message, enough to tell which check turned the input down.
        const char* error;
    };
    const Case cases[] = {
        {"no triangles", [](NavMeshBuildInput&) {}, "Navigation bake failed: the input has no triangles"},
        {"floor facing down",
         [](NavMeshBuildInput& _In) {
             const std::vector<Vector3> v = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
             // In the order 0, 1, 2 the same corners would face up, so the winding alone spoils
             // this floor.
             const std::vector<int> i = {0, 2, 1};
             _In.AddTriangles(v, i);
         },
         "faces up within the agent slope"},
        {"floor steeper than the slope",
         [](NavMeshBuildInput& _In) {
             // Rises 20 over a run of 10, about 63 degrees. The winding is right, so only the
             // slope can rule it out.
             const std::vector<Vector3> v = {{-5, 0, -5}, {-5, 20, 5}, {5, 20, 5}};
             const std::vector<int> i = {0, 1, 2};
             _In.AddTriangles(v, i);
         },
         "faces up within the agent slope"},
        {"floor narrower than the agent",
         [](NavMeshBuildInput& _In) { AddSquareFloor(_In, Vector3::zero(), 0.4f); },
         "no walkable floor is left"},
        {"zero cell size",
         [](NavMeshBuildInput& _In) {
             // A floor that bakes well by itself, so that the setting changed below is the only
             // thing that can fail. The two cases after this one do the same.
             AddSquareFloor(_In, Vector3::zero(), 5.0f);
             _In.settings.cellSize = 0.0f;
         },
         "settings.cellSize is 0"},
        {"agent shorter than three cells",
         [](NavMeshBuildInput& _In) {
             AddSquareFloor(_In, Vector3::zero(), 5.0f);
             _In.settings.agentHeight = 0.2f;
         },
         "settings.agentHeight is 0.2"},
        {"tiny tiles",
         [](NavMeshBuildInput& _In) {
             AddSquareFloor(_In, Vector3::zero(), 5.0f);
             _In.settings.tileSize = 2;
         },
         "settings.tileSize is 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Gives the system a mesh to lose. Without it, hasMesh() would be false below whatever the
        // failed bake did.
        NavMeshBuildInput good;
        AddSquareFloor(good, Vector3::zero(), 5.0f);
        ASSERT_TRUE(nav.Bake(good));

        NavMeshBuildInput input;
        c.fill(input);
        LogCapture log;
        EXPECT_FALSE(nav.Bake(input));
        EXPECT_TRUE(LoggedError(log, c.error)) << "expected an error containing: " << c.error;
        // The previous level's mesh must not survive a failed bake.
        EXPECT_FALSE(nav.hasMesh());
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero(), hit, 1.0f));
    }
}

TEST_F(NavBakeTest, BadTrianglesAreLoggedAndSkipped)
{
    NavMeshBuildInput input;
    const std::vector<Vector3> vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    // Ten indices: 0, 1, 2 is good, 0, 2, 7 points past the 4 vertices, 0, 2, 3 is good again, and
    // the last index is left over. That makes two errors and two triangles kept.
    const std::vector<int> indices = {0, 1, 2, 0, 2, 7, 0, 2, 3, 1};
    LogCapture log;
    input.AddTriangles(vertices, indices);
    EXPECT_TRUE(LoggedError(log, "triangle index 5 is 7, outside the 4 vertices"));
    EXPECT_TRUE(LoggedError(log, "10 triangle indices is not a multiple of 3"));
    EXPECT_EQ(input.triangleCount(), 2);

    // The NaN spoils the only triangle of this call, so the count stays at the 2 from the call
    // before.
    const std::vector<Vector3> broken = {{0, 0, 0}, {0, NAN, 1}, {1, 0, 1}};
    const std::vector<int> tri = {0, 1, 2};
    input.AddTriangles(broken, tri);
    EXPECT_TRUE(LoggedError(log, "vertex 1 is not finite"));
    EXPECT_EQ(input.triangleCount(), 2);

    // The good part of the input still bakes.
    ASSERT_TRUE(nav.Bake(input));
    NavMeshHit hit;
    // This point lies in the triangle 0, 2, 3, which comes after the bad one, so it also shows
    // that adding went on past the error.
    EXPECT_TRUE(NavMesh::SamplePosition({3.0f, 0.0f, -3.0f}, hit, 0.1f));
}

TEST_F(NavBakeTest, TransformedTrianglesAreBakedInWorldSpace)
{
    NavMeshBuildInput input;
    const std::vector<Vector3> vertices = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    // The scale applies before the move: the 4 x 4 square becomes 8 x 8 around (20, 3, 0),
    // spanning x [16, 24] and z [-4, 4].
    input.AddTriangles(vertices, indices, Matrix4x4::TRS({20, 3, 0}, Quaternion::identity(), {2, 1, 2}));
    ASSERT_TRUE(nav.Bake(input));
    NavMeshHit hit;
    // 3 from the centre on both axes: outside the square at its own half size of 2, but inside the
    // scaled one even with the agent radius taken off.
    ASSERT_TRUE(NavMesh::SamplePosition({23.0f, 3.0f, 3.0f}, hit, 0.1f));
    EXPECT_NEAR(hit.position.y, 3.0f, 0.01f);
    // The place where the vertices would lie if the matrix were ignored.
    EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 0.0f}, hit, 1.0f));
}

TEST_F(NavBakeTest, BoxTopsAreWalkable)
{
    NavMeshBuildInput input;
    // A turned 10 x 10 slab whose top is at y = 0: a diamond reaching 7.07 along each axis.
    input.AddBox({0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, Quaternion::Euler(0.0f, 45.0f, 0.0f));
    ASSERT_TRUE(nav.Bake(input));
    NavMeshHit hit;
    // Near the tip on +x. Sides pulled in by the agent radius of 0.5 move the tip back by about
    // 0.71, from 7.07 to 6.36, so 5.8 is still on the mesh.
    ASSERT_TRUE(NavMesh::SamplePosition({5.8f, 0.2f, 0.0f}, hit, 0.3f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.01f);
    // A slab that was not turned would have floor here. In the diamond |x| + |z| may reach 7.07 at
    // most: this point has 9, the next one 5.
    EXPECT_FALSE(NavMesh::SamplePosition({4.5f, 0.0f, 4.5f}, hit, 0.3f));
    EXPECT_TRUE(NavMesh::SamplePosition({2.5f, 0.0f, 2.5f}, hit, 0.1f));
}

TEST_F(NavBakeTest, StepsUpToTheClimbHeightConnect)
{
    struct Case
    {
        float step;
        NavMeshPathStatus status;
    };
    const Case cases[] = {{0.3f, NavMeshPathStatus::PathComplete}, {0.8f, NavMeshPathStatus::PathPartial}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("step of " + std::to_string(c.step));
        NavMeshBuildInput input;
        input.AddBox({-4.0f, -0.5f, 0.0f}, {8.0f, 1.0f, 8.0f});
        // The top is at c.step, the centre's height plus half of 1, and the two boxes meet at x =
        // 0, so the step is the only thing between them.
        input.AddBox({4.0f, -0.5f + c.step, 0.0f}, {8.0f, 1.0f, 8.0f});
        ASSERT_TRUE(nav.Bake(input));
        NavMeshPath path;
        // True for both steps. A step that is too high shows only in the status, because the path
        // then ends on the near side.
        ASSERT_TRUE(NavMesh::CalculatePath({-6.0f, 0.0f, 0.0f}, {6.0f, c.step, 0.0f}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, c.status);
    }
}

// A gap of 4 without floor parts the islands. CalculatePath still returns true, and its corners
// lead to the near island's border, x = -2 less the agent radius of 0.5.
TEST_F(NavBakeTest, TargetOnAnotherIslandGivesAPartialPath)
{
    NavMeshBuildInput input;
    AddSquareFloor(input, {-6.0f, 0.0f, 0.0f}, 4.0f); // x in [-10, -2]
    AddSquareFloor(input, {6.0f, 0.0f, 0.0f}, 4.0f);  // x in [2, 10]
    ASSERT_TRUE(nav.Bake(input));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8.0f, 0.0f, 1.0f}, {6.0f, 0.0f, 1.0f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_GE(path.corners.size(), 2u);
    ExpectNear(path.corners.front(), {-8.0f, 0.0f, 1.0f}, 0.01f);
    // Ends on the near island at the point closest to the target.
    ExpectNear(path.corners.back(), {-2.5f, 0.0f, 1.0f}, 0.3f);
}

TEST_F(NavBakeTest, RebakeReplacesTheMesh)
{
    NavMeshBuildInput first;
    AddSquareFloor(first, Vector3::zero(), 5.0f);
    ASSERT_TRUE(nav.Bake(first));
    NavMeshBuildInput second;
    AddSquareFloor(second, {100.0f, 2.0f, 0.0f}, 5.0f);
    ASSERT_TRUE(nav.Bake(second));

    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero(), hit, 1.0f));
    ASSERT_TRUE(NavMesh::SamplePosition({100.0f, 2.0f, 0.0f}, hit, 0.1f));
    NavMeshPath path;
    // Both ends lie on the first floor, so a path here would mean that its polygons could still be
    // searched.
    EXPECT_FALSE(NavMesh::CalculatePath({-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, NavMesh::AllAreas, path));
}

TEST_F(NavBakeTest, ClearAndSceneUnloadDropTheMesh)
{
    NavMeshBuildInput input;
    AddSquareFloor(input, Vector3::zero(), 5.0f);
    ASSERT_TRUE(nav.Bake(input));
    nav.Clear();
    EXPECT_FALSE(nav.hasMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero(), hit, 1.0f));

    // Clear() has already removed the first mesh, so a new one is needed for the scene change to
    // drop.
    ASSERT_TRUE(nav.Bake(input));
    driver.world().DestroyAll(); // what a scene change does
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero(), hit, 1.0f));
}

TEST_F(NavBakeTest, LargeArenaPathsCrossManyTiles)
{
    NavMeshBuildInput input;
    AddDiscFloor(input, Vector3::zero(), 40.0f, 64);
    ASSERT_TRUE(nav.Bake(input));
    EXPECT_GE(nav.tileCount(), 80);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-35.0f, 0.0f, 3.0f}, {35.0f, 0.0f, -2.0f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Two corners are one straight line: the tile borders crossed on the way must not add corners
    // of their own.
    EXPECT_EQ(path.corners.size(), 2u);

    NavMeshHit hit;
    // The expected distance works out as 39.95 - 0.5 - 30, about 9.45.
    ASSERT_TRUE(NavMesh::FindClosestEdge({30.0f, 0.0f, 0.0f}, hit, NavMesh::AllAreas));
    // The 64-gon's edge lies a little inside the circle: cos(180/64) of the radius, less the agent.
    EXPECT_NEAR(hit.distance, 40.0f * std::cos(Mathf::PI / 64.0f) - 0.5f - 30.0f, 0.3f);
}

namespace
{
// A floor of a few tiles: a disc, a box standing on it, a low roof over part of it and a ramp of 50
// degrees, under the given settings.
struct BakeFloor
{
    // The cases further down change one of these fields at a time, and Input() builds the whole
    // scene from them.
    Vector3 center;
    float radius = 12.0f;
    int segments = 24;
    NavMeshBuildSettings settings;

    NavMeshBuildInput Input() const
    {
        NavMeshBuildInput input;
        input.settings = settings;
        AddDiscFloor(input, center, radius, segments);
        // The top is at 0.6, low enough to step onto once a case raises agentClimb to 0.7.
        input.AddBox(center + Vector3{3.0f, 0.3f, 0.0f}, {2.0f, 0.6f, 2.0f});
        // The underside is at 1.2, so an agentHeight of 1.0 fits below it and opens the floor
        // there.
        input.AddBox(center + Vector3{-4.0f, 1.3f, 4.0f}, {3.0f, 0.2f, 3.0f});
        // Rises 2.4 over 2 in x. It is too steep until a case raises agentSlope to 60.
        const std::vector<Vector3> ramp = {center + Vector3{6.0f, 0.0f, -8.0f}, center + Vector3{6.0f, 0.0f, -5.0f},
                                           center + Vector3{8.0f, 2.4f, -5.0f}, center + Vector3{8.0f, 2.4f, -8.0f}};
        input.AddTriangles(ramp, std::vector<int>{0, 1, 2, 0, 2, 3});
        return input;
    }
};

std::vector<Vector3> Surface(const NavMeshSystem& _Nav)
{
    std::vector<Vector3> triangles;
    // Asks the given system and not the NavMesh functions, so there is no doubt whose mesh is read
    // while two worlds exist at once.
    _Nav.GetDebugTriangles(triangles);
    return triangles;
}

// The surface a system that never baked anything gives the input.
std::vector<Vector3> FreshSurface(const NavMeshBuildInput& _Input)
{
    HeadlessDriver driver;
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
    // ASSERT_TRUE needs a function that returns void, so a helper with a result has to use
    // EXPECT_TRUE.
    EXPECT_TRUE(nav.Bake(_Input));
    return Surface(nav);
}
} // namespace

// A system bakes every input as a fresh one would, whatever it baked before: the same input again (from
// the layers it kept), and an input that differs from the last in any one thing (a vertex, the triangles,
// any setting), and the first one again after that.
TEST_F(NavBakeTest, EachBakeGivesTheMeshOfItsOwnInputWhateverCameBefore)
{
    const BakeFloor base;
    const std::vector<Vector3> baseSurface = FreshSurface(base.Input());
    ASSERT_FALSE(baseSurface.empty());
    struct Case
    {
        const char* name;
        std::function<void(BakeFloor&)> change;
    };
    const Case cases[] = {
        {"the same input", [](BakeFloor&) {}}, // first: the only one that leaves the mesh as it was
        {"moved a little", [](BakeFloor& _F) { _F.center.x += 0.3f; }},
        {"a larger disc", [](BakeFloor& _F) { _F.radius += 0.5f; }},
        {"other triangles", [](BakeFloor& _F) { _F.segments = 25; }},
        {"agentRadius", [](BakeFloor& _F) { _F.settings.agentRadius = 0.75f; }},
        {"agentHeight", [](BakeFloor& _F) { _F.settings.agentHeight = 1.0f; }},
        {"agentClimb", [](BakeFloor& _F) { _F.settings.agentClimb = 0.7f; }},
        {"agentSlope", [](BakeFloor& _F) { _F.settings.agentSlope = 60.0f; }},
        {"cellSize", [](BakeFloor& _F) { _F.settings.cellSize = 0.2f; }},
        {"cellHeight", [](BakeFloor& _F) { _F.settings.cellHeight = 0.2f; }},
        {"tileSize", [](BakeFloor& _F) { _F.settings.tileSize = 16; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BakeFloor changed = base;
        c.change(changed);
        const std::vector<Vector3> changedSurface = FreshSurface(changed.Input());
        // Told apart by address, so the unchanged case has to stay at index 0.
        if (&c != &cases[0])
        {
            // A change that left the mesh alone would prove nothing: a system that wrongly reused
            // its old layers would pass as well.
            ASSERT_NE(changedSurface, baseSurface) << "the change must show in the mesh";
        }

        // Base, changed, base. The second bake fails if something kept from the first is used
        // where it no longer fits, and the third checks the way back. For the unchanged case all
        // three are repeats.
        ASSERT_TRUE(nav.Bake(base.Input()));
        EXPECT_EQ(Surface(nav), baseSurface);
        ASSERT_TRUE(nav.Bake(changed.Input()));
        EXPECT_EQ(Surface(nav), changedSurface);
        ASSERT_TRUE(nav.Bake(base.Input()));
        EXPECT_EQ(Surface(nav), baseSurface);
    }
}

// An obstacle carves a mesh made from kept layers as it carves a fresh one.
TEST_F(NavBakeTest, ObstaclesCarveAMeshBakedAgainFromTheSameInput)
{
    const NavMeshBuildInput input = BakeFloor{}.Input();
    ASSERT_TRUE(nav.Bake(input));
    GameObject& go = driver.world().CreateGameObject("obstacle");
    go.transform().SetPosition({-4.0f, 0.0f, 0.0f});
    NavMeshObstacle& obstacle = go.AddComponent<NavMeshObstacle>();
    obstacle.SetSize({2.0f, 2.0f, 2.0f});
    obstacle.SetCarving(true);
    // Called directly instead of through driver.Step(), so that the hole is there before the
    // reference surface is taken.
    nav.UpdateObstacles();
    const std::vector<Vector3> carved = Surface(nav);
    NavMeshHit hit;
    // The short reach matters: the hole ends 1.5 from its centre, and a search that wide would
    // find the floor beside it.
    ASSERT_FALSE(nav.SamplePosition({-4.0f, 0.0f, 0.0f}, hit, 0.05f));

    // No UpdateObstacles() follows, so Bake itself has to carve the obstacles that are already
    // there.
    ASSERT_TRUE(nav.Bake(input));
    EXPECT_FALSE(nav.SamplePosition({-4.0f, 0.0f, 0.0f}, hit, 0.05f)) << "carved at once";
    EXPECT_EQ(Surface(nav), carved);
}
