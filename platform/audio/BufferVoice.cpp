/*
 * Carries out BufferVoice: each setter and query takes the mixer's recursive lock, and MixInto
 * reads the stored settings to add the voice's samples to the mix. Construction registers the
 * voice with the mixer and destruction removes it, so a voice is in the mix for its whole life but
 * silent while not playing. The position counts data frames in 32.32 fixed point and moves by one
 * resampling step per output frame. MixInto picks a MixData instance by sample width and channel
 * count; MixData hands long runs to MixKernel::MixRun and itself handles the last frame and the
 * wrap to the start.
 */
#include "platform/audio/BufferVoice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/MixKernel.h"

namespace Platform {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Mixes a voice over its whole data (looping or not); returns false when a voice
// that does not loop has reached its end.
template <typename Sample, int Channels>
bool MixData(const Sample* data, std::uint32_t count, std::uint64_t& pos, std::uint64_t step, bool looping,
             float gainLeft, float gainRight, float* mix, int frames)
{
    // The data's length in the same 32.32 units as pos; 1000 frames give 1000 << 32.
    const std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
    int done = 0;
    while (done < frames) {
        const int produced =
            MixKernel::MixRun<Sample, Channels>(data, count, pos, step, gainLeft, gainRight, mix + 2 * done, frames - done);
        done += produced;
        if (done >= frames)
            break;
        if (pos < end) {
            // The last frame: it leads into the first one when looping.
            const Sample* last = data + static_cast<std::size_t>(count - 1) * Channels;
            // One frame mixed by hand; pos may then land at or past end, which the next pass
            // either wraps or stops on.
            MixKernel::MixOne<Sample, Channels>(last, looping ? data : last, pos, gainLeft, gainRight, mix + 2 * done);
            pos += step;
            ++done;
            continue;
        }
        if (!looping)
            return false;
        // Wrapping keeps the fraction: with 100 frames, a pos of 100.5 becomes 0.5, so looping
        // stays in phase.
        pos %= end;
    }
    return true;
}

}  // namespace

// The frequency starts at the data's own rate, so a new voice plays unresampled until
// SetFrequency; mData is dereferenced here, so it must not be null.
BufferVoice::BufferVoice(Mixer& mixer, std::shared_ptr<const PcmData> data)
    : mMixer(mixer), mData(std::move(data)), mFrequency(static_cast<std::uint32_t>(mData->Format().sampleRate))
{
    mMixer.Add(this);
}

BufferVoice::~BufferVoice()
{
    mMixer.Remove(this);
}

void BufferVoice::Play(bool looping)
{
    Guard guard(mMixer.Lock());
    mPlaying = true;
    mLooping = looping;
}

void BufferVoice::Stop()
{
    Guard guard(mMixer.Lock());
    mPlaying = false;
}

bool BufferVoice::IsPlaying()
{
    Guard guard(mMixer.Lock());
    return mPlaying;
}

bool BufferVoice::IsLooping()
{
    Guard guard(mMixer.Lock());
    return mLooping;
}

void BufferVoice::SetPositionBytes(std::uint32_t bytes)
{
    Guard guard(mMixer.Lock());
    // Rounds down to whole frames and clamps to the data's length: for 16-bit stereo (block align
    // 4), 10 bytes give frame 2, and the fraction is cleared.
    const std::uint32_t frame = std::min(bytes / static_cast<std::uint32_t>(mData->Format().BlockAlign()), mData->Frames());
    mPosition = static_cast<std::uint64_t>(frame) << 32;
}

std::uint32_t BufferVoice::GetPositionBytes()
{
    Guard guard(mMixer.Lock());
    // The fraction of the fixed-point position is dropped, so the result is always a multiple of
    // the block align.
    const std::uint32_t frame = std::min(static_cast<std::uint32_t>(mPosition >> 32), mData->Frames());
    return frame * static_cast<std::uint32_t>(mData->Format().BlockAlign());
}

void BufferVoice::SetVolume(int hundredthsDb)
{
    Guard guard(mMixer.Lock());
    mVolume = hundredthsDb;
    UpdateGains();
}

void BufferVoice::SetPan(int pan)
{
    Guard guard(mMixer.Lock());
    mPan = pan;
    UpdateGains();
}

void BufferVoice::SetFrequency(std::uint32_t hz)
{
    Guard guard(mMixer.Lock());
    mFrequency = hz;
}

// Called by the setters while they hold the lock. Only the far channel loses the pan's
// attenuation: pan 600 keeps the right channel at the volume's gain and scales the left by the
// gain of -600 hundredths of a dB.
void BufferVoice::UpdateGains()
{
    const float gain = GainFromHundredthsDb(mVolume);
    const float far = GainFromHundredthsDb(-std::abs(mPan));
    mGainLeft = mPan > 0 ? gain * far : gain;
    mGainRight = mPan < 0 ? gain * far : gain;
}

void BufferVoice::MixInto(float* mix, int frames, int outputRate)
{
    if (!mPlaying)
        return;
    const PcmData& data = *mData;
    const std::uint32_t count = data.Frames();
    const std::uint64_t step = MixKernel::StepFor(mFrequency, outputRate);
    const std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
    // Empty data or a zero step would never move the position, so the voice stops instead.
    if (count == 0 || step == 0) {
        mPlaying = false;
        return;
    }
    // Both gains zero: no samples are read, but the position moves as if they were. With a step of
    // 1 << 32 and 512 frames, it moves by 512 data frames.
    if (mGainLeft == 0.0f && mGainRight == 0.0f) {
        // Silent: time passes all the same.
        const std::uint64_t advance = step * static_cast<std::uint64_t>(frames);
        if (mPosition + advance < end) {
            mPosition += advance;
        } else if (mLooping) {
            mPosition = (mPosition + advance) % end;
        } else {
            mPlaying = false;
            mPosition = 0;
        }
        return;
    }
    bool more;
    const PcmFormat& format = data.Format();
    // Any width other than 16 bits is read as unsigned 8-bit samples.
    if (format.bitsPerSample == 16) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(data.Data());
        more = format.channels == 1
                   ? MixData<std::int16_t, 1>(samples, count, mPosition, step, mLooping, mGainLeft, mGainRight, mix, frames)
                   : MixData<std::int16_t, 2>(samples, count, mPosition, step, mLooping, mGainLeft, mGainRight, mix, frames);
    } else {
        const auto* samples = reinterpret_cast<const std::uint8_t*>(data.Data());
        more = format.channels == 1
                   ? MixData<std::uint8_t, 1>(samples, count, mPosition, step, mLooping, mGainLeft, mGainRight, mix, frames)
                   : MixData<std::uint8_t, 2>(samples, count, mPosition, step, mLooping, mGainLeft, mGainRight, mix, frames);
    }
    if (!more) {
        // Played to the end: stopped, and the next Play starts over.
        mPlaying = false;
        mPosition = 0;
    }
}

}  // namespace Platform
