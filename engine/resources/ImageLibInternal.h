#pragma once
// Helpers shared by the image decoders; not for use outside the image-file library.

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/resources/ImageLib.h"

namespace ImageLib::Internal {

// A new image of a checked size, its pixels zeroed when asked; null when the size is not
// sane or the memory cannot be had.
inline std::unique_ptr<Image> AllocateImage(std::int64_t width, std::int64_t height, bool zeroed) {
    if (!IsSaneImageSize(width, height)) return nullptr;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::uint32_t* pixels = zeroed ? new (std::nothrow) std::uint32_t[count]()
                                   : new (std::nothrow) std::uint32_t[count];
    if (!pixels) return nullptr;
    auto image = std::make_unique<Image>();
    image->mWidth = static_cast<int>(width);
    image->mHeight = static_cast<int>(height);
    image->mPixels = pixels;
    return image;
}

inline unsigned ReadLe16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Reads exactly n bytes; false on a short read.
inline bool ReadExact(ImageSource& source, void* buffer, std::size_t n) {
    if (n == 0) return true;
    return source.Read(buffer, 1, n) == static_cast<std::int64_t>(n);
}

// Decodes the named file with `decode` (source, reason out); null when the file is not
// there. A file that is there and does not decode is noted in DecodeFailures with the
// decoder's reason, or `otherwise` when it gave none.
template <typename Decode>
std::unique_ptr<Image> DecodeNamed(const std::string& name, Decode decode, const char* otherwise) {
    PakImageSource source(name);
    if (!source.IsOpen()) return nullptr;
    std::string reason;
    std::unique_ptr<Image> image = decode(source, reason);
    if (!image) DecodeFailures::Note(name, reason.empty() ? otherwise : reason);
    return image;
}

}  // namespace ImageLib::Internal
