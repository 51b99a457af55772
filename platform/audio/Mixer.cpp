/*
 * Adds every registered voice into a float stereo block under the mixer's recursive lock, then
 * clamps and rounds that block into interleaved 16-bit output; Add skips a voice already present.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Platform {

float GainFromHundredthsDb(int hundredths)
{
    if (hundredths <= -10000)
        return 0.0f;
    // Hundredths over 2000 is decibels over 20: for example -600 gives 10^-0.3, about 0.501.
    return std::pow(10.0f, static_cast<float>(hundredths) / 2000.0f);
}

Mixer::Mixer(int outputRate) : mRate(outputRate), mMix(2 * kBlockFrames)
{
    mVoices.reserve(128);
}

void Mixer::Add(MixerVoice* voice)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (std::find(mVoices.begin(), mVoices.end(), voice) == mVoices.end())
        mVoices.push_back(voice);
}

void Mixer::Remove(MixerVoice* voice)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    auto it = std::find(mVoices.begin(), mVoices.end(), voice);
    if (it != mVoices.end()) {
        *it = mVoices.back();
        mVoices.pop_back();
    }
}

int Mixer::VoiceCount()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return static_cast<int>(mVoices.size());
}

void Mixer::Render(std::int16_t* out, int frames)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    while (frames > 0) {
        // For example 2500 frames mix as blocks of 1024, 1024 and 452, so mMix never has to grow.
        const int block = std::min(frames, kBlockFrames);
        float* mix = mMix.data();
        std::fill(mix, mix + 2 * block, 0.0f);
        for (MixerVoice* voice : mVoices)
            voice->MixInto(mix, block, mRate);
        for (int i = 0; i < 2 * block; ++i) {
            // Clipped, then rounded to the nearest (halves away from zero).
            const float s = std::clamp(mix[i], -32768.0f, 32767.0f);
            // For example 2.5 gives 3 and -2.5 gives -3; clamping first keeps large sums from
            // overflowing the cast.
            out[i] = static_cast<std::int16_t>(static_cast<int>(s + (s >= 0.0f ? 0.5f : -0.5f)));
        }
        out += 2 * block;
        frames -= block;
    }
}

}  // namespace Platform
