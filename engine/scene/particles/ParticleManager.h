#pragma once
// Runs up to 100 particle systems that nobody else drives: each is started where it is
// added, stepped with the frame time, dropped once it has finished and drawn while it
// lasts. Whoever adds a system keeps a handle to it and may go on changing it.
//
// The manager also keeps the process-wide particle density factor, which follows the
// frame rate (lowered below 25 frames a second, raised above 30); nothing reads it yet.

#include <memory>

namespace Engine {
class Graphics;
struct Matrix3;
}  // namespace Engine

namespace Particles {

class ParticleSystem;

class ParticleManager {
public:
    static constexpr int kMaxSystems = 100;

    struct Slot {
        std::shared_ptr<ParticleSystem> system;
        bool active = false;
    };

    // The density factor's clock starts now.
    ParticleManager();
    virtual ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Starts the system at (x, y) in the next slot and returns it; an empty handle
    // (and nothing done) when 100 are held already.
    std::shared_ptr<ParticleSystem> AddSystem(std::shared_ptr<ParticleSystem> ps, float x, float y);
    // Steps every held system; drops those that are stopped, empty, not infinite and
    // not paused.
    void Update(float dt);
    // Adapts the density factor, then draws the active systems in slot order.
    void Render(Engine::Graphics* g);
    // The drawing entry of a scene; the transform is not used.
    virtual void Draw(Engine::Graphics* g, const Engine::Matrix3* transform);
    // Drops the first slot that holds the system.
    void RemoveSystem(std::shared_ptr<ParticleSystem> ps);
    // Empties every slot while the manager is enabled.
    void RemoveAll();

    int GetCount() const { return mCount; }
    const Slot& GetSlot(int index) const { return mSlots[index]; }
    bool IsEnabled() const { return mEnabled; }

    static float GetDensityFactor();

protected:
    unsigned mLastAdaptation = 0;  // milliseconds of the platform clock
    bool mEnabled = true;
    Slot mSlots[kMaxSystems];
    int mCount = 0;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;

private:
    void AdaptDensity();
};

}  // namespace Particles
