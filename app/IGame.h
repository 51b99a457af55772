#pragma once
// The interface of a game mode's level object (the hotel, the boarding house). Game
// objects reach their level through it; the application keeps the running one weakly
// and pauses it into the in-game menu when the program stops being active.

#include <memory>
#include <string>

class TGameBase;
class TConfig;
class TPlayerCharacter;
class TTutorial;
class TElevator;
class TRequest;

namespace Engine {
class TCommandManager;
}  // namespace Engine

class IGame {
public:
    virtual ~IGame() = default;

    // The game screen that hosts the level.
    virtual std::shared_ptr<TGameBase> GetGameScreen() = 0;
    // The configuration the level created (empty before).
    virtual std::shared_ptr<TConfig> GetConfig() = 0;
    virtual std::shared_ptr<TPlayerCharacter> GetPlayer() = 0;
    virtual std::shared_ptr<TTutorial> GetTutorial() = 0;
    // The level's per-frame command queue.
    virtual std::shared_ptr<Engine::TCommandManager> GetCommandManager() = 0;
    // The elevator of that number in the order the stage made them. Callers take the
    // number from level data (a graph node's shaft number), so every implementation
    // answers an empty pointer for an index outside 0 .. count - 1, never reads past
    // its list.
    virtual std::shared_ptr<TElevator> GetElevator(int index) = 0;
    virtual void RegisterRequest(const std::string& name, std::shared_ptr<TRequest> request) = 0;
    virtual void ExtensionHook1(std::shared_ptr<void> object) = 0;
    // Opens the in-game menu ("ID_IN_GAME") when the level's state allows it.
    virtual void OpenInGameMenu() = 0;
    virtual void Retry() = 0;
    virtual bool IsRetryEnabled() { return true; }
    virtual void AddPlayerPoints(int points) = 0;
    virtual void AddPoints(int points) = 0;
    virtual void ExtensionHook2() = 0;
    virtual void ExtensionHook3() = 0;
};
