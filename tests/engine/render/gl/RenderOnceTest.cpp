/*
 * Renders single pictures from a camera with RenderOnce and checks their size, content and row
 * order, both in the Texture2D and in the PNG made from it. The fixture puts its own camera and
 * cube 100 units away from the tiny scene, so a shot shows the cube against a bare background.
 * Other tests compare the frame, the counts and the camera's own targets before and after a shot,
 * since taking one must leave them as they were. A shot from a world the renderer does not draw
 * must fail without touching the picture.
 */
#include "tests/engine/render/gl/WindowScene.h"
#include "tests/support/TempDir.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIDrawList.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr Color c_Cube{0.95f, 0.15f, 0.1f, 1.0f};
constexpr Color c_Background{0.1f, 0.85f, 0.3f, 1.0f};
// The sides differ so that swapped width and height would show up in the size checks.
constexpr int c_Width = 96;
constexpr int c_Height = 64;

// Tests for a clear lead of red instead of an exact colour, because lighting shifts the shade.
// Unlit c_Cube passes easily: 0.95 against 0.15 + 0.25 = 0.4. The alpha test keeps out
// half-covered pixels.
bool Reddish(const Color& _C) { return _C.r > _C.g + 0.25f && _C.r > _C.b + 0.25f && _C.a > 0.95f; }

::testing::AssertionResult Near(const Color& _Actual, const Color& _Expected, float _Tolerance)
{
    // Alpha is compared too, as that is what tells a transparent black corner from an opaque black
    // one.
    if (std::fabs(_Actual.r - _Expected.r) <= _Tolerance && std::fabs(_Actual.g - _Expected.g) <= _Tolerance &&
        std::fabs(_Actual.b - _Expected.b) <= _Tolerance && std::fabs(_Actual.a - _Expected.a) <= _Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << _Actual.ToHex() << " alpha " << _Actual.a << " is not within "
                                         << _Tolerance << " of " << _Expected.ToHex() << " alpha " << _Expected.a;
}

// A decoded PNG: rows as the file has them, top first.
struct Png
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color Pixel(int _X, int _Row) const
    {
        // Four bytes a pixel, row after row: in a 96 by 64 picture the pixel (95, 63) starts at
        // (63 * 96 + 95) * 4 = 24572, the last four of 24576 bytes. There is no bounds check, so
        // the tests assert the size first.
        const size_t i = static_cast<size_t>((_Row * width + _X) * 4);
        return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }
};

Png Decode(const std::vector<uint8_t>& _Bytes)
{
    Png png;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(_Bytes.data(), static_cast<int>(_Bytes.size()), &png.width, &png.height,
                                            &channels, 4);
    if (pixels)
    {
        // The pixels are copied because the buffer belongs to stb_image and is freed right after.
        // If decoding fails, rgba stays empty.
        png.rgba.assign(pixels, pixels + static_cast<size_t>(png.width * png.height * 4));
        stbi_image_free(pixels);
    }
    return png;
}

// The tiny window scene, plus a camera far off to one side that looks along +z at a red cube of its own
// (nothing of the tiny scene is in its view).
class RenderOnceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Open()) << "no window or OpenGL 3.3 context";
        m_Scene.BuildTinyScene();
        GameObject& shotObject = m_Scene.world->CreateGameObject("Shot");
        shotObject.transform().SetPosition(c_ShotOrigin);
        m_Shot = &shotObject.AddComponent<Camera>();
        m_Cube = &m_Scene.AddMesh("Cube", Primitives::Box(), Material::Create("Toon", c_Cube),
                                  c_ShotOrigin + Vector3{0.0f, 0.0f, 3.0f});
    }
    void TearDown() override
    {
        // The window closes before the log is read, so an OpenGL error reported while closing
        // fails the test as well.
        m_Scene.Close();
        for (const LogEntry& e : m_Log.Entries())
            EXPECT_EQ(e.message.find("OpenGL error"), std::string::npos) << e.message;
    }

    static constexpr Vector3 c_ShotOrigin{100.0f, 0.0f, 0.0f};
    // Declared before the scene, so it is already capturing when the window opens and outlives it.
    LogCapture m_Log;
    WindowScene m_Scene;
    Camera* m_Shot = nullptr;
    GameObject* m_Cube = nullptr;
};

struct BackgroundCase
{
    const char* name;
    CameraClearFlags clear;
    bool cameraEnabled;
    Color corner; // what the corners read
};

