#pragma once
// The DirectSound-shaped facade over the mixer: the calls the engine's sound manager
// makes, with the results it relies on. The engine finds it by name in the library
// table (platform/Libraries.h) as "dsound.dll" / "DirectSoundCreate"; a test that
// hides the library gets the engine's silent mode.
//
// Objects are reference counted: they are made with one reference and destroyed by
// the Release that drops the last. A sound buffer holds PCM data (PcmData.h) that its
// duplicates share; each buffer is one voice of the mixer, with its own position,
// volume, pan and frequency.

#include <cstdint>

#include "platform/WindowMessage.h"

namespace Platform {

using DsResult = std::int32_t;

// Results: 0 is success, negative values are failures.
constexpr DsResult kDsOk = 0;
constexpr DsResult kDsErrGeneric = -1;
constexpr DsResult kDsErrInvalidParam = -2;
constexpr DsResult kDsErrOutOfMemory = -3;
constexpr DsResult kDsErrAllocated = -4;
constexpr DsResult kDsErrInvalidCall = -5;
constexpr DsResult kDsErrNoDriver = -6;
constexpr DsResult kDsErrUninitialized = -7;

inline bool DsSucceeded(DsResult result) { return result >= 0; }

// Buffer capability flags.
namespace DsBufferFlags {
constexpr std::uint32_t Static = 0x0002;
constexpr std::uint32_t LocSoftware = 0x0008;
constexpr std::uint32_t CtrlFrequency = 0x0020;
constexpr std::uint32_t CtrlPan = 0x0040;
constexpr std::uint32_t CtrlVolume = 0x0080;
constexpr std::uint32_t GlobalFocus = 0x8000;
}  // namespace DsBufferFlags

// Buffer status bits.
namespace DsStatus {
constexpr std::uint32_t Playing = 0x1;
constexpr std::uint32_t BufferLost = 0x2;
constexpr std::uint32_t Looping = 0x4;
}  // namespace DsStatus

constexpr std::uint32_t kDsPlayLooping = 0x1;
constexpr std::uint32_t kDsLockEntireBuffer = 0x2;
constexpr std::uint32_t kDsCooperativeNormal = 1;

constexpr std::int32_t kDsVolumeMin = -10000;
constexpr std::int32_t kDsVolumeMax = 0;
constexpr std::int32_t kDsPanLeft = -10000;
constexpr std::int32_t kDsPanRight = 10000;
constexpr std::uint32_t kDsFrequencyMin = 100;
constexpr std::uint32_t kDsFrequencyMax = 200000;
constexpr std::uint32_t kDsFrequencyOriginal = 0;

// Wave format tag of plain PCM.
constexpr std::uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
    std::uint16_t formatTag = kWaveFormatPcm;
    std::uint16_t channels = 1;
    std::uint32_t samplesPerSec = 22050;
    std::uint32_t avgBytesPerSec = 44100;
    std::uint16_t blockAlign = 2;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t extraSize = 0;
};

struct SoundBufferDesc {
    std::uint32_t size = sizeof(SoundBufferDesc);
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    std::uint32_t reserved = 0;
    const WaveFormat* format = nullptr;
};

struct SoundBufferCaps {
    std::uint32_t size = sizeof(SoundBufferCaps);
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
};

class IDirectSoundBuffer {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

    virtual DsResult GetCaps(SoundBufferCaps* caps) = 0;
    virtual DsResult GetFormat(WaveFormat* format) = 0;
    // DsStatus bits.
    virtual DsResult GetStatus(std::uint32_t* status) = 0;
    // Byte offsets of the play and write cursors (either may be null).
    virtual DsResult GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) = 0;
    virtual DsResult SetCurrentPosition(std::uint32_t position) = 0;

    // The bytes [offset, offset + bytes) for writing, in up to two parts (the second
    // when the range wraps past the end). Kept as the shared data of duplicates, the
    // samples can be written only while no duplicate shares them and the buffer is
    // not playing.
    virtual DsResult Lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1,
                          void** part2, std::uint32_t* bytes2, std::uint32_t flags) = 0;
    virtual DsResult Unlock(void* part1, std::uint32_t bytes1, void* part2, std::uint32_t bytes2) = 0;

    // Flags: kDsPlayLooping. Plays from the current position.
    virtual DsResult Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags) = 0;
    // Stops where it is.
    virtual DsResult Stop() = 0;

    virtual DsResult SetVolume(std::int32_t hundredthsDb) = 0;
    virtual DsResult GetVolume(std::int32_t* hundredthsDb) = 0;
    virtual DsResult SetPan(std::int32_t pan) = 0;
    virtual DsResult GetPan(std::int32_t* pan) = 0;
    // kDsFrequencyOriginal restores the data's own rate.
    virtual DsResult SetFrequency(std::uint32_t hz) = 0;
    virtual DsResult GetFrequency(std::uint32_t* hz) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

class IDirectSound {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

    // A static buffer of desc->bufferBytes bytes in desc->format (plain PCM: mono or
    // stereo, 8 or 16 bits, 100..200000 Hz, 4 .. 0x0FFFFFFF bytes), filled with silence.
    virtual DsResult CreateSoundBuffer(const SoundBufferDesc* desc, IDirectSoundBuffer** buffer, void* outer) = 0;
    // A new buffer on the same data, stopped at position 0, with the original's
    // volume, pan and frequency.
    virtual DsResult DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;
    virtual DsResult SetCooperativeLevel(WindowHandle window, std::uint32_t level) = 0;

protected:
    virtual ~IDirectSound() = default;
};

// The entry point as it stands in the library table. Fails with kDsErrNoDriver when
// no audio device can be opened (see AudioDevice.h; without a sound card the null
// output opens).
using DirectSoundCreateProc = DsResult (*)(const void* device, IDirectSound** object, void* outer);
DsResult DirectSoundCreate(const void* device, IDirectSound** object, void* outer);

}  // namespace Platform
