/*
 * Carries out the DirectSound-shaped facade. DirectSoundCreate acquires the process-wide
 * AudioDevice and wraps it in a SoundDevice; CreateSoundBuffer checks the format and size, makes
 * the PCM data and wraps it in a SoundBuffer that owns one BufferVoice on the device's mixer;
 * DuplicateSoundBuffer makes another SoundBuffer on the same data. Each object holds a shared_ptr
 * to the AudioDevice, so the device stays open while any device object or buffer lives. The
 * registration at the end enters DirectSoundCreate into the library table.
 */
#include "platform/audio/DirectSound.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "platform/Libraries.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/BufferVoice.h"
#include "platform/audio/PcmData.h"

namespace Platform {

namespace {

class SoundBuffer final : public IDirectSoundBuffer {
public:
    // mVoice is declared after mDevice and mData, so both exist when its constructor uses them; it
    // is also destroyed first, leaving the mixer before the data and device go.
    SoundBuffer(std::shared_ptr<AudioDevice> device, std::shared_ptr<PcmData> data, std::uint32_t flags)
        : mDevice(std::move(device)), mData(std::move(data)), mVoice(mDevice->GetMixer(), mData), mFlags(flags)
    {
        // GetFrequency reports the data's rate before any SetFrequency.
        mFrequency = static_cast<std::uint32_t>(mData->Format().sampleRate);
    }

    std::uint32_t AddRef() override { return ++mRefs; }
    // The count is atomic, so exactly one Release reaches zero and deletes; the private destructor
    // leaves Release as the only way to destroy the buffer.
    std::uint32_t Release() override
    {
        const std::uint32_t left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

    DsResult GetCaps(SoundBufferCaps* caps) override
    {
        if (!caps)
            return kDsErrInvalidParam;
        caps->flags = mFlags;
        caps->bufferBytes = mData->Bytes();
        return kDsOk;
    }

    DsResult GetFormat(WaveFormat* format) override
    {
        if (!format)
            return kDsErrInvalidParam;
        const PcmFormat& f = mData->Format();
        format->formatTag = kWaveFormatPcm;
        format->channels = static_cast<std::uint16_t>(f.channels);
        format->samplesPerSec = static_cast<std::uint32_t>(f.sampleRate);
        format->blockAlign = static_cast<std::uint16_t>(f.BlockAlign());
        format->avgBytesPerSec = format->samplesPerSec * format->blockAlign;
        format->bitsPerSample = static_cast<std::uint16_t>(f.bitsPerSample);
        format->extraSize = 0;
        return kDsOk;
    }

    DsResult GetStatus(std::uint32_t* status) override
    {
        if (!status)
            return kDsErrInvalidParam;
        *status = 0;
        if (mVoice.IsPlaying())
            *status = DsStatus::Playing | (mVoice.IsLooping() ? DsStatus::Looping : 0);
        return kDsOk;
    }

    DsResult GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) override
    {
        // No separate write cursor exists: both report the voice's position.
        const std::uint32_t at = mVoice.GetPositionBytes();
        if (play)
            *play = at;
        if (write)
            *write = at;
        return kDsOk;
    }

    DsResult SetCurrentPosition(std::uint32_t position) override
    {
        // Any byte inside the data is accepted; the voice rounds it down to a whole frame.
        if (position >= mData->Bytes())
            return kDsErrInvalidParam;
        mVoice.SetPositionBytes(position);
        return kDsOk;
    }

