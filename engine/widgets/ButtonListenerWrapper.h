#pragma once
// The listener every button widget of a button controller reports to: it hands the
// events the controller acts on (press, release, enter, leave, drag) to it.

#include "engine/widgets/ButtonListener.h"

namespace Engine {

class TButtonController;

class ButtonListenerWrapper : public ButtonListener {
public:
    // The controller is not owned (it owns the wrapper).
    explicit ButtonListenerWrapper(TButtonController* controller) : mController(controller) {}

    void ButtonPress(int id, int mouseButton, int clickCount) override;
    void ButtonPress(int id, int clickCount) override { ButtonPress(id); }
    void ButtonPress(int id) override {}
    void ButtonDepress(int id, int mouseButton) override;
    void ButtonDownTick(int id) override {}
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;
    void ButtonMouseMove(int id, int x, int y) override {}
    void ButtonMouseDrag(int id, int x, int y) override;

private:
    TButtonController* mController;
};

}  // namespace Engine
