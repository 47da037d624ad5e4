#pragma once

// The size of the game's screen in pixels (the window, or the headless frame).
class Screen
{
public:
    static int width() { return s_Width; }
    static int height() { return s_Height; }
    static void SetSize(int _Width, int _Height)
    {
        s_Width = _Width;
        s_Height = _Height;
    }

    // Desktop fullscreen (the whole display, no mode change) or a window. The window switches to what is
    // asked here at its next event pump, and F11 and Alt+Return come through here too, so fullScreen()
    // always says what the window shows or is about to show; a settings entry calls SetFullScreen and
    // reads fullScreen() to remember the choice. Headless runs only keep the value.
    static bool fullScreen() { return s_FullScreen; }
    static void SetFullScreen(bool _FullScreen) { s_FullScreen = _FullScreen; }

private:
    static inline bool s_FullScreen = false;
    static inline int s_Width = 540;
    static inline int s_Height = 960;
};
