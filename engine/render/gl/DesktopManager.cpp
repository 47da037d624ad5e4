/*
 * Asks the X server directly about the window manager and the window's real size, and falls back
 * to SDL's view when the window is not an X11 one.
 */
#include "engine/render/gl/DesktopManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib last: its macros (None, True, KeyCode...) stay out of the other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool DesktopHonoursFullscreen(SDL_Window* _Window)
{
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before SDL_GetWindowWMInfo() is called.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_Window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // A conforming manager names its own check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The lookup does not create the atom, so None means that no client has ever used the name.
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &remaining, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    // Xlib allocated this buffer, so it is freed whether or not the property matched.
    if (data)
        XFree(data);
    return found;
}

void DesktopWindowSize(SDL_Window* _Window, int& _Width, int& _Height)
{
    // SDL's answer stays in place if the X11 query below is unavailable or fails.
    SDL_GetWindowSize(_Window, &_Width, &_Height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_Window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0)
    {
        _Width = attributes.width;
        _Height = attributes.height;
    }
}
