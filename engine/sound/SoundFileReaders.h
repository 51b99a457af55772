#pragma once
// The readers of sound-effect files: Ogg Vorbis (decoded whole with vorbisfile),
// RIFF WAVE (with the scramble-key and dependency chunks of this engine's tools) and
// Sun audio. Each reads from a byte source (an archive file, or memory in tests) and
// writes the PCM data into a buffer that its sink creates.
//
// Damaged files are refused before anything is allocated for them: a size that the
// file can't hold, a chunk walk that would go backwards or in circles, a claimed
// length beyond the largest sound buffer.

#include <cstdint>
#include <string>

namespace Engine {

// The bytes of one sound file.
class ISoundFileSource {
public:
    virtual ~ISoundFileSource() = default;
    // Up to `bytes` bytes; the number read (0 at the end or on failure).
    virtual std::int64_t Read(void* buffer, std::int64_t bytes) = 0;
    // To an absolute position inside the file; false when it can't.
    virtual bool Seek(std::int64_t position) = 0;
    virtual std::int64_t Tell() = 0;
    virtual std::int64_t Size() = 0;
};

// PCM layout of a sound: 8-bit samples unsigned, 16-bit signed little-endian.
struct TSoundFormat {
    int mChannels = 1;
    int mBitsPerSample = 16;
    int mSampleRate = 22050;
};

// Where a reader puts the samples.
class ISoundBufferSink {
public:
    virtual ~ISoundBufferSink() = default;
    // Memory for `bytes` bytes of samples in the format; null when no buffer can be made.
    virtual unsigned char* CreateBuffer(const TSoundFormat& format, std::uint32_t bytes) = 0;
    // The samples are written; false when the buffer refuses them.
    virtual bool FinishBuffer() = 0;
};

// The largest sound: the limit of one sound buffer.
constexpr std::uint32_t kMaxSoundBytes = 0x0FFFFFFF;

// Each true when the whole sound reached the sink. `dataSize` receives the PCM size
// in bytes once the reader knows it.
bool ReadOggSound(ISoundFileSource& file, ISoundBufferSink& sink, std::int32_t& dataSize);
bool ReadWaveSound(ISoundFileSource& file, ISoundBufferSink& sink, std::int32_t& dataSize);
bool ReadSunAudioSound(ISoundFileSource& file, ISoundBufferSink& sink, std::int32_t& dataSize);

// The 16-bit sample of a mu-law byte (Sun audio encoding 1).
std::int16_t MuLawSample(std::uint8_t byte);

// The last-write time of a file on disk (not in the archives) as a Windows file time
// (100-ns steps since 1601-01-01); 0 when there is no such file. The file is never
// opened. '\' in the name is taken as '/'.
std::uint64_t DiskFileTime(const std::string& name);

// A byte source over bytes in memory.
class TMemorySoundSource : public ISoundFileSource {
public:
    TMemorySoundSource(const void* data, std::int64_t size)
        : mData(static_cast<const unsigned char*>(data)), mSize(size) {}
    std::int64_t Read(void* buffer, std::int64_t bytes) override;
    bool Seek(std::int64_t position) override;
    std::int64_t Tell() override { return mPosition; }
    std::int64_t Size() override { return mSize; }

private:
    const unsigned char* mData;
    std::int64_t mSize;
    std::int64_t mPosition = 0;
};

}  // namespace Engine
