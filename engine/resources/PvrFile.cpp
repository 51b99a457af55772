// The PVR reader and the software PVRTC decompressor.

#include "engine/resources/PvrFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// The same bounds as for decoded pictures: 16384 a side, 64 M pixels in all.
constexpr int kMaxPvrSide = 16384;
// Checked together with kMaxPvrSide. For example, 16384 x 4096 passes both checks, while 16384 x
// 16384 is over this product of 67,108,864 pixels.
constexpr std::uint64_t kMaxPvrPixels = std::uint64_t(8192) * 8192;

// Bits of the header's flags word; its low byte holds the pixel type, so 24 and 25 are the two
// compressed types.
constexpr std::uint32_t kFlagTwiddled = 0x200;
constexpr std::uint32_t kFlagCubeMap = 0x1000;
constexpr int kTypePvrtc2 = 24;
constexpr int kTypePvrtc4 = 25;

// kPixelTypes is indexed by pixel type minus 16. `format` is what the caller receives, and
// `bytesPerPixel` sizes uncompressed data.
struct PixelType {
    int format;
    int bytesPerPixel;  // 0 for PVRTC
};

// Pixel types 16 to 25.
constexpr PixelType kPixelTypes[] = {
    {0, 2}, {1, 2}, {2, 4}, {3, 2}, {4, 2}, {5, 3}, {6, 1}, {7, 2}, {8, 0}, {9, 0},
};

// Little-endian whatever the host's byte order: the bytes 01 02 00 00 give 0x201.
std::uint32_t ReadLe32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool IsPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// A read of zero bytes succeeds without touching the reader; a short read is a failure.
bool ReadAll(PVRRead& reader, void* buffer, std::size_t size) {
    if (size == 0) return true;
    return reader.Read(buffer, 1, size) == static_cast<std::int64_t>(size);
}

// Sizes the vector without throwing; false when the memory can't be had.
bool TryResize(std::vector<unsigned char>& bytes, std::size_t size) {
    // Both exceptions are turned into false, so a size from a damaged header cannot escape as an
    // exception.
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Reads the next size bytes into out. The memory is taken only once the source has
// shown it holds them: up front when it can tell how much is left, else piece by
// piece as the bytes arrive, so a header that claims more than the file holds never
// costs more than the file itself.
bool ReadData(PVRRead& reader, std::vector<unsigned char>& out, std::size_t size) {
    constexpr std::size_t kPiece = std::size_t(256) << 10;
    out.clear();
    const std::int64_t remaining = reader.Remaining();
    if (remaining >= 0) {
        if (std::uint64_t(remaining) < size) return false;
        // The source has already shown it holds `size` bytes, so the full buffer can be taken at
        // once.
        return TryResize(out, size) && ReadAll(reader, out.data(), size);
    }
    // The buffer grows one 256 KiB piece at a time. For example, 600 KiB with an unknown remainder
    // is read as 256, 256 and 88 KiB.
    std::size_t have = 0;
    while (have < size) {
        const std::size_t piece = std::min(kPiece, size - have);
        if (!TryResize(out, have + piece) || !ReadAll(reader, out.data() + have, piece)) {
            // Cleared so that a failed read leaves no partial data behind.
            out.clear();
            return false;
        }
        have += piece;
    }
    return true;
}

}  // namespace

PVRReadFile::~PVRReadFile() {
    // The handle is closed only when this reader was given ownership of it.
    if (mOwnsFile && mFile) Engine::PakClose(mFile);
}

std::int64_t PVRReadFile::Read(void* buffer, std::size_t elementSize, std::size_t count) {
    if (!mFile) return -1;
    return Engine::PakRead(buffer, elementSize, count, mFile);
}

