#pragma once
// What a push button reports, with its id. Buttons are numbered 0 left, 1 right,
// 2 middle.

namespace Engine {

class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    // A mouse button went down on the button.
    virtual void ButtonPress(int id, int button, int clickCount) = 0;
    // Not sent by the button itself.
    virtual void ButtonPress(int id, int clickCount) = 0;
    virtual void ButtonPress(int id) = 0;
    // A mouse button was released over the button while the application has the focus.
    virtual void ButtonDepress(int id, int button) = 0;
    // Every update while the button is held down with the mouse over it.
    virtual void ButtonDownTick(int id) = 0;
    virtual void ButtonMouseEnter(int id) = 0;
    virtual void ButtonMouseLeave(int id) = 0;
    virtual void ButtonMouseMove(int id, int x, int y) = 0;
    // The mouse is dragged with a button held, over the button, while the application
    // has the focus.
    virtual void ButtonMouseDrag(int id, int x, int y) = 0;
};

}  // namespace Engine
