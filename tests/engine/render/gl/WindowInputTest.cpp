/*
 * Checks the way from SDL events to the engine's Input and Screen on a real window. Tests put
 * hand-made mouse, finger, key, text and quit events in SDL's queue, then run one frame step that
 * pumps the window and begins an input frame, and read the result through Input's queries. An
 * event therefore shows up only after the next step, and press and release are checked in separate
 * steps. The fixture opens a window before each test and closes it after. The last test resizes
 * that window and compares Screen and a rendered frame with the new size.
 */
#include "tests/engine/render/gl/WindowScene.h"

#include "engine/core/Screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
class WindowInputTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // window. TearDown still runs then, which means Close is also called after a failed Open.
    void SetUp() override { ASSERT_TRUE(m_Scene.Open()) << "no window or OpenGL 3.3 context"; }
    void TearDown() override { m_Scene.Close(); }

    Uint32 WindowId() const { return SDL_GetWindowID(m_Scene.window.sdlWindow()); }

    // Builds a left-button press or release; the state field is derived from the type so that the
    // two agree. _X and _Y are window coordinates from the top-left. Passing SDL_TOUCH_MOUSEID as
    // _Which marks the event as one SDL made from a touch. SDL_PushEvent copies the event, so the
    // local may go out of scope.
    void PushMouse(Uint32 _Type, int _X, int _Y, Uint32 _Which = 0)
    {
        SDL_Event e{};
        e.type = _Type;
        e.button.windowID = WindowId();
        e.button.which = _Which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = _Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = _X;
        e.button.y = _Y;
        SDL_PushEvent(&e);
    }
    // _X and _Y are fractions of the window from 0 to 1, with y counted from the top, not pixels.
    // The touch device is fixed at 1, so fingers differ by _Finger alone.
    void PushFinger(Uint32 _Type, SDL_FingerID _Finger, float _X, float _Y)
    {
        SDL_Event e{};
        e.type = _Type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = _Finger;
        e.tfinger.x = _X;
        e.tfinger.y = _Y;
        e.tfinger.windowID = WindowId();
        SDL_PushEvent(&e);
    }
    // A held key is a further SDL_KEYDOWN with the repeat flag set, which _Repeat stands for. The
    // key symbol is looked up from the scancode through the current keyboard layout.
    void PushKey(Uint32 _Type, SDL_Scancode _Code, bool _Repeat = false)
    {
        SDL_Event e{};
        e.type = _Type;
        e.key.windowID = WindowId();
        e.key.state = _Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = _Repeat ? 1 : 0;
        e.key.keysym.scancode = _Code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(_Code);
        SDL_PushEvent(&e);
    }
    // Pumps the window and applies the queued input, as the start of a frame does.
    bool NextFrame()
    {
        // The pump has to come first: events still in SDL's queue when BeginFrame runs would miss
        // this frame. The pump's result is passed on, and it turns false once a quit event has
        // been handled.
        const bool open = m_Scene.window.PumpEvents();
        Input::BeginFrame();
        return open;
    }
    // Where a window point lands in the game's pixels from the bottom-left.
    Vector3 Expected(float _X, float _Y) const
    {
        // Scales window units to pixels and flips y. With a scale of 2 and a screen 1920 pixels
        // high, the window point (100, 200) becomes (200, 1920 - 400) = (200, 1520).
        const float s = m_Scene.window.pixelScale();
        return {_X * s, static_cast<float>(Screen::height()) - _Y * s, 0.0f};
    }

    WindowScene m_Scene;
};

TEST_F(WindowInputTest, ScreenMatchesTheDrawable)
{
    EXPECT_EQ(Screen::width(), m_Scene.window.drawableWidth());
    EXPECT_EQ(Screen::height(), m_Scene.window.drawableHeight());
    EXPECT_GT(Screen::height(), Screen::width()) << "the window opens in portrait";
}

TEST_F(WindowInputTest, LeftMouseIsThePrimaryPointerInPixelsFromTheBottomLeft)
{
    // The pointer follows the cursor even unpressed: park the real cursor where the clicks go, so
    // that the X server's own motion reports agree with them.
    SDL_WarpMouseInWindow(m_Scene.window.sdlWindow(), 100, 200);
    // Twenty rounds of 5 ms give the warp's motion events about 100 ms to arrive and be consumed
    // before the click is pushed.
    for (int i = 0; i < 20; ++i)
    {
        SDL_Delay(5);
        NextFrame();
    }
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    ASSERT_TRUE(NextFrame());
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Input::mousePosition(), Expected(100, 200));

    PushMouse(SDL_MOUSEBUTTONUP, 100, 200);
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(WindowInputTest, FirstFingerIsThePrimaryPointerAndTouchMadeMouseEventsAreIgnored)
{
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    // It is queued after the finger and sits at (5, 5), so if it were taken as a real click the
    // pointer would jump to the top-left corner and the position checks below would fail.
    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID); // SDL's copy of the touch
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    EXPECT_NEAR(Input::mousePosition().x, 0.25f * w, 1.0f);
    EXPECT_NEAR(Input::mousePosition().y, 0.5f * h, 1.0f);

    // A second finger neither moves nor lifts the pointer; the first one does.
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    // Finger 8 goes down and up within the same frame in which finger 7 moves, so a release
    // credited to the wrong finger would show in GetMouseButtonUp.
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetMouseButtonUp());
    EXPECT_NEAR(Input::mousePosition().x, 0.5f * w, 1.0f);
    // Fingers count y from the top and Input from the bottom, so 0.25 becomes 0.75 of the height.
    // The earlier touch at 0.5 reads the same either way and could not show a missing flip.
    EXPECT_NEAR(Input::mousePosition().y, 0.75f * h, 1.0f);

    PushMouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_TOUCH_MOUSEID);
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButton()) << "a touch-made mouse release ended the touch";
    // Only lifting finger 7, the one that began the touch, ends the press.
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
}