// Measured by seeking to the end and back; -1 on any failure, which makes ReadData fall back to
// reading piece by piece.
std::int64_t PVRReadFile::Remaining() {
    if (!mFile) return -1;
    const std::int64_t position = Engine::PakTell(mFile);
    if (position < 0 || Engine::PakSeek(mFile, 0, 2) != 1) return -1;
    const std::int64_t end = Engine::PakTell(mFile);
    // The original position is restored before the result is used, so a successful call leaves the
    // read position unchanged.
    if (Engine::PakSeek(mFile, position, 0) != 1 || end < position) return -1;
    return end - position;
}

std::int64_t PVRReadMemory::Read(void* buffer, std::size_t elementSize, std::size_t count) {
    if (elementSize == 0 || count == 0) return 0;
    // Only whole elements are copied. For example, with 10 bytes left and an element size of 4,
    // two elements (8 bytes) are copied and 2 bytes stay behind.
    const std::size_t available = (mSize - mPos) / elementSize;
    const std::size_t n = std::min(count, available);
    if (n) std::memcpy(buffer, mData + mPos, n * elementSize);
    mPos += n * elementSize;
    return static_cast<std::int64_t>(n);
}

namespace Engine {

bool ReadPvrFile(const char* path, int& width, int& height, int& format, bool* hasAlpha,
                 std::vector<unsigned char>& data, bool decompress) {
    if (!path) return false;
    PakFile file = PakOpen(path);
    if (!file) return false;
    // The reader owns the handle, so the file is closed on every return path below.
    PVRReadFile reader(file, true);
    return ParsePvrStream(reader, width, height, format, hasAlpha, data, decompress);
}

bool ParsePvrStream(PVRRead& reader, int& width, int& height, int& format, bool* hasAlpha,
                    std::vector<unsigned char>& data, bool decompress) {
    // Large enough for the longer of the two accepted header sizes; a 44-byte header leaves the
    // last 8 bytes unset, and those are read only for size 52.
    unsigned char header[52];
    if (!ReadAll(reader, header, 4)) return false;
    const std::uint32_t headerSize = ReadLe32(header);
    if (headerSize != 52 && headerSize != 44) return false;
    // Reads the rest of the header; the first 4 bytes held its size.
    if (!ReadAll(reader, header + 4, headerSize - 4)) return false;

    const std::uint32_t fileHeight = ReadLe32(header + 4);
    const std::uint32_t fileWidth = ReadLe32(header + 8);
    const std::uint32_t flags = ReadLe32(header + 16);
    const std::uint32_t bitsPerPixel = ReadLe32(header + 24);
    const std::uint32_t alphaMask = ReadLe32(header + 40);
    const bool cubeMap = (flags & kFlagCubeMap) != 0;
    // A 52-byte header may name at most one surface, and a cube map needs that count to be exactly
    // one. A 44-byte header has no count and cannot be a cube map.
    if (headerSize == 52) {
        const std::uint32_t surfaces = ReadLe32(header + 48);
        if (surfaces > 1 || (surfaces == 0 && cubeMap)) return false;
    } else if (cubeMap) {
        return false;
    }
    const int pixelType = int(flags & 0xFF);
    const bool pvrtc = pixelType == kTypePvrtc2 || pixelType == kTypePvrtc4;
    // The twiddled flag is accepted only for the compressed types.
    if ((flags & kFlagTwiddled) && !pvrtc) return false;
    if (pixelType < 16 || pixelType > 25) return false;

    // Sizes from the file are checked before anything is allocated.
    if (fileWidth < 1 || fileHeight < 1 || fileWidth > kMaxPvrSide || fileHeight > kMaxPvrSide ||
        std::uint64_t(fileWidth) * fileHeight > kMaxPvrPixels)
        return false;
    // These conversions cannot overflow, because both sides are now at most 16384.
    const int w = int(fileWidth);
    const int h = int(fileHeight);
    const PixelType& type = kPixelTypes[pixelType - 16];

    std::vector<unsigned char> result;
    int resultFormat = type.format;
    if (!pvrtc) {
        // Uncompressed data is sides times bytes per pixel: 256 x 256 of a 4-byte type needs
        // 262144 bytes.
        if (!ReadData(reader, result, std::size_t(w) * std::size_t(h) * std::size_t(type.bytesPerPixel)))
            return false;
    } else {
        const bool twoBit = pixelType == kTypePvrtc2;
        // The block layout only stays inside the data for power-of-two sides, and the
        // data size must agree with the type's bits per pixel.
        if (bitsPerPixel != (twoBit ? 2u : 4u)) return false;
        if (!IsPowerOfTwo(fileWidth) || !IsPowerOfTwo(fileHeight)) return false;
        // For example, a 256 x 256 texture in the 4-bit mode needs 256 * 256 * 4 / 8 = 32768
        // bytes.
        const std::size_t dataSize = PvrtcDataSize(twoBit, w, h);
        if (!decompress) {
            if (!ReadData(reader, result, dataSize)) return false;
        } else {
            std::vector<unsigned char> compressed;
            if (!ReadData(reader, compressed, dataSize)) return false;
            if (!TryResize(result, std::size_t(w) * std::size_t(h) * 4)) return false;
            if (!DecompressPvrtc(compressed.data(), twoBit, w, h, result.data())) return false;
            // Decompressed output is 4 bytes a texel, reported with the same format number as
            // pixel type 18.
            resultFormat = 2;
        }
    }

    width = w;
    height = h;
    format = resultFormat;
    if (hasAlpha) *hasAlpha = alphaMask != 0;
    // `data` and the other outputs are changed only on success; the caller's earlier contents go
    // out with `result`.
    data.swap(result);
    return true;
}

}  // namespace Engine

