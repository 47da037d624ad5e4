/*
 * Checks single-shot rendering from a camera into a texture, and how depth textures follow the
 * camera's target. A request is tested for its size and then goes to the backend registered for
 * the camera's world; without one it fails and logs. FakeBackend takes the place of a real
 * renderer and records the calls that reach it. Backends are registered by reference, so a test
 * must unregister its local one before that goes out of scope.
 */
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stands in for the GL renderer: records what it was asked and paints the answer one colour.
class FakeBackend : public RenderBackend
{
public:
    // One request as it arrived. The camera is kept only to compare its address.
    struct Call
    {
        Camera* camera;
        int width;
        int height;
    };

    bool RenderCameraOnce(Camera& _Camera, int _Width, int _Height, Texture2D& _Out) override
    {
        calls.push_back({&_Camera, _Width, _Height});
        // The texture takes the requested size before it is filled, so a caller can tell from its
        // width that the shot was taken.
        _Out.Resize(_Width, _Height);
        _Out.Fill(Color{1.0f, 0.0f, 0.0f, 1.0f});
        return true;
    }

    std::vector<Call> calls;
};

// The log is declared after the driver, so capturing starts once the driver is built and the
// counts cover only the test's own actions.
class RenderOnceTest : public ::testing::Test
{
protected:
    Camera& MakeCamera(const std::string& _Name)
    {
        return driver.world().CreateGameObject(_Name).AddComponent<Camera>();
    }

    HeadlessDriver driver;
    LogCapture log;
};

TEST_F(RenderOnceTest, HeadlessItLogsOnceAnswersFalseAndLeavesTheTextureAlone)
{
    Camera& camera = MakeCamera("Shot");
    const RenderTexturePtr own = RenderTexture::Create(20, 10);
    // A target of the camera's own shows whether a failed shot leaves that setting in place.
    camera.SetTargetTexture(own);
    Texture2D picture(3, 2, Color{0.0f, 1.0f, 0.0f, 1.0f});
    const uint64_t version = picture.version();

    EXPECT_FALSE(camera.RenderOnce(64, 32, picture));
    EXPECT_FALSE(camera.RenderOnce(64, 32, picture));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << "one error for the camera, not one a call";
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries().front().message.find("'Shot'"), std::string::npos) << log.Entries().front().message;

    EXPECT_EQ(picture.width(), 3);
    EXPECT_EQ(picture.height(), 2);
    // An equal version means that the texture was not written at all, not even with the same
    // pixels.
    EXPECT_EQ(picture.version(), version);
    EXPECT_EQ(picture.GetPixel(1, 1).ToHex(), (Color{0.0f, 1.0f, 0.0f, 1.0f}).ToHex());
    EXPECT_EQ(camera.targetTexturePtr(), own);

    // Another camera has not been told yet.
    Camera& other = MakeCamera("Other");
    EXPECT_FALSE(other.RenderOnce(8, 8, picture));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

TEST_F(RenderOnceTest, TheBackendOfTheCamerasWorldTakesTheShot)
{
    Camera& camera = MakeCamera("Shot");
    FakeBackend backend;
    RenderBackend::Register(driver.world(), backend);
    Texture2D picture(1, 1);
    EXPECT_TRUE(camera.RenderOnce(96, 48, picture));
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].camera, &camera);
    EXPECT_EQ(backend.calls[0].width, 96);
    EXPECT_EQ(backend.calls[0].height, 48);
    EXPECT_EQ(picture.width(), 96);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

    // Unregistering someone else's backend changes nothing; unregistering its own takes it away.
    FakeBackend stranger;
    // Unregistering names the backend as well as the world, so a backend that was never registered
    // cannot remove the one in use.
    RenderBackend::Unregister(driver.world(), stranger);
    EXPECT_EQ(RenderBackend::For(driver.world()), &backend);
    RenderBackend::Unregister(driver.world(), backend);
    EXPECT_EQ(RenderBackend::For(driver.world()), nullptr);
    // The camera asks for the backend at each call, so it fails again as soon as the backend is
    // gone, and the recorded count stays at 1.
    EXPECT_FALSE(camera.RenderOnce(96, 48, picture));
    EXPECT_EQ(backend.calls.size(), 1u);
}

