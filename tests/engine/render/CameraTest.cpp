/*
 * Checks how a camera converts between world, viewport and screen space, how it casts rays, which
 * cameras the static lookups return, and what depth texture it publishes. The fixture owns a
 * headless world; tests place cameras in it, change a setting, and compare the result with
 * hand-worked numbers, with the camera's own matrices or with the inverse conversion. Screen size
 * and shader globals are static state shared by every camera, so a test that resizes the screen or
 * reads the globals has to account for what was there before.
 */
#include "engine/core/Screen.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>

namespace
{
// Compares each axis on its own with an absolute tolerance, so a failure shows which axis is off
// and the message prints both whole vectors. EXPECT rather than ASSERT lets the other axes and the
// caller's later checks still run.
void ExpectNear(Vector3 _Actual, Vector3 _Expected, float _Tolerance = 1e-3f)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, _Tolerance) << _Actual << " vs " << _Expected;
    EXPECT_NEAR(_Actual.y, _Expected.y, _Tolerance) << _Actual << " vs " << _Expected;
    EXPECT_NEAR(_Actual.z, _Expected.z, _Tolerance) << _Actual << " vs " << _Expected;
}

// A 540 x 960 screen and a camera posed somewhere awkward, so that the conversions cannot lean on identity.
class CameraTest : public ::testing::Test
{
protected:
    // The world in the driver owns the camera, so the reference holds until the object is
    // destroyed or the fixture ends. Calling this again adds another camera, even under the same
    // name.
    Camera& MakeCamera(const std::string& _Name, Vector3 _Position, Vector3 _Euler)
    {
        GameObject& go = driver.world().CreateGameObject(_Name);
        go.transform().SetPosition(_Position);
        go.transform().SetEulerAngles(_Euler);
        return go.AddComponent<Camera>();
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own world and
    // no cameras in it.
    HeadlessDriver driver{1, 1.0f / 60.0f, 540, 960};
};

TEST_F(CameraTest, PointStraightAheadIsAtTheScreenCentreAtItsDistance)
{
    for (bool ortho : {false, true})
    {
        Camera& camera = MakeCamera("cam", {3, 8, -12}, {35, 20, 0});
        camera.SetOrthographic(ortho);
        const Vector3 ahead = camera.transform().position() + camera.transform().forward() * 17.0f;
        // The centre is 540 / 2 = 270 and 960 / 2 = 480. The third value is the distance along the
        // camera's forward axis in world units, not a 0 to 1 depth, so it is 17 in both
        // projections.
        ExpectNear(camera.WorldToScreenPoint(ahead), {270.0f, 480.0f, 17.0f});
        ExpectNear(camera.WorldToViewportPoint(ahead), {0.5f, 0.5f, 17.0f});
    }
}

TEST_F(CameraTest, EdgesOfTheViewMapToTheScreenEdges)
{
    Camera& camera = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    const float d = 10.0f;
    // Half the view angle gives half the height: 10 * tan(30 degrees) is about 5.77. Times the
    // aspect of 0.5625, half the width is about 3.25.
    const float halfHeight = d * std::tan(30.0f * Mathf::Deg2Rad); // default 60 degree vertical view
    const float aspect = 540.0f / 960.0f;
    // Screen y grows upwards: the top edge of the view is 960 and the bottom edge 0.
    ExpectNear(camera.WorldToScreenPoint({0, halfHeight, d}), {270.0f, 960.0f, d});
    ExpectNear(camera.WorldToScreenPoint({0, -halfHeight, d}), {270.0f, 0.0f, d});
    ExpectNear(camera.WorldToScreenPoint({halfHeight * aspect, 0, d}), {540.0f, 480.0f, d});

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(4.0f);
    // The orthographic size is half the view height, so the top is at y = 4 and the left edge at x
    // = -4 * 0.5625 = -2.25. The distance of 2 has no part in either.
    ExpectNear(camera.WorldToScreenPoint({-4.0f * aspect, 4.0f, 2.0f}), {0.0f, 960.0f, 2.0f});
}

TEST_F(CameraTest, WorldScreenWorldRoundTrips)
{
    // All four points lie in front of the camera posed below, at different distances and off its
    // axis.
    const Vector3 points[] = {{1, 2, 3}, {-4, 0.5f, 20}, {7, -3, 9}, {0, 0, 50}};
    for (bool ortho : {false, true})
    {
        Camera& camera = MakeCamera("cam", {2, 10, -8}, {40, -15, 5});
        camera.SetOrthographic(ortho);
        for (Vector3 p : points)
        {
            // The distance kept in z is what makes the way back possible: x and y alone only pick
            // out a line through the scene.
            ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(p)), p);
            ExpectNear(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(p)), p);
        }
    }
}

