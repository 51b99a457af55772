/*
 * Keeps touch records behind integer handles, plus the set of windows registered for touch, all in
 * one process-wide state guarded by a single mutex. The event translator stores records with
 * StoreTouchInputs; a reader copies them out with GetTouchInputInfo and frees them with
 * CloseTouchInputHandle. GetDigitizerStatus takes the device count from a test override or from
 * SDL. When a device exists, it registers the five touch functions in the library table on the
 * first such call.
 */
#include "platform/Touch.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "platform/Libraries.h"

namespace Platform {

namespace {

constexpr std::size_t kMaxOpenHandles = 256;

struct TouchState {
    std::mutex lock;
    // Entries stay in the order they were stored, so eviction always removes the front entry.
    std::deque<std::pair<TouchInputHandle, std::vector<TouchInput>>> open;  // oldest first
    // Starts at 1 so that 0 is never handed out.
    TouchInputHandle nextHandle = 1;
    std::set<WindowHandle> touchWindows;
    // -1 means SDL is asked for the device count.
    int deviceCountOverride = -1;
    bool registered = false;
};

TouchState& State()
{
    static TouchState state;
    return state;
}

void RegisterTouchFunctions()
{
    TouchState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // The flag is set under the lock before registering, so only the first caller registers.
        // The registration calls themselves run after the lock is released.
        if (s.registered)
            return;
        s.registered = true;
    }
    const char* lib = "user32.dll";
    RegisterLibraryProc(lib, "CloseTouchInputHandle", reinterpret_cast<ProcAddress>(&CloseTouchInputHandle));
    RegisterLibraryProc(lib, "GetTouchInputInfo", reinterpret_cast<ProcAddress>(&GetTouchInputInfo));
    RegisterLibraryProc(lib, "IsTouchWindow", reinterpret_cast<ProcAddress>(&IsTouchWindow));
    RegisterLibraryProc(lib, "RegisterTouchWindow", reinterpret_cast<ProcAddress>(&RegisterTouchWindow));
    RegisterLibraryProc(lib, "UnregisterTouchWindow", reinterpret_cast<ProcAddress>(&UnregisterTouchWindow));
}

}  // namespace

bool CloseTouchInputHandle(TouchInputHandle handle)
{
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Linear search over at most kMaxOpenHandles entries. A handle that was closed or evicted is
    // not found and gives false.
    for (auto it = s.open.begin(); it != s.open.end(); ++it) {
        if (it->first == handle) {
            s.open.erase(it);
            return true;
        }
    }
    return false;
}

bool GetTouchInputInfo(TouchInputHandle handle, unsigned count, TouchInput* inputs, int recordSize)
{
    // A count of 0 with null inputs is accepted; the call then only reports whether the handle
    // exists.
    if (recordSize != static_cast<int>(sizeof(TouchInput)) || (count > 0 && !inputs))
        return false;
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& entry : s.open) {
        if (entry.first != handle)
            continue;
        // For example, count 10 with 3 stored records copies 3 records and leaves inputs[3..9]
        // untouched.
        std::size_t n = std::min<std::size_t>(count, entry.second.size());
        for (std::size_t i = 0; i < n; ++i)
            inputs[i] = entry.second[i];
        return true;
    }
    return false;
}

bool IsTouchWindow(WindowHandle window, unsigned* flags)
{
    // Registration flags are not kept, so the flags reported here are always 0.
    if (flags)
        *flags = 0;
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return window && s.touchWindows.count(window) != 0;
}

bool RegisterTouchWindow(WindowHandle window, unsigned flags)
{
    if (!window)
        return false;
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The flags argument is ignored. Registering the same window twice leaves a single entry.
    s.touchWindows.insert(window);
    return true;
}

bool UnregisterTouchWindow(WindowHandle window)
{
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.touchWindows.erase(window) != 0;
}

int GetDigitizerStatus()
{
    int devices;
    {
        TouchState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        devices = s.deviceCountOverride;
    }
    if (devices < 0)
        devices = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumTouchDevices() : 0;
    if (devices <= 0)
        return 0;
    RegisterTouchFunctions();
    return DigitizerFlags::Ready | DigitizerFlags::IntegratedTouch | DigitizerFlags::MultiInput;
}

void SetTouchDeviceCountForTesting(int count)
{
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.deviceCountOverride = count;
}

TouchInputHandle StoreTouchInputs(std::vector<TouchInput> inputs)
{
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The oldest entries are evicted before adding, so at most kMaxOpenHandles handles are ever
    // held.
    while (s.open.size() >= kMaxOpenHandles)
        s.open.pop_front();
    TouchInputHandle handle = s.nextHandle;
    // After INTPTR_MAX the counter wraps back to 1, which skips 0 and all negative values.
    s.nextHandle = s.nextHandle == INTPTR_MAX ? 1 : s.nextHandle + 1;
    s.open.emplace_back(handle, std::move(inputs));
    return handle;
}

int OpenTouchInputHandleCount()
{
    TouchState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(s.open.size());
}

}  // namespace Platform
