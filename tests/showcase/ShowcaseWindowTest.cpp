#include "content/Content.h"
#include "content/GameSystems.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GameWindow.h"
#include "engine/ui/UIDrawList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The showcase as the game shows it: a window, the game's engine services and the renderer.
struct ShowcaseWindow : ::testing::Test
{
    void SetUp() override
    {
        Time::Reset();
        Input::Reset();
        Random::InitState(3);
        Application::SetTargetFrameRate(0);
        WindowSettings settings;
        settings.vsync = false;
        ASSERT_TRUE(window.Open(settings)) << "no window: is a display (or Xvfb) available?";
        world = std::make_unique<World>();
        InstallGameSystems(*world);
        renderer = &world->AddSystem<GLRenderer>(*world, window);
        ASSERT_TRUE(renderer->ready());
        renderer->SetUICallback([](World& _World, UIDrawList& _List) { BuildUIDrawList(_World, _List); });
        RegisterContent();
        world->LoadSceneNow("Showcase");
    }
    void TearDown() override
    {
        world.reset();
        window.Close();
        Input::Reset();
    }
    void Frames(int _Count)
    {
        for (int i = 0; i < _Count; ++i)
        {
            window.PumpEvents();
            world->Step(1.0f / 60.0f);
            window.Present();
        }
    }
    // Pixel at screen coordinates from the bottom-left, as cameras and input count them.
    Color PixelAt(const Texture2D& _Picture, Vector2 _Screen) const
    {
        return _Picture.GetPixel(static_cast<int>(_Screen.x), static_cast<int>(_Screen.y));
    }

    GameWindow window;
    std::unique_ptr<World> world;
    GLRenderer* renderer = nullptr;
};

bool IsWarmSand(Color _C) { return _C.r > 0.75f && _C.g > 0.55f && _C.b < 0.75f && _C.r > _C.b + 0.15f; }
bool IsSky(Color _C) { return _C.b > _C.r + 0.1f; }
} // namespace

TEST_F(ShowcaseWindow, ShowsTheArenaTheSkyAndTheJoystickWhereTouched)
{
    Frames(20);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);

    // Touch the lower third: the joystick's base should appear under the finger.
    const Vector2 touch{Screen::width() * 0.3f, Screen::height() * 0.2f};
    Input::QueuePointerDown(touch);
    Frames(3);
    const TexturePtr picture = renderer->ReadPixels();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), Screen::width());

    // Not blank: the sky above the arena and the sand floor in its middle differ.
    const Color sky = PixelAt(*picture, {Screen::width() * 0.5f, Screen::height() * 0.97f});
    EXPECT_TRUE(IsSky(sky)) << sky.ToHex();
    // Around a point of the floor most pixels are sand; outlines, characters and a passing ring take the rest.
    const Vector3 floorPoint = camera->WorldToScreenPoint({-4.0f, 0.0f, 2.0f});
    int sandy = 0;
    for (int dx = -40; dx <= 40; dx += 10)
        for (int dy = -40; dy <= 40; dy += 10)
            sandy += IsWarmSand(PixelAt(*picture, {floorPoint.x + dx, floorPoint.y + dy})) ? 1 : 0;
    EXPECT_GE(sandy, 45) << "of 81 samples around " << floorPoint;

    // The knob is drawn white and nearly opaque under the finger.
    const Color knob = PixelAt(*picture, touch);
    EXPECT_GT(knob.r, 0.85f);
    EXPECT_GT(knob.g, 0.85f);
    EXPECT_GT(knob.b, 0.85f);
    Input::QueuePointerUp(touch);
    Frames(1);
}

TEST_F(ShowcaseWindow, DrawsTheFloorTilesInAFewBatches)
{
    Frames(5);
    // Hundreds of tiles share three materials and one mesh: instancing keeps the draw calls low.
    EXPECT_LT(renderer->stats().drawCalls, 120);
    EXPECT_GT(renderer->stats().triangles, 10000);
}
