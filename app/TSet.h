#pragma once
// What one upgrade step brings along: a set of numbers (TValueSet) or of scene clips
// (TClipSet). Applying a set shows it in the game's scene, reverting hides it again.

#include <memory>

class IGame;

namespace Engine {
class Scene;
}

class TSet {
public:
    virtual ~TSet() = default;
    // On the scene of the game's screen; nothing when the game, its screen or its
    // scene is gone.
    virtual void Apply(const std::shared_ptr<IGame>& game);
    virtual void Revert(const std::shared_ptr<IGame>& game);
    // Both do nothing here. They work on the scene the game screen loaded.
    virtual void Apply(const std::shared_ptr<Engine::Scene>& scene) {}
    virtual void Revert(const std::shared_ptr<Engine::Scene>& scene) {}
    virtual void SetSelf(std::shared_ptr<TSet> self) { mSelf = self; }

protected:
    std::weak_ptr<TSet> mSelf;
};
