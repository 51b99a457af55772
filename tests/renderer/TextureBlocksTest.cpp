// The DXT block decoder, the area decoder and block alignment.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Renderer/Renderer/TextureBlocks.h"

using namespace Engine;

namespace {

// One alignment case: the rectangle handed to AlignToBlocks as x, y, width, height, and the
// whole-block rectangle it must return.
struct AlignCase {
    int x, y, w, h;
    TRect<int> expected;
};

TEST(TextureBlocksTest, AlignToBlocksCoversTheRectangleOnWholeBlocks)
{
    // Edges move outwards to multiples of 4. In the first case x 5 drops to 4 and the right edge 8
    // stays, giving width 4; y 6 drops to 4 and the bottom edge 9 rises to 12, giving height 8.
    // The last case shows an empty rectangle still yields the block holding its corner.
    const AlignCase cases[] = {
        {5, 6, 3, 3, {4, 4, 4, 8}},
        {4, 4, 4, 4, {4, 4, 4, 4}},
        {0, 0, 1, 1, {0, 0, 4, 4}},
        {3, 0, 2, 4, {0, 0, 8, 4}},
        {7, 9, 0, 0, {4, 8, 4, 4}},
    };
    for (const AlignCase& c : cases)
        EXPECT_EQ(AlignToBlocks(c.x, c.y, c.w, c.h), c.expected) << c.x << "," << c.y << "," << c.w << "," << c.h;
}

// Decodes one block into a zeroed 16-word array, so the cases can pick out its first and last
// pixels.
std::array<uint32_t, 16> Decode(int kind, const std::vector<uint8_t>& block)
{
    std::array<uint32_t, 16> out{};
    DecodeDxtBlock(kind, block.data(), out.data(), 16);
    return out;
}

// kind uses the numbers the case texts name: 9 for DXT1, 11 for DXT3, 12 for DXT4 and 13 for DXT5.
struct BlockCase {
    const char* what;
    int kind;
    std::vector<uint8_t> block;
    uint32_t pixel0;   // the first pixel
    uint32_t pixel15;  // the last
};

TEST(TextureBlocksTest, BlocksDecodeAsTheFormatsSay)
{
    const std::vector<BlockCase> cases = {
        {"DXT1 three colours, index 3: transparent black", 9, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         0x00000000, 0x00000000},
        {"DXT1 three colours, index 2: half of 255 is 127", 9, {0x00, 0x00, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA},
         0xFF7F7F7F, 0xFF7F7F7F},
        {"DXT1 four colours, indices 0 and 1", 9, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40},
         0xFFFFFFFF, 0xFF000000},
        {"DXT1 rounds 5 and 6 bits to the nearest: 3 gives 25, 11 gives 45", 9,
         {uint8_t((11 << 5) | 3), uint8_t((3 << 3) | (11 >> 3)), 0, 0, 0, 0, 0, 0}, 0xFF192D19, 0xFF192D19},
        {"DXT3 explicit alphas times 17", 11,
         {0x10, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0}, 0x00FFFFFF, 0xFFFFFFFF},
        {"DXT5 alpha0 255, alpha1 0, index 2: 219", 13,
         {255, 0, 0x92, 0x24, 0x49, 0x92, 0x24, 0x49, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0}, 0xDBFFFFFF, 0xDBFFFFFF},
        {"DXT5 alpha0 0, alpha1 255, index 6: 0", 13,
         {0, 255, 0xB6, 0x6D, 0xDB, 0xB6, 0x6D, 0xDB, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0}, 0x00FFFFFF, 0x00FFFFFF},
        {"DXT5 alpha0 0, alpha1 255, index 7: 255", 13,
         {0, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0}, 0xFFFF0000, 0xFFFF0000},
        {"DXT4 un-premultiplies: half-alpha grey becomes white", 12,
         {128, 128, 0, 0, 0, 0, 0, 0, 0x10, 0x84, 0x10, 0x84, 0, 0, 0, 0}, 0x80FFFFFF, 0x80FFFFFF},
    };
    for (const BlockCase& c : cases) {
        // Puts the case text into any failure reported in this iteration.
        SCOPED_TRACE(c.what);
        const std::array<uint32_t, 16> out = Decode(c.kind, c.block);
        EXPECT_EQ(out[0], c.pixel0) << std::hex << out[0];
        EXPECT_EQ(out[15], c.pixel15) << std::hex << out[15];
    }
}

TEST(TextureBlocksTest, AreaDecoderTakesOnlyWholeBlocksOfTheReadableKinds)
{
    std::vector<uint8_t> data(64, 0);
    std::vector<uint32_t> out(64);
    // Eight by eight DXT5 pixels are four 16-byte blocks, the 64 bytes given; 32 matches one row
    // of two such blocks.
    EXPECT_TRUE(DecodeDxtArea(13, data.data(), 8, 8, 32, out.data()));
    EXPECT_FALSE(DecodeDxtArea(10, data.data(), 8, 8, 32, out.data()));
    // Kind 12 is refused here, so the area decoder turns away DXT4 even though DecodeDxtBlock
    // decodes it.
    EXPECT_FALSE(DecodeDxtArea(12, data.data(), 8, 8, 32, out.data()));
    // A width of 6 is not a whole number of blocks, so the call fails.
    EXPECT_FALSE(DecodeDxtArea(13, data.data(), 6, 8, 32, out.data()));
    EXPECT_EQ(DxtDataSize(13, 8, 8), 64u);
    // Sizes round up to whole blocks: 6 by 5 becomes 8 by 8, two by two blocks of 16 bytes, 64.
    EXPECT_EQ(DxtDataSize(13, 6, 5), 64u);
    // DXT1 blocks take 8 bytes, so the same four blocks need 32.
    EXPECT_EQ(DxtDataSize(9, 8, 8), 32u);
    EXPECT_EQ(DxtDataSize(0, 8, 8), 0u);
}

TEST(TextureBlocksTest, RegionCopierCutsTheRequestOutOfTheWidenedBlocks)
{
    // Two DXT5 blocks side by side: red, then blue.
    std::vector<uint8_t> data = {255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0,
                                 255, 255, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    const TRect<int> requested(3, 1, 2, 2);
    // Widening (3,1,2,2) gives (0,0,8,4), both blocks, which are decoded before the request is cut
    // out.
    const TRect<int> source = AlignToBlocks(3, 1, 2, 2);
    std::vector<uint32_t> out(4);
    ASSERT_TRUE(CopyTextureRegion(data.data(), 13, 32, requested, source, out.data()));
    // Column 3 lies in the red block and column 4 in the blue one, so each output row reads red
    // then blue.
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF}));

    const std::vector<uint32_t> words = {1, 2, 3, 4, 5, 6};  // 3 x 2, already ARGB
    std::vector<uint32_t> part(2);
    // Kind 0 copies words as they stand; the 12-byte pitch is three 4-byte pixels, and row 1,
    // columns 1 and 2, are words 5 and 6.
    ASSERT_TRUE(CopyTextureRegion(reinterpret_cast<const uint8_t*>(words.data()), 0, 12, TRect<int>(1, 1, 2, 1),
                                  TRect<int>(0, 0, 3, 2), part.data()));
    EXPECT_EQ(part, (std::vector<uint32_t>{5, 6}));
    // Kind 4 is refused by the copier.
    EXPECT_FALSE(CopyTextureRegion(data.data(), 4, 32, requested, source, out.data()));
}

}  // namespace
