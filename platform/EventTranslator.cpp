/*
 * Turns SDL events into the desktop-style window messages the engine reads, appending zero or more
 * per event. One shared translator keeps what messages need across events: the last modifier keys,
 * the held mouse buttons, the pointer's last screen position stamped on every message, and a map
 * from SDL fingers to touch ids. Window and key events become size, focus, paint, key and
 * character messages; mouse events also update the cursor tracker; finger events are stored as
 * touch inputs that the message refers to by handle.
 */
#include "platform/EventTranslator.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Mouse.h"
#include "platform/Touch.h"
#include "platform/VirtualKeys.h"

namespace Platform {

namespace {

// Decodes one UTF-8 sequence at text[i]; returns the code point, or -1 for a malformed
// sequence (then i moves past its first byte only).
long DecodeUtf8(const char* text, std::size_t size, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    int extra;
    long cp;
    long minimum;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        // Each lead byte fixes the continuation count and the smallest code point it may encode,
        // so overlong forms fail later: C0 80 decodes to 0, below the 0x80 minimum.
        extra = 1; cp = b0 & 0x1F; minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2; cp = b0 & 0x0F; minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3; cp = b0 & 0x07; minimum = 0x10000;
    } else {
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= size || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    // A fully read sequence has already advanced past all its bytes before surrogates and values
    // above 0x10FFFF are rejected.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

EventTranslator& TheEventTranslator()
{
    static EventTranslator translator;
    return translator;
}

void EventTranslator::Reset()
{
    mMods = 0;
    mButtons = 0;
    mFingers.clear();
}

WindowHandle EventTranslator::WindowOf(std::uint32_t windowId) const
{
    // Id 0, no video, or an id SDL no longer knows all fall back to the default window.
    if (windowId != 0 && VideoReady()) {
        if (SDL_Window* w = SDL_GetWindowFromID(windowId))
            return w;
    }
    return mDefaultWindow;
}

WindowMessage EventTranslator::Make(WindowHandle window, unsigned message, std::uint32_t time) const
{
    WindowMessage m;
    m.window = window;
    m.message = message;
    m.time = time;
    // Every message carries the last noted screen position rather than anything from its own
    // event, so key and window messages show where the pointer was last seen.
    m.pointX = mScreenX;
    m.pointY = mScreenY;
    return m;
}

unsigned EventTranslator::MouseKeys() const
{
    // Held buttons plus Shift and Ctrl from the last key event; Alt adds no flag here.
    unsigned keys = mButtons;
    if (mMods & KMOD_SHIFT)
        keys |= MouseKeyFlags::Shift;
    if (mMods & KMOD_CTRL)
        keys |= MouseKeyFlags::Control;
    return keys;
}

bool EventTranslator::AltWithoutCtrl() const
{
    return (mMods & KMOD_ALT) != 0 && (mMods & KMOD_CTRL) == 0;
}

void EventTranslator::NoteMouse(WindowHandle window, int clientX, int clientY)
{
    int sx = clientX;
    int sy = clientY;
    int w = 0;
    int h = 0;
    bool inside = false;
    if (window) {
        ClientToScreen(window, sx, sy);
        GetClientSize(window, w, h);
        // Outside the client area the cursor tracker is given no window.
        inside = clientX >= 0 && clientY >= 0 && clientX < w && clientY < h;
    }
    mScreenX = sx;
    mScreenY = sy;
    NoteCursor(sx, sy, inside ? window : nullptr);
}

std::size_t EventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out)
{
    // The result is the number of messages this event appended; out is never cleared.
    std::size_t before = out.size();
    switch (event.type) {
    case SDL_QUIT: {
        // A termination signal (or the end of the session): the program must quit,
        // through its normal shutdown; the close box is SDL_WINDOWEVENT_CLOSE.
        WindowMessage m = Make(mDefaultWindow, Msg::EndSession, event.quit.timestamp);
        m.wParam = 1;
        out.push_back(m);
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text, out);
        break;
    case SDL_MOUSEMOTION:
        TranslateMouseMotion(event.motion, out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateMouseButton(event.button, out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel, out);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        TranslateFinger(event.tfinger, out);
        break;
    default:
        break;
    }
    return out.size() - before;
}

void EventTranslator::TranslateWindowEvent(const SDL_WindowEvent& e, std::vector<WindowMessage>& out)
{
    WindowHandle window = WindowOf(e.windowID);
    auto push = [&](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        WindowMessage m = Make(window, message, e.timestamp);
        m.wParam = wParam;
        m.lParam = lParam;
        out.push_back(m);
    };
    int w = 0;
    int h = 0;
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
        push(Msg::Move, 0, MakeLParam(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // A size change reports Maximized only when SDL's flags say so; any other size is
        // Restored.
        bool maximized = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED);
        push(Msg::Size, maximized ? SizeKind::Maximized : SizeKind::Restored, MakeLParam(e.data1, e.data2));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        push(Msg::Size, SizeKind::Minimized, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Maximize and restore events carry no size, so the client size is read back.
        GetClientSize(window, w, h);
        push(Msg::Size, SizeKind::Maximized, MakeLParam(w, h));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        GetClientSize(window, w, h);
        push(Msg::Size, SizeKind::Restored, MakeLParam(w, h));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        push(Msg::ActivateApp, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Buttons released elsewhere never reach us.
        mButtons = 0;
        push(Msg::ActivateApp, 0, 0);
        push(Msg::KillFocus, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        push(Msg::Close, 0, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The desktop erases the background before the paint.
        push(Msg::EraseBackground, 0, 0);
        push(Msg::Paint, 0, 0);
        break;
    case SDL_WINDOWEVENT_ENTER:
        NoteCursorEntered(window);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        NoteCursorLeft(window);
        break;
    default:
        break;
    }
}

void EventTranslator::TranslateKey(const SDL_KeyboardEvent& e, std::vector<WindowMessage>& out)
{
    mMods = e.keysym.mod;
    int vk = VirtualKeyFromSdl(e.keysym.sym, e.keysym.scancode, e.keysym.mod);
    if (vk == 0)
        return;
    bool down = e.type == SDL_KEYDOWN;
    bool ctrl = (mMods & KMOD_CTRL) != 0;
    // Pressing the Alt key itself counts as Alt down even when the modifier state lacks it.
    bool alt = (mMods & KMOD_ALT) != 0 || (down && vk == Vk::Menu);
    // Sys messages go to Alt without Ctrl, the Alt key itself without Ctrl, and always the tenth
    // function key.
    bool sys = (alt && !ctrl) || (vk == Vk::Menu && !ctrl) || vk == Vk::F1 + 9;

    // Repeat count 1 in the low bits and the scancode's low byte in bits 16-23: scancode 4 gives
    // 0x00040001.
    std::uint32_t flags = 1u | ((static_cast<std::uint32_t>(e.keysym.scancode) & 0xFFu) << 16);
    if (alt)
        flags |= KeyFlags::AltDown;
    // Releases and auto-repeats are both marked as previously down.
    if (!down || e.repeat)
        flags |= KeyFlags::WasDown;
    if (!down)
        flags |= KeyFlags::Released;

    WindowHandle window = WindowOf(e.windowID);
    WindowMessage m = Make(window, down ? (sys ? Msg::SysKeyDown : Msg::KeyDown) : (sys ? Msg::SysKeyUp : Msg::KeyUp),
                           e.timestamp);
    m.wParam = static_cast<std::uintptr_t>(vk);
    // Going through int32 makes a flag in the top bit sign-extend into the wider lParam.
    m.lParam = static_cast<std::intptr_t>(static_cast<std::int32_t>(flags));
    out.push_back(m);

    if (!down)
        return;
    // Text input carries no control characters: make the ones that editing needs.
    int ch = 0;
    switch (vk) {
    case Vk::Back: ch = 8; break;
    case Vk::Tab: ch = 9; break;
    case Vk::Return: ch = 13; break;
    case Vk::Escape: ch = 27; break;
    default:
        // Ctrl+A..Ctrl+Z type the control characters 1-26 (copy, cut, paste and undo
        // of edit boxes among them), as the desktop's character messages do; not with
        // Alt.
        if (vk >= 'A' && vk <= 'Z' && ctrl && (mMods & KMOD_ALT) == 0)
            ch = vk - 'A' + 1;
        break;
    }
    if (ch != 0) {
        WindowMessage c = Make(window, AltWithoutCtrl() ? Msg::SysChar : Msg::Char, e.timestamp);
        c.wParam = static_cast<std::uintptr_t>(ch);
        // The character message reuses the key message's flags.
        c.lParam = m.lParam;
        out.push_back(c);
    }
}

void EventTranslator::TranslateText(const SDL_TextInputEvent& e, std::vector<WindowMessage>& out)
{
    WindowHandle window = WindowOf(e.windowID);
    std::size_t size = 0;
    // The scan stops at the array's end even if no NUL is found.
    while (size < sizeof(e.text) && e.text[size] != '\0')
        ++size;
    unsigned message = AltWithoutCtrl() ? Msg::SysChar : Msg::Char;
    for (std::size_t i = 0; i < size;) {
        long cp = DecodeUtf8(e.text, size, i);
        // The -1 of a malformed sequence also falls below 0x20, so one test drops both; C3 A9
        // gives 0xE9 and one Char message.
        if (cp < 0x20 || cp == 0x7F)
            continue;  // malformed, or a control character
        WindowMessage m = Make(window, message, e.timestamp);
        m.wParam = static_cast<std::uintptr_t>(cp);
        m.lParam = 1;
        out.push_back(m);
    }
}

void EventTranslator::TranslateMouseMotion(const SDL_MouseMotionEvent& e, std::vector<WindowMessage>& out)
{
    WindowHandle window = WindowOf(e.windowID);
    NoteMouse(window, e.x, e.y);
    WindowMessage m = Make(window, Msg::MouseMove, e.timestamp);
    m.wParam = MouseKeys();
    m.lParam = MakeLParam(e.x, e.y);
    // Mouse events that SDL made from touch are tagged with the signature, so readers can tell
    // them from real mouse input.
    if (e.which == SDL_TOUCH_MOUSEID)
        m.extraInfo = kMouseFromTouchSignature;
    out.push_back(m);
}

void EventTranslator::TranslateMouseButton(const SDL_MouseButtonEvent& e, std::vector<WindowMessage>& out)
{
    unsigned flag;
    unsigned message;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        flag = MouseKeyFlags::LeftButton;
        message = down ? Msg::LeftButtonDown : Msg::LeftButtonUp;
        break;
    case SDL_BUTTON_RIGHT:
        flag = MouseKeyFlags::RightButton;
        message = down ? Msg::RightButtonDown : Msg::RightButtonUp;
        break;
    case SDL_BUTTON_MIDDLE:
        flag = MouseKeyFlags::MiddleButton;
        message = down ? Msg::MiddleButtonDown : Msg::MiddleButtonUp;
        break;
    default:
        return;  // side buttons have no message the engine reads
    }
    // The held-button mask changes first, so this message's wParam already reflects the press or
    // release.
    if (down)
        mButtons |= flag;
    else
        mButtons &= ~flag;
    WindowHandle window = WindowOf(e.windowID);
    NoteMouse(window, e.x, e.y);
    WindowMessage m = Make(window, message, e.timestamp);
    m.wParam = MouseKeys();
    m.lParam = MakeLParam(e.x, e.y);
    if (e.which == SDL_TOUCH_MOUSEID)
        m.extraInfo = kMouseFromTouchSignature;
    out.push_back(m);
}

void EventTranslator::TranslateWheel(const SDL_MouseWheelEvent& e, std::vector<WindowMessage>& out)
{
    // Precise wheel values are used when present, otherwise whole notches.
    float notches = e.preciseY != 0.0f ? e.preciseY : static_cast<float>(e.y);
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    if (!std::isfinite(notches))
        return;
    // Notches scale by WheelDelta and the clamp keeps the result within a signed 16-bit value, so
    // an extreme scroll is capped at 32767.
    float units = std::clamp(notches * WheelDelta, -32768.0f, 32767.0f);
    int delta = static_cast<int>(std::lround(units));
    if (delta == 0)
        return;  // horizontal scrolling only
    WindowHandle window = WindowOf(e.windowID);
    NoteMouse(window, e.mouseX, e.mouseY);
    WindowMessage m = Make(window, Msg::MouseWheel, e.timestamp);
    m.wParam = MakeWParam(static_cast<int>(MouseKeys()), delta);
    // Unlike the other mouse messages, the wheel message carries screen coordinates, taken from
    // what NoteMouse just stored.
    m.lParam = MakeLParam(mScreenX, mScreenY);
    if (e.which == SDL_TOUCH_MOUSEID)
        m.extraInfo = kMouseFromTouchSignature;
    out.push_back(m);
}

void EventTranslator::TranslateFinger(const SDL_TouchFingerEvent& e, std::vector<WindowMessage>& out)
{
    if (e.touchId == SDL_MOUSE_TOUCHID)
        return;  // touches that SDL emulates from the mouse: the mouse already reported them
    auto key = std::make_pair(static_cast<std::int64_t>(e.touchId), static_cast<std::int64_t>(e.fingerId));
    std::uint32_t flags;
    std::uint32_t id;
    bool primary;
    auto it = mFingers.find(key);
    if (e.type == SDL_FINGERDOWN) {
        if (it == mFingers.end()) {
            // The first finger down while none is tracked becomes primary and keeps that role
            // until it lifts.
            primary = mFingers.empty();
            id = mNextTouchId++;
            // Ids skip 0 when the counter wraps around.
            if (mNextTouchId == 0)
                mNextTouchId = 1;
            mFingers[key] = {id, primary};
        } else {
            // A repeated down for a known finger keeps its id and primary role.
            id = it->second.first;
            primary = it->second.second;
        }
        flags = TouchFlags::Down | TouchFlags::InRange;
    } else {
        if (it == mFingers.end())
            return;  // a finger that went down before we were listening
        id = it->second.first;
        primary = it->second.second;
        if (e.type == SDL_FINGERUP) {
            flags = TouchFlags::Up;
            // The finger is forgotten on release, after its id was read for this last message.
            mFingers.erase(it);
        } else {
            flags = TouchFlags::Move | TouchFlags::InRange;
        }
    }
    if (primary)
        flags |= TouchFlags::Primary;

    WindowHandle window = WindowOf(e.windowID);
    // Tracking above runs before this check, so a finger on such a window is still added and later
    // forgotten.
    if (!window || !IsTouchWindow(window, nullptr))
        return;  // only windows registered for touch get touch messages
    int wx = 0;
    int wy = 0;
    int ww = 0;
    int wh = 0;
    ClientToScreen(window, wx, wy);
    GetClientSize(window, ww, wh);
    // SDL gives positions from 0 to 1 across the window; non-finite values become 0 and others are
    // clamped into the window.
    float fx = std::isfinite(e.x) ? std::clamp(e.x, 0.0f, 1.0f) : 0.0f;
    float fy = std::isfinite(e.y) ? std::clamp(e.y, 0.0f, 1.0f) : 0.0f;

    TouchInput input;
    // Screen position in hundredths of a pixel: a window at x 100, width 800, and fx 0.5 give (100
    // + 400) * 100 = 50000.
    input.x = static_cast<std::int32_t>(std::lround((wx + fx * ww) * 100.0));
    input.y = static_cast<std::int32_t>(std::lround((wy + fy * wh) * 100.0));
    input.source = static_cast<std::uintptr_t>(e.touchId);
    input.id = id;
    input.flags = flags;
    input.time = e.timestamp;
    // Each event becomes a batch of one input, stored for the handler to fetch through the handle
    // in lParam.
    TouchInputHandle handle = StoreTouchInputs({input});

    WindowMessage m = Make(window, Msg::Touch, e.timestamp);
    m.wParam = MakeWParam(1, 0);
    m.lParam = handle;
    out.push_back(m);
}

}  // namespace Platform