    DsResult Lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1, void** part2,
                  std::uint32_t* bytes2, std::uint32_t flags) override
    {
        if (!part1 || !bytes1)
            return kDsErrInvalidParam;
        const std::uint32_t size = mData->Bytes();
        // This flag overrides the given offset and size.
        if (flags & kDsLockEntireBuffer) {
            offset = 0;
            bytes = size;
        }
        if (offset >= size || bytes == 0 || bytes > size)
            return kDsErrInvalidParam;
        // Shared data never changes under a voice that reads it. This buffer holds
        // two references (its own and its voice's); more mean a duplicate.
        if (mData.use_count() > 2 || mVoice.IsPlaying() || mLocked)
            return kDsErrInvalidCall;
        // A range that wraps is split: with a size of 1000, offset 800 and 300 bytes, part 1 is
        // 200 bytes at 800 and part 2 is 100 bytes at 0.
        const std::uint32_t first = std::min(bytes, size - offset);
        *part1 = mData->MutableData() + offset;
        *bytes1 = first;
        if (part2)
            *part2 = first < bytes ? mData->MutableData() : nullptr;
        if (bytes2)
            *bytes2 = bytes - first;
        // The size outputs are already filled here, but the buffer is not locked.
        if (!part2 && first < bytes)
            return kDsErrInvalidParam;
        mLocked = true;
        return kDsOk;
    }

    DsResult Unlock(void* part1, std::uint32_t, void*, std::uint32_t) override
    {
        if (!mLocked)
            return kDsErrInvalidCall;
        // Only part1 is checked; the parts handed out point into the data itself, so there is
        // nothing to copy back.
        unsigned char* begin = mData->MutableData();
        auto* p = static_cast<unsigned char*>(part1);
        if (p < begin || p >= begin + mData->Bytes())
            return kDsErrInvalidParam;
        mLocked = false;
        return kDsOk;
    }

    DsResult Play(std::uint32_t, std::uint32_t, std::uint32_t flags) override
    {
        // A locked buffer is being written, so it cannot start playing.
        if (mLocked)
            return kDsErrInvalidCall;
        mVoice.Play((flags & kDsPlayLooping) != 0);
        return kDsOk;
    }

    DsResult Stop() override
    {
        mVoice.Stop();
        return kDsOk;
    }

    DsResult SetVolume(std::int32_t volume) override
    {
        if (volume < kDsVolumeMin || volume > kDsVolumeMax)
            return kDsErrInvalidParam;
        // The value is also kept here for GetVolume and Duplicate.
        mVolume = volume;
        mVoice.SetVolume(volume);
        return kDsOk;
    }

    DsResult GetVolume(std::int32_t* volume) override
    {
        if (!volume)
            return kDsErrInvalidParam;
        *volume = mVolume;
        return kDsOk;
    }

    DsResult SetPan(std::int32_t pan) override
    {
        if (pan < kDsPanLeft || pan > kDsPanRight)
            return kDsErrInvalidParam;
        mPan = pan;
        mVoice.SetPan(pan);
        return kDsOk;
    }

    DsResult GetPan(std::int32_t* pan) override
    {
        if (!pan)
            return kDsErrInvalidParam;
        *pan = mPan;
        return kDsOk;
    }

    DsResult SetFrequency(std::uint32_t hz) override
    {
        // 0 becomes the data's own rate before the range check, so data at 22050 Hz goes back to
        // 22050.
        if (hz == kDsFrequencyOriginal)
            hz = static_cast<std::uint32_t>(mData->Format().sampleRate);
        if (hz < kDsFrequencyMin || hz > kDsFrequencyMax)
            return kDsErrInvalidParam;
        mFrequency = hz;
        mVoice.SetFrequency(hz);
        return kDsOk;
    }

    DsResult GetFrequency(std::uint32_t* hz) override
    {
        if (!hz)
            return kDsErrInvalidParam;
        *hz = mFrequency;
        return kDsOk;
    }

    // A buffer on the same data with this buffer's settings.
    SoundBuffer* Duplicate()
    {
        // The copy shares mData, which raises its use count above two, so Lock fails on both
        // buffers while the copy lives. Settings pass through the setters, so the copy's voice
        // gets the same gains; its position and play state start fresh. The copy starts with one
        // reference.
        auto* copy = new (std::nothrow) SoundBuffer(mDevice, mData, mFlags);
        if (!copy)
            return nullptr;
        copy->SetVolume(mVolume);
        copy->SetPan(mPan);
        copy->SetFrequency(mFrequency);
        return copy;
    }

