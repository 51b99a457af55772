/*
 * Decodes DXT block-compressed textures into 32-bit 0xAARRGGBB pixels and copies rectangles of
 * texture data. DecodeDxtBlock turns one 4x4 block into pixels through the 5- and 6-bit expansion
 * tables and little-endian readers. DecodeDxtArea walks a grid of blocks through DecodeDxtBlock,
 * and CopyTextureRegion cuts a rectangle from a decoded area or from rows of plain 4-byte pixels.
 * DxtBlockBytes, DxtDataSize and AlignToBlocks give the sizes and 4-pixel-aligned rectangles that
 * block data needs.
 */
#include "Renderer/Renderer/TextureBlocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Engine {

namespace {

// Little-endian reads, so the result does not depend on host byte order.
std::uint16_t LE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t LE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// 5- and 6-bit channels to 8 bits, rounded to the nearest (not bit-replicated).
struct ExpandTables {
    std::uint8_t five[32];
    std::uint8_t six[64];
    // Rounds v * 255 / n to the nearest value: five-bit 3 gives (765 + 15) / 31 = 25, where bit
    // replication would give 24; 31 and 63 both map to 255.
    ExpandTables()
    {
        for (int v = 0; v < 32; ++v)
            five[v] = static_cast<std::uint8_t>((v * 255 + 15) / 31);
        for (int v = 0; v < 64; ++v)
            six[v] = static_cast<std::uint8_t>((v * 255 + 31) / 63);
    }
};

const ExpandTables& Tables()
{
    static const ExpandTables tables;
    return tables;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    // The expanded red, green and blue as one 24-bit number, so that two whole colours can be
    // compared.
    int Packed() const { return r << 16 | g << 8 | b; }
};

Rgb Expand(std::uint16_t c)
{
    const ExpandTables& t = Tables();
    // A 5:6:5 colour: red in the top five bits, green in the middle six, blue in the low five.
    return {t.five[c >> 11], t.six[(c >> 5) & 0x3F], t.five[c & 0x1F]};
}

bool IsBlockKind(int kind)
{
    return kind >= EBlockKind::DXT1 && kind <= EBlockKind::DXT5;
}

}  // namespace

int DxtBlockBytes(int kind)
{
    // DXT1 has only a colour half; the other block kinds add an 8-byte alpha half; any other kind
    // gives 0.
    if (kind == EBlockKind::DXT1)
        return 8;
    return IsBlockKind(kind) ? 16 : 0;
}

std::size_t DxtDataSize(int kind, int width, int height)
{
    const int bytes = DxtBlockBytes(kind);
    if (bytes == 0 || width < 0 || height < 0)
        return 0;
    // Rounds each side up to whole 4x4 blocks: a 5x5 DXT1 image takes 2 * 2 * 8 = 32 bytes.
    return std::size_t((width + 3) / 4) * std::size_t((height + 3) / 4) * std::size_t(bytes);
}

TRect<int> AlignToBlocks(int x, int y, int width, int height)
{
    // Moves the origin down to a multiple of 4 and grows the size to cover the same pixels in
    // whole blocks: (5, 2, 6, 3) becomes (4, 0, 8, 8).
    const int rx = x % 4;
    const int ry = y % 4;
    int w = width + rx;
    int h = height + ry;
    if (w % 4 != 0)
        w += 4 - w % 4;
    if (h % 4 != 0)
        h += 4 - h % 4;
    return TRect<int>(x - rx, y - ry, w, h);
}

