#pragma once
// Shared by the picture decoders' fuzz targets: whatever a decoder returns must be a
// picture of a sane size whose every pixel can be read.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resources/ImageLib.h"

template <class Decode>
int FuzzImageDecoder(const std::uint8_t* data, std::size_t size, Decode decode)
{
    ImageLib::MemoryImageSource source(data, size);
    auto image = decode(source);
    if (!image)
        return 0;
    if (!ImageLib::IsSaneImageSize(image->mWidth, image->mHeight))
        __builtin_trap();
    std::uint32_t sum = 0;
    const std::size_t count = std::size_t(image->mWidth) * std::size_t(image->mHeight);
    for (std::size_t i = 0; i < count; i += 97)
        sum += image->mPixels[i];
    sum += image->mPixels[count - 1];
    volatile std::uint32_t sink = sum;
    (void)sink;
    return 0;
}
