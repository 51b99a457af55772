#pragma once
// The desktop input source: turns the window's keyboard, mouse and touch messages
// into the input manager's events, captures the mouse while a button is held, tracks
// whether the cursor is over the window and moves the cursor when asked. Touch is
// used only where a ready touch digitizer exists and the touch functions of
// "user32.dll" can be loaded by name.
//
// The main window is not kept here: each operation asks the operating-system services
// for it. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/app/core/InputManager.h"
#include "platform/Libraries.h"
#include "platform/Touch.h"
#include "platform/WindowMessage.h"

namespace Engine {

class Win32InputManager : public InputManager {
public:
    // The touch functions, loaded by name, with the library that holds them (freed with
    // the record).
    struct TouchApi {
        Platform::CloseTouchInputHandleProc closeTouchInputHandle = nullptr;
        Platform::GetTouchInputInfoProc getTouchInputInfo = nullptr;
        Platform::IsTouchWindowProc isTouchWindow = nullptr;
        Platform::RegisterTouchWindowProc registerTouchWindow = nullptr;
        Platform::UnregisterTouchWindowProc unregisterTouchWindow = nullptr;
        Platform::LibraryHandle module = nullptr;

        TouchApi() = default;
        TouchApi(const TouchApi&) = delete;
        TouchApi& operator=(const TouchApi&) = delete;
        ~TouchApi() { Platform::FreeLibrary(module); }
    };

    // Makes and initialises the manager (never empty).
    static std::shared_ptr<Win32InputManager> Create();

    explicit Win32InputManager(std::unique_ptr<TouchApi> touchApi);
    ~Win32InputManager() override;

    // Mouse present when the system has a mouse, touch present when the touch
    // functions were loaded.
    bool Init(const std::shared_ptr<InputManager>& self);

    void Update() override;
    void SetCursorPosition(const Vector2& position) override;
    bool IsPointInWindow(const Vector2& position) override;

    // One keyboard, mouse or touch message of the window; always true (handled).
    // extraInfo is what the message source attached to the message (mouse messages made
    // from a touch carry the touch signature).
    bool HandleMessage(unsigned message, std::intptr_t lParam, std::uintptr_t wParam, Platform::WindowHandle window,
                       std::uintptr_t extraInfo = 0);
    bool HandleMessage(const Platform::WindowMessage& message);

    // Releases the mouse capture when the main window holds it.
    void ReleaseMouseCapture();

    // The touch functions when a ready touch digitizer exists and they load; else null.
    static std::unique_ptr<TouchApi> LoadTouchApi();

    bool HasTouchApi() const { return mTouchApi != nullptr; }
    bool IsCursorInside() const { return mCursorInside; }

private:
    Platform::WindowHandle MainWindow() const;
    void HandleMouse(unsigned message, std::intptr_t lParam, std::uintptr_t wParam, std::uintptr_t extraInfo);
    void HandleTouch(std::intptr_t lParam, std::uintptr_t wParam, Platform::WindowHandle window);

    std::unique_ptr<TouchApi> mTouchApi;
    bool mCursorInside = false;
};

}  // namespace Engine
