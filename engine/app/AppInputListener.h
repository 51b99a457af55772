#pragma once
// The application's listener for its two global key combinations: Alt+Enter switches
// between windowed and full screen, Ctrl+Shift+S saves a screenshot.

#include "engine/app/core/InputManager.h"

namespace Engine {

class AppBase;

class AppInputListener : public InputListenerInterface {
public:
    explicit AppInputListener(AppBase* application) : mApplication(application) {}

    void OnKeyDown(int key) override;

    // A debug mode that nothing on this platform switches on.
    virtual bool IsDebugMode() { return mDebugMode; }

private:
    AppBase* mApplication;  // not owned; the application owns the listener's registration
    bool mDebugMode = false;
};

}  // namespace Engine