TEST_F(CameraTest, ConversionsAgreeWithTheMatrices)
{
    Camera& camera = MakeCamera("cam", {2, 10, -8}, {40, -15, 5});
    const Vector3 p{1, 2, 3};
    // The view matrix only rotates and moves, so the 3x4 product is enough; the projection needs
    // the full product with its divide by w.
    const Vector3 view = camera.worldToCameraMatrix().MultiplyPoint3x4(p);
    const Vector3 ndc = camera.projectionMatrix().MultiplyPoint(view);
    const Vector3 viewport = camera.WorldToViewportPoint(p);
    // Normalised coordinates run from -1 to 1 and the viewport from 0 to 1, so -1 becomes 0, 0
    // becomes 0.5 and 1 becomes 1.
    EXPECT_NEAR(viewport.x, (ndc.x + 1) * 0.5f, 1e-4f);
    EXPECT_NEAR(viewport.y, (ndc.y + 1) * 0.5f, 1e-4f);
    // Viewport z is the camera-space z itself, with no sign change: points ahead of the camera
    // have a positive z there.
    EXPECT_NEAR(viewport.z, view.z, 1e-4f);
    ExpectNear(camera.cameraToWorldMatrix().MultiplyPoint3x4(view), p);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePoint)
{
    Camera& camera = MakeCamera("cam", {0, 5, -5}, {30, 45, 0});
    const Ray centre = camera.ScreenPointToRay({270.0f, 480.0f, 0.0f});
    ExpectNear(centre.direction, camera.transform().forward());
    // A new camera's near plane is at 0.3, and the ray starts there rather than at the camera's
    // position.
    ExpectNear(centre.origin, camera.transform().position() + camera.transform().forward() * 0.3f);

    const Vector3 target{2, 0, 3};
    const Ray ray = camera.ScreenPointToRay(camera.WorldToScreenPoint(target));
    const Vector3 toTarget = target - ray.origin;
    // The cross product of two parallel unit vectors is zero, so this checks the direction however
    // far away the target is.
    ExpectNear(Vector3::Cross(ray.direction, toTarget.normalized()), Vector3::zero());

    camera.SetOrthographic(true);
    const Ray corner = camera.ViewportPointToRay({0.0f, 1.0f, 0.0f});
    ExpectNear(corner.direction, camera.transform().forward());
    // Orthographic rays run parallel to forward, so the point stays at the top left corner. Its
    // distance is 0.3 to the near plane plus 5 along the ray.
    ExpectNear(camera.WorldToViewportPoint(corner.GetPoint(5.0f)), {0.0f, 1.0f, 5.3f});
}

