#pragma once
// The sound manager on DirectSound (platform/audio's facade, found by name as
// "dsound.dll"). Each loaded sound is one static buffer holding its whole PCM data;
// playing makes a DSoundInstance on a duplicate. Without the library the manager
// runs silent: every operation works and nothing plays.
//
// Sounds are loaded on the resource loader's thread while the main thread plays and
// sweeps instances: one lock guards the id tables and the instance slots.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/sound/SoundManager.h"

namespace Platform {
class IDirectSound;
class IDirectSoundBuffer;
}  // namespace Platform

namespace Engine {

class ISoundFileSource;

// The DirectSound volume (hundredths of a decibel, -10000..0) of a volume factor:
// (log10(1 + 9v) - 1) * 2333, silence below -2000 and for a factor that is not above
// 0 (or not a number).
int VolumeToHundredthsDb(float factor);

class DSoundManager : public SoundManager {
public:
    DSoundManager();
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool Init() override;
    bool Initialized() override;
    int LoadSound(const std::string& name) override;
    bool LoadSound(unsigned id, const std::string& name) override;
    void ReleaseSound(unsigned id) override;
    void SetVolume(float volume) override;
    bool SetBaseVolume(unsigned id, float volume) override;
    bool SetBasePan(unsigned id, int pan) override;
    std::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) override;
    float GetSoundLength(unsigned id) override;
    void ReleaseSounds() override;
    void ReleaseInstances() override;
    float GetMasterVolume() override;
    void SetMasterVolume(float volume) override;
    void Flush() override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;
    void Mute(bool mute) override;
    void Update(float dt) override;

    // For instances and tests.
    Platform::IDirectSound* GetDirectSound() const { return mDirectSound; }
    // volume * master volume * mute factor.
    float GetVolumeFactor();
    float GetVolume();
    const std::string& GetSourceName(unsigned id);
    std::int32_t GetDataSize(unsigned id);
    Platform::IDirectSoundBuffer* GetSourceBuffer(unsigned id);
    std::recursive_mutex& Lock() { return mLock; }

private:
    bool ReadSound(unsigned id, const std::string& path, int kind);
    void ReapplyVolumes();

    Platform::IDirectSoundBuffer* mSourceBuffers[kSoundIdCount] = {};
    std::string mSourceNames[kSoundIdCount];
    std::int32_t mDataSizes[kSoundIdCount] = {};
    float mBaseVolumes[kSoundIdCount];
    std::int32_t mBasePans[kSoundIdCount] = {};
    std::shared_ptr<SoundInstance> mInstances[kMaxInstances];
    float mMasterVolume = 1.0f;
    float mVolume = 1.0f;
    float mMuteFactor = 1.0f;
    std::uint32_t mLastCleanupTick = 0;
    Platform::IDirectSound* mDirectSound = nullptr;
    std::recursive_mutex mLock;
};

}  // namespace Engine
