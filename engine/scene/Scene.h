#pragma once
// The run-time form of one scene file: a tree of clips under "_root" that is shown,
// a tree of reusable clips under "_library", a draw mask that hides the clips of
// other groups, and the particle manager of the owning screen. Held by
// std::shared_ptr and made only by Create. Main thread only.

#include <memory>
#include <string>

#include "engine/scene/Clip.h"

namespace Particles {
class ParticleManager;
}

namespace Engine {

class Graphics;
class TClipContent;

class Scene {
public:
    static std::shared_ptr<Scene> Create();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The loader's first step, also for scenes built in code: a new "_root" and a
    // new "_library" clip bound to this scene replace the previous ones.
    void CreateClipTrees();

    // Empty before the trees are made.
    std::shared_ptr<Clip> GetRoot() const { return mRoot; }
    std::shared_ptr<Clip> GetLibrary() const { return mLibrary; }

    // The clip at a path that begins with "_root" or "_library" (compared exactly);
    // empty when any part is missing.
    std::shared_ptr<Clip> FindClip(const std::string& path) const;
    std::shared_ptr<Clip> FindClipByParts(const char** parts, int count) const;
    // The content of the clip at the path; empty without the clip.
    std::shared_ptr<TClipContent> FindClipContent(const std::string& path) const;
    // The content as one content class; empty when it is of another.
    template <class T>
    std::shared_ptr<T> FindClipContentAs(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(FindClipContent(path));
    }

    // The root clip's update and its drawing at (0, 0), when there is a root.
    void Update(float dt);
    void Draw(Graphics* g);

    // A clip of this scene whose group mask shares no bit with the draw mask is
    // neither updated nor drawn.
    void SetDrawMask(int mask) { mDrawMask = mask; }
    int GetDrawMask() const { return mDrawMask; }

    void SetParticleManager(const std::shared_ptr<Particles::ParticleManager>& manager)
    {
        mParticleManager = manager;
    }
    std::shared_ptr<Particles::ParticleManager> GetParticleManager() const { return mParticleManager; }

protected:
    Scene() = default;

    std::shared_ptr<Clip> mRoot;
    std::shared_ptr<Clip> mLibrary;
    std::weak_ptr<Scene> mSelf;
    std::shared_ptr<Particles::ParticleManager> mParticleManager;
    int mDrawMask = -1;
};

}  // namespace Engine
