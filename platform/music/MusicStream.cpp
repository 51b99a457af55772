// Output streams: a sample source decoded ahead into a ring and mixed as one voice of
// the process-wide audio device.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixKernel.h"
#include "platform/music/MusicLibrary.h"

namespace Platform {

namespace {

using MixGuard = std::lock_guard<std::recursive_mutex>;

// The value mEndAt keeps until the source has run out. Every real ring frame count stays below it.
constexpr std::uint64_t kNoEnd = std::numeric_limits<std::uint64_t>::max();
// Frames decoded per source Read. Twice this is also the smallest ring capacity.
constexpr int kDecodeChunkFrames = 4096;
// When the segment table is full, Feed stops decoding until MixInto drops segments the playback
// has passed. A burst of seeks or repeats therefore delays decoding instead of overflowing the
// table.
constexpr int kMaxSegments = 16;

// Hands the one shared audio device to each stream opened on it, so all of them mix into the same
// device.
class Device final : public MusicRefImplementation<MusicDevice> {
public:
    explicit Device(std::shared_ptr<AudioDevice> device) : mDevice(std::move(device)) {}
    std::string GetName() override { return "mixer"; }
    const std::shared_ptr<AudioDevice>& Audio() const { return mDevice; }

private:
    ~Device() override = default;
    std::shared_ptr<AudioDevice> mDevice;
};

// Where decoded frames came from: the frame of the ring (counted from the start of the
// stream's life) at which a run of source frames begins. A new run begins at every
// rewind, seek or repeat.
struct Segment {
    std::uint64_t ringFrame = 0;
    int sourceFrame = 0;
};

// Feed fills the ring on the feeder's side, and MixInto drains it under the mixer lock. mWritten
// and mReadPos only grow over the stream's life, and a ring slot is frame % mCapacity.
class Stream final : public MusicRefImplementation<MusicOutputStream>, public MixerVoice, public StreamFeeder {
public:
    Stream(std::shared_ptr<AudioDevice> device, MusicSampleSource* source) : mDevice(std::move(device)), mSource(source)
    {
        MusicSampleFormat format;
        mSource->GetFormat(mChannels, mRate, format);
        mLength = mSource->GetLength();
        mSeekable = mSource->IsSeekable();
        mPosition = mSource->GetPosition();
        // A second of sound; the feeder keeps about half of it filled.
        mCapacity = static_cast<std::uint64_t>(std::max(mRate, kDecodeChunkFrames * 2));
        mTarget = static_cast<std::uint64_t>(mRate / 2);
        mRing.assign(static_cast<std::size_t>(mCapacity) * static_cast<std::size_t>(mChannels), 0);
        mScratch.assign(static_cast<std::size_t>(kDecodeChunkFrames) * static_cast<std::size_t>(mChannels), 0);
        mDecodePosition = mPosition;
        // Ring frame 0 maps to the source frame the source was at when it was handed over.
        mSegments[0] = Segment{0, mPosition};
        mSegmentCount = 1;
        // Once registered, the mixer and the feeder may call in, so the ring and the segments are
        // set up first.
        mDevice->GetMixer().Add(this);
        mDevice->AddFeeder(this);
    }

    // ---- MusicOutputStream ----

    void Play() override
    {
        // mEnded is read and the lock released before Restart. Restart takes the decode lock
        // before the mixer lock, and so must not be called with the mixer lock held.
        bool ended;
        {
            MixGuard guard(Lock());
            ended = mEnded;
        }
        if (ended)
            Restart(0);
        MixGuard guard(Lock());
        mPlaying = true;
    }

    void Stop() override
    {
        MixGuard guard(Lock());
        mPlaying = false;
    }

    bool IsPlaying() override
    {
        MixGuard guard(Lock());
        return mPlaying;
    }

    // Rewinds without touching mPlaying, so a playing stream goes on from the start.
    void Reset() override { Restart(0); }

    void SetRepeat(bool repeat) override
    {
        MixGuard guard(Lock());
        mRepeat = repeat;
    }

    bool GetRepeat() override
    {
        MixGuard guard(Lock());
        return mRepeat;
    }

    void SetVolume(float volume) override
    {
        MixGuard guard(Lock());
        mVolume = std::clamp(volume, 0.0f, 1.0f);
    }

    float GetVolume() override
    {
        MixGuard guard(Lock());
        return mVolume;
    }

    // mSeekable and mLength are set once in the constructor, so they are read without the lock.
    bool IsSeekable() override { return mSeekable; }
    int GetLength() override { return mLength; }

    void SetPosition(int frame) override
    {
        // With an unknown length of 0, every frame clamps to 0, which rewinds the stream.
        if (mSeekable)
            Restart(std::clamp(frame, 0, std::max(mLength, 0)));
    }

