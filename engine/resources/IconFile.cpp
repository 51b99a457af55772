// Icon files: the directory, the choice of picture, and the 32-bit bitmap pictures (the
// PNG pictures go to the PNG loader).
//
// Layout, all numbers little-endian: a 6-byte header (reserved 0, type 1 for icons, the
// number of pictures), then 16 bytes a picture (width, height, colour count, reserved,
// planes, bits per pixel, byte count of the picture, offset of the picture in the file).
// A bitmap picture starts with an info header whose height counts the colour rows and
// the mask rows together.

#include "engine/resources/IconFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/resources/ImageLibInternal.h"

namespace ImageLib {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

unsigned Le16(const unsigned char* p) { return p[0] | (unsigned(p[1]) << 8); }

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool IsIconSide(std::int64_t side) { return side >= 1 && side <= kMaxIconSide; }

// One picture of the directory, its bytes known to lie inside the file.
struct Picture {
    const unsigned char* mData = nullptr;
    std::size_t mSize = 0;
    bool mPng = false;
    int mWidth = 0;
    int mHeight = 0;
    std::size_t mPixelOffset = 0;  // bitmaps: where the colour rows start
};

// Reads the picture's own size and kind; false for a picture that can't be used.
bool Inspect(Picture& picture) {
    const unsigned char* p = picture.mData;
    if (picture.mSize >= sizeof kPngSignature && std::memcmp(p, kPngSignature, sizeof kPngSignature) == 0) {
        // The header chunk comes first: length, "IHDR", width, height (big-endian).
        if (picture.mSize < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
        const std::uint32_t width = Be32(p + 16);
        const std::uint32_t height = Be32(p + 20);
        if (!IsIconSide(width) || !IsIconSide(height)) return false;
        picture.mPng = true;
        picture.mWidth = int(width);
        picture.mHeight = int(height);
        return true;
    }

    if (picture.mSize < kInfoHeaderSize) return false;
    const std::uint32_t headerSize = Le32(p);
    const std::int32_t width = std::int32_t(Le32(p + 4));
    const std::int32_t doubleHeight = std::int32_t(Le32(p + 8));
    const unsigned bitCount = Le16(p + 14);
    const std::uint32_t compression = Le32(p + 16);
    if (headerSize < kInfoHeaderSize || headerSize > picture.mSize) return false;
    // Only uncompressed 32-bit pictures, stored bottom-up as icons always are.
    if (bitCount != 32 || compression != 0) return false;
    if (doubleHeight <= 0 || doubleHeight % 2 != 0) return false;
    const std::int32_t height = doubleHeight / 2;
    if (!IsIconSide(width) || !IsIconSide(height)) return false;
    const std::size_t colourBytes = std::size_t(width) * std::size_t(height) * 4;
    if (colourBytes > picture.mSize - headerSize) return false;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mPixelOffset = headerSize;
    return true;
}

std::unique_ptr<Image> DecodeBitmap(const Picture& picture) {
    auto image = Internal::AllocateImage(picture.mWidth, picture.mHeight, false);
    if (!image) return nullptr;
    const std::size_t width = std::size_t(picture.mWidth);
    const std::size_t height = std::size_t(picture.mHeight);
    const unsigned char* colour = picture.mData + picture.mPixelOffset;
    std::uint32_t alpha = 0;
    for (std::size_t y = 0; y < height; ++y) {
        const unsigned char* row = colour + (height - 1 - y) * width * 4;
        std::uint32_t* out = image->mPixels + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = Le32(row + x * 4);
            alpha |= out[x];
        }
    }
    if ((alpha >> 24) != 0) return image;

    // Older icons leave every alpha byte empty and keep their transparency in the 1-bit
    // mask after the colour rows (rows bottom-up, each padded to four bytes; a set bit is
    // transparent). Without a whole mask the picture is taken as opaque.
    const std::size_t maskStride = (width + 31) / 32 * 4;
    const std::size_t maskOffset = picture.mPixelOffset + width * height * 4;
    const bool hasMask = maskOffset <= picture.mSize && maskStride * height <= picture.mSize - maskOffset;
    for (std::size_t y = 0; y < height; ++y) {
        const unsigned char* mask = hasMask ? picture.mData + maskOffset + (height - 1 - y) * maskStride : nullptr;
        std::uint32_t* out = image->mPixels + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            const bool transparent = mask != nullptr && (mask[x / 8] & (0x80u >> (x % 8))) != 0;
            out[x] = transparent ? 0 : (out[x] | 0xFF000000u);
        }
    }
    return image;
}

std::unique_ptr<Image> DecodePicture(const Picture& picture) {
    if (!picture.mPng) return DecodeBitmap(picture);
    MemoryImageSource source(picture.mData, picture.mSize);
    auto image = DecodePng(source);
    // The decoder reads the same header; a picture that still disagrees is not used.
    if (image && (image->mWidth != picture.mWidth || image->mHeight != picture.mHeight)) return nullptr;
    return image;
}

}  // namespace

std::unique_ptr<Image> DecodeIco(const void* data, std::size_t size) {
    const auto* file = static_cast<const unsigned char*>(data);
    if (file == nullptr || size < kHeaderSize) return nullptr;
    const unsigned count = Le16(file + 4);
    if (Le16(file) != 0 || Le16(file + 2) != 1 || count == 0) return nullptr;
    const std::size_t directoryEnd = kHeaderSize + std::size_t(count) * kEntrySize;
    if (directoryEnd > size) return nullptr;

    std::vector<Picture> pictures;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = file + kHeaderSize + std::size_t(i) * kEntrySize;
        const std::size_t bytes = Le32(entry + 8);
        const std::size_t offset = Le32(entry + 12);
        // A picture must lie wholly after the directory and inside the file.
        if (bytes == 0 || offset < directoryEnd || offset > size || bytes > size - offset) continue;
        Picture picture;
        picture.mData = file + offset;
        picture.mSize = bytes;
        if (Inspect(picture)) pictures.push_back(picture);
    }

    // Largest first; of two the same size, the one listed first.
    std::stable_sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        return std::int64_t(a.mWidth) * a.mHeight > std::int64_t(b.mWidth) * b.mHeight;
    });
    for (const Picture& picture : pictures) {
        if (auto image = DecodePicture(picture)) return image;
    }
    return nullptr;
}

std::unique_ptr<Image> ReadIcoFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    // Only a regular file: a pipe or a device could block or never end.
    if (path.empty() || !fs::is_regular_file(file, error)) return nullptr;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size == 0 || size > kMaxIconFileSize) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return nullptr;
    return DecodeIco(bytes.data(), bytes.size());
}

}  // namespace ImageLib
