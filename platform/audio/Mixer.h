#pragma once
// The software mixer: every voice that plays adds its samples, resampled linearly to
// the output rate and scaled by its gains, into one stereo mix, which is clipped to
// 16 bits. The output (SDL audio, the null output or a test) asks for blocks of the
// mix; mixing takes no allocation, no decoding and no file access.
//
// One lock guards the mixer and the playing state of every voice in it: whoever
// changes a voice (play, stop, position, gains) holds it, and so does the mix.

#include <cstdint>
#include <mutex>
#include <vector>

namespace Platform {

class MixerVoice {
public:
    virtual ~MixerVoice() = default;

    // Adds `frames` stereo frames at the output rate into `mix` (interleaved left,
    // right). Called with the mixer's lock held, only while the voice is in a mixer.
    virtual void MixInto(float* mix, int frames, int outputRate) = 0;
};

// Gain factor of a volume in hundredths of a decibel: 10^(v/2000); -10000 and below
// are silence.
float GainFromHundredthsDb(int hundredths);

class Mixer {
public:
    // The most frames one call of a voice's MixInto is asked for.
    static constexpr int kBlockFrames = 1024;

    explicit Mixer(int outputRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int Rate() const { return mRate; }
    std::recursive_mutex& Lock() { return mLock; }

    // A voice takes part in the mix from Add until Remove. Both take the lock.
    void Add(MixerVoice* voice);
    void Remove(MixerVoice* voice);
    int VoiceCount();

    // Mixes `frames` frames into `out` (16-bit stereo, interleaved). Takes the lock.
    void Render(std::int16_t* out, int frames);

private:
    int mRate;
    std::recursive_mutex mLock;
    std::vector<MixerVoice*> mVoices;
    std::vector<float> mMix;  // one block of the float mix, sized once
};

}  // namespace Platform
