#pragma once
// Writers for icon files (.ico) in tests: 32-bit bitmap pictures with their mask, PNG
// pictures, and the directory in front of them, with fields that may lie.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/resources/ImageFileWriters.h"

namespace IconTestFiles {

using ImageTestFiles::Bytes;
using ImageTestFiles::PutLe16;
using ImageTestFiles::PutLe32;

// A bitmap picture as icons hold it: a 40-byte info header (height doubled), the
// pixels bottom-up as 0xAARRGGBB words, then the 1-bit mask bottom-up (a set bit is
// transparent; `mask` lists the masked pixels' indices, rows from the top).
inline Bytes WriteIconBitmap(int width, int height, const std::vector<std::uint32_t>& argb,
                             const std::vector<int>& mask = {}, int bitCount = 32, bool withMask = true) {
    Bytes out;
    PutLe32(out, 40);
    PutLe32(out, std::uint32_t(width));
    PutLe32(out, std::uint32_t(height * 2));
    PutLe16(out, 1);
    PutLe16(out, unsigned(bitCount));
    for (int i = 0; i < 6; ++i) PutLe32(out, 0);  // compression, sizes, resolution, colours
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) PutLe32(out, argb[std::size_t(y) * width + x]);
    if (!withMask) return out;
    const std::size_t stride = std::size_t(width + 31) / 32 * 4;
    Bytes bits(stride * height, 0);
    for (int index : mask) {
        const int x = index % width;
        const int row = height - 1 - index / width;
        bits[std::size_t(row) * stride + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// One picture of an icon file and what its directory entry says about it.
struct IconEntry {
    IconEntry() = default;
    IconEntry(Bytes bytes, int w, int h) : data(std::move(bytes)), width(w), height(h) {}

    Bytes data;
    int width = 0;  // the directory's size bytes (0 stands for 256)
    int height = 0;
    std::optional<std::uint32_t> size;    // replaces the true byte count
    std::optional<std::uint32_t> offset;  // replaces the true offset
};

// The header, the directory and the pictures in their order.
inline Bytes WriteIco(const std::vector<IconEntry>& entries, unsigned type = 1) {
    Bytes out;
    PutLe16(out, 0);
    PutLe16(out, type);
    PutLe16(out, unsigned(entries.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        out.push_back(std::uint8_t(e.width));
        out.push_back(std::uint8_t(e.height));
        out.push_back(0);
        out.push_back(0);
        PutLe16(out, 1);
        PutLe16(out, 32);
        PutLe32(out, e.size.value_or(std::uint32_t(e.data.size())));
        PutLe32(out, e.offset.value_or(offset));
        offset += std::uint32_t(e.data.size());
    }
    for (const IconEntry& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

// A picture of the given size whose every pixel tells its position and the picture.
inline std::vector<std::uint32_t> Pattern(int width, int height, std::uint32_t tag) {
    std::vector<std::uint32_t> argb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            argb.push_back(0x80000000u | (tag << 16) | (std::uint32_t(y) << 8) | std::uint32_t(x));
    return argb;
}

}  // namespace IconTestFiles
