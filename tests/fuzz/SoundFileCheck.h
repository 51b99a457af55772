#pragma once
// Shared by the sound-file fuzz targets: runs a reader over the bytes into a sink
// that checks what the reader asks for. A damaged file may fail, but it must never
// make the reader ask for more memory than the file can fill (twice its size for
// mu-law, which expands each byte to a 16-bit sample), nor finish a buffer it did not
// create.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sound/SoundFileReaders.h"

class CheckingSink : public Engine::ISoundBufferSink {
public:
    explicit CheckingSink(std::size_t inputSize) : mLimit(2 * inputSize) {}

    unsigned char* CreateBuffer(const Engine::TSoundFormat&, std::uint32_t bytes) override
    {
        if (bytes > mLimit || bytes > Engine::kMaxSoundBytes)
            __builtin_trap();
        mData.assign(bytes, 0);
        mCreated = true;
        return mData.data();
    }
    bool FinishBuffer() override
    {
        if (!mCreated)
            __builtin_trap();
        return true;
    }

private:
    std::size_t mLimit;
    bool mCreated = false;
    std::vector<unsigned char> mData;
};

using SoundReader = bool (*)(Engine::ISoundFileSource&, Engine::ISoundBufferSink&, std::int32_t&);

inline int FuzzSoundReader(const std::uint8_t* data, std::size_t size, SoundReader reader)
{
    Engine::TMemorySoundSource source(data, static_cast<std::int64_t>(size));
    CheckingSink sink(size);
    std::int32_t dataSize = 0;
    reader(source, sink, dataSize);
    return 0;
}
