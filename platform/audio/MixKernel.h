#pragma once
// The inner loops of the mixer: linear resampling from a run of frames in memory
// into the stereo float mix. Positions are frames in 32.32 fixed point.

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    int i = 0;
#if defined(__SSE2__)
    if constexpr (Channels == 1 && sizeof(Sample) == 2) {
        // Four frames at a time: one 32-bit load brings a frame and the next one; the
        // fraction keeps its top 24 bits, which a float holds exactly.
        const __m128 left = _mm_set1_ps(gainLeft);
        const __m128 right = _mm_set1_ps(gainRight);
        const __m128 fractionScale = _mm_set1_ps(1.0f / 16777216.0f);
        for (; i + 4 <= n; i += 4) {
            std::int32_t pair[4];
            std::int32_t fraction[4];
            for (int k = 0; k < 4; ++k) {
                std::memcpy(&pair[k], data + (p >> 32), 4);
                fraction[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(p) >> 8);
                p += step;
            }
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
            const __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(w, 16), 16));
            const __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(w, 16));
            const __m128 f =
                _mm_mul_ps(_mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fraction))), fractionScale);
            const __m128 v = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f));
            const __m128 l = _mm_mul_ps(v, left);
            const __m128 r = _mm_mul_ps(v, right);
            float* out = mix + 2 * i;
            _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_unpacklo_ps(l, r)));
            _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_unpackhi_ps(l, r)));
        }
    }
#endif
    for (; i < n; ++i) {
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
