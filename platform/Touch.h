#pragma once
// Touch input. The engine loads the touch functions by name from "user32.dll" (see
// platform/Libraries.h); this build registers them there once SDL reports a touch
// device. Finger events of a window that is registered for touch become Msg::Touch
// messages whose lParam is a touch input handle; the records behind it are read with
// GetTouchInputInfo and released with CloseTouchInputHandle.

#include <cstdint>
#include <vector>

#include "platform/WindowMessage.h"

namespace Platform {

// One touch point.
struct TouchInput {
    std::int32_t x = 0;            // hundredths of a screen pixel
    std::int32_t y = 0;
    std::uintptr_t source = 0;     // the touch device
    std::uint32_t id = 0;          // stable while the finger stays down
    std::uint32_t flags = 0;       // TouchFlags
    std::uint32_t mask = 0;        // which optional fields are valid (none here)
    std::uint32_t time = 0;        // milliseconds
    std::uintptr_t extraInfo = 0;
    std::uint32_t contactWidth = 0;
    std::uint32_t contactHeight = 0;
};

namespace TouchFlags {
constexpr std::uint32_t Move = 0x0001;
constexpr std::uint32_t Down = 0x0002;
constexpr std::uint32_t Up = 0x0004;
constexpr std::uint32_t InRange = 0x0008;
constexpr std::uint32_t Primary = 0x0010;
}  // namespace TouchFlags

// Bits of GetDigitizerStatus.
namespace DigitizerFlags {
constexpr int IntegratedTouch = 0x01;
constexpr int ExternalTouch = 0x02;
constexpr int MultiInput = 0x40;
constexpr int Ready = 0x80;
}  // namespace DigitizerFlags

using TouchInputHandle = std::intptr_t;

// The touch entry points as they are registered in the library table.
using CloseTouchInputHandleProc = bool (*)(TouchInputHandle handle);
using GetTouchInputInfoProc = bool (*)(TouchInputHandle handle, unsigned count, TouchInput* inputs, int recordSize);
using IsTouchWindowProc = bool (*)(WindowHandle window, unsigned* flags);
using RegisterTouchWindowProc = bool (*)(WindowHandle window, unsigned flags);
using UnregisterTouchWindowProc = bool (*)(WindowHandle window);

bool CloseTouchInputHandle(TouchInputHandle handle);
// Copies min(count, stored) records; false for an unknown (or closed) handle or when
// recordSize is not sizeof(TouchInput).
bool GetTouchInputInfo(TouchInputHandle handle, unsigned count, TouchInput* inputs, int recordSize);
bool IsTouchWindow(WindowHandle window, unsigned* flags);
bool RegisterTouchWindow(WindowHandle window, unsigned flags);
bool UnregisterTouchWindow(WindowHandle window);

// The digitizer status: Ready with IntegratedTouch and MultiInput when a touch device
// exists, else 0. When one exists the touch functions are registered in the library
// table under "user32.dll" (once; hiding the library there still hides them).
int GetDigitizerStatus();

// Tests: pretend that this many touch devices exist (-1: ask SDL).
void SetTouchDeviceCountForTesting(int count);

// For the event translator: keeps the records and returns their handle (never 0).
// Handles that are never closed are dropped oldest first beyond a fixed number, so a
// receiver that ignores touch messages costs no memory.
TouchInputHandle StoreTouchInputs(std::vector<TouchInput> inputs);
// Number of handles currently held (tests of balanced use).
int OpenTouchInputHandleCount();

}  // namespace Platform
