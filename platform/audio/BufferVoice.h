#pragma once
// A voice that plays a block of PCM data from memory, once or looping, with its own
// position, volume, pan and frequency. Several voices may play one block at once.

#include <cstdint>
#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/audio/PcmData.h"

namespace Platform {

class BufferVoice : public MixerVoice {
public:
    // Joins the mixer (silent until Play); the data must not be null.
    BufferVoice(Mixer& mixer, std::shared_ptr<const PcmData> data);
    ~BufferVoice() override;
    BufferVoice(const BufferVoice&) = delete;
    BufferVoice& operator=(const BufferVoice&) = delete;

    const std::shared_ptr<const PcmData>& Data() const { return mData; }

    // Plays from the current position; a voice that reached its end starts over.
    void Play(bool looping);
    // Stops where it is.
    void Stop();
    bool IsPlaying();
    bool IsLooping();
    // Position in bytes of the data, rounded down to whole frames.
    void SetPositionBytes(std::uint32_t bytes);
    std::uint32_t GetPositionBytes();

    // Hundredths of a decibel, -10000 (silence) .. 0.
    void SetVolume(int hundredthsDb);
    // -10000 (left only) .. 10000 (right only): the far channel loses |pan|/100 dB.
    void SetPan(int pan);
    // Samples per second the data is played at; resampled to the output rate.
    void SetFrequency(std::uint32_t hz);

    void MixInto(float* mix, int frames, int outputRate) override;

private:
    void UpdateGains();

    Mixer& mMixer;
    std::shared_ptr<const PcmData> mData;
    std::uint64_t mPosition = 0;  // frames, 32.32 fixed point
    bool mPlaying = false;
    bool mLooping = false;
    int mVolume = 0;
    int mPan = 0;
    std::uint32_t mFrequency;
    float mGainLeft = 1.0f;
    float mGainRight = 1.0f;
};

}  // namespace Platform
