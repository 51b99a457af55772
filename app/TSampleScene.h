#pragma once
// The sample scene the first screen shows until the menu screens exist: the scene
// file properties/scene/Sample.xml read with the screen's particle manager, updated
// and drawn with the screen. Loading logs what the file held and the walk its first
// graph finds from "Door" to "Desk"; a file that does not load leaves the scene empty
// (the loader logs why) and the screen runs on.

#include <memory>
#include <string>

namespace Engine {
class Graphics;
class Scene;
}  // namespace Engine

namespace Particles {
class ParticleManager;
}

class TSampleScene {
public:
    static constexpr const char* kPath = "properties/scene/Sample.xml";

    // False when the file does not load.
    bool Load(const std::shared_ptr<Particles::ParticleManager>& particles);
    void Update(float frameTime);
    void Draw(Engine::Graphics* graphics);

    const std::shared_ptr<Engine::Scene>& GetScene() const { return mScene; }

    // Clips of both trees, their roots included.
    static int CountClips(const Engine::Scene& scene);

private:
    std::shared_ptr<Engine::Scene> mScene;
};