// Sides are raised to at least 16 x 8 (2-bit mode) or 8 x 8 (4-bit mode). For example, a 4 x 4
// texture in the 4-bit mode still needs 8 * 8 * 4 / 8 = 32 bytes, which is four 8-byte blocks.
std::size_t PvrtcDataSize(bool twoBitMode, int width, int height) {
    const std::size_t minWidth = twoBitMode ? 16 : 8;
    const std::size_t bits = twoBitMode ? 2 : 4;
    const std::size_t w = std::max<std::size_t>(std::size_t(std::max(width, 0)), minWidth);
    const std::size_t h = std::max<std::size_t>(std::size_t(std::max(height, 0)), 8);
    return (w * h * bits + 7) / 8;
}

unsigned PvrtcBlockIndex(unsigned blocksX, unsigned blocksY, unsigned row, unsigned column) {
    const unsigned smaller = std::min(blocksX, blocksY);
    unsigned n = 0;
    while (n < 31 && (1u << n) < smaller) ++n;
    unsigned index = 0;
    // The low n bits of row and column are interleaved: row bits go to even positions, column bits
    // to odd ones.
    for (unsigned k = 0; k < n; ++k) {
        index |= ((row >> k) & 1u) << (2 * k);
        index |= ((column >> k) & 1u) << (2 * k + 1);
    }
    // The remaining high bits of the longer axis go above the interleaved part. For example, with
    // 4 x 2 blocks, row 1 and column 3 give 3 | (1 << 2) = 7, the last of the 8 blocks.
    const unsigned rest = blocksY < blocksX ? column : row;
    return index | ((rest >> n) << (2 * n));
}

