/*
 * Drives a real SDL window in and out of fullscreen and compares what the desktop shows with what
 * the game is told. Key presses are pushed as SDL events, so they take the same road through
 * PumpEvents and Input::BeginFrame as a player's. Settle must run between a switch and its check,
 * because the desktop resizes the window asynchronously.
 */
#include "tests/engine/render/gl/WindowScene.h"

#include "engine/core/Screen.h"
#include "engine/render/gl/DesktopManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
class FullscreenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Scene.Open()) << "no window or OpenGL 3.3 context"; }
    void TearDown() override
    {
        m_Scene.Close();
        // The fullscreen flag is static and outlives the fixture, so it is put back for the next
        // test.
        Screen::SetFullScreen(false);
    }

    void PushKey(Uint32 _Type, SDL_Scancode _Code, Uint16 _Mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = _Type;
        e.key.windowID = SDL_GetWindowID(m_Scene.window.sdlWindow());
        e.key.state = _Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = _Code;
        // The key symbol follows the current keyboard layout, so the scancode and the symbol agree
        // as they do in a real event.
        e.key.keysym.sym = SDL_GetKeyFromScancode(_Code);
        e.key.keysym.mod = _Mod;
        SDL_PushEvent(&e);
    }
    void Tap(SDL_Scancode _Code, Uint16 _Mod = KMOD_NONE)
    {
        PushKey(SDL_KEYDOWN, _Code, _Mod);
        PushKey(SDL_KEYUP, _Code, _Mod);
    }
    // A few frames with a pause between them: the X server answers a resize in its own time.
    void Settle()
    {
        // Ten rounds of 20 ms give the desktop at least 200 ms to answer.
        for (int i = 0; i < 10; ++i)
        {
            m_Scene.window.PumpEvents();
            Input::BeginFrame();
            SDL_Delay(20);
        }
    }
    SDL_Rect Display() const
    {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_Scene.window.sdlWindow()), &bounds);
        return bounds;
    }
    void ExpectShown(int _Width, int _Height, const std::string& _What)
    {
        int width = 0;
        int height = 0;
        DesktopWindowSize(m_Scene.window.sdlWindow(), width, height);
        EXPECT_EQ(width, _Width) << _What << ": the window on the desktop";
        EXPECT_EQ(height, _Height) << _What << ": the window on the desktop";
        // The desktop size is in window units and the game's screen in pixels: at a scale of 2, a
        // 540 by 960 window must read as 1080 by 1920.
        const float s = m_Scene.window.pixelScale();
        EXPECT_EQ(Screen::width(), static_cast<int>(static_cast<float>(_Width) * s)) << _What << ": the game's screen";
        EXPECT_EQ(Screen::height(), static_cast<int>(static_cast<float>(_Height) * s)) << _What << ": the game's screen";
    }

    WindowScene m_Scene;
};

// F11, Alt+Return and the game's own switch (what a settings entry calls) each fill the display and
// go back to the portrait window, on a desktop with a window manager or on a bare X server.
TEST_F(FullscreenTest, EachSwitchFillsTheDisplayAndGoesBack)
{
    struct Way
    {
        const char* name;
        std::function<void()> toggle;
    };
    const Way ways[] = {
        {"F11", [this] { Tap(SDL_SCANCODE_F11); }},
        {"Alt+Return", [this] { Tap(SDL_SCANCODE_RETURN, KMOD_LALT); }},
        {"the game's switch", [] { Screen::SetFullScreen(!Screen::fullScreen()); }},
    };
    const SDL_Rect display = Display();
    // The display must be strictly wider than the window, or a switch that did nothing could pass
    // for fullscreen.
    ASSERT_GT(display.w, 540);
    ASSERT_GE(display.h, 960) << "the display must hold the portrait window";
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        Settle();
        // Each way has to start from the window, because the toggles flip the current state
        // instead of setting one.
        ASSERT_FALSE(Screen::fullScreen());
        ExpectShown(540, 960, "windowed");

        way.toggle();
        Settle();
        EXPECT_TRUE(Screen::fullScreen());
        EXPECT_TRUE(m_Scene.window.fullscreen());
        ExpectShown(display.w, display.h, "fullscreen");

        way.toggle();
        Settle();
        EXPECT_FALSE(Screen::fullScreen());
        ExpectShown(540, 960, "back to the window");
    }
}

TEST_F(FullscreenTest, AltReturnIsNoReturnForTheGame)
{
    Tap(SDL_SCANCODE_RETURN, KMOD_LALT);
    m_Scene.window.PumpEvents();
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    // A plain Return must still arrive, which shows that the check above passed because of Alt and
    // not because the key is lost. The press counts even though its release is in the same batch
    // of events.
    Tap(SDL_SCANCODE_RETURN);
    m_Scene.window.PumpEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
}
} // namespace
