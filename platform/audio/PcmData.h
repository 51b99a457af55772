#pragma once
// PCM sample data in memory, shared by every voice that plays it. The data is filled
// once, right after creation, and never changes while a voice can read it: copies of
// a sound share one block instead of duplicating it.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform {

// 8-bit samples are unsigned (silence 128), 16-bit samples signed, little-endian;
// stereo frames interleave left and right.
struct PcmFormat {
    int channels = 1;
    int bitsPerSample = 16;
    int sampleRate = 22050;

    int BlockAlign() const { return channels * bitsPerSample / 8; }
    bool operator==(const PcmFormat&) const = default;
};

constexpr int kMinSampleRate = 100;
constexpr int kMaxSampleRate = 200000;
// The size limits of one block of sample data, in bytes.
constexpr std::uint32_t kMinPcmBytes = 4;
constexpr std::uint32_t kMaxPcmBytes = 0x0FFFFFFF;

// Mono or stereo, 8 or 16 bits, 100..200000 Hz.
bool IsSupportedPcmFormat(const PcmFormat& format);

class PcmData {
public:
    // Null when the format or the size is not supported or the memory is not
    // available. The samples start out as silence.
    static std::shared_ptr<PcmData> Create(const PcmFormat& format, std::uint32_t bytes);

    ~PcmData();
    PcmData(const PcmData&) = delete;
    PcmData& operator=(const PcmData&) = delete;

    const PcmFormat& Format() const { return mFormat; }
    std::uint32_t Bytes() const { return mBytes; }
    // Whole frames; a trailing partial frame is never played.
    std::uint32_t Frames() const { return mBytes / static_cast<std::uint32_t>(mFormat.BlockAlign()); }
    const unsigned char* Data() const { return mData; }
    // For filling the block before it is shared.
    unsigned char* MutableData() { return mData; }

private:
    PcmData(const PcmFormat& format, std::uint32_t bytes, unsigned char* data)
        : mFormat(format), mBytes(bytes), mData(data) {}

    PcmFormat mFormat;
    std::uint32_t mBytes;
    unsigned char* mData;
};

}  // namespace Platform