namespace {

struct PvrtcColour {
    int r, g, b, a;
};

// Colours A and B of the four blocks of a 2 x 2 neighbourhood and their modulation,
// laid out as one grid of 8 rows and 16 columns (two blocks of up to 8 x 4 texels a row).
struct PvrtcState {
    PvrtcColour colourA[4];
    PvrtcColour colourB[4];
    unsigned char value[8][16];
    unsigned char mode[8][16];
};

// One block unpacked: its colours and its texels' modulation values and modes (4 rows of
// up to 8 texels). A texture's blocks are unpacked a row of blocks at a time.
struct PvrtcBlock {
    PvrtcColour colourA;
    PvrtcColour colourB;
    unsigned char value[4][8];
    unsigned char mode[4][8];
};

// Bit 15 chooses the layout. When set, the colour is opaque with 5-bit channels. Otherwise it has
// a 3-bit alpha in bits 12 to 14 and 4-bit channels, each widened to 5 bits by copying its top bit
// into the lowest.
PvrtcColour UnpackColour(unsigned v, bool isA) {
    PvrtcColour c;
    if (v & 0x8000) {
        c.r = int((v >> 10) & 31);
        c.g = int((v >> 5) & 31);
        c.b = int(v & 31);
        // Colour A's lowest bit was cleared by the caller, so the top bit of its blue is copied
        // into that bit.
        if (isA) c.b |= c.b >> 4;
        c.a = 15;
    } else {
        c.r = int(((v >> 7) & 0x1E) | ((v >> 11) & 1));
        c.g = int(((v >> 3) & 0x1E) | ((v >> 7) & 1));
        c.b = int((v & 0xF) << 1);
        // A has only 3 blue bits here (bits 1 to 3 of the word), so two copied bits fill the gap;
        // B has 4.
        c.b |= isA ? c.b >> 3 : c.b >> 4;
        c.a = int((v >> 11) & 0xE);
    }
    return c;
}

void UnpackPvrtcColours(const unsigned char* block, PvrtcColour& a, PvrtcColour& b) {
    const std::uint32_t word1 = ReadLe32(block + 4);
    // The low half of the second word is colour A and the high half colour B; A's bit 0 is masked
    // off because it serves as the mode bit.
    a = UnpackColour((word1 & 0xFFFF) & ~1u, true);
    b = UnpackColour(word1 >> 16, false);
}

void UnpackPvrtcModulation(const unsigned char* block, bool twoBit, PvrtcBlock& s) {
    std::uint32_t bits = ReadLe32(block);
    const unsigned modeBit = ReadLe32(block + 4) & 1u;
    if (twoBit) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 8; ++j) {
                unsigned char& value = s.value[i][j];
                s.mode[i][j] = static_cast<unsigned char>(modeBit);
                // With the mode bit set, only texels where row plus column is even carry 2-bit
                // values; the others are left at 0 and filled in later from their neighbours.
                if (modeBit) {
                    if (((i + j) & 1) == 0) {
                        value = static_cast<unsigned char>(bits & 3);
                        bits >>= 2;
                    } else {
                        value = 0;
                    }
                } else {
                    // With the mode bit clear, each texel takes one bit, which selects weight
                    // index 0 or 3.
                    value = (bits & 1) ? 3 : 0;
                    bits >>= 1;
                }
            }
        }
    } else {
        // In the 4-bit mode the first word holds 16 two-bit values, row by row.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                s.mode[i][j] = static_cast<unsigned char>(modeBit);
                s.value[i][j] = static_cast<unsigned char>(bits & 3);
                bits >>= 2;
            }
        }
    }
}

// `out` must already hold blocksX entries; each block is 8 bytes at its position in block order.
void UnpackBlockRow(const unsigned char* data, bool twoBit, unsigned blocksX, unsigned blocksY, unsigned row,
                    std::vector<PvrtcBlock>& out) {
    for (unsigned c = 0; c < blocksX; ++c) {
        const unsigned char* block = data + std::size_t(PvrtcBlockIndex(blocksX, blocksY, row, c)) * 8;
        UnpackPvrtcColours(block, out[c].colourA, out[c].colourB);
        UnpackPvrtcModulation(block, twoBit, out[c]);
    }
}

// Puts a block's texels at (row0, column0) of the neighbourhood grid.
void PlaceBlock(const PvrtcBlock& block, int blockWidth, PvrtcState& s, int index, int row0, int column0) {
    s.colourA[index] = block.colourA;
    s.colourB[index] = block.colourB;
    for (int i = 0; i < 4; ++i) {
        // Only blockWidth columns are copied, so in the 4-bit mode columns 4 to 7 and 12 to 15 of
        // the grid stay unused.
        std::memcpy(&s.value[row0 + i][column0], block.value[i], std::size_t(blockWidth));
        std::memcpy(&s.mode[row0 + i][column0], block.mode[i], std::size_t(blockWidth));
    }
}

