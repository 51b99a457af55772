/*
 * Checks format and size, allocates the sample bytes without throwing and wraps them in a shared
 * PcmData that frees them when destroyed; every failure returns null.
 */
#include "platform/audio/PcmData.h"

#include <cstring>
#include <new>

namespace Platform {

bool IsSupportedPcmFormat(const PcmFormat& format)
{
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.sampleRate >= kMinSampleRate && format.sampleRate <= kMaxSampleRate;
}

std::shared_ptr<PcmData> PcmData::Create(const PcmFormat& format, std::uint32_t bytes)
{
    if (!IsSupportedPcmFormat(format) || bytes < kMinPcmBytes || bytes > kMaxPcmBytes)
        return nullptr;
    auto* data = new (std::nothrow) unsigned char[bytes];
    if (!data)
        return nullptr;
    // 0x80 is silence for unsigned 8-bit samples, 0 for signed 16-bit ones.
    std::memset(data, format.bitsPerSample == 8 ? 0x80 : 0, bytes);
    std::shared_ptr<PcmData> block(new (std::nothrow) PcmData(format, bytes, data));
    // No PcmData took the bytes, so they are freed here.
    if (!block)
        delete[] data;
    return block;
}

PcmData::~PcmData()
{
    delete[] mData;
}

}  // namespace Platform
