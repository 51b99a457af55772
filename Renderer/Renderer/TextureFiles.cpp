/*
 * Implements the shared file and pixel helpers: the PVR format-to-kind table, a process-wide PVRTC
 * flag, the opener of raw compressed texture files, the atlas block copier, the 24-bit BMP writer
 * and the little-endian readers over archive files. Only the atomic PVRTC flag is shared state;
 * the capability probe writes it and the texture loader reads it. Sizes and bounds are checked in
 * 64-bit arithmetic before anything is copied or written.
 */
#include "Renderer/Renderer/TextureFiles.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Renderer/Renderer/ImageTexture.h"

namespace Engine {

namespace {

// Atomic so that the probe's write and the loader's read may come from different threads without a
// data race; it stays false until the probe reports support.
std::atomic<bool> gPvrtcSupported{false};

constexpr int kRawCompressedHeaderSize = 128;

// Little-endian writers for the BMP header: the low byte goes first, whatever the byte order of
// the host.
void PutLE16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

int TextureKindFromPvrFormat(int pvrFormat)
{
    // A table indexed by the PVR format code; the range check below keeps any other code,
    // negatives included, from indexing past it.
    static const int kKinds[10] = {2, 3, 0, 4, 5, 6, 7, 8, 15, 14};
    if (pvrFormat < 0 || pvrFormat > 9)
        return 0;
    return kKinds[pvrFormat];
}

void SetPvrtcSupported(bool supported)
{
    gPvrtcSupported = supported;
}

bool IsPvrtcSupported()
{
    return gPvrtcSupported;
}

PakFile OpenRawCompressedTexture(ImageTexture* texture, const std::string& path, int width,
                                 int height, int* dataSize, int* kind)
{
    PakFile file = PakOpen(path.c_str());
    if (!file)
        return nullptr;
    int64_t length = -1;
    // The length comes from a seek to the end followed by a tell. The code takes a nonzero PakSeek
    // result as success, so a failed seek leaves length at -1 and the check below closes the file.
    if (PakSeek(file, 0, 2) != 0)
        length = PakTell(file);
    // A file shorter than its header has no data; one too big for the int size
    // cannot be handed on.
    if (length < kRawCompressedHeaderSize ||
        length - kRawCompressedHeaderSize > int64_t(0x7FFFFFFF) ||
        PakSeek(file, kRawCompressedHeaderSize, 0) == 0) {
        PakClose(file);
        return nullptr;
    }
    // The outputs are written only after every check has passed, so a null return leaves dataSize,
    // kind and the texture unchanged. For example, a 4224-byte file gives 4096 bytes of data.
    if (dataSize)
        *dataSize = static_cast<int>(length - kRawCompressedHeaderSize);
    if (texture) {
        texture->mWidth = width;
        texture->mHeight = height;
        texture->mKind = ETextureKind::RawCompressed;
    }
    if (kind)
        *kind = ETextureKind::RawCompressed;
    return file;
}

bool CopyPixelsToBuffer(uint32_t* dst, int dstWidth, int dstHeight, int dstStrideBytes,
                        const uint32_t* src, int srcWidth, int srcHeight, int x, int y,
                        bool rotate)
{
    if (!dst || !src || srcWidth < 0 || srcHeight < 0 || x < 0 || y < 0 || dstWidth < 0 ||
        dstHeight < 0)
        return false;
    // The block's extent in the destination, in 64 bits so that no sum overflows.
    const int64_t blockWidth = rotate ? srcHeight : srcWidth;
    const int64_t blockHeight = rotate ? srcWidth : srcHeight;
    // For example, x = 10 with a block 20 wide fits a 30-wide buffer; at x = 11 the block would
    // overrun, and nothing is copied.
    if (int64_t(x) + blockWidth > dstWidth || int64_t(y) + blockHeight > dstHeight)
        return false;
    // The stride must cover a full destination row of 4-byte pixels. An empty block skips this
    // test because it writes nothing.
    if (blockWidth > 0 && blockHeight > 0 && dstStrideBytes < int64_t(dstWidth) * 4)
        return false;
    auto* base = reinterpret_cast<uint8_t*>(dst);
    if (!rotate) {
        for (int row = 0; row < srcHeight; ++row) {
            auto* out = reinterpret_cast<uint32_t*>(base + int64_t(y + row) * dstStrideBytes) + x;
            std::memcpy(out, src + int64_t(row) * srcWidth, size_t(srcWidth) * 4);
        }
        return true;
    }
    // Turned clockwise: destination row i, column j = source row srcHeight - 1 - j,
    // column i.
    for (int i = 0; i < srcWidth; ++i) {
        auto* out = reinterpret_cast<uint32_t*>(base + int64_t(y + i) * dstStrideBytes) + x;
        for (int j = 0; j < srcHeight; ++j)
            out[j] = src[int64_t(srcHeight - 1 - j) * srcWidth + i];
    }
    return true;
}

bool SaveBmp24(const uint8_t* pixels, int width, int height, int strideBytes,
               const std::string& path, bool flipRows)
{
    if (!pixels || width <= 0 || height <= 0 || int64_t(strideBytes) < int64_t(width) * 4)
        return false;
    // Each BMP row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    const int64_t rowSize = (int64_t(width) * 3 + 3) & ~int64_t(3);
    const int64_t imageSize = rowSize * height;
    if (54 + imageSize > int64_t(0xFFFFFFFF))
        return false;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;

    // Fields left zero include the compression, which means uncompressed in the BMP format. The
    // height is written positive, which in BMP makes the first stored row the bottom of the
    // picture.
    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    PutLE32(header + 2, static_cast<uint32_t>(54 + imageSize));
    PutLE32(header + 10, 54);                   // pixel data offset
    PutLE32(header + 14, 40);                   // information header size
    PutLE32(header + 18, static_cast<uint32_t>(width));
    PutLE32(header + 22, static_cast<uint32_t>(height));
    PutLE16(header + 26, 1);                    // layers
    PutLE16(header + 28, 24);                   // bits per pixel
    PutLE32(header + 34, static_cast<uint32_t>(imageSize));
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;

    std::vector<uint8_t> row(static_cast<size_t>(rowSize), 0);
    for (int r = 0; ok && r < height; ++r) {
        const int sourceRow = flipRows ? height - 1 - r : r;
        const uint8_t* in = pixels + int64_t(sourceRow) * strideBytes;
        for (int col = 0; col < width; ++col)
            std::memcpy(&row[size_t(col) * 3], in + size_t(col) * 4, 3);
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    // The file is closed even after a failed write, and a failing close also makes the result
    // false.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool ReadLE16(PakFile file, uint16_t* value)
{
    uint8_t b[2];
    if (!file || PakRead(b, 1, 2, file) != 2)
        return false;
    *value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ReadLE32(PakFile file, uint32_t* value)
{
    uint8_t b[4];
    if (!file || PakRead(b, 1, 4, file) != 4)
        return false;
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

}  // namespace Engine