// GoogleTest finds this by argument type and prints the name of a failing case instead of its raw
// bytes.
inline void PrintTo(const BackgroundCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class RenderOnceBackgroundTest : public RenderOnceTest, public ::testing::WithParamInterface<BackgroundCase>
{
};

TEST_P(RenderOnceBackgroundTest, WritesAPictureOfTheSizeAskedWithTheCubeInTheMiddleOnItsBackground)
{
    const BackgroundCase& c = GetParam();
    m_Shot->SetClearFlags(c.clear);
    m_Shot->SetBackgroundColor(c_Background);
    // The table mixes enabled and disabled cameras, since RenderOnce must work for both.
    m_Shot->SetEnabled(c.cameraEnabled);
    m_Scene.RenderFrames(2);

    // Starts at 1 by 1, so the size checked below can only come from RenderOnce.
    Texture2D picture(1, 1);
    ASSERT_TRUE(m_Shot->RenderOnce(c_Width, c_Height, picture));
    ASSERT_EQ(picture.width(), c_Width);
    ASSERT_EQ(picture.height(), c_Height);
    const Color middle = picture.GetPixel(c_Width / 2, c_Height / 2);
    EXPECT_TRUE(Reddish(middle)) << middle.ToHex() << " alpha " << middle.a;
    for (const auto& [x, y] : {std::pair{0, 0}, {c_Width - 1, 0}, {0, c_Height - 1}, {c_Width - 1, c_Height - 1}})
        EXPECT_TRUE(Near(picture.GetPixel(x, y), c.corner, 0.02f)) << "corner " << x << ", " << y;

    // The file says the same: its size, the cube in the middle, the corners.
    TempDir folder;
    // The case name also serves as a file name, so it has to be valid as one.
    const std::string path = folder.File(std::string(c.name) + ".png");
    ASSERT_TRUE(picture.SavePNG(path));
    std::ifstream file(path, std::ios::binary);
    const Png png = Decode(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
    ASSERT_EQ(png.width, c_Width);
    ASSERT_EQ(png.height, c_Height);
    EXPECT_TRUE(Reddish(png.Pixel(c_Width / 2, c_Height / 2)));
    // File rows count from the top, so this is the top left corner and the next one the bottom
    // right.
    EXPECT_TRUE(Near(png.Pixel(0, 0), c.corner, 0.02f));
    EXPECT_TRUE(Near(png.Pixel(c_Width - 1, c_Height - 1), c.corner, 0.02f));
}

// The last argument turns the case names into test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, RenderOnceBackgroundTest,
    ::testing::Values(BackgroundCase{"Colour", CameraClearFlags::SolidColor, false, c_Background},
                      BackgroundCase{"Transparent", CameraClearFlags::Depth, true, Color{0.0f, 0.0f, 0.0f, 0.0f}},
                      BackgroundCase{"NothingCleared", CameraClearFlags::Nothing, false,
                                     Color{0.0f, 0.0f, 0.0f, 0.0f}}),
    [](const auto& _Info) { return std::string(_Info.param.name); });

TEST_F(RenderOnceTest, RowZeroIsTheBottomAndThePngComesOutUpright)
{
    // The cube high in the view: the top rows of the picture, the first rows of the file.
    m_Cube->transform().SetPosition(c_ShotOrigin + Vector3{0.0f, 1.2f, 4.0f});
    m_Shot->SetClearFlags(CameraClearFlags::Depth);
    m_Shot->SetEnabled(false);
    Texture2D picture(1, 1);
    ASSERT_TRUE(m_Shot->RenderOnce(c_Width, c_Height, picture));
    // Viewport points hold for any target size; the camera measures pixels on the screen otherwise.
    const Vector3 inView = m_Shot->WorldToViewportPoint(m_Cube->transform().position());
    const int x = c_Width / 2;
    // Viewport y runs from 0 at the bottom to 1 at the top. A value of 0.85 would give row 54,
    // past the required 42, and its mirror row would be 63 - 54 = 9.
    const int y = static_cast<int>(inView.y * c_Height);
    ASSERT_GT(y, c_Height * 2 / 3) << "the cube should project near the top";
    ASSERT_LT(y, c_Height);
    EXPECT_TRUE(Reddish(picture.GetPixel(x, y)));
    EXPECT_LT(picture.GetPixel(x, c_Height - 1 - y).a, 0.05f) << "the picture is upside down";

    const Png png = Decode(picture.EncodeToPNG());
    ASSERT_EQ(png.width, c_Width);
    ASSERT_EQ(png.height, c_Height);
    // The same spot seen from the file's side: the row index is mirrored, so the cube is found at
    // the small row and emptiness at y.
    EXPECT_TRUE(Reddish(png.Pixel(x, c_Height - 1 - y)));
    EXPECT_LT(png.Pixel(x, y).a, 0.05f);
}

TEST_F(RenderOnceTest, DrawsOnlyWhatTheCameraCullsToAndLeavesTheFrameAlone)
{
    // A second cube beside the first on a layer the camera leaves out, and an interface quad over everything.
    GameObject& hidden = m_Scene.AddMesh("Hidden", Primitives::Box(), Material::Create("Toon", c_Cube),
                                         c_ShotOrigin + Vector3{-1.5f, 0.0f, 3.0f});
    hidden.SetLayer(LayerMask::NameToLayer("Tile"));
    // Every layer bit except the hidden cube's, so the first cube stays in view.
    m_Shot->SetCullingMask(LayerMask::Everything & ~(1 << hidden.layer()));
    m_Shot->SetClearFlags(CameraClearFlags::Depth);
    m_Shot->SetEnabled(false);
    // A white quad over the whole screen: if the interface leaked into the shot, its empty corner
    // would read as opaque.
    m_Scene.renderer->SetUICallback([](World&, UIDrawList& _List) {
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        _List.vertices = {{{0, 0}, {0, 0}, Color::white()}, {{w, 0}, {1, 0}, Color::white()},
                          {{w, h}, {1, 1}, Color::white()}, {{0, h}, {0, 1}, Color::white()}};
        _List.indices = {0, 1, 2, 0, 2, 3};
        UIDrawBatch batch;
        batch.firstIndex = 0;
        batch.indexCount = 6;
        _List.batches.push_back(batch);
    });
    m_Scene.RenderFrames(2);
    const TexturePtr before = m_Scene.renderer->ReadPixels();
    ASSERT_TRUE(before);
    // Kept as a copy, so the counts from before the shot are still there to compare with.
    const RenderStats statsBefore = m_Scene.renderer->stats();

    Texture2D picture(1, 1);
    ASSERT_TRUE(m_Shot->RenderOnce(c_Width, c_Height, picture));
    EXPECT_TRUE(Reddish(picture.GetPixel(c_Width / 2, c_Height / 2)));
    const Vector3 hiddenAt = m_Shot->WorldToViewportPoint(hidden.transform().position());
    const Color whereHidden =
        picture.GetPixel(static_cast<int>(hiddenAt.x * c_Width), static_cast<int>(hiddenAt.y * c_Height));
    EXPECT_LT(whereHidden.a, 0.05f) << "a renderer outside the culling mask was drawn: " << whereHidden.ToHex();
    EXPECT_LT(picture.GetPixel(2, 2).a, 0.05f) << "the interface was drawn into the shot";

    // The camera keeps its own target (none), the last frame and its counts are untouched.
    EXPECT_EQ(m_Shot->targetTexture(), nullptr);
    // The camera measures by the screen again and not by the 96 pixels of the shot.
    EXPECT_EQ(m_Shot->pixelWidth(), Screen::width());
    const TexturePtr after = m_Scene.renderer->ReadPixels();
    ASSERT_TRUE(after);
    // Compares the whole frame byte for byte, so a single changed pixel fails.
    EXPECT_EQ(after->rawData(), before->rawData());
    EXPECT_EQ(m_Scene.renderer->stats().drawCalls, statsBefore.drawCalls);
    EXPECT_EQ(m_Scene.renderer->stats().cameras, statsBefore.cameras);
    // And the next frames draw as before.
    m_Scene.RenderFrames(1);
    EXPECT_EQ(m_Scene.renderer->stats().cameras, statsBefore.cameras);
}

TEST_F(RenderOnceTest, ACameraWithItsOwnTargetAndDepthTexturesGetsThemBack)
{
    // A size unlike both the shot and the screen, so the checks below can tell which target was
    // used.
    const RenderTexturePtr own = RenderTexture::Create(40, 30);
    m_Shot->SetTargetTexture(own);
    m_Shot->SetDepthTextureMode(DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
    m_Shot->SetClearFlags(CameraClearFlags::SolidColor);
    m_Shot->SetBackgroundColor(c_Background);
    m_Scene.RenderFrames(1);

    Texture2D picture(1, 1);
    ASSERT_TRUE(m_Shot->RenderOnce(c_Width, c_Height, picture));
    EXPECT_TRUE(Reddish(picture.GetPixel(c_Width / 2, c_Height / 2)));
    EXPECT_EQ(m_Shot->targetTexturePtr(), own);

    // The frames after draw into its own target again, at its own size.
    m_Scene.RenderFrames(1);
    Texture2D ownPicture(1, 1);
    ASSERT_TRUE(m_Scene.renderer->ReadPixels(*own, ownPicture));
    EXPECT_EQ(ownPicture.width(), 40);
    EXPECT_TRUE(Reddish(ownPicture.GetPixel(20, 15)));
    ASSERT_NE(m_Shot->depthTexture(), nullptr);
    // The depth texture must be back at the width of the camera's own target, not left at the
    // shot's 96.
    EXPECT_EQ(m_Shot->depthTexture()->width(), 40);
}

TEST_F(RenderOnceTest, AWorldTheRendererDoesNotDrawHasNoShotsAndSaysSoOnce)
{
    // Neither 1 by 1 nor the size asked for, so an altered picture after a failed shot would be
    // noticed.
    Texture2D picture(3, 3);
    World other;
    Camera& lonely = other.CreateGameObject("Lonely").AddComponent<Camera>();
    LogCapture log;
    EXPECT_FALSE(lonely.RenderOnce(8, 8, picture));
    // The repeated call fails again but must not log again.
    EXPECT_FALSE(lonely.RenderOnce(8, 8, picture));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(picture.width(), 3);
    // Makes the scene's world the active one again before the second world goes out of scope.
    m_Scene.world->MakeActive();
}
} // namespace
