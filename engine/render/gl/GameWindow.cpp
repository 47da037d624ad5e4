/*
 * Owns the SDL window, its OpenGL 3.3 core context and the ImGui overlay, and joins them to the
 * engine's Input and Screen. After Open, a frame is PumpEvents, drawing, then Present: the first
 * turns SDL events into queued input, the last swaps, paces the frame and returns the time it
 * took. Screen holds the fullscreen mode asked for and m_Fullscreen the one in effect, and
 * PumpEvents reconciles the two. m_PointerSource lets one mouse press or one finger own the
 * pointer until its release. Close undoes the steps of Open that succeeded.
 */
#include "engine/render/gl/GameWindow.h"

#include "engine/core/Log.h"
#include "engine/render/gl/DesktopManager.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
constexpr const char* c_RegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* c_BoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

double NowSeconds()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Scancodes name positions on the keyboard, not letters, so W, A, S and D stay under the same
// fingers on other layouts; typed text arrives separately through SDL_TEXTINPUT. Keys without a
// case give None, which HandleEvent drops.
KeyCode ToKeyCode(SDL_Scancode _Code)
{
    switch (_Code)
    {
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_W: return KeyCode::W;
    case SDL_SCANCODE_A: return KeyCode::A;
    case SDL_SCANCODE_S: return KeyCode::S;
    case SDL_SCANCODE_D: return KeyCode::D;
    case SDL_SCANCODE_F1: return KeyCode::F1;
    case SDL_SCANCODE_F2: return KeyCode::F2;
    case SDL_SCANCODE_F3: return KeyCode::F3;
    case SDL_SCANCODE_F11: return KeyCode::F11;
    case SDL_SCANCODE_AC_BACK: return KeyCode::Back;
    default: return KeyCode::None;
    }
}

// Editing keys repeat while held, as text fields expect; the others report one press.
bool Repeats(KeyCode _Key)
{
    return _Key == KeyCode::Backspace || _Key == KeyCode::Delete || _Key == KeyCode::LeftArrow ||
           _Key == KeyCode::RightArrow;
}
} // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow() { Close(); }

// Builds in dependency order: SDL, window, context, overlay, then the display mode. Once SDL has
// started, a failure goes through Close, so the steps need no cleanup of their own here. If a
// window is already open, the call succeeds and ignores the new settings.
bool GameWindow::Open(const WindowSettings& _Settings)
{
    if (m_Window)
        return true;
    // Touch and mouse stay separate streams: touches must not turn into mouse clicks that count twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A game in a window should not turn the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        Log::Error(std::string("Window: SDL could not start its video system: ") + SDL_GetError());
        return false;
    }
    m_SdlStarted = true;

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene renders into its own targets; the window only receives the finished frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // Opened as a window and switched below, so that the same path serves a bare X server too.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int width = std::max(_Settings.width, 64);
    const int height = std::max(_Settings.height, 64);
    m_Window = SDL_CreateWindow(_Settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (!m_Window)
    {
        Log::Error(std::string("Window: SDL could not create the window: ") + SDL_GetError());
        Close();
        return false;
    }
    m_Fullscreen = false;
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context)
    {
        Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    // epoxy reports the version as major times ten plus minor, so 3.3 is 33. It asks the current
    // context, hence the MakeCurrent before it.
    if (epoxy_gl_version() < 33)
    {
        Log::Error("Window: the OpenGL context is version " + std::to_string(epoxy_gl_version()) +
                   ", the renderer needs 33 (3.3 core)");
        Close();
        return false;
    }
    // Lives from here until Close resets it just before deleting the context, so a weak_ptr to it
    // expires before the context does, provided no shared copy is kept.
    m_ContextToken = std::make_shared<const int>(0);

    m_Vsync = false;
    if (_Settings.vsync && SDL_GL_SetSwapInterval(1) == 0)
        m_Vsync = SDL_GL_GetSwapInterval() != 0;
    if (!m_Vsync)
        SDL_GL_SetSwapInterval(0);
    m_SwapInterval = m_Vsync ? 1 : 0;
    SDL_DisplayMode mode;
    m_RefreshRate = SDL_GetWindowDisplayMode(m_Window, &mode) == 0 ? mode.refresh_rate : 0;

    if (!InitOverlay())
    {
        Close();
        return false;
    }
    SDL_StartTextInput();
    Screen::SetFullScreen(false);
    SetFullscreen(_Settings.fullscreen);
    UpdateDrawableSize();
    m_LastPresent = NowSeconds();
    m_NextDeadline = m_LastPresent;
    Log::Info("Window: " + std::to_string(m_DrawableWidth) + " x " + std::to_string(m_DrawableHeight) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", vsync " + (m_Vsync ? "on" : "off"));
    return true;
}

