#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

struct WindowSettings
{
    std::string title = "Shockwave Arena";
    int width = 540; // portrait, phone-shaped
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
};

// The game's window: an SDL2 window with an OpenGL 3.3 core context and the Dear ImGui context of the
// overlay. It turns SDL's events into the engine's Input and keeps Screen's size in step with the drawable.
class GameWindow
{
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False, with a logged error naming what failed, when no window or context could be made.
    bool Open(const WindowSettings& _Settings = {});
    void Close();
    bool isOpen() const { return m_Window != nullptr; }

    // Feeds the pending events to Input (pointer, keys, text) and the overlay. False once the user has
    // closed the window.
    bool PumpEvents();
    // Shows the frame, paced to Application::targetFrameRate() when the display would give more
    // (vsync off, or a faster display). Returns the seconds since the previous call.
    float Present();

    // Desktop fullscreen: the whole display at its own mode. Under a bare X server, where nobody would act
    // on the request, the window covers the display itself, without borders.
    void SetFullscreen(bool _Fullscreen);
    bool fullscreen() const { return m_Fullscreen; }
    bool vsync() const { return m_Vsync; }
    int drawableWidth() const { return m_DrawableWidth; }
    int drawableHeight() const { return m_DrawableHeight; }
    // Drawable pixels per window point (above 1 on high-density displays).
    float pixelScale() const;

    SDL_Window* sdlWindow() const { return m_Window; }
    // Lives as long as the GL context: objects made in the context check it before freeing GL names.
    std::weak_ptr<const int> contextToken() const { return m_ContextToken; }

private:
    void HandleEvent(const SDL_Event& _Event);
    void UpdateDrawableSize();
    void ReleaseHeld();
    void PointerDownAt(float _X, float _Y);
    void PointerMoveAt(float _X, float _Y);
    void PointerUpAt(float _X, float _Y);
    bool InitOverlay();
    bool ApplyFullscreen(bool _Fullscreen);

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr; // SDL_GLContext
    std::shared_ptr<const int> m_ContextToken;
    bool m_SdlStarted = false;
    bool m_OverlayStarted = false;
    bool m_Fullscreen = false;
    bool m_CoversDisplayItself = false; // fullscreen made by hand, no manager to ask
    int m_WindowedX = 0, m_WindowedY = 0, m_WindowedWidth = 0, m_WindowedHeight = 0;
    bool m_Vsync = false;
    int m_RefreshRate = 0; // Hz, 0 when the display does not say
    int m_SwapInterval = 0;
    bool m_VsyncIgnored = false;
    int m_FastFrames = 0;
    int m_DrawableWidth = 0;
    int m_DrawableHeight = 0;
    int m_WindowWidth = 0;
    int m_WindowHeight = 0;

    // The primary pointer: the left mouse button, or the first finger down until it lifts.
    enum class PointerSource
    {
        None,
        Mouse,
        Finger,
    } m_PointerSource = PointerSource::None;
    int64_t m_Finger = 0;

    double m_LastPresent = 0.0; // seconds on the performance counter
    double m_NextDeadline = 0.0;
};
