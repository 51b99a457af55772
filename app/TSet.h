#pragma once
// What one upgrade step brings along: a set of numbers (TValueSet) or of scene clips
// (TClipSet). Applying a set shows it in the game's scene, reverting hides it again.

#include <memory>

namespace Engine {
class Scene;
}

class TSet {
public:
    virtual ~TSet() = default;
    // Both do nothing here. They work on the scene the game screen loaded.
    virtual void Apply(const std::shared_ptr<Engine::Scene>& scene) {}
    virtual void Revert(const std::shared_ptr<Engine::Scene>& scene) {}
    virtual void SetSelf(std::shared_ptr<TSet> self) { mSelf = self; }

protected:
    std::weak_ptr<TSet> mSelf;
};