// Weights in eighths of the way from colour A to colour B: 0 gives A and 8 gives B.
constexpr int kWeights0[4] = {0, 3, 5, 8};
constexpr int kWeights1[4] = {0, 4, 4, 8};

int GetPvrtcModulation(const PvrtcState& s, bool twoBit, int y, int x, bool& punchThrough) {
    punchThrough = false;
    const int value = s.value[y][x];
    if (s.mode[y][x] == 0) return kWeights0[value];
    if (!twoBit) {
        // In the 4-bit mode, value 2 with the mode bit set gives half of each colour and makes the
        // texel fully transparent.
        punchThrough = value == 2;
        return kWeights1[value];
    }
    // Texels where row plus column is odd are averaged from their four neighbours and rounded.
    // With localY from 2 to 5 and localX from 4 to 11, every neighbour lies inside the grid.
    if (((x + y) & 1) == 0) return kWeights0[value];
    return (kWeights0[s.value[y - 1][x]] + kWeights0[s.value[y + 1][x]] + kWeights0[s.value[y][x - 1]] +
            kWeights0[s.value[y][x + 1]] + 2) /
           4;
}

PvrtcColour InterpolatePvrtcColour(const PvrtcColour (&c)[4], bool twoBit, int y, int x) {
    // u and v measure the texel's distance from the centre of the upper-left block: v from 0 to 3,
    // and u from 0 to 7 (2-bit mode) or 0 to 3 (4-bit mode).
    const int v = y - 2;
    const int u = twoBit ? x - 4 : x - 2;
    const int scale = twoBit ? 8 : 4;
    const auto channel = [&](int p, int q, int r, int s) {
        // A horizontal blend weighted by `scale`, then a vertical one weighted by 4, so the
        // weights sum to 32 (2-bit mode) or 16 (4-bit mode).
        const int top = p * scale + u * (q - p);
        const int bottom = r * scale + u * (s - r);
        return top * 4 + v * (bottom - top);
    };
    PvrtcColour out{channel(c[0].r, c[1].r, c[2].r, c[3].r), channel(c[0].g, c[1].g, c[2].g, c[3].g),
                    channel(c[0].b, c[1].b, c[2].b, c[3].b), channel(c[0].a, c[1].a, c[2].a, c[3].a)};
    // The shifts bring colour channels to 8 bits; alpha starts at 4 bits, so it keeps twice the
    // weight. With all four reds at 31 in the 4-bit mode, 31 * 4 * 4 = 496 becomes 248 after the
    // shift.
    if (twoBit) {
        out.r >>= 2;
        out.g >>= 2;
        out.b >>= 2;
        out.a >>= 1;
    } else {
        out.r >>= 1;
        out.g >>= 1;
        out.b >>= 1;
    }
    // Copies high bits into the low ones: 248 + (248 >> 5) = 255, so a full channel reaches 255.
    out.r += out.r >> 5;
    out.g += out.g >> 5;
    out.b += out.b >> 5;
    out.a += out.a >> 4;
    return out;
}

}  // namespace

