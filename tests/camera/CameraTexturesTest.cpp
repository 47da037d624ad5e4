/*
 * Checks the components that feed camera textures to shaders: two that set a camera's depth
 * texture mode, and one that builds a second camera to render normals into a globally published
 * texture. The tests share a fixture with a headless driver and a camera whose lens, mask and
 * depth are set by hand, so that copied values can be recognised. Components are added either
 * directly or between BeginBuild and EndBuild, which lets a test fill in their fields before they
 * start work. Shader globals outlive a single test, so the fixture clears them on both sides.
 */
#include "camera/CameraDepthTextureMode.h"
#include "camera/NormalsReplacementShader.h"
#include "camera/RenderDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CameraTexturesTest : ::testing::Test
{
    // The last two numbers are the screen size, which the normals texture is later expected to
    // match.
    HeadlessDriver driver{1, 1.0f / 60.0f, 540, 960};

    // A texture published by an earlier test would break the check that nothing is published
    // before the first frame.
    void SetUp() override { Shader::ClearGlobals(); }
    void TearDown() override { Shader::ClearGlobals(); }

    // The gameplay camera, somewhere above the arena looking down at it.
    Camera& MakeCamera()
    {
        GameObject& go = driver.world().CreateGameObject("Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0.0f, 12.0f, -9.0f});
        go.transform().SetEulerAngles({50.0f, 0.0f, 0.0f});
        Camera& camera = go.AddComponent<Camera>();
        camera.SetFieldOfView(40.0f);
        camera.SetClearFlags(CameraClearFlags::SolidColor);
        camera.SetCullingMask(0x0F0F);
        // The normals camera is expected one below this, at -2, which places it ahead in the
        // drawing order.
        camera.SetDepth(-1.0f);
        return camera;
    }
};
} // namespace

// The mode is spoiled between two frames, so a component that set it only once would fail the
// second check.
TEST_F(CameraTexturesTest, RenderDepthKeepsTheDepthModeEveryFrame)
{
    Camera& camera = MakeCamera();
    camera.gameObject().AddComponent<RenderDepth>();
    driver.Step();
    EXPECT_EQ(camera.depthTextureMode(), DepthTextureMode::Depth);
    // Whatever changes it, the next frame puts depth back.
    camera.SetDepthTextureMode(DepthTextureMode::DepthNormals);
    driver.Step();
    EXPECT_EQ(camera.depthTextureMode(), DepthTextureMode::Depth);
}

