#pragma once
// Translates the platform's events (SDL) into the engine's window messages
// (platform/WindowMessage.h), the way the desktop would have delivered them to the
// window procedure:
// - window events: moved, resized, minimised, maximised, restored, focus (ActivateApp,
//   then KillFocus on loss), close box (Close), exposure (EraseBackground, then Paint); SDL_QUIT (SIGTERM,
//   SIGINT, the end of the session) becomes an EndSession: the program quits through
//   its normal shutdown without asking;
// - keys: KeyDown/KeyUp with the virtual key (SysKeyDown/SysKeyUp while Alt is held
//   without Ctrl, for Alt itself and for F10), the auto-repeat flag in lParam;
//   Backspace, Tab, Enter and Escape also give their character (8, 9, 13, 27) on
//   every key-down, and Ctrl+A..Ctrl+Z without Alt the characters 1-26, since text
//   input carries no control characters;
// - text input: one Char per code point (SysChar while Alt is held without Ctrl);
// - mouse: moves and button downs/ups of the left, right and middle buttons in client
//   pixels (always plain downs: the window class has no double-click style), the wheel
//   in WheelDelta units per notch; mouse events that SDL emulates from a touch carry the
//   touch signature in extraInfo;
// - fingers: one Touch message per finger event, for windows registered for touch
//   (platform/Touch.h); the first finger down while none is down is the primary one.
// It also keeps the cursor position and the window under the cursor (platform/Mouse.h).

#include <SDL2/SDL_events.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/WindowMessage.h"

namespace Platform {

class EventTranslator {
public:
    // The window for events that name none (SDL_QUIT, events pushed without a window
    // id): the program's main window.
    void SetDefaultWindow(WindowHandle window) { mDefaultWindow = window; }
    WindowHandle GetDefaultWindow() const { return mDefaultWindow; }

    // Appends the messages for one event; returns how many were appended.
    std::size_t Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

    // Forgets the modifiers, buttons and fingers held.
    void Reset();

private:
    WindowHandle WindowOf(std::uint32_t windowId) const;
    void TranslateWindowEvent(const SDL_WindowEvent& e, std::vector<WindowMessage>& out);
    void TranslateKey(const SDL_KeyboardEvent& e, std::vector<WindowMessage>& out);
    void TranslateText(const SDL_TextInputEvent& e, std::vector<WindowMessage>& out);
    void TranslateMouseMotion(const SDL_MouseMotionEvent& e, std::vector<WindowMessage>& out);
    void TranslateMouseButton(const SDL_MouseButtonEvent& e, std::vector<WindowMessage>& out);
    void TranslateWheel(const SDL_MouseWheelEvent& e, std::vector<WindowMessage>& out);
    void TranslateFinger(const SDL_TouchFingerEvent& e, std::vector<WindowMessage>& out);
    WindowMessage Make(WindowHandle window, unsigned message, std::uint32_t time) const;
    void NoteMouse(WindowHandle window, int clientX, int clientY);
    unsigned MouseKeys() const;
    bool AltWithoutCtrl() const;

    WindowHandle mDefaultWindow = nullptr;
    std::uint16_t mMods = 0;      // SDL modifier state of the last key event
    unsigned mButtons = 0;        // MouseKeyFlags of the buttons held
    int mScreenX = 0;             // last cursor position, screen pixels
    int mScreenY = 0;
    // Fingers down: (device, finger) -> touch id and whether it is the primary touch.
    std::map<std::pair<std::int64_t, std::int64_t>, std::pair<std::uint32_t, bool>> mFingers;
    std::uint32_t mNextTouchId = 1;
};

// The program's translator, used by the message pump.
EventTranslator& TheEventTranslator();

}  // namespace Platform