    // Maps the read position back to a source frame through the last segment that begins at or
    // before it. With segments {0,0} and {1000,500}, ring frame 1200 gives 500 + 200 = 700. An
    // ended stream reports 0.
    int GetPosition() override
    {
        MixGuard guard(Lock());
        if (mEnded)
            return 0;
        const std::uint64_t frame = mReadPos >> 32;
        const Segment* current = &mSegments[0];
        for (int i = 1; i < mSegmentCount && mSegments[i].ringFrame <= frame; ++i)
            current = &mSegments[i];
        return current->sourceFrame + static_cast<int>(frame - current->ringFrame);
    }

    // ---- StreamFeeder: tops the ring up (decode lock, then the mixer's) ----

    void Feed() override
    {
        // The decode lock is held for the whole call, so Restart cannot move the source mid-read.
        // The mixer lock is taken only around the shared fields, so mixing never waits on
        // decoding.
        std::lock_guard<std::mutex> decode(mDecodeLock);
        // Allows one rewind per run of empty reads. A source that is still empty right after a
        // rewind ends the stream instead of looping.
        int emptyRepeats = 0;
        for (;;) {
            std::uint64_t want;
            bool repeat;
            {
                MixGuard guard(Lock());
                const std::uint64_t buffered = mWritten - (mReadPos >> 32);
                if (mEndAt != kNoEnd || buffered >= mTarget || mSegmentCount >= kMaxSegments)
                    return;
                // With a target of 22050: buffered 20000 asks for 2050 frames, and buffered 0 asks
                // for 4096.
                want = std::min<std::uint64_t>(mTarget - buffered, kDecodeChunkFrames);
                repeat = mRepeat;
            }
            const int got = mSource->Read(static_cast<int>(want), mScratch.data());
            if (got <= 0) {
                if (repeat && emptyRepeats++ == 0) {
                    mSource->Reset();
                    // After the rewind, mDecodePosition no longer follows on from the last
                    // segment, so the next chunk opens a new one.
                    mDecodePosition = 0;
                    continue;
                }
                MixGuard guard(Lock());
                // The mix treats this ring frame as the end of the song.
                mEndAt = mWritten;
                return;
            }
            emptyRepeats = 0;
            MixGuard guard(Lock());
            const Segment& last = mSegments[mSegmentCount - 1];
            // A segment is added only where source frames stop running on. For example, with last
            // {0,0} and mWritten 5000, source frame 5000 is expected. After a repeat
            // mDecodePosition is 0, so {5000,0} is appended.
            if (last.sourceFrame + static_cast<std::int64_t>(mWritten - last.ringFrame) != mDecodePosition)
                mSegments[mSegmentCount++] = Segment{mWritten, mDecodePosition};
            for (int i = 0; i < got; ++i) {
                // Frames are copied one by one, since a chunk may cross the wrap of the ring.
                const std::size_t at = static_cast<std::size_t>((mWritten + static_cast<std::uint64_t>(i)) % mCapacity);
                std::memcpy(&mRing[at * static_cast<std::size_t>(mChannels)],
                            &mScratch[static_cast<std::size_t>(i) * static_cast<std::size_t>(mChannels)],
                            sizeof(std::int16_t) * static_cast<std::size_t>(mChannels));
            }
            mWritten += static_cast<std::uint64_t>(got);
            mDecodePosition += got;
        }
    }

    // ---- MixerVoice (mixer lock held) ----

