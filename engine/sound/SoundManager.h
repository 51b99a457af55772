#pragma once
// The sound manager: sound effects loaded under ids 0-255 and played as instances.
//
// This is the silent form that the application frame runs on until the sound
// subsystem lands: it keeps the volumes it is given and plays nothing. No sound is
// ever loaded, so every instance lookup is empty and callers take their "no sound"
// paths.

#include <memory>
#include <string>

namespace Engine {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    virtual void SetPan(int pan) {}
    virtual void SetVolume(float volume) {}
    virtual void Play(bool looping, bool autoRelease) {}
    virtual void Release() {}
};

class SoundManager {
public:
    static constexpr int kMaxSoundId = 255;

    virtual ~SoundManager() = default;

    // Opens the sound device for the main window. The silent form has none.
    virtual bool Init() { return false; }
    virtual bool IsInitialized() const { return false; }
    // Once per frame: the fades of the playing instances.
    virtual void Update(float frameTime) {}
    virtual void SetVolume(float volume) { mVolume = volume; }
    virtual void SetMasterVolume(float volume) { mMasterVolume = volume; }
    // Empty when the id has no sound or the manager is not initialised.
    virtual std::shared_ptr<SoundInstance> GetSoundInstance(int soundId) { return nullptr; }
    // The lowest id without a sound; -1 when all 256 are taken.
    virtual int GetFreeSoundId() { return 0; }
    // False for an id above 255; true without loading anything while not initialised.
    virtual bool LoadSound(int soundId, const std::string& path) { return soundId >= 0 && soundId <= kMaxSoundId; }
    virtual void ReleaseSound(int soundId) {}

    // The last values set (the volumes the sound device would play at).
    float GetVolume() const { return mVolume; }
    float GetMasterVolume() const { return mMasterVolume; }

protected:
    float mVolume = 1.0f;
    float mMasterVolume = 1.0f;
};

// The platform's sound manager; silent until the sound subsystem lands.
class DSoundManager : public SoundManager {
public:
    DSoundManager() = default;
};

}  // namespace Engine
