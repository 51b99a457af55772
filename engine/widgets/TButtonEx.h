#pragma once
// The button widget of a button described in a scene file: the engine's button with
// a link back to the button record that owns it.

#include <memory>

#include "engine/widgets/ButtonEx.h"

namespace Engine {
class TButton;
}

class TButtonEx : public Engine::ButtonEx {
public:
    TButtonEx(int id, Engine::ButtonListener* listener);
    ~TButtonEx() override;

    void SetButton(const std::weak_ptr<Engine::TButton>& button) { mButton = button; }
    std::shared_ptr<Engine::TButton> GetButton() const { return mButton.lock(); }

private:
    std::weak_ptr<Engine::TButton> mButton;
};
