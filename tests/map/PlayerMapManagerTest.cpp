/*
 * Drives the click handler from end to end: a tap on the screen becomes a ray from the main
 * camera, the ray meets the floor's collider, and painted entities near the hit turn red. The
 * tests place entities, step frames so that they stand in the map, click, and read the material
 * colours, where white means untouched. The remaining tests cover the missing camera's log line
 * and the gizmo label.
 */
#include "MapFixture.h"

#include "engine/core/Log.h"
#include "engine/overlay/GUI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "map/Player_MapManager.h"
#include "map/Unit_MapManager.h"

using BrindlePackages::Tech::Player_MapManager;
using BrindlePackages::Tech::Unit_MapManager;

namespace
{
// A floor whose top is y = 0, a main camera looking down at it, the click driver, and painted entities.
struct PlayerFixture : MapFixture
{
    Camera* camera = nullptr;
    const Vector3 target{3.0f, 0.0f, 4.0f};

    void SetUp() override
    {
        // The ray needs a physics world to be cast in; it is added before the floor's collider is
        // created.
        driver.world().AddSystem<PhysicsWorld>();
        MapFixture::SetUp();
        GameObject& floor = driver.world().CreateGameObject("Floor");
        // The box is 1 high, so a centre at -0.5 puts its top at y = 0, the plane the click
        // targets lie on.
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({100.0f, 1.0f, 100.0f});

        GameObject& eye = driver.world().CreateGameObject("Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({0.0f, 20.0f, -20.0f});
        eye.transform().LookAt({0.0f, 0.0f, 0.0f});
        camera = &eye.AddComponent<Camera>();

        driver.world().CreateGameObject("Clicker").AddComponent<Player_MapManager>();
    }

    Renderer& Painted(const std::string& _Name, Vector3 _Position)
    {
        GameObject& go = Make(_Name, _Position);
        go.AddComponent<Unit_MapManager>();
        return go.AddComponent<MeshRenderer>();
    }
    // Projects the point to pixels, so the handler has to find its own way back to it through the
    // camera.
    void ClickOn(Vector3 _World)
    {
        const Vector3 screen = camera->WorldToScreenPoint(_World);
        driver.Tap({screen.x, screen.y});
    }
};
} // namespace

TEST_F(PlayerFixture, ClickPaintsEntitiesWithinTwoMetresOfTheHitRed)
{
    Renderer& centre = Painted("centre", target);
    Renderer& inside = Painted("inside", target + Vector3{1.9f, 0.0f, 0.0f});
    // Distance sqrt(1.5 * 1.5 + 1 * 1) = 1.80, inside the radius with its height counted.
    Renderer& raised = Painted("raised", target + Vector3{0.0f, 1.5f, -1.0f});
    // Just beyond: the screen round trip moves the hit by a hair, so the exact border is tested elsewhere.
    Renderer& beyond = Painted("beyond", target + Vector3{0.0f, 0.0f, -2.1f});
    // Each axis is within 2, but the distance is sqrt(4.5) = 2.12: a square search area would
    // wrongly paint this one.
    Renderer& outside = Painted("outside", target + Vector3{-1.5f, 0.0f, 1.5f});
    Make("bare", target + Vector3{0.5f, 0.0f, 0.0f}).AddComponent<Unit_MapManager>(); // no renderer: skipped
    driver.Step(2);

    ClickOn(target);
    EXPECT_EQ(centre.material()->color(), Color::red());
    EXPECT_EQ(inside.material()->color(), Color::red());
    EXPECT_EQ(raised.material()->color(), Color::red());
    EXPECT_EQ(beyond.material()->color(), Color::white());
    EXPECT_EQ(outside.material()->color(), Color::white());
}

TEST_F(PlayerFixture, OnlyTheFrameThePointerGoesDownSearches)
{
    Renderer& entity = Painted("entity", target);
    driver.Step(2);
    const Vector3 screen = camera->WorldToScreenPoint(target);
    // The pointer hovers over the target without a press, so a handler that searched each frame
    // would paint it.
    driver.PointerMove({screen.x, screen.y});
    driver.Step(3);
    EXPECT_EQ(entity.material()->color(), Color::white());
}

TEST_F(PlayerFixture, ClickThatHitsNoColliderPaintsNothing)
{
    // At the origin, where a search that ignored the miss would look.
    Renderer& entity = Painted("entity", {0.0f, 0.0f, 0.0f});
    driver.Step(2);
    // The top edge of the screen looks over the floor's far end.
    driver.Tap({270.0f, 959.0f});
    EXPECT_EQ(entity.material()->color(), Color::white());
}

TEST_F(PlayerFixture, RayReachesOnlyAsFarAsTheFarClipPlane)
{
    Renderer& entity = Painted("entity", target);
    driver.Step(2);
    // From the camera at (0, 20, -20) to (3, 0, 4) it is sqrt(9 + 400 + 576) = 31.4, between the
    // two clip distances used here.
    camera->SetFarClipPlane(20.0f); // the floor under the target lies about 31 away
    ClickOn(target);
    EXPECT_EQ(entity.material()->color(), Color::white());
    camera->SetFarClipPlane(40.0f);
    // The same click now paints, which shows that the first one failed for its reach and not for
    // its aim.
    ClickOn(target);
    EXPECT_EQ(entity.material()->color(), Color::red());
}

TEST_F(PlayerFixture, ClickWithoutAMainCameraIsLogged)
{
    // The camera still exists; losing the tag alone is enough for the handler not to find it.
    camera->gameObject().SetTag("Untagged");
    LogCapture log;
    driver.Tap({270.0f, 480.0f});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Player_MapManager on \"Clicker\": no main camera to cast the pointer's ray from"));
}

TEST_F(PlayerFixture, DebugDrawingNamesTheSearchRadius)
{
    GUI::BeginFrame();
    driver.world().CallOnDrawGizmos();
    bool labelled = false;
    // The label may be any of the recorded commands, so one match is enough. The text is compared
    // whole: a new radius or wording has to be changed here too.
    for (const GUICommand& command : GUI::Commands())
        labelled |= command.text == "Left click: Select all entities within 2m";
    EXPECT_TRUE(labelled);
}
