#pragma once
// The game screen base of both game modes. It owns the screen's particle manager (the
// scene's particle clips run in it and it draws over everything the screen drew),
// opens the in-game menu on Escape once the menu manager runs, saves the profiles when
// it goes, and plays sounds and particle effects for the game objects.

#include <memory>
#include <string>

#include "app/TMenuGame.h"

class IGame;

namespace Engine {
struct Vector2;
}  // namespace Engine

namespace Particles {
class ParticleManager;
}  // namespace Particles

class TGameBase : public TMenuGame {
public:
    // Saves the profiles when the screen still reaches its application.
    ~TGameBase() override;

    // The screen base's set-up, then a new particle manager, which the scene gets too.
    void SetUp() override;
    // The screen's frame, then the particles; the screen is redrawn every frame.
    void UpdateF(float dt) override;
    // The screen, then (after everything else) the particles as its overlay.
    void Draw(Engine::Graphics* g) override;
    void DrawOverlay(Engine::Graphics* g) override;
    // Escape (27) opens the in-game menu as a dialog once the menu manager runs (and
    // while its Escape switch is on).
    void OnKey(int key) override;

    // Plays the sound resource once.
    virtual void PlaySound(const std::string& soundId);
    // Starts the particle system of the particle clip at the absolute clip path.
    virtual void StartParticleClip(std::shared_ptr<Engine::Scene> scene, const std::string& clipPath);
    virtual void StartParticleClip(const std::string& clipPath);
    // Starts an effect at (x, y) in the screen's particle manager. The name is a clip
    // path below the scene's root, an absolute clip path or a particle resource id: a
    // clip's system wins over the resource, an absolute path over a relative one; a
    // name found nowhere adds nothing.
    virtual void AddParticleEffect(std::shared_ptr<Engine::Scene> scene, const std::string& name, float x, float y);
    virtual void AddParticleEffect(std::shared_ptr<Engine::Scene> scene, const std::string& name,
                                   const Engine::Vector2& position);
    virtual void AddParticleEffect(const std::string& name, float x, float y);
    virtual void AddParticleEffect(const std::string& name, const Engine::Vector2& position);

    std::shared_ptr<Particles::ParticleManager> GetParticleManager() const { return mParticleManager; }
    const std::string& GetLevelName() const { return mLevelName; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

    // The scene and the application of a game's screen, for the game objects: empty
    // when the game, its screen or (for the scene) the screen's scene is gone, as
    // while a stage is torn down.
    static std::shared_ptr<Engine::Scene> GetSceneOf(const std::shared_ptr<IGame>& game);
    static std::shared_ptr<TApplication> GetApplicationOf(const std::shared_ptr<IGame>& game);
    // Plays the sound through the game's screen; nothing without one.
    static void PlaySoundOf(const std::shared_ptr<IGame>& game, const std::string& soundId);

protected:
    std::string mLevelName;
    std::shared_ptr<Particles::ParticleManager> mParticleManager;
};
