#pragma once
// The game mode of the tests that have no level of their own: a stub IGame that hands
// out what the test gives it and records what the game objects ask of it. Shared by
// the gameplay fixture and the scripted player's test game screens.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/IGame.h"
#include "app/TGameBase.h"
#include "engine/scene/Commands.h"

namespace GameplayTest {

// A game mode whose level is the test: it hands out what the fixture gives it and
// records what the game objects ask of it.
class StubGame : public IGame {
public:
    std::shared_ptr<TGameBase> GetGameScreen() override { return mScreen.lock(); }
    std::shared_ptr<TConfig> GetConfig() override { return mConfig; }
    std::shared_ptr<TPlayerCharacter> GetPlayer() override { return nullptr; }
    std::shared_ptr<TTutorial> GetTutorial() override { return nullptr; }
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() override { return mCommands; }
    std::shared_ptr<TElevator> GetElevator(int index) override
    {
        if (index < 0 || index >= static_cast<int>(mElevators.size()))
            return nullptr;
        return mElevators[static_cast<std::size_t>(index)];
    }
    void RegisterRequest(const std::string& name, std::shared_ptr<TRequest> request) override
    {
        mRequests.emplace_back(name, std::move(request));
    }
    void ExtensionHook1(std::shared_ptr<void>) override {}
    void OpenInGameMenu() override { ++mInGameMenuCalls; }
    void Retry() override { ++mRetries; }
    void AddPlayerPoints(int points) override { mPlayerPoints += points; }
    void AddPoints(int points) override { mPoints += points; }
    void ExtensionHook2() override {}
    void ExtensionHook3() override {}

    // The screen is held weakly, as a level holds its screen: the fixture owns it.
    std::weak_ptr<TGameBase> mScreen;
    std::shared_ptr<TConfig> mConfig;
    std::shared_ptr<Engine::TCommandManager> mCommands = std::make_shared<Engine::TCommandManager>();
    // GetElevator(i) is mElevators[i]; the test fills the list.
    std::vector<std::shared_ptr<TElevator>> mElevators;
    // RegisterRequest's calls in order (name, request).
    std::vector<std::pair<std::string, std::shared_ptr<TRequest>>> mRequests;
    int mInGameMenuCalls = 0;
    int mRetries = 0;
    int mPlayerPoints = 0;
    int mPoints = 0;
};

}  // namespace GameplayTest