    const std::shared_ptr<AudioDevice>& Device() const { return mDevice; }

private:
    ~SoundBuffer() override = default;

    std::shared_ptr<AudioDevice> mDevice;
    std::shared_ptr<PcmData> mData;
    BufferVoice mVoice;
    std::uint32_t mFlags;
    std::atomic<std::uint32_t> mRefs{1};
    bool mLocked = false;
    std::int32_t mVolume = 0;
    std::int32_t mPan = 0;
    std::uint32_t mFrequency = 0;
};

class SoundDevice final : public IDirectSound {
public:
    explicit SoundDevice(std::shared_ptr<AudioDevice> device) : mDevice(std::move(device)) {}

    std::uint32_t AddRef() override { return ++mRefs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

    DsResult CreateSoundBuffer(const SoundBufferDesc* desc, IDirectSoundBuffer** buffer, void* outer) override
    {
        if (!buffer)
            return kDsErrInvalidParam;
        *buffer = nullptr;
        if (!desc || !desc->format || outer)
            return kDsErrInvalidParam;
        const WaveFormat& f = *desc->format;
        PcmFormat format{f.channels, f.bitsPerSample, static_cast<int>(f.samplesPerSec)};
        if (f.formatTag != kWaveFormatPcm || !IsSupportedPcmFormat(format) ||
            f.samplesPerSec > static_cast<std::uint32_t>(kMaxSampleRate) || desc->bufferBytes < kMinPcmBytes ||
            desc->bufferBytes > kMaxPcmBytes)
            return kDsErrInvalidParam;
        // A null result means the data could not be allocated.
        std::shared_ptr<PcmData> data = PcmData::Create(format, desc->bufferBytes);
        if (!data)
            return kDsErrOutOfMemory;
        auto* made = new (std::nothrow) SoundBuffer(mDevice, std::move(data), desc->flags);
        if (!made)
            return kDsErrOutOfMemory;
        *buffer = made;
        return kDsOk;
    }

    DsResult DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override
    {
        if (!duplicate)
            return kDsErrInvalidParam;
        *duplicate = nullptr;
        // Only a SoundBuffer of this file made on the same AudioDevice is accepted.
        auto* source = dynamic_cast<SoundBuffer*>(original);
        if (!source || source->Device() != mDevice)
            return kDsErrInvalidParam;
        SoundBuffer* copy = source->Duplicate();
        if (!copy)
            return kDsErrOutOfMemory;
        *duplicate = copy;
        return kDsOk;
    }

    DsResult SetCooperativeLevel(WindowHandle, std::uint32_t level) override
    {
        // Levels 1 to 4 are accepted and change nothing; the window is ignored.
        return level >= 1 && level <= 4 ? kDsOk : kDsErrInvalidParam;
    }

private:
    ~SoundDevice() override = default;

    std::shared_ptr<AudioDevice> mDevice;
    std::atomic<std::uint32_t> mRefs{1};
};

}  // namespace

DsResult DirectSoundCreate(const void*, IDirectSound** object, void* outer)
{
    if (!object || outer)
        return kDsErrInvalidParam;
    *object = nullptr;
    // Null when no output of any kind opens; *object then stays null.
    std::shared_ptr<AudioDevice> device = AudioDevice::Acquire();
    if (!device)
        return kDsErrNoDriver;
    auto* made = new (std::nothrow) SoundDevice(std::move(device));
    if (!made)
        return kDsErrOutOfMemory;
    *object = made;
    return kDsOk;
}

}  // namespace Platform

// The facility is offered in the table of libraries loaded by name. Nothing calls
// into this file directly, so the library's link options keep this symbol (and with
// it the registration) in every program that links the audio layer.
extern "C" const bool MvDirectSoundRegistered = [] {
    // Runs during static initialisation, before main.
    Platform::RegisterLibraryProc("dsound.dll", "DirectSoundCreate",
                                  reinterpret_cast<Platform::ProcAddress>(&Platform::DirectSoundCreate));
    return true;
}();
