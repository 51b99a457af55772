#pragma once
// The mouse: whether one is present, the capture of the mouse by a window while a
// button is held, the cursor position, and which of the program's windows the
// cursor is over. The event translator (platform/EventTranslator.h) keeps the last
// two up to date from the platform's events.

#include "platform/WindowMessage.h"

namespace Platform {

// A pointing device that moves a cursor is attached (the desktop always has one).
bool IsMousePresent();
// Tests: force the answer (1 present, 0 absent, -1 the real answer).
void SetMousePresentForTesting(int present);

// While a window holds the capture it keeps receiving mouse messages with the cursor
// outside it. SetCapture returns the window that held the capture before.
WindowHandle SetCapture(WindowHandle window);
WindowHandle GetCapture();
// Releases the capture, whichever window holds it.
void ReleaseCapture();

// The cursor position in screen pixels, as last seen in an event.
void GetCursorPos(int& x, int& y);
// The program's window under the cursor, or null when the cursor is elsewhere.
WindowHandle GetWindowUnderCursor();
// Moves the cursor to a position in screen pixels.
void SetCursorPos(int x, int y);

// Converts a client-area position of the window to screen pixels; false without window.
bool ClientToScreen(WindowHandle window, int& x, int& y);
// The client-area size; false (and 0 x 0) without window.
bool GetClientSize(WindowHandle window, int& width, int& height);

// For the event translator: the cursor was seen at a screen position, over the given
// window (null: over none of ours).
void NoteCursor(int screenX, int screenY, WindowHandle over);
// For the event translator: the cursor left the window / entered it.
void NoteCursorLeft(WindowHandle window);
void NoteCursorEntered(WindowHandle window);

}  // namespace Platform
