#pragma once
// A game that has nothing but its screen (which may be missing): for the objects that
// reach the scene through the game.

#include <memory>
#include <string>

#include "app/IGame.h"
#include "app/TGameBase.h"

namespace GameplayTest {

class ScreenOnlyGame : public IGame {
public:
    std::shared_ptr<TGameBase> GetGameScreen() override { return screen; }
    std::shared_ptr<TConfig> GetConfig() override { return nullptr; }
    std::shared_ptr<TPlayerCharacter> GetPlayer() override { return nullptr; }
    std::shared_ptr<TTutorial> GetTutorial() override { return nullptr; }
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() override { return nullptr; }
    std::shared_ptr<TElevator> GetElevator(int) override { return nullptr; }
    void RegisterRequest(const std::string&, std::shared_ptr<TRequest>) override {}
    void ExtensionHook1(std::shared_ptr<void>) override {}
    void OpenInGameMenu() override {}
    void Retry() override {}
    void AddPlayerPoints(int) override {}
    void AddPoints(int) override {}
    void ExtensionHook2() override {}
    void ExtensionHook3() override {}

    // A screen set up without an application, with its (empty) scene.
    static std::shared_ptr<TGameBase> MakeScreen()
    {
        return std::dynamic_pointer_cast<TGameBase>(TGameBase::Create(nullptr, ""));
    }

    std::shared_ptr<TGameBase> screen;
};

}  // namespace GameplayTest
