#pragma once
// Plays the click sound on every left click in the window, until buttons play their
// own sounds.

#include <memory>

#include "engine/app/core/InputManager.h"

namespace Engine {
class AppBase;
}

class TClickSoundListener : public Engine::InputListenerInterface {
public:
    explicit TClickSoundListener(std::weak_ptr<Engine::AppBase> application) : mApplication(std::move(application)) {}

    void OnMouseDown(float x, float y, int button) override;

private:
    std::weak_ptr<Engine::AppBase> mApplication;
};