// Needs the window and a current context, because both ImGui backends attach to them. On failure
// it destroys the ImGui context itself: m_OverlayStarted is still false then, and Close would skip
// it.
bool GameWindow::InitOverlay()
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the debug panel keeps no file in the working directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.0f;
    ImGui::GetStyle().FrameRounding = 4.0f;

    // Font 0 is the panel's text, font 1 the labels that components draw over the game.
    if (std::filesystem::exists(c_RegularFont) && std::filesystem::exists(c_BoldFont))
    {
        // ImGui numbers fonts in the order they are added, so these two calls must not be swapped.
        io.Fonts->AddFontFromFileTTF(c_RegularFont, 16.0f);
        io.Fonts->AddFontFromFileTTF(c_BoldFont, 32.0f);
    }
    else
    {
        Log::Error(std::string("Window: overlay fonts missing (") + c_RegularFont + ", " + c_BoldFont +
                   "); the overlay uses ImGui's built-in font");
        io.Fonts->AddFontDefault();
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(m_Window, m_Context) || !ImGui_ImplOpenGL3_Init(ShaderSources::VersionLine(CurrentShaderDialect())))
    {
        Log::Error("Window: the ImGui overlay could not start");
        ImGui::DestroyContext();
        return false;
    }
    m_OverlayStarted = true;
    return true;
}

// Tears down in the reverse order of Open, since the overlay's backends still need the context and
// the context its window. Each step is guarded and clears its own marker, so this works after a
// partial Open and a second call destroys nothing twice.
void GameWindow::Close()
{
    if (m_OverlayStarted)
    {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        m_OverlayStarted = false;
    }
    m_ContextToken.reset();
    if (m_Context)
    {
        SDL_GL_DeleteContext(m_Context);
        m_Context = nullptr;
    }
    if (m_Window)
    {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    if (m_SdlStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m_SdlStarted = false;
    }
    m_PointerSource = PointerSource::None;
}

// Drawable pixels per window point: a 1280-point window with 2560 pixels gives 2. The horizontal
// ratio serves both axes, and 1 stands in until a width is known.
float GameWindow::pixelScale() const
{
    return m_WindowWidth > 0 ? static_cast<float>(m_DrawableWidth) / static_cast<float>(m_WindowWidth) : 1.0f;
}

void GameWindow::UpdateDrawableSize()
{
    SDL_GL_GetDrawableSize(m_Window, &m_DrawableWidth, &m_DrawableHeight);
    SDL_GetWindowSize(m_Window, &m_WindowWidth, &m_WindowHeight);
    m_DrawableWidth = std::max(m_DrawableWidth, 1);
    m_DrawableHeight = std::max(m_DrawableHeight, 1);
    Screen::SetSize(m_DrawableWidth, m_DrawableHeight);
}

// Drains the whole queue even after a close request, and returns false for that request or when
// there is no window. It destroys nothing; calling Close is left to the caller.
bool GameWindow::PumpEvents()
{
    if (!m_Window)
        return false;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (m_OverlayStarted)
            ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT)
            open = false;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                 event.window.windowID == SDL_GetWindowID(m_Window))
            open = false;
        else
            HandleEvent(event);
    }
    // The keys above or the game's settings may have asked for the other mode.
    if (Screen::fullScreen() != m_Fullscreen)
        SetFullscreen(Screen::fullScreen());
    return open;
}

