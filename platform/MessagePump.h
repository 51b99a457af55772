#pragma once
// The message queue of the main thread. SDL's events are translated into window
// messages (platform/EventTranslator.h) and handed out one at a time, together with
// the messages posted by the program itself. Dispatching hands a message to the
// procedure of its window.
//
// Window timers are counted from the clock whenever the queue is looked at: a timer
// whose period has passed posts one Timer message. Display changes are found by
// polling the desktop mode whenever a timer fires, and reach every window with a
// procedure as a DisplayChange message.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/WindowMessage.h"

namespace Platform {

using WindowProcedure = std::function<std::intptr_t(const WindowMessage&)>;

// Installs (or, with an empty function, removes) the procedure of a window.
void SetWindowProcedure(WindowHandle window, WindowProcedure procedure);

// Takes the next waiting message without blocking; false when none waits.
bool PeekMessage(WindowMessage& message);

// Hands the message to its window's procedure (DefWindowProc without one).
std::intptr_t DispatchMessage(const WindowMessage& message);

// The default handling of a message: nothing, result 0.
std::intptr_t DefWindowProc(const WindowMessage& message);

// Appends a message for the window to the queue.
void PostMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// Posts the message to every window that has a procedure.
void BroadcastMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// A message number for the name, the same for the same name during the run; numbers
// start at Msg::FirstRegistered. 0 for an empty name.
unsigned RegisterWindowMessage(const std::string& name);

// Starts (or restarts) a timer of the window: a Timer message with the id as wParam
// each time the period has passed.
void SetTimer(WindowHandle window, unsigned id, unsigned periodMs);
void KillTimer(WindowHandle window, unsigned id);

// Forgets every posted message, timer and procedure of the window (when it goes).
void ForgetWindow(WindowHandle window);

// The clock the timers read; tests replace it. Empty restores the system clock.
void SetPumpClock(std::function<std::uint32_t()> clock);

// The desktop-mode query of the display-change polling; tests replace it. Empty
// restores the real desktop mode.
void SetDesktopModeQuery(std::function<bool(int& width, int& height, int& bitsPerPixel)> query);

}  // namespace Platform