TEST_F(CameraTest, ViewportAndScreenFollowThePixelRect)
{
    Camera& camera = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    // 0.25 * 540 = 135 and 0.75 * 960 = 720; z passes through unchanged.
    ExpectNear(camera.ViewportToScreenPoint({0.25f, 0.75f, 3.0f}), {135.0f, 720.0f, 3.0f});
    ExpectNear(camera.ScreenToViewportPoint({135.0f, 720.0f, 3.0f}), {0.25f, 0.75f, 3.0f});

    // The right half of the screen.
    camera.SetRect({0.5f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(camera.pixelWidth(), 270);
    EXPECT_NEAR(camera.aspect(), 270.0f / 960.0f, 1e-6f);
    // Viewport coordinates are relative to the camera's own rect, so viewport x = 0 is pixel 270,
    // where the right half starts.
    ExpectNear(camera.ViewportToScreenPoint({0.0f, 0.0f, 1.0f}), {270.0f, 0.0f, 1.0f});

    // A target texture sets the pixel size instead of the screen.
    camera.SetRect({0, 0, 1, 1});
    camera.SetTargetTexture(RenderTexture::Create(256, 128));
    EXPECT_EQ(camera.pixelWidth(), 256);
    EXPECT_EQ(camera.pixelHeight(), 128);
    EXPECT_NEAR(camera.aspect(), 2.0f, 1e-6f);
    // With a target texture set, resizing the screen must leave the pixel size alone.
    Screen::SetSize(100, 100);
    EXPECT_EQ(camera.pixelWidth(), 256);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject)
{
    Camera& untagged = MakeCamera("other", {}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera("first", {}, {});
    first.gameObject().SetTag("MainCamera");
    Camera& second = MakeCamera("second", {}, {});
    second.gameObject().SetTag("MainCamera");
    // With two tagged cameras, the one created first wins.
    EXPECT_EQ(Camera::main(), &first);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);
    // The camera itself is enabled again here, so only its inactive object rules it out.
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    DestroyImmediate(second.gameObject());
    // The second camera stops counting at once, without a step in between.
    EXPECT_EQ(Camera::main(), nullptr);
    first.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &first);
    (void)untagged;
}

TEST_F(CameraTest, AllCamerasComeInDepthOrder)
{
    Camera& a = MakeCamera("a", {}, {});
    Camera& b = MakeCamera("b", {}, {});
    Camera& c = MakeCamera("c", {}, {});
    a.SetDepth(2);
    b.SetDepth(-1);
    c.SetDepth(2);
    std::vector<Camera*> all;
    Camera::GetAllCameras(all);
    // Lower depth comes first; a and c tie at 2 and stay in the order they were created.
    EXPECT_EQ(all, (std::vector<Camera*>{&b, &a, &c}));
    c.SetEnabled(false);
    Camera::GetAllCameras(all);
    // The list is refilled, not appended to: the three entries of the first call are gone.
    EXPECT_EQ(all, (std::vector<Camera*>{&b, &a}));
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

// The cameras below a root are every live one on it or under it, however deep, enabled or not, on an
// active object or not, and none elsewhere; the list follows cameras that come, go and change parents.
TEST_F(CameraTest, CamerasBelowARootAreEveryLiveCameraInItsHierarchy)
{
    World& world = driver.world();
    GameObject& rig = world.CreateGameObject("rig");
    GameObject& arm = world.CreateGameObject("arm", &rig.transform());
    GameObject& hand = world.CreateGameObject("hand", &arm.transform());
    GameObject& elsewhere = world.CreateGameObject("elsewhere");
    Camera& own = rig.AddComponent<Camera>();
    Camera& deep = hand.AddComponent<Camera>();
    Camera& off = world.CreateGameObject("off", &arm.transform()).AddComponent<Camera>();
    off.SetEnabled(false);
    GameObject& hidden = world.CreateGameObject("hidden", &rig.transform());
    hidden.SetActive(false);
    Camera& unseen = world.CreateGameObject("unseen", &hidden.transform()).AddComponent<Camera>();
    Camera& outside = elsewhere.AddComponent<Camera>();

    const auto below = [](const Transform& _Root)
    {
        std::vector<Camera*> found;
        Camera::GetCamerasBelow(_Root, found);
        return found;
    };
    // The cameras come in the order they were created.
    EXPECT_EQ(below(rig.transform()), (std::vector<Camera*>{&own, &deep, &off, &unseen}));
    EXPECT_EQ(below(arm.transform()), (std::vector<Camera*>{&deep, &off}));
    EXPECT_EQ(below(elsewhere.transform()), (std::vector<Camera*>{&outside}));

    hand.transform().SetParent(&elsewhere.transform());
    EXPECT_EQ(below(rig.transform()), (std::vector<Camera*>{&own, &off, &unseen}));
    // The moved camera comes before the one on the root itself, because it was created earlier:
    // the order is not that of a walk down the hierarchy.
    EXPECT_EQ(below(elsewhere.transform()), (std::vector<Camera*>{&deep, &outside}));

    // Here only the camera component is destroyed and its object stays, while the next line
    // destroys an object and with it the camera on its child.
    DestroyImmediate(&off);
    DestroyImmediate(hidden);
    Camera& late = world.CreateGameObject("late", &arm.transform()).AddComponent<Camera>();
    EXPECT_EQ(below(rig.transform()), (std::vector<Camera*>{&own, &late}));
    driver.Step(); // the destroyed cameras are freed at the end of the frame
    EXPECT_EQ(below(rig.transform()), (std::vector<Camera*>{&own, &late}));
}

TEST_F(CameraTest, DepthTexturesArePublishedAtThePixelSize)
{
    // Globals left by an earlier test would make the check for an unset texture fail.
    Shader::ClearGlobals();
    Camera& camera = MakeCamera("cam", {}, {});
    camera.UpdateDepthTextures();
    EXPECT_FALSE(Shader::GetGlobalTexture("_CameraDepthTexture"));

    camera.SetDepthTextureMode(DepthTextureMode::Depth);
    camera.UpdateDepthTextures();
    // ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(camera.depthTexture(), nullptr);
    EXPECT_EQ(Shader::GetGlobalTexture("_CameraDepthTexture").renderTexture.get(), camera.depthTexture());
    EXPECT_EQ(camera.depthTexture()->width(), 540);
    EXPECT_EQ(camera.depthTexture()->format(), RenderTextureFormat::Depth);

    Screen::SetSize(300, 200);
    // The size follows the screen on an update: the texture was 540 wide before the resize and is
    // 300 x 200 after this call.
    camera.UpdateDepthTextures();
    EXPECT_EQ(camera.depthTexture()->width(), 300);
    EXPECT_EQ(camera.depthTexture()->height(), 200);
    Shader::ClearGlobals();
}

TEST_F(CameraTest, CopyFromTakesTheSettingsButNotThePose)
{
    Camera& source = MakeCamera("src", {1, 2, 3}, {10, 20, 0});
    source.SetFieldOfView(40);
    source.SetDepth(5);
    source.SetClearFlags(CameraClearFlags::SolidColor);
    source.SetDepthTextureMode(DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
    Camera& copy = MakeCamera("copy", {}, {});
    copy.CopyFrom(source);
    EXPECT_FLOAT_EQ(copy.fieldOfView(), 40);
    EXPECT_FLOAT_EQ(copy.depth(), 5);
    EXPECT_EQ(copy.clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_TRUE(HasFlag(copy.depthTextureMode(), DepthTextureMode::DepthNormals));
    // The source stands at (1, 2, 3), so a copied pose would show here.
    ExpectNear(copy.transform().position(), Vector3::zero());
}
} // namespace
