#pragma once
// The program's top-level window on SDL2. The window is always created for OpenGL
// (the X11 visual is fixed when the window is made). Windowed, the client area has a
// fixed size (the game size) and a frame; full screen covers the desktop at its own
// resolution (SDL's desktop full screen).
//
// Positions given to and returned by these functions are those of the window's outer
// frame, as the engine thinks of window placement; the client area lies inside it by
// the frame's border sizes (zero where the window system does not report them).

#include <string>

#include "platform/WindowMessage.h"

namespace Platform {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Starts SDL's video subsystem (counted; each successful call needs a QuitVideo).
bool InitVideo();
void QuitVideo();

// The connection to the X server can break under the program (the server ends).
// Xlib's own answer is exit(), and the shutdown that runs then waits for window
// system replies that never come. Once video runs on X11, a broken connection is
// handed to the handler (which must make no window-system call), said on the
// terminal, and the process ends at once with kDisplayLostExitCode: no shutdown, no
// further window-system call.
constexpr int kDisplayLostExitCode = 1;
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);

// The desktop mode of the first display: size and colour depth. False without video.
bool GetDesktopMode(int& width, int& height, int& bitsPerPixel);
// The refresh rate in Hz of the display the window is on; 0 when unknown (a virtual
// X server reports none).
int GetDisplayRefreshRate(WindowHandle window);

// The part of the desktop not taken by panels and docks.
Rect GetWorkArea();

// How the window is shown, as the engine asks for it.
enum class ShowCommand { Hide, Show, ShowNormal, Minimize, Restore };

// Creates a hidden window with the given client size, at the given frame position,
// for OpenGL (without, on a video driver that has no OpenGL). Null when no window
// could be made.
WindowHandle CreateMainWindow(const std::string& titleUtf8, int x, int y, int clientWidth,
                              int clientHeight);
void DestroyMainWindow(WindowHandle window);

void SetWindowTitle(WindowHandle window, const std::string& titleUtf8);

// Windowed: a framed window of fixed client size at the given frame position.
void SetWindowedPlacement(WindowHandle window, int x, int y, int clientWidth, int clientHeight);
// Full screen over the whole desktop.
void SetFullscreenPlacement(WindowHandle window);

void ShowMainWindow(WindowHandle window, ShowCommand command);
// Raises the window above others and asks for the input focus.
void BringWindowToFront(WindowHandle window);

// The frame's border sizes around the client area; zero when unknown.
Rect GetFrameBorders(WindowHandle window);

// The frame rectangle of a window whose client area is (0, 0, width, height): the
// rectangle grown by the frame borders (of the given window, or the last window made).
Rect AdjustWindowRect(int clientWidth, int clientHeight, WindowHandle window = nullptr);

// The window's normal placement: its frame position and whether it is minimised or
// maximised right now.
struct WindowPlacement {
    ShowCommand show = ShowCommand::ShowNormal;
    bool minimized = false;
    bool maximized = false;
    Rect normal;
};
bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement);

// Whether the window has the keyboard focus (the active window of the program).
bool IsWindowActive(WindowHandle window);
bool IsWindowVisible(WindowHandle window);
bool IsWindowFullscreen(WindowHandle window);
// The size of the window's drawing area as the window system has it, which is what
// is seen on the screen (SDL's own size may be the size it asked for).
bool GetWindowDrawableSize(WindowHandle window, int& width, int& height);

// The window with the given SDL window id, when it is one of ours.
WindowHandle WindowFromId(unsigned id);

// Whether the desktop's screen saver may start while the program runs.
void SetScreenSaverAllowed(bool allowed);

// Sets the window icon from 32-bit 0xAARRGGBB pixels, rows top to bottom.
void SetWindowIcon(WindowHandle window, const unsigned* pixels, int width, int height);

}  // namespace Platform
