// The main window's procedure and the messages it defers to between frames.

#include <cwctype>

#include "Renderer/Renderer/Renderer.h"
#include "engine/app/AppBase.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/Win32InputManager.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"

namespace Engine {

namespace {

using Platform::WindowMessage;
namespace Msg = Platform::Msg;

// The time in milliseconds of the last ActivateApp handled for the main window, kept so the next
// one can be compared with it.
std::uint32_t gLastActivateAppTime = 0;

// With no OS services this returns 0, so the quick-flip test then measures from 0.
unsigned TimeMs()
{
    auto os = System::GetOSServices();
    return os ? os->GetTimeMs() : 0;
}

// Covers the key and character messages, touch, and the whole mouse range. These go to the input
// manager and return 1, so default processing never sees them.
bool IsInputMessage(unsigned message)
{
    switch (message) {
    case Msg::KeyDown:
    case Msg::KeyUp:
    case Msg::Char:
    case Msg::SysKeyDown:
    case Msg::SysKeyUp:
    case Msg::UniChar:
    case Msg::Touch:
        return true;
    default:
        return message >= Msg::MouseFirst && message <= Msg::MouseLast;
    }
}

// These messages are only recorded in mDeferred here. ProcessDeferredMessages handles them later
// from the run loop, outside the window procedure.
bool IsDeferredMessage(unsigned message)
{
    switch (message) {
    case Msg::Move:
    case Msg::Size:
    case Msg::Close:
    case Msg::SysColorChange:
    case Msg::DisplayChange:
    case Msg::Timer:
        return true;
    default:
        return false;
    }
}

// Pressing a Control, Menu or Windows key, left or right, offers a snapshot before the input
// manager receives the key.
bool IsSnapshotKey(std::uintptr_t key)
{
    switch (static_cast<int>(key)) {
    case Platform::Vk::Control:
    case Platform::Vk::Menu:
    case Platform::Vk::LeftWin:
    case Platform::Vk::RightWin:
    case Platform::Vk::LeftControl:
    case Platform::Vk::RightControl:
    case Platform::Vk::LeftMenu:
    case Platform::Vk::RightMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::intptr_t WinMainLoop::WindowProc(const WindowMessage& m)
{
    // Until an application exists and a main loop is running, every message gets default
    // processing.
    std::shared_ptr<AppBase> app = System::GetApplication();
    if (!app || GetRunning() == nullptr)
        return Platform::DefWindowProc(m);

    switch (m.message) {
    case Msg::Paint:
        return 0;
    // Returning 1 stops the default erase. When a frame is kept, it is painted back through the
    // renderer, because the window has no surface of its own.
    case Msg::EraseBackground:
        if (HasSnapshot())
            RepaintSnapshot();
        return 1;
    case Msg::SetCursor:
        return 1;
    case Msg::Enable:
        mActive = m.wParam != 0;
        app->SetActive(mActive);
        break;
    case Msg::ActivateApp:
        if (m.window == mWindow) {
            std::uintptr_t activating = m.wParam;
            std::uint32_t now = TimeMs();
            std::shared_ptr<Renderer> renderer = System::GetRenderer();
            // Some display-mode changes produce a deactivation right after an activation.
            if (activating == 0 && now - gLastActivateAppTime < 5 && renderer) {
                activating = 1;
                renderer->ApplyDisplayMode();
            }
            gLastActivateAppTime = TimeMs();
            bool active = activating != 0;
            // While the window is being re-styled, the application is not told of the change, but
            // mActive still follows it.
            if (!mRestyling)
                app->SetActive(active);
            mActive = active;
        }
        break;
    case Msg::KillFocus:
        // A full-screen renderer losing focus minimises the window.
        if (std::shared_ptr<Renderer> renderer = System::GetRenderer(); renderer && renderer->IsFullscreen())
            Platform::ShowMainWindow(mWindow, Platform::ShowCommand::Minimize);
        break;
    case Msg::QueryOpen:
        // Returning 0 refuses the restore while the application does not allow activation.
        if (!app->MayActivate())
            return 0;
        break;
    case Msg::EndSession:
        app->SetClosed();
        break;
    case Msg::NcLeftButtonDown:
        return Platform::DefWindowProc(m);
    case Msg::SysCommand: {
        // The low four bits of a system command are used by the system itself, so they are masked
        // off before comparing.
        unsigned command = static_cast<unsigned>(m.wParam) & 0xFFF0u;
        // The screen saver starts only when the application allows it. Monitor power and every
        // other system command go on to default processing.
        if (command == Platform::SysCommandKind::ScreenSave)
            return app->AllowsScreenSaver() ? Platform::DefWindowProc(m) : 0;
        if (command == Platform::SysCommandKind::MonitorPower)
            return Platform::DefWindowProc(m);
        break;
    }
    case Msg::SysChar: {
        // Alt+Enter and Alt+R make no warning sound.
        auto c = static_cast<wint_t>(m.wParam);
        wint_t lower = std::towlower(c);
        if (lower == 13 || lower == L'r')
            return 0;
        break;
    }
    default:
        if (IsInputMessage(m.message)) {
            if ((m.message == Msg::KeyDown || m.message == Msg::SysKeyDown) && IsSnapshotKey(m.wParam))
                MaybeCaptureSnapshot();
            if (auto input = std::dynamic_pointer_cast<Win32InputManager>(System::GetInputManager()))
                input->HandleMessage(m);
            return 1;
        }
        if (IsDeferredMessage(m.message)) {
            bool queue = true;
            // For example, with [Move, Timer] queued, a new Timer is dropped. With a Close queued,
            // any later deferred message is dropped, although a Size still updates mMinimized
            // below.
            if (!mDeferred.empty()) {
                unsigned last = mDeferred.back().message;
                // Consecutive timer ticks collapse into one; nothing is taken after a close.
                if (last == Msg::Timer && m.message == Msg::Timer)
                    queue = false;
                else if (last == Msg::Close)
                    queue = false;
            }
            if (queue) {
                WindowMessage record;
                record.window = m.window;
                record.message = m.message;
                record.wParam = m.wParam;
                record.lParam = m.lParam;
                mDeferred.push_back(record);
            }
            // mMinimized changes at once, so the run loop can sleep before the queued Size is
            // handled.
            if (m.message == Msg::Size)
                mMinimized = m.wParam == Platform::SizeKind::Minimized;
            // Close returns -1 without default processing, so the window is not destroyed here;
            // the application gets OnCloseRequest later.
            if (m.message == Msg::Close)
                return -1;
        }
        break;
    }

    // Default processing.
    if (m.message == mNotifyMessage && mNotifyMessage != 0 && m.window == mWindow) {
        BringToFront(m.wParam, m.lParam);
        return 0;
    }
    return Platform::DefWindowProc(m);
}

bool WinMainLoop::ProcessDeferredMessages(bool onlyOne)
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    // Each message is popped before it is handled, so a message queued during handling is taken in
    // the same call unless onlyOne is set.
    while (!mDeferred.empty()) {
        WindowMessage m = mDeferred.front();
        mDeferred.pop_front();
        switch (m.message) {
        case Msg::Move:
            // The preferred position is recorded only in windowed mode, only while the window is
            // shown normally, and from its normal rectangle. A minimised or maximised window
            // therefore never overwrites it.
            if (m.window == mWindow && mWindowed) {
                Platform::WindowPlacement placement;
                if (Platform::GetWindowPlacement(mWindow, placement) && !placement.minimized &&
                    !placement.maximized && placement.show == Platform::ShowCommand::ShowNormal) {
                    mPreferredX = placement.normal.left;
                    mPreferredY = placement.normal.top;
                }
            }
            break;
        case Msg::Size:
            if (m.window == mWindow) {
                bool minimized = m.wParam == Platform::SizeKind::Minimized;
                // The application hears only of changes in the minimised state; repeated sizes
                // while minimised make no call.
                if (minimized != mMinimizedReported) {
                    mMinimizedReported = minimized;
                    if (app)
                        app->SetMinimized(minimized);
                }
            }
            break;
        case Msg::Close:
            if (m.window == mWindow && app)
                app->OnCloseRequest();
            break;
        case Msg::DisplayChange: {
            // The new desktop width is the low word of lParam, its height the high word, and
            // wParam is the bit depth.
            int width = static_cast<int>(Platform::LowWord(static_cast<std::uintptr_t>(m.lParam)));
            int height = static_cast<int>(Platform::HighWord(static_cast<std::uintptr_t>(m.lParam)));
            if (IsFullscreen() && (width != mScreenWidth || height != mScreenHeight)) {
                // Back to windowed at once; the run loop returns to full screen at the
                // new desktop size while the application still wants it.
                mFullscreenForced = false;
                SetWindowed(true);
                mScreenWidth = width;
                mScreenHeight = height;
                mFullscreenForced = MustUseFullscreen();
            }
            mScreenWidth = width;
            mScreenHeight = height;
            mScreenBitsPerPixel = static_cast<int>(m.wParam);
            break;
        }
        case Msg::Timer:
            // A later copy's signal is looked for here, not on every pass of the loop.
            TakeInstanceSignals();
            if (app)
                app->OnTimer();
            break;
        default:
            break;
        }
        if (onlyOne)
            break;
    }
    // True only when messages remain, which happens when onlyOne stopped after one message or when
    // more were queued meanwhile.
    return !mDeferred.empty();
}

}  // namespace Engine
