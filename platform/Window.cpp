#include "platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/GlContext.h"
#include "platform/SingleInstance.h"

namespace Platform {

namespace {

int gVideoUsers = 0;
Rect gLastBorders;

// The X connection and window behind an SDL window; false on another video driver.
bool GetX11Window(SDL_Window* window, Display*& display, ::Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr && xwindow != 0;
}

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

std::atomic<DisplayLostHandler> gDisplayLostHandler{nullptr};

// Xlib's fatal-error handler: it must not return (Xlib would exit()).
int OnDisplayLost(Display*)
{
    if (DisplayLostHandler handler = gDisplayLostHandler.load())
        handler();
    std::fprintf(stderr, "Error: the connection to the display was lost; the program ends.\n");
    EndProcess(kDisplayLostExitCode);
}

// Takes over Xlib's fatal-error handler when SDL's video runs on X11 (the handler is
// the process's, for every connection).
void WatchDisplayConnection()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string(driver) == "x11")
        XSetIOErrorHandler(&OnDisplayLost);
}

// The window named by the _NET_SUPPORTING_WM_CHECK property of `of`, or 0.
::Window SupportingWmCheck(Display* display, ::Window of, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window result = 0;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        result = *reinterpret_cast<::Window*>(data);
    if (data != nullptr)
        XFree(data);
    return result;
}

// Whether a window manager runs on the display: the root names a check window, and
// that window names itself (a manager that died leaves a stale property behind).
bool HasWindowManager(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    const ::Window manager = SupportingWmCheck(display, DefaultRootWindow(display), check);
    if (manager == 0)
        return false;
    // A stale check window may be gone: the error is expected, not fatal.
    XSync(display, False);
    auto previous = XSetErrorHandler(&IgnoreXError);
    const ::Window self = SupportingWmCheck(display, manager, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return self == manager;
}

// Full screen is a request to the window manager. An X server without one (a bare
// Xvfb) leaves the window at its windowed size while SDL reports the desktop's, so
// the window is placed over the display here.
void CoverDisplayWithoutWindowManager(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!GetX11Window(window, display, xwindow) || HasWindowManager(display))
        return;
    SDL_Rect bounds;
    const int index = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        return;
    XMoveResizeWindow(display, xwindow, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(display, xwindow);
    XFlush(display);
}

}  // namespace

bool InitVideo()
{
    if (gVideoUsers == 0) {
        // Closing the last window must not end the program by itself: the close box
        // reaches the application, which decides. SDL_QUIT then only comes from a
        // termination signal or the end of the session.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // The window keeps the desktop's resolution in full screen; losing the focus
        // must not minimise it behind the engine's back.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The screen saver is the application's call, not SDL's.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        WatchDisplayConnection();
    }
    ++gVideoUsers;
    return true;
}

void SetDisplayLostHandler(DisplayLostHandler handler)
{
    gDisplayLostHandler = handler;
}

