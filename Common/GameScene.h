#pragma once
// The scene of a game's screen, reached through the game (IGame::GetGameScreen, then
// the screen's scene). While a stage is torn down the game, its screen or the scene
// may be gone already: every step may come back empty, and so does the result.

#include <memory>

class IGame;

namespace Engine {
class Scene;
}  // namespace Engine

std::shared_ptr<Engine::Scene> GetGameScene(const std::shared_ptr<IGame>& game);