TEST_F(RenderOnceTest, ABackendServesOnlyItsOwnWorld)
{
    FakeBackend backend;
    World other;
    RenderBackend::Register(other, backend);
    driver.world().MakeActive();
    Camera& camera = MakeCamera("Shot");
    Texture2D picture(1, 1);
    // The camera lives in the driver's world, which has no backend; the one registered for the
    // other world must not step in.
    EXPECT_FALSE(camera.RenderOnce(16, 16, picture));
    EXPECT_TRUE(backend.calls.empty());
    RenderBackend::Unregister(other, backend);
}

// A size with at least one side below 1. The name becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores.
struct BadSize
{
    const char* name;
    int width;
    int height;
};

class RenderOnceSizeTest : public RenderOnceTest, public ::testing::WithParamInterface<BadSize>
{
};

TEST_P(RenderOnceSizeTest, ASizeBelowOnePixelIsLoggedAndNeverReachesTheBackend)
{
    const BadSize& c = GetParam();
    Camera& camera = MakeCamera("Shot");
    FakeBackend backend;
    RenderBackend::Register(driver.world(), backend);
    Texture2D picture(2, 2);
    EXPECT_FALSE(camera.RenderOnce(c.width, c.height, picture));
    EXPECT_TRUE(backend.calls.empty());
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    // The whole message is matched and counted, so the size must appear as it was given, negative
    // numbers included.
    EXPECT_EQ(log.Count(LogLevel::Error, "Camera 'Shot': cannot render once into " + size +
                                             " pixels (both must be at least 1)"),
              1);
    EXPECT_EQ(picture.width(), 2);
    RenderBackend::Unregister(driver.world(), backend);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderOnceSizeTest,
                         ::testing::Values(BadSize{"ZeroWide", 0, 10}, BadSize{"ZeroHigh", 10, 0},
                                           BadSize{"Negative", -4, -4}),
                         [](const auto& _Info) { return std::string(_Info.param.name); });

TEST_F(RenderOnceTest, ThirtyTwoBitDepthIsKeptAndTheDepthTextureMatchesIt)
{
    const RenderTexturePtr deep = RenderTexture::Create(32, 16, 32);
    EXPECT_EQ(deep->depth(), 32);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    // A depth of 8 bits is not kept: the texture gets 24, with one warning.
    EXPECT_EQ(RenderTexture::Create(4, 4, 8)->depth(), 24);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);

    // The scene's depth is copied into the depth texture, so it takes the precision of the target.
    Shader::ClearGlobals();
    Camera& camera = MakeCamera("Deep");
    camera.SetDepthTextureMode(DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
    camera.UpdateDepthTextures();
    ASSERT_NE(camera.depthTexture(), nullptr);
    // Without a target the depth texture has 24 bits. It goes to 32 with the deep target and
    // returns to 24 when the target is removed, so UpdateDepthTextures has to run after each
    // change.
    EXPECT_EQ(camera.depthTexture()->depth(), 24);
    camera.SetTargetTexture(deep);
    camera.UpdateDepthTextures();
    EXPECT_EQ(camera.depthTexture()->depth(), 32);
    EXPECT_EQ(camera.depthTexture()->width(), 32);
    // Shaders find the texture by its global name, so the name must point to the current texture
    // after the change of depth.
    EXPECT_EQ(Shader::GetGlobalTexture("_CameraDepthTexture").renderTexture.get(), camera.depthTexture());
    camera.SetTargetTexture(nullptr);
    camera.UpdateDepthTextures();
    EXPECT_EQ(camera.depthTexture()->depth(), 24);
    Shader::ClearGlobals();
}
} // namespace
