/*
 * Has Preview3D render prefabs to PNG files in a real OpenGL window and judges the pixels that
 * come out. A test spawns a preview with its settings, steps the world through RunToEnd until the
 * preview reports that it has finished, and then loads the file named after the prefab's template.
 * The cube is found by its strong red, and the background is either green or transparent. The
 * fixture keeps the window open for as long as the world and its renderer exist, and after each
 * test it fails if an OpenGL error was logged.
 */
#include "shop/Preview3D.h"
#include "tests/support/TempDir.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GameWindow.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Red against green, so a cube pixel stays distinct from the background even when shading darkens
// it.
constexpr Color c_Cube{0.95f, 0.15f, 0.1f, 1.0f};
constexpr Color c_Background{0.1f, 0.85f, 0.3f, 1.0f};
// Not square, so that swapped sides or a wrong aspect ratio would show in the result.
constexpr int c_Width = 96;
constexpr int c_Height = 64;

// A red cube; _Lift moves its mesh up off the template's origin.
Template RedCube(const std::string& _Name, float _Lift)
{
    // _Lift is captured by value because the template keeps this function and runs it after
    // RedCube has returned.
    return Template(_Name, [_Lift](World& _World) -> GameObject& {
        // Named differently from the template on purpose: finding RedCube.png then shows that the
        // file takes the template's name and not the object's.
        GameObject& go = _World.CreateGameObject("built");
        MeshPtr mesh = Primitives::Box({0.8f, 0.8f, 0.8f});
        // The vertices are moved and not the transform, so the object's origin stays put while the
        // mesh leaves it. That distance is what sets the PIVOT and CENTER anchors apart.
        std::vector<Vector3> vertices = mesh->vertices();
        for (Vector3& v : vertices)
            v = v + Vector3{0.0f, _Lift, 0.0f};
        mesh->SetVertices(vertices);
        // Without this the bounds would still describe the box before it was lifted.
        mesh->RecalculateBounds();
        go.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        go.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create("Toon", c_Cube));
        return go;
    });
}

// Compares channels with each other instead of with c_Cube, because lighting changes the shade.
// The alpha limit leaves out pixels at the cube's edge that are partly transparent.
bool Reddish(const Color& _C) { return _C.r > _C.g + 0.25f && _C.r > _C.b + 0.25f && _C.a > 0.95f; }

struct Png
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Rows as the file has them, top first.
    Color Pixel(int _X, int _Row) const
    {
        // Four bytes a pixel, row after row: at width 96, pixel 2 of row 1 starts at (96 + 2) * 4
        // = 392. Nothing is checked here, so the caller must have made sure that the picture
        // loaded and that the position lies inside it.
        const size_t i = static_cast<size_t>((_Row * width + _X) * 4);
        return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }
};

// When the file can't be opened the width stays 0 and there are no pixels, so the tests assert the
// size before they read any.
Png Load(const std::string& _Path)
{
    Png png;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which Pixel depends on. The file's own
    // channel count goes into channels and is not used.
    if (stbi_uc* pixels = stbi_load(_Path.c_str(), &png.width, &png.height, &channels, 4))
    {
        png.rgba.assign(pixels, pixels + static_cast<size_t>(png.width * png.height * 4));
        stbi_image_free(pixels);
    }
    return png;
}

struct Preview3DWindowTest : ::testing::Test
{
    void SetUp() override
    {
        // These are global states, which would otherwise carry over from an earlier test in the
        // same process.
        Time::Reset();
        Input::Reset();
        RenderSettings::Reset();
        Application::SetTargetFrameRate(0);
        WindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.vsync = false;
        ASSERT_TRUE(window.Open(settings)) << "no window: is a display (or Xvfb) available?";
        world = std::make_unique<World>();
        world->AddSystem<InputSystem>();
        renderer = &world->AddSystem<GLRenderer>(*world, window);
        ASSERT_TRUE(renderer->ready());
        world->CreateGameObject("Sun").AddComponent<Light>();
    }
    void TearDown() override
    {
        // The renderer lives in the world and draws through the window's OpenGL context, so the
        // world has to go while the window is still open.
        world.reset();
        window.Close();
        Input::Reset();
        // Checked last, so that errors logged while the world and the window shut down count as
        // well.
        for (const LogEntry& e : log.Entries())
            EXPECT_EQ(e.message.find("OpenGL error"), std::string::npos) << e.message;
    }
    // Gives the preview at most 120 frames, two seconds of game time. One that never finishes
    // returns false and fails the test instead of hanging it.
    bool RunToEnd(const Preview3D& _Preview)
    {
        for (int i = 0; i < 120 && !_Preview.finished(); ++i)
        {
            window.PumpEvents();
            world->Step(1.0f / 60.0f);
            window.Present();
        }
        return _Preview.finished();
    }

    // Declared first, so it is constructed before the window and the world and destroyed after
    // them.
    LogCapture log;
    GameWindow window;
    std::unique_ptr<World> world;
    GLRenderer* renderer = nullptr;
    TempDir folder;
};

struct PictureCase
{
    const char* name;
    Preview3D::SnapBackground background;
    Preview3D::SnapAnchor anchor;
    float lift; // of the mesh above the template's origin
    Color corner;
};