TEST_F(CameraTexturesTest, CameraDepthTextureModeAppliesItsModeOnCreationAndOnEdit)
{
    const DepthTextureMode modes[] = {DepthTextureMode::Depth, DepthTextureMode::DepthNormals,
                                      DepthTextureMode::Depth | DepthTextureMode::DepthNormals, DepthTextureMode::None};
    for (const DepthTextureMode mode : modes)
    {
        SCOPED_TRACE(static_cast<int>(mode));
        Camera& camera = MakeCamera();
        // Starts from both flags, so that the None case has something to clear and the single
        // modes have a flag to drop.
        camera.SetDepthTextureMode(DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
        World& w = driver.world();
        w.BeginBuild();
        CameraDepthTextureMode& setter = camera.gameObject().AddComponent<CameraDepthTextureMode>();
        // Has to be set before EndBuild: the mode is expected on the camera right after it, with
        // no frame run in between.
        setter.depthTextureMode = mode;
        w.EndBuild();
        // On creation, before any frame.
        EXPECT_EQ(camera.depthTextureMode(), mode);

        setter.depthTextureMode = DepthTextureMode::DepthNormals;
        // Changing the field alone is not what the test relies on; OnValidate is called by hand to
        // stand for an edit and carries the new value to the camera.
        setter.OnValidate();
        EXPECT_EQ(camera.depthTextureMode(), DepthTextureMode::DepthNormals);
        // Each pass makes its own camera in the same world, so the last one is removed first.
        w.DestroyAll();
    }
}

TEST_F(CameraTexturesTest, NormalsCameraRendersIntoThePublishedTexture)
{
    Camera& camera = MakeCamera();
    NormalsReplacementShader& normals = camera.gameObject().AddComponent<NormalsReplacementShader>();
    // Added outside a build, yet the texture is only expected after the first frame, not straight
    // from AddComponent.
    EXPECT_FALSE(Shader::GetGlobalTexture("_CameraNormalsTexture")) << "nothing before it first becomes active";
    driver.Step();

    const TextureSlot published = Shader::GetGlobalTexture("_CameraNormalsTexture");
    ASSERT_TRUE(published.renderTexture);
    // The component and the global slot must share one texture; a second copy would leave shaders
    // reading an image nobody draws into.
    EXPECT_EQ(published.renderTexture, normals.renderTexture);
    EXPECT_EQ(published.renderTexture->width(), 540);
    EXPECT_EQ(published.renderTexture->height(), 960);
    EXPECT_EQ(published.renderTexture->depth(), 24);

    GameObject* child = driver.world().Find("Normals camera");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform().parent(), &camera.transform());
    Camera* normalsCamera = child->GetComponent<Camera>();
    ASSERT_NE(normalsCamera, nullptr);
    EXPECT_EQ(normals.camera.get(), normalsCamera);
    // The camera is compared with the raw pointer, while the slot and the component hold the
    // texture through a smart pointer.
    EXPECT_EQ(normalsCamera->targetTexture(), published.renderTexture.get());
    EXPECT_EQ(normalsCamera->replacementShader(), "Normals");
    EXPECT_EQ(normalsCamera->replacementTag(), "RenderType");
    // The main camera's -1 less one. The lens, clear flags and mask below are the values
    // MakeCamera gave the main camera.
    EXPECT_FLOAT_EQ(normalsCamera->depth(), -2.0f);
    EXPECT_FLOAT_EQ(normalsCamera->fieldOfView(), 40.0f);
    EXPECT_EQ(normalsCamera->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(normalsCamera->cullingMask(), 0x0F0F);

    // It sees what the main camera sees, and keeps doing so as the camera moves.
    EXPECT_TRUE(child->transform().position() == camera.transform().position());
    // No frame is run after the move: the child follows through the transform hierarchy alone, not
    // through a per-frame copy.
    camera.transform().SetPosition({3.0f, 8.0f, -4.0f});
    EXPECT_TRUE(child->transform().position() == camera.transform().position());
    EXPECT_TRUE(child->transform().forward() == camera.transform().forward());

    // It draws first, and never passes for the main camera.
    std::vector<Camera*> cameras;
    // The list is expected in drawing order, so depth -2 comes before -1 although the normals
    // camera was created later.
    Camera::GetAllCameras(cameras);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras.front(), normalsCamera);
    EXPECT_EQ(Camera::main(), &camera);

    // Made once, when it first becomes active.
    driver.Step(3);
    // Three more frames must still leave two cameras; making one per frame would give five.
    std::vector<Camera*> after;
    Camera::GetAllCameras(after);
    EXPECT_EQ(after.size(), 2u);
}

TEST_F(CameraTexturesTest, NormalsShaderIsTheBuildersChoice)
{
    Camera& camera = MakeCamera();
    World& w = driver.world();
    w.BeginBuild();
    // The shader name is set inside the build, so it is already in place when the normals camera
    // is made.
    camera.gameObject().AddComponent<NormalsReplacementShader>().normalsShader = "OutlineNormals";
    w.EndBuild();
    driver.Step();
    EXPECT_EQ(driver.world().Find("Normals camera")->GetComponent<Camera>()->replacementShader(), "OutlineNormals");
}

TEST_F(CameraTexturesTest, ComponentsWithoutACameraSaySo)
{
    // Capturing starts before the components are added, so errors logged during their creation are
    // counted too.
    LogCapture log;
    World& w = driver.world();
    GameObject& go = w.CreateGameObject("Empty");
    go.AddComponent<RenderDepth>();
    go.AddComponent<CameraDepthTextureMode>();
    go.AddComponent<NormalsReplacementShader>();
    driver.Step(2);
    // Exactly one message after two frames: the component that works every frame must not repeat
    // its complaint every frame.
    EXPECT_EQ(log.Count(LogLevel::Error, "RenderDepth on 'Empty' has no Camera on its object"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CameraDepthTextureMode on 'Empty' has no Camera on its object"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NormalsReplacementShader on 'Empty' has no Camera on its object; "
                                              "no normals texture is made"));
    EXPECT_FALSE(Shader::GetGlobalTexture("_CameraNormalsTexture"));
}
