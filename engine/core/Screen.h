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

private:
    static inline int s_Width = 540;
    static inline int s_Height = 960;
};