struct KeyCase
{
    const char* name;
    SDL_Scancode scancode;
    KeyCode key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyCase's namespace.
// Without it a failing case would be printed as raw bytes.
inline void PrintTo(const KeyCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

// WindowInputTest already derives from ::testing::Test, so only the parameter interface is added
// here; TestWithParam would bring in a second Test base. Each key case gets a fresh window from
// the inherited SetUp.
class WindowKeyTest : public WindowInputTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(WindowKeyTest, MapsTheKey)
{
    PushKey(SDL_KEYDOWN, GetParam().scancode);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(GetParam().key));
    EXPECT_TRUE(Input::GetKey(GetParam().key));
    PushKey(SDL_KEYUP, GetParam().scancode);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyUp(GetParam().key));
    EXPECT_FALSE(Input::GetKey(GetParam().key));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores. Return and KeypadEnter are two scancodes that lead to
// the same KeyCode::Return.
INSTANTIATE_TEST_SUITE_P(Keys, WindowKeyTest,
                         ::testing::Values(KeyCase{"Space", SDL_SCANCODE_SPACE, KeyCode::Space},
                                           KeyCase{"Escape", SDL_SCANCODE_ESCAPE, KeyCode::Escape},
                                           KeyCase{"Return", SDL_SCANCODE_RETURN, KeyCode::Return},
                                           KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, KeyCode::Return},
                                           KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
                                           KeyCase{"Delete", SDL_SCANCODE_DELETE, KeyCode::Delete},
                                           KeyCase{"Tab", SDL_SCANCODE_TAB, KeyCode::Tab},
                                           KeyCase{"LeftArrow", SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
                                           KeyCase{"DownArrow", SDL_SCANCODE_DOWN, KeyCode::DownArrow},
                                           KeyCase{"Home", SDL_SCANCODE_HOME, KeyCode::Home},
                                           KeyCase{"End", SDL_SCANCODE_END, KeyCode::End},
                                           KeyCase{"W", SDL_SCANCODE_W, KeyCode::W},
                                           KeyCase{"D", SDL_SCANCODE_D, KeyCode::D},
                                           KeyCase{"F1", SDL_SCANCODE_F1, KeyCode::F1},
                                           KeyCase{"F3", SDL_SCANCODE_F3, KeyCode::F3}),
                         [](const ::testing::TestParamInfo<KeyCase>& _Info) { return std::string(_Info.param.name); });

TEST_F(WindowInputTest, HeldEditingKeysRepeatAndOthersDoNot)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    // This frame uses up the first presses. Neither key is released, so a GetKeyDown in the next
    // frame can come only from the repeat events.
    NextFrame();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, true);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

TEST_F(WindowInputTest, TypedTextReachesInput)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    // The text is UTF-8: one ASCII byte, then a two-byte character, so input that handled only
    // ASCII would fail the comparison. The copy is bounded because the event holds its text in a
    // fixed array.
    SDL_strlcpy(e.text.text, "h\xC3\xA9", sizeof(e.text.text));
    SDL_PushEvent(&e);
    NextFrame();
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
}

TEST_F(WindowInputTest, ClosingTheWindowEndsThePump)
{
    // An ordinary frame first reports the window as open, so the false below is down to the quit
    // event.
    EXPECT_TRUE(NextFrame());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(NextFrame());
}

TEST_F(WindowInputTest, ResizingUpdatesScreenAndTheFrameFollows)
{
    SDL_SetWindowSize(m_Scene.window.sdlWindow(), 400, 640);
    // The X server answers the resize asynchronously.
    for (int i = 0; i < 200 && m_Scene.window.drawableHeight() != static_cast<int>(640 * m_Scene.window.pixelScale()); ++i)
    {
        // Waits at most 200 * 5 ms, about one second, and leaves as soon as the height matches.
        // The drawable is measured in pixels, so the target is 640 times the pixel scale, for
        // example 960 at 1.5.
        SDL_Delay(5);
        m_Scene.window.PumpEvents();
    }
    // The loop also ends when time runs out, so the size is asserted before anything relies on it.
    ASSERT_EQ(m_Scene.window.drawableHeight(), static_cast<int>(640 * m_Scene.window.pixelScale()));
    EXPECT_EQ(Screen::width(), m_Scene.window.drawableWidth());
    EXPECT_EQ(Screen::height(), m_Scene.window.drawableHeight());

    // The scene is built and drawn after the resize, so the picture read back has to have the new
    // size.
    m_Scene.BuildTinyScene();
    m_Scene.RenderFrames(1);
    const TexturePtr frame = m_Scene.renderer->ReadPixels();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), Screen::width());
    EXPECT_EQ(frame->height(), Screen::height());
}
} // namespace
