/*
 * Builds sound files as byte strings: little-endian WAVE chunks and big-endian Sun audio headers.
 * It runs the readers over those bytes from memory through TMemorySoundSource, and records what a
 * reader asks of its sink in RecordingSink. Riff wraps chunks made by Chunk and Fmt. The optional
 * size arguments let a test state lengths the bytes do not hold. ManualAudio switches the output
 * to manual at kRate for one test, and restores automatic mode only after its device is released.
 */
#pragma once
// Helpers of the sound tests: the manual audio output, sound-file bytes built by hand,
// and a sink that records what a reader writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound/SoundFileReaders.h"
#include "platform/audio/AudioDevice.h"

namespace SoundTest {

// Rate handed to the manual audio output when a fixture sets it up.
constexpr int kRate = 44100;

// Every test gets the manual output (and no device is left open afterwards).
class ManualAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, kRate);
        mDevice = Platform::AudioDevice::Acquire();
        ASSERT_TRUE(mDevice);
    }
    void TearDown() override
    {
        mDevice.reset();
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Automatic);
    }

    // Renders `frames` stereo frames of the mix.
    std::vector<std::int16_t> Render(int frames)
    {
        // Two samples per frame for stereo; the cast to size_t comes before the multiplication, so
        // a large frame count is not multiplied in int.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        mDevice->Render(out.data(), frames);
        return out;
    }

    std::shared_ptr<Platform::AudioDevice> mDevice;
};

inline void Put16(std::string& s, unsigned v)
{
    // Low byte first; only the low 16 bits of v are written, so callers may pass a masked negative
    // value.
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void Put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutBe32(std::string& s, std::uint32_t v)
{
    // High byte first, the order of the Sun audio header fields.
    for (int i = 3; i >= 0; --i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One RIFF chunk; `size` overrides the stated size.
inline std::string Chunk(const char* tag, const std::string& payload, std::int64_t size = -1)
{
    std::string c(tag, 4);
    // A negative size (the default -1) states the payload's real length; any other value is
    // written as given, e.g. 0xFFFFFFFF for a chunk that claims more than the file.
    Put32(c, size >= 0 ? static_cast<std::uint32_t>(size) : static_cast<std::uint32_t>(payload.size()));
    return c + payload;
}

inline std::string Fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits)
{
    std::string f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    // Byte rate and block alignment are derived from the other fields, e.g. 2 channels of 16 bits
    // at 44100 Hz give 176400 and 4.
    Put32(f, rate * channels * bits / 8);
    Put16(f, channels * bits / 8);
    Put16(f, bits);
    return Chunk("fmt ", f);
}

inline std::string Riff(const std::string& chunks)
{
    std::string r("RIFF");
    // The RIFF size counts the "WAVE" tag as well as the chunks, hence the 4.
    Put32(r, static_cast<std::uint32_t>(chunks.size() + 4));
    return r + "WAVE" + chunks;
}

inline std::string Au(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels, const std::string& data,
                      std::int64_t size = -1, std::uint32_t offset = 24)
{
    std::string a(".snd");
    PutBe32(a, offset);
    PutBe32(a, size >= 0 ? static_cast<std::uint32_t>(size) : static_cast<std::uint32_t>(data.size()));
    PutBe32(a, encoding);
    PutBe32(a, rate);
    PutBe32(a, channels);
    // Pads the five fields with zeros up to the data offset; the default 24 is the header with one
    // zeroed 4-byte field after them.
    a.resize(offset, '\0');
    return a + data;
}

// Records the buffer a reader makes.
class RecordingSink : public Engine::ISoundBufferSink {
public:
    unsigned char* CreateBuffer(const Engine::TSoundFormat& format, std::uint32_t bytes) override
    {
        // Counting calls lets a test check that a refused file never reached allocation (mCreated
        // 0).
        ++mCreated;
        mFormat = format;
        // Filled with 0xEE so any byte the reader leaves unwritten shows up in comparisons.
        mData.assign(bytes, 0xEE);
        return mData.data();
    }
    bool FinishBuffer() override
    {
        ++mFinished;
        // Always reports success, so a failing read is the reader's own refusal.
        return true;
    }

    int mCreated = 0;
    int mFinished = 0;
    Engine::TSoundFormat mFormat;
    std::vector<unsigned char> mData;
};

inline bool ReadWave(const std::string& bytes, RecordingSink& sink, std::int32_t* size = nullptr)
{
    Engine::TMemorySoundSource source(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    std::int32_t dataSize = 0;
    const bool ok = Engine::ReadWaveSound(source, sink, dataSize);
    // The reader's size is passed out even when it fails.
    if (size)
        *size = dataSize;
    return ok;
}

inline bool ReadAu(const std::string& bytes, RecordingSink& sink)
{
    Engine::TMemorySoundSource source(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    std::int32_t dataSize = 0;
    // The size is dropped; tests of this reader check only the result and the sink.
    return Engine::ReadSunAudioSound(source, sink, dataSize);
}

inline std::string Samples16(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        Put16(s, static_cast<unsigned>(v) & 0xFFFF);
    return s;
}

}  // namespace SoundTest
