#pragma once

struct SDL_Window;

// Whether something on the desktop will honour the window's fullscreen request. Under X11 only a
// window manager that follows the desktop conventions does; a bare X server (a kiosk, a virtual
// display) leaves the window where it is. Other systems always do.
bool DesktopHonoursFullscreen(SDL_Window* _Window);

// The window's size as the desktop shows it, in window points: under X11 the server's own answer (which
// can differ from what SDL was told when nobody acted on a request), elsewhere SDL's.
void DesktopWindowSize(SDL_Window* _Window, int& _Width, int& _Height);
