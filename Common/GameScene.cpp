/*
 * Follows the game to its screen, then to the screen's scene; the first empty link makes the
 * result empty.
 */
#include "Common/GameScene.h"

#include "app/IGame.h"
#include "app/TGameBase.h"
#include "engine/scene/Scene.h"

std::shared_ptr<Engine::Scene> GetGameScene(const std::shared_ptr<IGame>& game)
{
    if (!game)
        return nullptr;
    const std::shared_ptr<TGameBase> screen = game->GetGameScreen();
    return screen ? screen->GetScene() : nullptr;
}
