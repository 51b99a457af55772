#pragma once
// The sound manager: sound effects loaded under ids 0-255 and played as instances,
// at most 32 at once. The platform layer creates the one manager (a DSoundManager);
// the resource manager loads and releases sounds through it; the application sets
// its volumes and updates it every frame.

#include <memory>
#include <string>

#include "engine/sound/SoundInstance.h"

namespace Engine {

class SoundManager {
public:
    static constexpr unsigned kMaxSoundId = 255;
    static constexpr unsigned kSoundIdCount = 256;
    static constexpr int kMaxInstances = 32;

    virtual ~SoundManager() = default;

    // Opens the sound device; true also when there is none (the manager is silent).
    virtual bool Init() = 0;
    virtual bool Initialized() = 0;
    // The id of a name already loaded (or tried), else a fresh id; -1 when no id is
    // free or the load fails.
    virtual int LoadSound(const std::string& name) = 0;
    // Loads name + ".ogg", ".wav" or ".au" under the id; false for an id above 255 or
    // when none loads; true without loading anything while silent.
    virtual bool LoadSound(unsigned id, const std::string& name) = 0;
    virtual void ReleaseSound(unsigned id) = 0;
    // The effects volume, clamped to 0..1.
    virtual void SetVolume(float volume) = 0;
    // Factor and pan given to later instances of the sound; false for an id above 255.
    virtual bool SetBaseVolume(unsigned id, float volume) = 0;
    virtual bool SetBasePan(unsigned id, int pan) = 0;
    // A new instance of the sound; empty when the id has no sound or every slot is busy.
    virtual std::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) = 0;
    // Seconds.
    virtual float GetSoundLength(unsigned id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseInstances() = 0;
    virtual float GetMasterVolume() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void Flush() = 0;
    virtual void StopAllSounds() = 0;
    // The lowest id without a sound; -1 when all 256 are used.
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
    virtual void Mute(bool mute) = 0;
    // Once per frame: the fades of the playing instances.
    virtual void Update(float dt) = 0;
};

}  // namespace Engine
