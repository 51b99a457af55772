/*
 * Keeps the mouse facts the platform answers from memory: a presence override for tests, the
 * window holding the capture, and the last cursor position and the window under it, which the Note
 * functions update from events. SetCapture and ReleaseCapture also switch SDL's mouse capture, but
 * only while SDL video is initialized. SetCursorPos warps the real cursor under the same condition
 * and updates the stored position either way.
 */
#include "platform/Mouse.h"

#include <SDL2/SDL.h>

namespace Platform {

namespace {

// Main thread only, like every window operation.
struct MouseState {
    // -1 means no override and IsMousePresent answers true; 0 means absent and any other value
    // present.
    int presentOverride = -1;
    WindowHandle capture = nullptr;
    WindowHandle over = nullptr;
    int x = 0;
    int y = 0;
};

MouseState& State()
{
    static MouseState state;
    return state;
}

bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

bool IsMousePresent()
{
    int forced = State().presentOverride;
    return forced < 0 ? true : forced != 0;
}

void SetMousePresentForTesting(int present) { State().presentOverride = present; }

WindowHandle SetCapture(WindowHandle window)
{
    MouseState& s = State();
    WindowHandle previous = s.capture;
    // Passing null only clears the stored holder; SDL is called only to turn capture on.
    s.capture = window;
    // Without support (dummy driver) the window still gets every mouse event SDL has.
    if (window && VideoReady())
        SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

WindowHandle GetCapture() { return State().capture; }

void ReleaseCapture()
{
    MouseState& s = State();
    if (s.capture && VideoReady())
        SDL_CaptureMouse(SDL_FALSE);
    s.capture = nullptr;
}

void GetCursorPos(int& x, int& y)
{
    x = State().x;
    y = State().y;
}

WindowHandle GetWindowUnderCursor() { return State().over; }

void SetCursorPos(int x, int y)
{
    if (VideoReady())
        SDL_WarpMouseGlobal(x, y);
    MouseState& s = State();
    s.x = x;
    s.y = y;
}

bool ClientToScreen(WindowHandle window, int& x, int& y)
{
    if (!window)
        return false;
    int wx = 0, wy = 0;
    // Offsets by the window's position as SDL reports it: client (10, 20) in a window at (100, 50)
    // becomes (110, 70).
    SDL_GetWindowPosition(window, &wx, &wy);
    x += wx;
    y += wy;
    return true;
}

bool GetClientSize(WindowHandle window, int& width, int& height)
{
    width = height = 0;
    if (!window)
        return false;
    SDL_GetWindowSize(window, &width, &height);
    return true;
}

void NoteCursor(int screenX, int screenY, WindowHandle over)
{
    MouseState& s = State();
    s.x = screenX;
    s.y = screenY;
    s.over = over;
}

void NoteCursorLeft(WindowHandle window)
{
    MouseState& s = State();
    // Clears the window only when it is the one recorded, so a leave from another window does not
    // erase a newer entry.
    if (s.over == window)
        s.over = nullptr;
}

void NoteCursorEntered(WindowHandle window) { State().over = window; }

}  // namespace Platform
