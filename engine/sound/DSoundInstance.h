#pragma once
// A sound instance on a duplicate of the sound's DirectSound buffer, so that several
// copies of one sound play at once with their own volume, pan and pitch.

#include <cstdint>

#include "engine/sound/SoundInstance.h"

namespace Platform {
class IDirectSoundBuffer;
}

namespace Engine {

class DSoundManager;

class DSoundInstance : public SoundInstance {
public:
    // Duplicates the source buffer (null: a silent instance that never plays).
    DSoundInstance(DSoundManager* manager, Platform::IDirectSoundBuffer* sourceBuffer);
    ~DSoundInstance() override;
    DSoundInstance(const DSoundInstance&) = delete;
    DSoundInstance& operator=(const DSoundInstance&) = delete;

    void Release() override;
    void SetBaseVolume(float volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(float semitones) override;
    void SetVolume(float volume) override;
    void SetPan(int pan) override;
    float GetLength() override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    void Pause() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    float GetVolume() override;
    void UpdateFade(float dt) override;
    void SetFadeOut(float step) override;

    // Stop without clearing auto-release (the manager's stop of every sound), so
    // that a stopped auto-release instance is swept as finished.
    void StopKeepingAutoRelease();

    // Sends the product of this instance's and the manager's factors to the buffer.
    void ApplyVolume();

    // The duplicate this instance plays (null when silent).
    Platform::IDirectSoundBuffer* GetBuffer() const { return mBuffer; }
    // The frequency the duplicate started with, in Hz.
    std::uint32_t GetBaseFrequency() const { return mBaseFrequency; }

private:
    DSoundManager* mManager;
    Platform::IDirectSoundBuffer* mSourceBuffer;
    Platform::IDirectSoundBuffer* mBuffer = nullptr;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    bool mPaused = false;
    int mBasePan = 0;
    float mBaseVolume = 1.0f;
    int mPan = 0;
    float mVolume = 1.0f;
    std::uint32_t mBaseFrequency = 44100;
    float mFadeOutStep = 0.0f;
};

}  // namespace Engine