// Translates one event into Input's queue. The pointer has one owner at a time: a press is taken
// only while m_PointerSource is None, and here only the same source, for touch the same finger,
// can release it, so a second finger or a click during a touch changes nothing.
void GameWindow::HandleEvent(const SDL_Event& _Event)
{
    // Clicks that land on the debug panel belong to the panel, not to the game.
    const bool overlayHasMouse = m_OverlayStarted && ImGui::GetIO().WantCaptureMouse;
    switch (_Event.type)
    {
    case SDL_WINDOWEVENT:
        if (_Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || _Event.window.event == SDL_WINDOWEVENT_RESIZED)
            UpdateDrawableSize();
        else if (_Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            ReleaseHeld();
            Input::QueueFocus(false);
        }
        else if (_Event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Input::QueueFocus(true);
        break;
    // A phone sends the game to the background without a focus change first.
    case SDL_APP_WILLENTERBACKGROUND:
        ReleaseHeld();
        Input::QueueFocus(false);
        break;
    case SDL_APP_DIDENTERFOREGROUND: Input::QueueFocus(true); break;
    case SDL_MOUSEBUTTONDOWN:
        if (_Event.button.which == SDL_TOUCH_MOUSEID || _Event.button.button != SDL_BUTTON_LEFT)
            break;
        // The panel is asked only on the press. The release is not checked, so a drag that started
        // in the game and ends over the panel still lets go.
        if (m_PointerSource == PointerSource::None && !overlayHasMouse)
        {
            m_PointerSource = PointerSource::Mouse;
            PointerDownAt(static_cast<float>(_Event.button.x), static_cast<float>(_Event.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (_Event.button.which == SDL_TOUCH_MOUSEID || _Event.button.button != SDL_BUTTON_LEFT)
            break;
        if (m_PointerSource == PointerSource::Mouse)
        {
            m_PointerSource = PointerSource::None;
            PointerUpAt(static_cast<float>(_Event.button.x), static_cast<float>(_Event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (_Event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        // The pointer's position follows the mouse even without a button, as a desktop cursor does.
        if (m_PointerSource != PointerSource::Finger)
            PointerMoveAt(static_cast<float>(_Event.motion.x), static_cast<float>(_Event.motion.y));
        break;
    case SDL_FINGERDOWN:
        if (m_PointerSource == PointerSource::None && !overlayHasMouse)
        {
            m_PointerSource = PointerSource::Finger;
            m_Finger = _Event.tfinger.fingerId;
            // SDL gives touches as fractions of the window, so they become points first and share
            // the mouse's conversion: 0.25 across 1280 points is 320.
            PointerDownAt(_Event.tfinger.x * static_cast<float>(m_WindowWidth),
                          _Event.tfinger.y * static_cast<float>(m_WindowHeight));
        }
        break;
    case SDL_FINGERMOTION:
        if (m_PointerSource == PointerSource::Finger && _Event.tfinger.fingerId == m_Finger)
            PointerMoveAt(_Event.tfinger.x * static_cast<float>(m_WindowWidth),
                          _Event.tfinger.y * static_cast<float>(m_WindowHeight));
        break;
    case SDL_FINGERUP:
        if (m_PointerSource == PointerSource::Finger && _Event.tfinger.fingerId == m_Finger)
        {
            m_PointerSource = PointerSource::None;
            PointerUpAt(_Event.tfinger.x * static_cast<float>(m_WindowWidth),
                        _Event.tfinger.y * static_cast<float>(m_WindowHeight));
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const bool down = _Event.type == SDL_KEYDOWN;
        // Alt+Return is the window's, not a Return for the game's fields.
        const bool alt = (_Event.key.keysym.mod & KMOD_ALT) != 0;
        const SDL_Scancode code = _Event.key.keysym.scancode;
        const bool altReturn = alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER);
        // Only the wish is recorded; PumpEvents switches the window after the queue is drained.
        // Skipping repeats keeps a held key from flipping the mode back and forth.
        if (down && !_Event.key.repeat && (code == SDL_SCANCODE_F11 || altReturn))
            Screen::SetFullScreen(!Screen::fullScreen());
        // Drops the press, its repeats and the release alike while Alt is held. F11 is not dropped
        // and reaches the game as a key too.
        if (altReturn)
            break;
        const KeyCode key = ToKeyCode(code);
        if (key == KeyCode::None)
            break;
        if (down && _Event.key.repeat)
        {
            // A repeat reads as a fresh press of a key that stays held.
            if (Repeats(key))
            {
                // The order matters: ending on true leaves the key held until its real release
                // arrives.
                Input::QueueKey(key, false);
                Input::QueueKey(key, true);
            }
            break;
        }
        Input::QueueKey(key, down);
        break;
    }
    case SDL_TEXTINPUT: Input::QueueText(_Event.text.text); break;
    default: break;
    }
}

// SDL reports window points from the top-left; the game wants drawable pixels from the bottom-left.
void GameWindow::PointerDownAt(float _X, float _Y)
{
    // Scale first, then flip: at scale 2 and a drawable height of 1440, y 100 becomes 1440 - 200 =
    // 1240.
    const float s = pixelScale();
    Input::QueuePointerDown({_X * s, static_cast<float>(m_DrawableHeight) - _Y * s});
}

void GameWindow::PointerMoveAt(float _X, float _Y)
{
    const float s = pixelScale();
    Input::QueuePointerMove({_X * s, static_cast<float>(m_DrawableHeight) - _Y * s});
}

void GameWindow::PointerUpAt(float _X, float _Y)
{
    const float s = pixelScale();
    Input::QueuePointerUp({_X * s, static_cast<float>(m_DrawableHeight) - _Y * s});
}

// Losing focus mid-press would otherwise leave the pointer and keys held forever.
void GameWindow::ReleaseHeld()
{
    if (m_PointerSource != PointerSource::None)
    {
        m_PointerSource = PointerSource::None;
        // This position is already in the game's pixels, so it goes straight to Input; PointerUpAt
        // would scale and flip it again.
        const Vector3 p = Input::mousePosition();
        Input::QueuePointerUp({p.x, p.y});
    }
    // Relies on the KeyCode values running without gaps from None to Count.
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (Input::GetKey(static_cast<KeyCode>(k)))
            Input::QueueKey(static_cast<KeyCode>(k), false);
}

// Every path writes the mode in effect back to Screen. Without that, a failed switch would leave
// Screen and m_Fullscreen apart, and PumpEvents would try again on each call.
void GameWindow::SetFullscreen(bool _Fullscreen)
{
    if (!m_Window || _Fullscreen == m_Fullscreen)
    {
        Screen::SetFullScreen(m_Fullscreen);
        return;
    }
    if (!ApplyFullscreen(_Fullscreen))
    {
        Log::Error(std::string("Window: could not switch fullscreen: ") + SDL_GetError());
        Screen::SetFullScreen(m_Fullscreen);
        return;
    }
    m_Fullscreen = _Fullscreen;
    Screen::SetFullScreen(m_Fullscreen);
    UpdateDrawableSize();
}

// There are two ways into fullscreen, and leaving must undo the one taken. Where the desktop
// honours the request, SDL does the switch; elsewhere the window drops its border and is stretched
// over its display, with m_CoversDisplayItself marking that case. False means an SDL call failed,
// and SetFullscreen logs its error.
bool GameWindow::ApplyFullscreen(bool _Fullscreen)
{
    if (!_Fullscreen && m_CoversDisplayItself)
    {
        m_CoversDisplayItself = false;
        SDL_SetWindowBordered(m_Window, SDL_TRUE);
        SDL_SetWindowSize(m_Window, m_WindowedWidth, m_WindowedHeight);
        SDL_SetWindowPosition(m_Window, m_WindowedX, m_WindowedY);
        return true;
    }
    if (!_Fullscreen || DesktopHonoursFullscreen(m_Window))
        return SDL_SetWindowFullscreen(m_Window, _Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(m_Window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        return false;
    // Must be read before the border goes and the window moves, as this is the geometry that
    // leaving fullscreen restores.
    SDL_GetWindowPosition(m_Window, &m_WindowedX, &m_WindowedY);
    SDL_GetWindowSize(m_Window, &m_WindowedWidth, &m_WindowedHeight);
    SDL_SetWindowBordered(m_Window, SDL_FALSE);
    SDL_SetWindowPosition(m_Window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_Window, bounds.w, bounds.h);
    m_CoversDisplayItself = true;
    return true;
}

// Returns the seconds since the previous Present, or since Open for the first, with any sleep
// included; 0 without a window.
float GameWindow::Present()
{
    if (!m_Window)
        return 0.0f;
    const int target = Application::targetFrameRate();
    // With vsync the display paces the frames: a display faster than the target shows each frame for
    // several refreshes (144 Hz at a target of 60 gives 72). Without vsync, wait out the frame's slot.
    if (m_Vsync)
    {
        // Whole division, so the rate can stay above the target: 100 Hz at a target of 60 gives 1
        // and runs at 100. A target of 0 or less, or an unknown refresh rate of 0, also gives 1.
        const int interval = target > 0 && m_RefreshRate > target ? m_RefreshRate / target : 1;
        if (interval != m_SwapInterval && SDL_GL_SetSwapInterval(interval) == 0)
            m_SwapInterval = interval;
    }
    SDL_GL_SwapWindow(m_Window);

    double now = NowSeconds();
    // Some drivers accept a swap interval and ignore it: a run of frames far shorter than a refresh
    // gives that away, and the sleep below takes over.
    if (m_Vsync && !m_VsyncIgnored)
    {
        const double refresh = m_RefreshRate > 0 ? m_RefreshRate : 60.0;
        // At 60 Hz a frame under about 8.3 ms counts as fast. One slower frame resets the count;
        // the 31st in a row sets m_VsyncIgnored, after which this block no longer runs.
        m_FastFrames = now - m_LastPresent < 0.5 / refresh ? m_FastFrames + 1 : 0;
        m_VsyncIgnored = m_FastFrames > 30;
    }
    if ((!m_Vsync || m_VsyncIgnored) && target > 0)
    {
        const double slot = 1.0 / target;
        // Deadlines advance by whole slots, not from now, so small delays even out: at a target of
        // 50, a frame that ends 5 ms late leaves about 15 ms for the next.
        m_NextDeadline += slot;
        // After a long frame, start afresh rather than rushing frames to catch up.
        if (m_NextDeadline < now - slot)
            m_NextDeadline = now;
        if (m_NextDeadline > now)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(m_NextDeadline - now));
            // The sleep may overrun, so the clock is read again for the elapsed time; the deadline
            // itself does not move.
            now = NowSeconds();
        }
    }
    else
        m_NextDeadline = now;
    const float elapsed = static_cast<float>(now - m_LastPresent);
    m_LastPresent = now;
    return elapsed;
}