    void MixInto(float* mix, int frames, int outputRate) override
    {
        // Fields are read without locking, because the caller holds the mixer lock.
        if (!mPlaying)
            return;
        // The 32.32 advance of mReadPos per output frame. The high half of mReadPos is the ring
        // frame, and the low half is the fraction between a and b.
        const std::uint64_t step = MixKernel::StepFor(static_cast<std::uint32_t>(mRate), outputRate);
        const float gain = mVolume;
        const std::size_t channels = static_cast<std::size_t>(mChannels);
        for (int i = 0; i < frames; ++i) {
            const std::uint64_t frame = mReadPos >> 32;
            std::uint64_t next = frame + 1;
            // Interpolation needs the following frame. If the end is unknown, the decoder is
            // behind. Otherwise frame is mEndAt-1, the song's last frame, and it is mixed with
            // itself.
            if (next >= mWritten) {
                if (mEndAt == kNoEnd || frame >= mEndAt) {
                    if (mEndAt != kNoEnd && frame >= mEndAt) {
                        // Played to the end without repeat: stopped, rewound on Play.
                        mPlaying = false;
                        mEnded = true;
                    }
                    break;  // otherwise the decoder is behind: silence until it catches up
                }
                next = frame;  // the last frame of the song
            }
            const std::int16_t* a = &mRing[static_cast<std::size_t>(frame % mCapacity) * channels];
            const std::int16_t* b = &mRing[static_cast<std::size_t>(next % mCapacity) * channels];
            // The mix is interleaved stereo, two floats per output frame, and a mono source is
            // mixed through the one-channel kernel.
            if (mChannels == 1)
                MixKernel::MixOne<std::int16_t, 1>(a, b, mReadPos, gain, gain, mix + 2 * i);
            else
                MixKernel::MixOne<std::int16_t, 2>(a, b, mReadPos, gain, gain, mix + 2 * i);
            mReadPos += step;
        }
        // Segments wholly behind the read position are forgotten.
        const std::uint64_t frame = mReadPos >> 32;
        int drop = 0;
        // Keeps as segment 0 the segment that covers the read frame, which GetPosition starts
        // from.
        while (drop + 1 < mSegmentCount && mSegments[drop + 1].ringFrame <= frame)
            ++drop;
        if (drop > 0) {
            std::copy(mSegments + drop, mSegments + mSegmentCount, mSegments);
            mSegmentCount -= drop;
        }
    }

private:
    ~Stream() override
    {
        // Unregisters from the feeder and the mixer, so neither calls into the stream once it is
        // destroyed.
        mDevice->RemoveFeeder(this);
        mDevice->GetMixer().Remove(this);
    }

    // The mixer's own recursive mutex, so control calls and MixInto exclude each other.
    std::recursive_mutex& Lock() { return mDevice->GetMixer().Lock(); }

    // Drops what was decoded ahead and goes on from `frame`.
    void Restart(int frame)
    {
        // Same lock order as Feed: the decode lock first, then the mixer lock.
        std::lock_guard<std::mutex> decode(mDecodeLock);
        if (frame == 0)
            mSource->Reset();
        else
            mSource->SetPosition(frame);
        // Taken from the source, because the frame it reached may differ from the one asked for.
        mDecodePosition = mSource->GetPosition();
        MixGuard guard(Lock());
        // Moving the reader up to mWritten discards every buffered frame without clearing the
        // ring.
        mReadPos = mWritten << 32;
        mSegments[0] = Segment{mWritten, mDecodePosition};
        mSegmentCount = 1;
        mEndAt = kNoEnd;
        mEnded = false;
    }

    std::shared_ptr<AudioDevice> mDevice;
    MusicRefPtr<MusicSampleSource> mSource;
    int mChannels = 2;
    int mRate = 44100;
    int mLength = 0;
    bool mSeekable = false;
    // The source's frame at construction, which seeds the decode position and the first segment.
    int mPosition = 0;

    // Decoder side (decode lock).
    std::mutex mDecodeLock;
    // The source frame the next Read yields, compared in Feed to detect a break in continuity.
    int mDecodePosition = 0;
    std::vector<std::int16_t> mScratch;

    // Shared with the mix (mixer lock).
    std::vector<std::int16_t> mRing;
    std::uint64_t mCapacity = 0;
    std::uint64_t mTarget = 0;
    std::uint64_t mWritten = 0;   // frames put into the ring, in total
    std::uint64_t mReadPos = 0;   // 32.32 frames taken out, in total
    // The ring frame at which the source ran out, or kNoEnd.
    std::uint64_t mEndAt = kNoEnd;
    Segment mSegments[kMaxSegments];
    int mSegmentCount = 0;
    bool mPlaying = false;
    // Set by MixInto when the song played out. The next Play restarts from 0.
    bool mEnded = false;
    bool mRepeat = false;
    float mVolume = 1.0f;
};

}  // namespace

// Both name arguments are ignored. Returns null when no audio device can be acquired.
MusicDevice* AdrOpenDevice(const char*, const char*)
{
    std::shared_ptr<AudioDevice> audio = AudioDevice::Acquire();
    if (!audio)
        return nullptr;
    return new Device(std::move(audio));
}

// Accepts only mono or stereo signed 16-bit sources with a positive rate, on a device made by
// AdrOpenDevice. Otherwise it returns null. The flag argument is ignored.
MusicOutputStream* AdrOpenSound(MusicDevice* device, MusicSampleSource* source, bool)
{
    auto* target = dynamic_cast<Device*>(device);
    if (!target || !source)
        return nullptr;
    int channels = 0;
    int rate = 0;
    MusicSampleFormat format;
    source->GetFormat(channels, rate, format);
    if ((channels != 1 && channels != 2) || rate <= 0 || format != MusicSampleFormat::S16)
        return nullptr;
    return new Stream(target->Audio(), source);
}

}  // namespace Platform
