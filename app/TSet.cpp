/*
 * Finds the game's scene and hands it to the scene overloads; when there is no scene, nothing is
 * applied or reverted.
 */
#include "app/TSet.h"

#include "app/TGameBase.h"
#include "engine/scene/Scene.h"

void TSet::Apply(const std::shared_ptr<IGame>& game)
{
    if (std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(game))
        Apply(scene);
}

void TSet::Revert(const std::shared_ptr<IGame>& game)
{
    if (std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(game))
        Revert(scene);
}