void DecodeDxtBlock(int kind, const std::uint8_t* block, std::uint32_t* out, int outStrideBytes)
{
    if (!IsBlockKind(kind) || !block || !out)
        return;
    const std::uint8_t* alphaBlock = nullptr;
    const std::uint8_t* colourBlock = block;
    // Kinds other than DXT1 put the 8-byte alpha half first and the colour half after it.
    if (kind != EBlockKind::DXT1) {
        alphaBlock = block;
        colourBlock = block + 8;
    }

    const std::uint16_t c0 = LE16(colourBlock);
    const std::uint16_t c1 = LE16(colourBlock + 2);
    Rgb palette[4];
    palette[0] = Expand(c0);
    palette[1] = Expand(c1);
    // Four-colour mode applies when the first expanded colour is the greater one, and always for
    // DXT4 and DXT5; otherwise the block has three colours plus black.
    const bool fourColours = palette[0].Packed() > palette[1].Packed() ||
                             kind == EBlockKind::DXT4 || kind == EBlockKind::DXT5;
    if (fourColours) {
        // Thirds rounded to the nearest value: reds 255 and 0 give 170 and 85.
        palette[2] = {(2 * palette[0].r + palette[1].r + 1) / 3, (2 * palette[0].g + palette[1].g + 1) / 3,
                      (2 * palette[0].b + palette[1].b + 1) / 3};
        palette[3] = {(palette[0].r + 2 * palette[1].r + 1) / 3, (palette[0].g + 2 * palette[1].g + 1) / 3,
                      (palette[0].b + 2 * palette[1].b + 1) / 3};
    } else {
        // Three-colour mode: index 2 is the truncated mean and index 3 is black, which DXT1 makes
        // transparent.
        palette[2] = {(palette[0].r + palette[1].r) / 2, (palette[0].g + palette[1].g) / 2,
                      (palette[0].b + palette[1].b) / 2};
        palette[3] = {0, 0, 0};
    }

    // Interpolated alphas (DXT4, DXT5): the palette of eight and 48 index bits.
    int alphas[8] = {};
    std::uint64_t alphaIndices = 0;
    if (kind == EBlockKind::DXT4 || kind == EBlockKind::DXT5) {
        const int a0 = alphaBlock[0];
        const int a1 = alphaBlock[1];
        alphas[0] = a0;
        alphas[1] = a1;
        for (int w = 2; w < 8; ++w) {
            // When a0 > a1, six steps of sevenths follow: 255 and 0 give (6 * 255 + 3) / 7 = 219
            // at index 2. Otherwise there are four steps of fifths, then 0 and 255.
            if (a0 > a1)
                alphas[w] = ((8 - w) * a0 + (w - 1) * a1 + 3) / 7;
            else if (w <= 5)
                alphas[w] = ((6 - w) * a0 + (w - 1) * a1 + 2) / 5;
            else
                alphas[w] = w == 6 ? 0 : 255;
        }
        // The six bytes after the two end values hold 16 three-bit indices, little-endian, pixel 0
        // lowest.
        for (int i = 0; i < 6; ++i)
            alphaIndices |= std::uint64_t(alphaBlock[2 + i]) << (8 * i);
    }
    const std::uint64_t explicitAlphas =
        (kind == EBlockKind::DXT2 || kind == EBlockKind::DXT3)
            ? std::uint64_t(LE32(alphaBlock)) | std::uint64_t(LE32(alphaBlock + 4)) << 32
            : 0;

    auto* row = reinterpret_cast<std::uint8_t*>(out);
    for (int y = 0; y < 4; ++y) {
        // Each of the colour half's last four bytes is one row of pixels; pixel x takes bits 2x
        // and 2x+1.
        const std::uint8_t indices = colourBlock[4 + y];
        auto* pixels = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < 4; ++x) {
            const int n = y * 4 + x;
            const int index = (indices >> (2 * x)) & 3;
            Rgb c = palette[index];
            int alpha = 255;
            // Four-bit alphas become bytes by multiplying by 17, so 0xF gives 255 and 8 gives 136.
            if (kind == EBlockKind::DXT1)
                alpha = (!fourColours && index == 3) ? 0 : 255;
            else if (kind == EBlockKind::DXT2 || kind == EBlockKind::DXT3)
                alpha = static_cast<int>((explicitAlphas >> (4 * n)) & 0xF) * 17;
            else
                alpha = alphas[(alphaIndices >> (3 * n)) & 7];
            // DXT2 and DXT4 colours are stored multiplied by alpha, and dividing by alpha undoes
            // this. Red 64 at alpha 128 gives 127, results are capped at 255, and zero alpha gives
            // black.
            if (kind == EBlockKind::DXT2 || kind == EBlockKind::DXT4) {
                if (alpha == 0) {
                    c = {0, 0, 0};
                } else {
                    c.r = std::min(255, c.r * 255 / alpha);
                    c.g = std::min(255, c.g * 255 / alpha);
                    c.b = std::min(255, c.b * 255 / alpha);
                }
            }
            pixels[x] = std::uint32_t(alpha) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 |
                        std::uint32_t(c.b);
        }
        // The stride is in bytes, so a block can be written into a wider image.
        row += outStrideBytes;
    }
}

