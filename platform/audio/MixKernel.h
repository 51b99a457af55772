#pragma once
// The inner loops of the mixer: linear resampling from a run of frames in memory
// into the stereo float mix. Positions are frames in 32.32 fixed point.

#include <algorithm>
#include <cstdint>

namespace Platform::MixKernel {

constexpr float kFractionScale = 1.0f / 4294967296.0f;

inline float SampleValue(std::int16_t s) { return static_cast<float>(s); }
inline float SampleValue(std::uint8_t s) { return static_cast<float>(static_cast<int>(s) - 128) * 256.0f; }

// Mixes from `data` (frames [0, count)) while the frame after the current one lies
// inside the run, at most `maxOut` output frames. Returns the frames produced and
// advances `pos` by `step` for each.
template <typename Sample, int Channels>
int MixRun(const Sample* data, std::uint32_t count, std::uint64_t& pos, std::uint64_t step, float gainLeft,
           float gainRight, float* mix, int maxOut)
{
    if (count < 2)
        return 0;
    const std::uint64_t safe = static_cast<std::uint64_t>(count - 1) << 32;
    if (pos >= safe)
        return 0;
    const std::uint64_t steps = (safe - pos + step - 1) / step;
    const int n = static_cast<int>(std::min<std::uint64_t>(steps, static_cast<std::uint64_t>(maxOut)));
    std::uint64_t p = pos;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(p >> 32);
        const float f = static_cast<float>(static_cast<std::uint32_t>(p)) * kFractionScale;
        const Sample* s = data + static_cast<std::size_t>(index) * Channels;
        if constexpr (Channels == 1) {
            const float a = SampleValue(s[0]);
            const float v = a + (SampleValue(s[1]) - a) * f;
            mix[2 * i] += v * gainLeft;
            mix[2 * i + 1] += v * gainRight;
        } else {
            const float l = SampleValue(s[0]);
            const float r = SampleValue(s[1]);
            mix[2 * i] += (l + (SampleValue(s[2]) - l) * f) * gainLeft;
            mix[2 * i + 1] += (r + (SampleValue(s[3]) - r) * f) * gainRight;
        }
        p += step;
    }
    pos = p;
    return n;
}

// One output frame between frame `a` and frame `b` of the data (at the end of a run,
// where the next frame is the start of a loop or the same frame again).
template <typename Sample, int Channels>
void MixOne(const Sample* a, const Sample* b, std::uint64_t pos, float gainLeft, float gainRight, float* mix)
{
    const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFractionScale;
    const float l0 = SampleValue(a[0]);
    const float l1 = SampleValue(b[0]);
    const float l = l0 + (l1 - l0) * f;
    float r = l;
    if constexpr (Channels == 2) {
        const float r0 = SampleValue(a[1]);
        r = r0 + (SampleValue(b[1]) - r0) * f;
    }
    mix[0] += l * gainLeft;
    mix[1] += r * gainRight;
}

// The step per output frame for a source rate, rounded up: a second of output then
// covers a whole second of the source rather than a hair less.
inline std::uint64_t StepFor(std::uint32_t sourceRate, int outputRate)
{
    const std::uint64_t out = static_cast<std::uint64_t>(std::max(outputRate, 1));
    return ((static_cast<std::uint64_t>(sourceRate) << 32) + out - 1) / out;
}

}  // namespace Platform::MixKernel
