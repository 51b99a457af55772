#pragma once
// Feeds the input manager's events into the widget manager: keys as they come, mouse
// positions converted from window pixels to game units through the zoom manager and
// truncated to ints. A tap gesture becomes a whole left click that leaves no hover.
// The manager is held weakly: once it is gone the listener does nothing.
//
// The input manager already reports the primary touch as the mouse, so the touch
// slots (like the wheel and the other gestures) do nothing here.

#include <memory>

#include "engine/app/core/InputManager.h"
#include "engine/app/core/Vector.h"

namespace Engine {

class WidgetManager;

class WidgManInputListener : public InputListenerInterface {
public:
    explicit WidgManInputListener(const std::shared_ptr<WidgetManager>& widgetManager);

    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnKeyChar(int character) override;
    void OnMouseDown(float x, float y, int code) override;
    void OnMouseUp(float x, float y, int code) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseLeave() override;
    void OnGesture3(std::shared_ptr<InputEvent> event) override;

private:
    // The window position in game units (after telling the zoom manager), truncated.
    TPoint<int> ToGame(float x, float y);

    std::weak_ptr<WidgetManager> mWidgetManager;
};

}  // namespace Engine
