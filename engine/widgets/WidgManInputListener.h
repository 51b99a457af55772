#pragma once
// Feeds the input events into the widget manager: every mouse and touch position is
// handed to the zoom manager first and reaches the widgets in game units.

#include <memory>

#include "engine/app/core/InputManager.h"

namespace Engine {

class WidgetManager;

class WidgManInputListener : public InputListenerInterface {
public:
    explicit WidgManInputListener(std::shared_ptr<WidgetManager> widgetManager);

    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnKeyChar(int character) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseWheel(float total, float delta) override;
    void OnTouchBegan(int id, float x, float y, bool primary) override;
    void OnTouchEnded(int id, float x, float y, bool primary) override;
    void OnTouchMoved(int id, float x, float y, bool primary) override;
    // A tap (kind 1) becomes a move, a button down and a button up at the tap.
    void OnGesture3(std::shared_ptr<InputEvent> event) override;

private:
    // The window position in game units (after telling the zoom manager).
    Vector2 ToGame(float x, float y);

    std::shared_ptr<WidgetManager> mWidgetManager;
};

}  // namespace Engine
