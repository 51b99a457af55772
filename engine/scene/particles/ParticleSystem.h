#pragma once
// A particle emitter. Its behaviour comes from a description read from a particle file
// (ParticleSystemInfo.h): it spawns particles from an emitter shape, moves, ages,
// scales, spins and recolours them in fixed steps of 1/30 s, draws all live particles
// as one batch of sprite instances, and plays a start and an end sound.
//
// The resource manager keeps one system per particle resource as a template; users get
// copies made with the copying constructor and drive them (scene clips, the particle
// manager, screens). Everything runs on the main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/app/core/Matrix.h"
#include "engine/scene/particles/ParticleSystemInfo.h"

namespace Engine {
class Graphics;
class Image;
class SoundInstance;
}  // namespace Engine

namespace Particles {

// The particle random generator, shared by every system: seed 0 takes the next value
// of the engine's generator.
void RandomSeed(int seed);
// min + (next >> 16) / 65535 x (max - min): both ends reachable.
float RandomFloat(float min, float max);

// One particle, kept by value in its system's list.
struct Particle {
    Engine::Matrix3 transform;  // the system transform that places it on the screen
    ParticleVector location;    // in the system's local space
    ParticleVector velocity;    // pixels per step
    float gravity = 0.0f;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    float spin = 0.0f;
    float spinDelta = 0.0f;  // per second
    float size = 0.0f;
    float sizeDelta = 0.0f;  // per second
    ParticleColor color;
    ParticleColor segmentStart[3];  // colour at the start of each colour segment
    ParticleColor segmentDelta[3];  // change per second within each segment
    float age = 0.0f;
    float terminalAge = 0.0f;
};

class ParticleSystem {
public:
    static constexpr int kMaxParticles = 500;
    static constexpr int kGrowth = 64;
    static constexpr float kStepTime = 1.0f / 30.0f;
    // Ages of the emitter besides the running time since Start.
    static constexpr float kStopped = -2.0f;
    static constexpr float kEndless = -1.0f;

    // Stopped, white, no description.
    ParticleSystem();
    // A copy of the template's whole state (its particles and the sound instances it
    // holds included), or a new system without one.
    explicit ParticleSystem(const ParticleSystem* source);
    // A looping (or paused) start sound that no other system holds is released.
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Runs the emitter from its beginning and replays a held start sound.
    void Start();
    // Delay 0: stops, moves the system (live particles too) to (x, y) and starts it.
    // Any delay: the deferred start's countdown and place.
    void StartAt(float x, float y, float delay);
    // Freezes ageing, the deferred start and emission; pauses or resumes the start
    // sound. Live particles go on moving.
    void SetPaused(bool paused);
    // Every live particle takes the transform too unless emitterOnly.
    void SetTransform(const Engine::Matrix3& m, bool emitterOnly);
    // 0-255 each; the own colour is clamped to 0..1, the inherited one is not.
    void SetColor(int r, int g, int b, int a);
    void SetInheritedColor(int r, int g, int b, int a);
    // Limited to 0.01 .. 100.
    void SetScale(float scale);
    void SetDrawScale(float scale) { mDrawScale = scale; }
    void SetInfinite(bool infinite) { mInfinite = infinite; }
    void SetOptional(bool optional) { mOptional = optional; }
    // Keeps the plain pointer: the image's resource record owns it.
    void SetTexture(const std::shared_ptr<Engine::Image>& texture) { mTexture = texture.get(); }
    bool HasTexture() const { return mTexture != nullptr; }
    void SetRenderOffset(float x, float y)
    {
        mRenderOffsetX = x;
        mRenderOffsetY = y;
    }

    // Whole steps of 1/30 s; the rest waits for the next call.
    void Update(float dt);
    // The live particles as one batch; nothing without a texture.
    void Render(Engine::Graphics* g);

    // ---- Particle files (ParticleFiles.cpp) ---------------------------------------------
    // Reads the description (XML archive, else binary archive) and prepares the
    // texture folder and the sounds; the texture itself only with loadTexture.
    bool LoadFromFile(const char* path, bool loadTexture);
    // The file's folder and the texture name, "." and ".." parts collapsed.
    std::string GetTexturePath() const;
    // The image of the texture path from the resource manager, else the texture found
    // relative to the folder; false without one.
    bool LoadTexture();
    bool FindTextureRelative(std::string textureName);
    // Drops the held sounds and turns the two sound paths into sound ids.
    void ResolveSounds();

    // ---- State ---------------------------------------------------------------------------
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetName() const { return mName; }
    const TParticleSystemInfo& GetInfo() const { return mInfo; }
    // A description given whole (as a file would give it).
    void SetInfo(const TParticleSystemInfo& info);
    Engine::Image* GetTexture() const { return mTexture; }
    const std::string& GetFolder() const { return mFolder; }
    bool IsPaused() const { return mPaused; }
    bool IsFinished() const { return mFinished; }
    bool IsInfinite() const { return mInfinite; }
    bool IsOptional() const { return mOptional; }
    float GetAge() const { return mAge; }
    bool IsStopped() const { return mAge == kStopped; }
    float GetScale() const { return mScale; }
    float GetDrawScale() const { return mDrawScale; }
    float GetResidue() const { return mResidue; }
    float GetStepAccumulator() const { return mStepAccumulator; }
    float GetStartDelay() const { return mStartDelay; }
    float GetSoundTimer() const { return mSoundTimer; }
    int GetStartSoundId() const { return mStartSoundId; }
    int GetEndSoundId() const { return mEndSoundId; }
    const Engine::Matrix3& GetTransform() const { return mTransform; }
    // Alpha, red, green, blue.
    const float* GetEffectiveColor() const { return mColor; }
    int GetLiveCount() const { return mLiveCount; }
    // The records: the first GetLiveCount() are alive.
    const std::vector<Particle>& GetParticles() const { return mParticles; }
    float GetRenderOffsetX() const { return mRenderOffsetX; }
    float GetRenderOffsetY() const { return mRenderOffsetY; }

private:
    struct HeldSound;

    void Step(float dt);
    void InitParticle(Particle& p);
    void PlayHeldStartSound();
    void UpdateEffectiveColor();

    bool mPaused = false;
    bool mFinished = false;
    float mOwnColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};        // a, r, g, b
    float mInheritedColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // a, r, g, b
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};           // own x inherited
    Engine::Matrix3 mTransform;
    std::string mName;
    bool mOptional = false;
    // The start sound while held; shared by the copies, released when the last of
    // them lets go of a sound that would otherwise never end.
    std::shared_ptr<HeldSound> mStartSound;
    std::shared_ptr<Engine::SoundInstance> mEndSound;
    int mStartSoundId = -1;
    int mEndSoundId = -1;
    float mSoundTimer = 0.0f;
    bool mInfinite = false;
    TParticleSystemInfo mInfo;
    Engine::Image* mTexture = nullptr;
    std::string mFolder;  // with a trailing '\'
    float mStepAccumulator = 0.0f;
    float mScale = 1.0f;
    float mDrawScale = 1.0f;
    float mAge = kStopped;
    float mResidue = 1.0f;
    float mStartDelay = 0.0f;
    float mDeferredX = 0.0f;
    float mDeferredY = 0.0f;
    ParticleVector mPreviousLocation;
    float mRenderOffsetX = 0.0f;
    float mRenderOffsetY = 0.0f;
    int mLiveCount = 0;
    std::vector<Particle> mParticles;
};

}  // namespace Particles