void QuitVideo()
{
    if (gVideoUsers <= 0)
        return;
    if (--gVideoUsers == 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GetDesktopMode(int& width, int& height, int& bitsPerPixel)
{
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    if (bitsPerPixel == 0)
        bitsPerPixel = 32;
    return true;
}

int GetDisplayRefreshRate(WindowHandle window)
{
    SDL_DisplayMode mode;
    if (window == nullptr || SDL_GetWindowDisplayMode(window, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

Rect GetWorkArea()
{
    Rect area;
    SDL_Rect r;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayUsableBounds(0, &r) == 0) {
        area.left = r.x;
        area.top = r.y;
        area.right = r.x + r.w;
        area.bottom = r.y + r.h;
    }
    return area;
}

Rect GetFrameBorders(WindowHandle window)
{
    Rect borders;
    if (window != nullptr &&
        SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        borders = Rect();
    // Full screen has no frame; the last framed window's borders stand for the next one.
    if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0 &&
        (borders.left | borders.top | borders.right | borders.bottom) != 0)
        gLastBorders = borders;
    return borders;
}

Rect AdjustWindowRect(int clientWidth, int clientHeight, WindowHandle window)
{
    Rect borders = window != nullptr ? GetFrameBorders(window) : gLastBorders;
    if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0)
        borders = gLastBorders;
    Rect r;
    r.left = -borders.left;
    r.top = -borders.top;
    r.right = clientWidth + borders.right;
    r.bottom = clientHeight + borders.bottom;
    return r;
}

WindowHandle CreateMainWindow(const std::string& titleUtf8, int x, int y, int clientWidth,
                              int clientHeight)
{
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // The visual is chosen when the window is made: the pixel format goes first.
    SetGlWindowAttributes();
    int w = std::max(clientWidth, 1);
    int h = std::max(clientHeight, 1);
    SDL_Window* window = SDL_CreateWindow(titleUtf8.c_str(), x + gLastBorders.left, y + gLastBorders.top, w, h, flags);
    // A video driver without OpenGL (the headless dummy driver) still gets a window:
    // only an OpenGL renderer needs the flag, and it can't start there anyway.
    if (window == nullptr)
        window = SDL_CreateWindow(titleUtf8.c_str(), x + gLastBorders.left, y + gLastBorders.top, w, h,
                                  flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL));
    if (window != nullptr)
        SDL_SetWindowResizable(window, SDL_FALSE);
    return window;
}

void DestroyMainWindow(WindowHandle window)
{
    if (window != nullptr)
        SDL_DestroyWindow(window);
}

void SetWindowTitle(WindowHandle window, const std::string& titleUtf8)
{
    if (window != nullptr)
        SDL_SetWindowTitle(window, titleUtf8.c_str());
}

void SetWindowedPlacement(WindowHandle window, int x, int y, int clientWidth, int clientHeight)
{
    if (window == nullptr)
        return;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0)
        SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_FALSE);
    SDL_SetWindowSize(window, std::max(clientWidth, 1), std::max(clientHeight, 1));
    Rect borders = GetFrameBorders(window);
    if ((borders.left | borders.top) == 0)
        borders = gLastBorders;
    SDL_SetWindowPosition(window, x + borders.left, y + borders.top);
}

void SetFullscreenPlacement(WindowHandle window)
{
    if (window == nullptr)
        return;
    GetFrameBorders(window);  // remembers the frame of the windowed mode
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    CoverDisplayWithoutWindowManager(window);
}

void ShowMainWindow(WindowHandle window, ShowCommand command)
{
    if (window == nullptr)
        return;
    switch (command) {
    case ShowCommand::Hide:
        SDL_HideWindow(window);
        break;
    case ShowCommand::Show:
        SDL_ShowWindow(window);
        break;
    case ShowCommand::ShowNormal:
        SDL_ShowWindow(window);
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0)
            SDL_RestoreWindow(window);
        break;
    case ShowCommand::Minimize:
        SDL_MinimizeWindow(window);
        break;
    case ShowCommand::Restore:
        SDL_RestoreWindow(window);
        break;
    }
}

void BringWindowToFront(WindowHandle window)
{
    if (window != nullptr)
        SDL_RaiseWindow(window);
}

bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement)
{
    if (window == nullptr)
        return false;
    Uint32 flags = SDL_GetWindowFlags(window);
    placement.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    placement.show = placement.minimized ? ShowCommand::Minimize
                                         : (flags & SDL_WINDOW_SHOWN) != 0 ? ShowCommand::ShowNormal
                                                                           : ShowCommand::Hide;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    Rect borders = GetFrameBorders(window);
    placement.normal.left = x - borders.left;
    placement.normal.top = y - borders.top;
    placement.normal.right = x + w + borders.right;
    placement.normal.bottom = y + h + borders.bottom;
    return true;
}

bool IsWindowActive(WindowHandle window)
{
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool IsWindowVisible(WindowHandle window)
{
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}

bool GetWindowDrawableSize(WindowHandle window, int& width, int& height)
{
    if (window == nullptr)
        return false;
    Display* display = nullptr;
    ::Window xwindow = 0;
    XWindowAttributes attributes;
    if (GetX11Window(window, display, xwindow) && XGetWindowAttributes(display, xwindow, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
        return true;
    }
    SDL_GL_GetDrawableSize(window, &width, &height);
    return true;
}

bool IsWindowFullscreen(WindowHandle window)
{
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

WindowHandle WindowFromId(unsigned id)
{
    return SDL_GetWindowFromID(id);
}

void SetScreenSaverAllowed(bool allowed)
{
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void SetWindowIcon(WindowHandle window, const unsigned* pixels, int width, int height)
{
    if (window == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace Platform
