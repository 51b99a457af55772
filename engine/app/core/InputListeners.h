#pragma once
// The zoom manager's input listener. On this platform it reacts to no event; the main
// loop registers one for the zoom manager when it starts. (The application's listener
// for its global key combinations is engine/app/AppInputListener.h.)

#include "engine/app/core/InputManager.h"

namespace Engine {

class IZoomManager;

class WinZoomInputListener : public InputListenerInterface {
public:
    explicit WinZoomInputListener(IZoomManager* zoomManager) : mZoomManager(zoomManager) {}

    // A zoom key; nothing calls it on this platform.
    virtual void OnZoomKey(int key) {}

    IZoomManager* GetZoomManager() const { return mZoomManager; }

private:
    IZoomManager* mZoomManager;
};

}  // namespace Engine
