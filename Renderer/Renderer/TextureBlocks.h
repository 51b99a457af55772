#pragma once
// S3TC (DXT) blocks and the region copier that turn a rectangle of a compressed or
// 32-bit texture image into packed ARGB words, row by row. The texture read-back of
// every renderer uses them; they keep no state and run on any thread.
//
// Block kinds are texture kinds: 9 DXT1 (8-byte blocks), 10 DXT2 and 11 DXT3 (4-bit
// alphas, 16-byte blocks), 12 DXT4 and 13 DXT5 (interpolated alphas, 16-byte blocks);
// DXT2 and DXT4 hold colours premultiplied by alpha. Blocks cover 4 x 4 pixels, their
// fields are little-endian, and indices run row by row from the top, lowest bits
// first.

#include <cstddef>
#include <cstdint>

#include "engine/app/core/Rect.h"

namespace Engine {

struct EBlockKind {
    enum Type { DXT1 = 9, DXT2 = 10, DXT3 = 11, DXT4 = 12, DXT5 = 13 };
};

// Bytes of one block of the kind; 0 for a kind that is not a block kind.
int DxtBlockBytes(int kind);
// Bytes of a width x height image of the kind, counted in whole blocks:
// ((w + 3) / 4) x ((h + 3) / 4) blocks. 0 for other kinds or a negative size.
std::size_t DxtDataSize(int kind, int width, int height);

// x and y lowered to a multiple of 4, width and height grown so that the rectangle
// still covers the given one and ends on a multiple of 4.
TRect<int> AlignToBlocks(int x, int y, int width, int height);

// Decodes one block into four rows of four ARGB words; the output moves on by
// outStrideBytes after each row. Kinds other than 9-13 write nothing.
void DecodeDxtBlock(int kind, const std::uint8_t* block, std::uint32_t* out, int outStrideBytes);

// Decodes width x height pixels (multiples of 4) of kinds 9, 11 or 13 into out,
// width words a row; the source moves on by sourceStrideBytes from one row of blocks
// to the next. False for other kinds or sizes.
bool DecodeDxtArea(int kind, const std::uint8_t* data, int width, int height,
                   int sourceStrideBytes, std::uint32_t* out);

// Copies the requested rectangle out of a source rectangle that covers it (for
// compressed kinds, the request widened by AlignToBlocks); data points at the source
// rectangle's top-left, sourceStrideBytes apart per row (per row of blocks for
// compressed kinds). Kind 0 is ARGB words already. False for other kinds.
bool CopyTextureRegion(const std::uint8_t* data, int kind, int sourceStrideBytes,
                       const TRect<int>& requested, const TRect<int>& source, std::uint32_t* out);

}  // namespace Engine