bool DecodeDxtArea(int kind, const std::uint8_t* data, int width, int height, int sourceStrideBytes,
                   std::uint32_t* out)
{
    // Only DXT1, DXT3 and DXT5 areas are decoded, and both sizes must be whole blocks.
    if (kind != EBlockKind::DXT1 && kind != EBlockKind::DXT3 && kind != EBlockKind::DXT5)
        return false;
    if (!data || !out || width < 0 || height < 0 || width % 4 != 0 || height % 4 != 0)
        return false;
    const int blockBytes = DxtBlockBytes(kind);
    for (int by = 0; by < height / 4; ++by) {
        // sourceStrideBytes separates rows of blocks. The output is width pixels wide with no
        // padding, so each row of blocks fills four pixel rows.
        const std::uint8_t* source = data + std::ptrdiff_t(by) * sourceStrideBytes;
        std::uint32_t* target = out + std::ptrdiff_t(by) * 4 * width;
        for (int bx = 0; bx < width / 4; ++bx)
            DecodeDxtBlock(kind, source + std::ptrdiff_t(bx) * blockBytes, target + bx * 4, width * 4);
    }
    return true;
}

bool CopyTextureRegion(const std::uint8_t* data, int kind, int sourceStrideBytes, const TRect<int>& requested,
                       const TRect<int>& source, std::uint32_t* out)
{
    if (!data || !out)
        return false;
    // These are the offsets of requested inside source, and requested must lie wholly within it:
    // (4, 4, 4, 4) inside (0, 0, 8, 8) gives offsets 4 and 4.
    const int rowOffset = requested.y - source.y;
    const int columnOffset = requested.x - source.x;
    if (rowOffset < 0 || columnOffset < 0 || requested.width < 0 || requested.height < 0 ||
        columnOffset + requested.width > source.width || rowOffset + requested.height > source.height)
        return false;
    if (IsBlockKind(kind)) {
        if (source == requested)
            return DecodeDxtArea(kind, data, source.width, source.height, sourceStrideBytes, out);
        // For part of a block area, all of source is decoded first and the requested rows are then
        // copied out.
        std::vector<std::uint32_t> decoded(std::size_t(source.width) * std::size_t(source.height));
        if (!DecodeDxtArea(kind, data, source.width, source.height, sourceStrideBytes, decoded.data()))
            return false;
        for (int r = 0; r < requested.height; ++r)
            std::memcpy(out + std::ptrdiff_t(r) * requested.width,
                        decoded.data() + std::ptrdiff_t(r + rowOffset) * source.width + columnOffset,
                        std::size_t(requested.width) * 4);
        return true;
    }
    // Kind 0 is read as rows of 4-byte pixels and copied unchanged.
    if (kind == 0) {
        for (int r = 0; r < requested.height; ++r)
            std::memcpy(out + std::ptrdiff_t(r) * requested.width,
                        data + std::ptrdiff_t(r + rowOffset) * sourceStrideBytes + std::ptrdiff_t(columnOffset) * 4,
                        std::size_t(requested.width) * 4);
        return true;
    }
    return false;
}

}  // namespace Engine