bool DecompressPvrtc(const unsigned char* data, bool twoBitMode, int width, int height, unsigned char* output) {
    if (!data || !output || width < 1 || height < 1 || width > kMaxPvrSide || height > kMaxPvrSide ||
        std::uint64_t(width) * std::uint64_t(height) > kMaxPvrPixels || !IsPowerOfTwo(unsigned(width)) ||
        !IsPowerOfTwo(unsigned(height)))
        return false;
    const int blockWidth = twoBitMode ? 8 : 4;
    // At least 2 blocks on each axis, matching the minimum sizes in PvrtcDataSize.
    const int blocksX = std::max(2, width / blockWidth);
    const int blocksY = std::max(2, height / 4);
    const int gridColumn = blockWidth;  // column of the right-hand blocks in the grid

    auto state = std::make_unique<PvrtcState>();
    PvrtcState& s = *state;
    // The two rows of blocks of the current neighbourhood, unpacked once each.
    std::vector<PvrtcBlock> upper(static_cast<std::size_t>(blocksX));
    std::vector<PvrtcBlock> lower(static_cast<std::size_t>(blocksX));
    int upperRow = -1;
    int lowerRow = -1;
    for (int y = 0; y < height; ++y) {
        // `by` is the upper block row of the texel's neighbourhood: rows 0 to 5 use block rows 0
        // and 1, and row 6 starts rows 1 and 2.
        const int by = std::clamp(y - 2, 0, height - 1) / 4;
        const int by1 = std::min(by + 1, blocksY - 1);
        if (by != upperRow) {
            // Moving down one block row reuses the old lower row as the new upper row. lowerRow is
            // reset because `lower` now holds stale blocks that must be unpacked again.
            if (by == lowerRow) {
                upper.swap(lower);
                lowerRow = -1;
            } else {
                UnpackBlockRow(data, twoBitMode, unsigned(blocksX), unsigned(blocksY), unsigned(by), upper);
            }
            upperRow = by;
        }
        if (by1 != lowerRow) {
            UnpackBlockRow(data, twoBitMode, unsigned(blocksX), unsigned(blocksY), unsigned(by1), lower);
            lowerRow = by1;
        }
        const int yMod = y % 4;
        // Grid rows 0 to 3 come from the upper block row and 4 to 7 from the lower; for example, y
        // = 6 maps to grid row 2 of block row 1.
        const int localY = yMod < 2 ? yMod + 4 : yMod;
        int lastBx = -1;
        for (int x = 0; x < width; ++x) {
            // Centred the same way as rows: a texel lies between the centres of block columns bx
            // and bx1.
            const int bx = std::clamp(x - blockWidth / 2, 0, width - 1) / blockWidth;
            // The neighbourhood only moves when the block column does.
            if (bx != lastBx) {
                lastBx = bx;
                const int bx1 = std::min(bx + 1, blocksX - 1);
                PlaceBlock(upper[std::size_t(bx)], blockWidth, s, 0, 0, 0);
                PlaceBlock(upper[std::size_t(bx1)], blockWidth, s, 1, 0, gridColumn);
                PlaceBlock(lower[std::size_t(bx)], blockWidth, s, 2, 4, 0);
                PlaceBlock(lower[std::size_t(bx1)], blockWidth, s, 3, 4, gridColumn);
            }

            int localX;
            if (twoBitMode) {
                const int xMod = x % 8;
                localX = xMod < 4 ? xMod + 8 : xMod;
            } else {
                const int xMod = x % 4;
                localX = xMod < 2 ? xMod + 4 : xMod;
            }
            const PvrtcColour a = InterpolatePvrtcColour(s.colourA, twoBitMode, localY, localX);
            const PvrtcColour b = InterpolatePvrtcColour(s.colourB, twoBitMode, localY, localX);
            bool punchThrough = false;
            const int m = GetPvrtcModulation(s, twoBitMode, localY, localX, punchThrough);
            // Output is row by row, 4 bytes a texel, in the channel order of the colours.
            unsigned char* out = output + (std::size_t(x) + std::size_t(y) * std::size_t(width)) * 4;
            // Blends A towards B by m eighths: with A's red at 40, B's at 200 and m = 5, the
            // result is (320 + 800) >> 3 = 140.
            out[0] = static_cast<unsigned char>((a.r * 8 + m * (b.r - a.r)) >> 3);
            out[1] = static_cast<unsigned char>((a.g * 8 + m * (b.g - a.g)) >> 3);
            out[2] = static_cast<unsigned char>((a.b * 8 + m * (b.b - a.b)) >> 3);
            out[3] = punchThrough ? 0 : static_cast<unsigned char>((a.a * 8 + m * (b.a - a.a)) >> 3);
        }
    }
    return true;
}