// GoogleTest finds this by argument-dependent lookup and names the case by it. Without it a
// failure would print the struct's raw bytes.
inline void PrintTo(const PictureCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

struct Preview3DPictureTest : Preview3DWindowTest, ::testing::WithParamInterface<PictureCase>
{
};

TEST_P(Preview3DPictureTest, WritesTheCubeCentredOnItsBackgroundAtTheResolution)
{
    const PictureCase& c = GetParam();
    Preview3D& preview = Preview3D::Spawn(*world, [&](Preview3D& _P) {
        _P.m_Anchor = c.anchor;
        _P.m_Background = c.background;
        _P.m_BackgroundColor = c_Background;
        _P.m_Resolution = {c_Width, c_Height};
        Preview3D::SnapObject entry;
        entry.m_Prefab = RedCube("RedCube", c.lift);
        entry.m_Distance = 3.0f;
        entry.m_Rotation = {20.0f, 30.0f, 0.0f};
        _P.m_Objects = {entry};
        _P.m_ExportFolder = folder.File("icons");
    });
    ASSERT_TRUE(RunToEnd(preview));
    ASSERT_FALSE(preview.failed());
    const Png png = Load(folder.File("icons") + "/RedCube.png");
    ASSERT_EQ(png.width, c_Width);
    ASSERT_EQ(png.height, c_Height);

    // The cube must not reach the corners, so they show the plain background. The first element
    // spells out std::pair because the type of the braced list is deduced from it.
    for (const auto& [x, row] : {std::pair{0, 0}, {c_Width - 1, 0}, {0, c_Height - 1}, {c_Width - 1, c_Height - 1}})
    {
        const Color corner = png.Pixel(x, row);
        EXPECT_NEAR(corner.r, c.corner.r, 0.02f) << "corner " << x << ", " << row;
        EXPECT_NEAR(corner.g, c.corner.g, 0.02f) << "corner " << x << ", " << row;
        EXPECT_NEAR(corner.a, c.corner.a, 0.02f) << "corner " << x << ", " << row;
    }
    // The red pixels sit around the picture's middle.
    int left = c_Width, right = -1, top = c_Height, bottom = -1;
    // The box starts inside out, with left at 96 and right at -1. The first red pixel therefore
    // sets all four sides, and right is still -1 if there is none.
    for (int row = 0; row < c_Height; ++row)
        for (int x = 0; x < c_Width; ++x)
            if (Reddish(png.Pixel(x, row)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    ASSERT_GE(right, 0) << "no cube in the picture";
    EXPECT_NEAR((left + right) * 0.5f, c_Width * 0.5f, 3.0f);
    EXPECT_NEAR((top + bottom) * 0.5f, c_Height * 0.5f, 3.0f);
    // 64 / 5 is 12 in whole numbers, so the cube has to span more than 12 rows.
    EXPECT_GT(bottom - top, c_Height / 5) << "the cube is too small to be the one asked for";
    EXPECT_TRUE(Reddish(png.Pixel(c_Width / 2, c_Height / 2)));
}

// The lifted cube goes with the CENTER anchor: framed on its origin it would sit above the middle,
// so ignoring the anchor fails the test. With PIVOT the lift is 0 and the origin is already the
// cube's centre. Test names may hold only letters, digits and underscores, so the case names have
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Preview3DPictureTest,
    ::testing::Values(PictureCase{"TransparentPivot", Preview3D::SnapBackground::TRANSPARENT,
                                  Preview3D::SnapAnchor::PIVOT, 0.0f, Color{0.0f, 0.0f, 0.0f, 0.0f}},
                      PictureCase{"ColourCenter", Preview3D::SnapBackground::COLOR, Preview3D::SnapAnchor::CENTER,
                                  0.6f, c_Background}),
    [](const auto& _Info) { return std::string(_Info.param.name); });

TEST_F(Preview3DWindowTest, EachPictureShowsOnlyItsOwnEntry)
{
    // One cube offset to the left, the next to the right: a copy left behind would show in the second picture.
    Preview3D& preview = Preview3D::Spawn(*world, [&](Preview3D& _P) {
        // The background is left at its default, and the alpha checks at the end count on that
        // default being transparent.
        _P.m_Resolution = {c_Width, c_Height};
        Preview3D::SnapObject left;
        left.m_Prefab = RedCube("Left", 0.0f);
        left.m_Offset = {-1.0f, 0.0f, 0.0f};
        Preview3D::SnapObject right;
        right.m_Prefab = RedCube("Right", 0.0f);
        right.m_Offset = {1.0f, 0.0f, 0.0f};
        _P.m_Objects = {left, right};
        _P.m_ExportFolder = folder.File("icons");
    });
    ASSERT_TRUE(RunToEnd(preview));
    const Png first = Load(folder.File("icons") + "/Left.png");
    const Png second = Load(folder.File("icons") + "/Right.png");
    ASSERT_EQ(first.width, c_Width);
    ASSERT_EQ(second.width, c_Width);
    // The offset of -1 puts the first cube over x = 24, a quarter of the width, and +1 puts the
    // second over x = 72. In each picture the other cube's place must be clear.
    EXPECT_TRUE(Reddish(first.Pixel(c_Width / 4, c_Height / 2)));
    EXPECT_LT(first.Pixel(c_Width * 3 / 4, c_Height / 2).a, 0.05f);
    EXPECT_TRUE(Reddish(second.Pixel(c_Width * 3 / 4, c_Height / 2)));
    EXPECT_LT(second.Pixel(c_Width / 4, c_Height / 2).a, 0.05f) << "the first copy was still there";
}
} // namespace
