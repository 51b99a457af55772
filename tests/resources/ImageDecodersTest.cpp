// The four decoders run over files held in memory: every colour layout comes out as
// 0xAARRGGBB words, rows from the top, and damaged files give no image.

#include <gtest/gtest.h>

#include <random>

#include "engine/resources/ImageLib.h"
#include "tests/resources/ImageFileWriters.h"

using namespace ImageTestFiles;
using ImageLib::Image;

namespace {

enum class Format { Tga, Jpeg, Png, Gif };

// Wraps the bytes in a MemoryImageSource built from the vector's data pointer and size, then hands
// that source to the decoder picked by format. A null result means the decoder refused the file.
// The return after the switch covers a Format value outside the four listed cases.
std::unique_ptr<Image> Decode(Format format, const Bytes& bytes) {
    ImageLib::MemoryImageSource source(bytes.data(), bytes.size());
    switch (format) {
    case Format::Tga: return ImageLib::DecodeTga(source);
    case Format::Jpeg: return ImageLib::DecodeJpeg(source);
    case Format::Png: return ImageLib::DecodePng(source);
    case Format::Gif: return ImageLib::DecodeGif(source);
    }
    return nullptr;
}

// Copies width times height words, rows from the top. The multiply is done in std::size_t so that
// it cannot overflow int.
std::vector<std::uint32_t> Pixels(const Image& image) {
    return {image.mPixels, image.mPixels + std::size_t(image.mWidth) * image.mHeight};
}

// Narrows each int to one byte, so any value above 255 keeps only its low eight bits.
Bytes Row(std::initializer_list<int> values) {
    Bytes row;
    for (int v : values) row.push_back(std::uint8_t(v));
    return row;
}

// ---- PNG ----

struct PngCase {
    // Names the case in SCOPED_TRACE output, so a failing layout can be told apart from the rest.
    const char* name;
    PngLayout layout;
    std::vector<std::uint32_t> expected;
};

// Fills only the fields every case needs. Palette, palette alpha and interlacing keep their
// defaults until a case sets them afterwards.
PngLayout Layout(int width, int height, int colourType, int bitDepth, std::vector<Bytes> rows) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = colourType;
    layout.bitDepth = bitDepth;
    layout.rows = std::move(rows);
    return layout;
}

std::vector<PngCase> PngCases() {
    std::vector<PngCase> cases;

    // Row 0 traced: index 0 is red with alpha 0x00, giving 0x00FF0000. Index 1 is green with alpha
    // 0x80, giving 0x8000FF00. Index 2 has no alpha entry, so it is opaque blue, 0xFF0000FF. Row 1
    // holds the same indices reversed.
    PngLayout palette = Layout(3, 2, PNG_COLOR_TYPE_PALETTE, 8, {Row({0, 1, 2}), Row({2, 1, 0})});
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.paletteAlpha = {0x00, 0x80};  // entry 2 has no alpha: opaque
    cases.push_back({"palette with transparency", palette,
                     {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0xFF0000FF, 0x8000FF00, 0x00FF0000}});

    // Three 2-bit indices packed into one byte. The first index, 3, picks {10, 11, 12}, which
    // becomes 0xFF0A0B0C.
    PngLayout palette2 = Layout(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {PackBits({3, 0, 1}, 2)});
    palette2.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    cases.push_back({"2-bit palette", palette2, {0xFF0A0B0C, 0xFF010203, 0xFF040506}});

    // At 1 bit a sample of 1 is white and 0 is black, so the two rows come out as alternating
    // opaque white and black.
    cases.push_back({"grey 1 bit", Layout(3, 2, PNG_COLOR_TYPE_GRAY, 1, {PackBits({1, 0, 1}, 1), PackBits({0, 1, 0}, 1)}),
                     {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}});
    // Two-bit grey is scaled by 85 to fill a byte: 1 becomes 0x55 and 2 becomes 0xAA.
    cases.push_back({"grey 2 bits", Layout(3, 1, PNG_COLOR_TYPE_GRAY, 2, {PackBits({0, 1, 2}, 2)}),
                     {0xFF000000, 0xFF555555, 0xFFAAAAAA}});
    // Four-bit grey is scaled by 17: 5 becomes 85 (0x55) and 15 becomes 255.
    cases.push_back({"grey 4 bits", Layout(3, 1, PNG_COLOR_TYPE_GRAY, 4, {PackBits({0, 5, 15}, 4)}),
                     {0xFF000000, 0xFF555555, 0xFFFFFFFF}});
    cases.push_back({"grey 8 bits", Layout(3, 1, PNG_COLOR_TYPE_GRAY, 8, {Row({0x10, 0x80, 0xF0})}),
                     {0xFF101010, 0xFF808080, 0xFFF0F0F0}});
    cases.push_back({"RGB", Layout(2, 1, PNG_COLOR_TYPE_RGB, 8, {Row({1, 2, 3, 0xF4, 0xF5, 0xF6})}),
                     {0xFF010203, 0xFFF4F5F6}});
    // File order is R, G, B, A, and the alpha moves to the top byte: 1, 2, 3, 4 becomes
    // 0x04010203.
    cases.push_back({"RGBA", Layout(2, 1, PNG_COLOR_TYPE_RGBA, 8, {Row({1, 2, 3, 4, 0xF4, 0xF5, 0xF6, 0xF7})}),
                     {0x04010203, 0xF7F4F5F6}});
    // Each grey value is repeated into red, green and blue, and its alpha goes on top: 0x80 with
    // 0x40 gives 0x40808080.
    cases.push_back({"grey with alpha", Layout(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {Row({0x80, 0x40, 0x11, 0xFF})}),
                     {0x40808080, 0xFF111111}});
    // 16-bit samples that are exact multiples of 257 reduce to exact 8-bit values.
    cases.push_back({"RGB 16 bits", Layout(1, 1, PNG_COLOR_TYPE_RGB, 16, {Pack16({0x12 * 257, 0x34 * 257, 0x56 * 257})}),
                     {0xFF123456}});
    // Red 0xFFFF becomes 0xFF, green 0 stays 0, blue 0x8080 becomes 0x80 and alpha 0x2020 becomes
    // 0x20, giving 0x20FF0080.
    cases.push_back({"RGBA 16 bits",
                     Layout(1, 1, PNG_COLOR_TYPE_RGBA, 16, {Pack16({0xFFFF, 0, 0x80 * 257, 0x20 * 257})}),
                     {0x20FF0080}});
    // The first pixel is grey 0xAB, fully opaque. The second is black with alpha 0x7F.
    cases.push_back({"grey with alpha 16 bits",
                     Layout(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {Pack16({0xAB * 257, 0xFFFF, 0, 0x7F * 257})}),
                     {0xFFABABAB, 0x7F000000}});

    // Interlaced: every pass must land where it belongs.
    PngLayout interlaced = Layout(11, 9, PNG_COLOR_TYPE_RGBA, 8, {});
    // An 11 by 9 picture is not a multiple of the 8 by 8 interlace block, so the later passes
    // cover only part of a block at the right and bottom edges.
    interlaced.interlaced = true;
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < 9; ++y) {
        Bytes row;
        for (int x = 0; x < 11; ++x) {
            // The largest values stay within a byte: x * 20 reaches 200 and y * 25 reaches 200.
            // Every pixel therefore differs, and a pixel written to the wrong place shows up.
            row.insert(row.end(), {std::uint8_t(x * 20), std::uint8_t(y * 25), std::uint8_t(x + y), std::uint8_t(255 - x)});
            expected.push_back((std::uint32_t(255 - x) << 24) | (std::uint32_t(x * 20) << 16) |
                               (std::uint32_t(y * 25) << 8) | std::uint32_t(x + y));
        }
        interlaced.rows.push_back(row);
    }
    cases.push_back({"interlaced RGBA", interlaced, expected});
    return cases;
}

// Each layout is written as a PNG, decoded, and compared on width, height and every pixel.
TEST(PngDecoder, EveryColourLayoutBecomesArgbWords) {
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        auto image = Decode(Format::Png, WritePng(c.layout));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mWidth, c.layout.width);
        EXPECT_EQ(image->mHeight, c.layout.height);
        EXPECT_EQ(Pixels(*image), c.expected);
    }
}

// The expected bytes 0x33, 0x22, 0x11, 0x44 are the word 0x44112233 stored least significant byte
// first. The check therefore assumes a little-endian host.
TEST(PngDecoder, PixelBytesInMemoryAreBlueGreenRedAlpha) {
    auto image = Decode(Format::Png, WritePng(Layout(1, 1, PNG_COLOR_TYPE_RGBA, 8, {Row({0x11, 0x22, 0x33, 0x44})})));
    ASSERT_NE(image, nullptr);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image->mPixels);
    EXPECT_EQ(Bytes(bytes, bytes + 4), Row({0x33, 0x22, 0x11, 0x44}));
}

// ---- JPEG ----

TEST(JpegDecoder, GreyPixelsBecomeOpaqueGrey) {
    // A single-component 8 by 8 picture of flat mid-grey. The test expects every pixel back
    // exactly, with no loss from compression.
    auto image = Decode(Format::Jpeg, WriteJpeg(8, 8, 1, Bytes(64, 0x80)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 8);
    EXPECT_EQ(image->mHeight, 8);
    EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(64, 0xFF808080));
}

// Compares the four bytes of the two words one at a time, alpha included. Each byte may differ by
// up to the tolerance.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        EXPECT_NEAR(a, e, tolerance) << std::hex << actual << " vs " << expected;
    }
}

// The left half is (230, 20, 10), which is 0xE6140A. The right half is (10, 40, 220), which is
// 0x0A28DC.
Bytes TwoColourRgb(int width, int height) {
    Bytes samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x < width / 2) samples.insert(samples.end(), {230, 20, 10});
            else samples.insert(samples.end(), {10, 40, 220});
        }
    return samples;
}

TEST(JpegDecoder, ColourFilesBaselineAndProgressive) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        auto image = Decode(Format::Jpeg, WriteJpeg(32, 16, 3, TwoColourRgb(32, 16), 95, progressive));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mWidth, 32);
        EXPECT_EQ(image->mHeight, 16);
        // Checks pixels at column 2 (row 3) and column 29 (row 12). Both are far from the colour
        // edge at column 16, where lossy colour blurring would exceed a tolerance of 6.
        ExpectNear(image->mPixels[3 * 32 + 2], 0xFFE6140A, 6);
        ExpectNear(image->mPixels[12 * 32 + 29], 0xFF0A28DC, 6);
    }
}

// Random noise keeps the compressed scan long. Cutting the file to 60% of its size then ends
// inside the scan data, not the header, and the decoder must still report the full 64 by 64 size.
TEST(JpegDecoder, FileEndingInsideTheScanStillDecodes) {
    // The library warns and an end-of-image code stands in for the missing data.
    Bytes samples;
    // A fixed seed makes the cut land at the same place on every run.
    std::mt19937 random(7);
    for (int i = 0; i < 64 * 64 * 3; ++i) samples.push_back(std::uint8_t(random()));
    Bytes jpeg = WriteJpeg(64, 64, 3, samples, 90);
    jpeg.resize(jpeg.size() * 6 / 10);
    auto image = Decode(Format::Jpeg, jpeg);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 64);
    EXPECT_EQ(image->mHeight, 64);
}

// ---- TGA ----

TEST(TgaDecoder, ReadsTopLeftThirtyTwoBitPicturesAfterTheIdField) {
    const std::vector<std::uint32_t> argb = {0x80102030, 0xFF405060, 0x00708090, 0x11223344, 0x55667788, 0x99AABBCC};
    // The descriptor 0x28 differs from the bottom-left case's 0x08 by the bit 0x20, which the test
    // name ties to a top-left origin. The text is an ID field the decoder must skip. The pixels
    // come back unchanged, with no row flip.
    auto image = Decode(Format::Tga, WriteTga(3, 2, argb, 32, 0x28, "made by a test"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 3);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(Pixels(*image), argb);
}

// ---- GIF ----

const std::vector<std::uint32_t> kGlobalTable = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// The screen is exactly the frame's size, and there is no local table. Table entries are plain
// 0xRRGGBB values; decoded pixels get an alpha of 0xFF.
GifLayout OneFrame(int width, int height, Bytes indices) {
    GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.globalTable = kGlobalTable;
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indices = std::move(indices);
    layout.frames.push_back(frame);
    return layout;
}

TEST(GifDecoder, Version87aWithGlobalTable) {
    // Each index maps to its global table colour, and the second row repeats the first reversed.
    GifLayout layout = OneFrame(4, 2, Row({0, 1, 2, 3, 3, 2, 1, 0}));
    layout.version = "87a";
    auto image = Decode(Format::Gif, WriteGif(layout));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 4);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF,
                                                          0xFF00FF00, 0xFFFF0000, 0xFF000000}));
}

// The comment and loop extension blocks must be skipped. The local table takes the place of the
// global one. Index 3 is marked transparent, so it comes out as 0, with its colour dropped.
TEST(GifDecoder, LocalTableTransparencyAndExtensionBlocks) {
    GifLayout layout = OneFrame(4, 1, Row({0, 1, 2, 3}));
    layout.comment = true;
    layout.loopBlock = true;
    layout.frames[0].localTable = {0x111111, 0x222222, 0x333333, 0x444444};
    layout.frames[0].transparent = 3;
    auto image = Decode(Format::Gif, WriteGif(layout));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFF111111, 0xFF222222, 0xFF333333, 0x00000000}));
}

// The second frame is never decoded. The output takes the first frame's 2 by 2 size, not the 10 by
// 10 screen, and index 1 is red everywhere.
TEST(GifDecoder, AnimationYieldsItsFirstFrameAtItsOwnSize) {
    GifLayout layout = OneFrame(2, 2, Row({1, 1, 1, 1}));
    layout.screenWidth = 10;
    layout.screenHeight = 10;
    GifFrame second;
    second.width = 3;
    second.height = 1;
    second.indices = Row({2, 2, 2});
    layout.frames.push_back(second);
    auto image = Decode(Format::Gif, WriteGif(layout));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 2);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(4, 0xFFFF0000));
}

TEST(GifDecoder, InterlacedRowsFillInPassOrder) {
    // File row i holds colour i; height 10 fills rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    GifLayout layout;
    layout.screenWidth = 2;
    layout.screenHeight = 10;
    // Entry i holds i * 0x10 in its blue byte, so each pixel shows which file row it came from.
    for (int i = 0; i < 10; ++i) layout.globalTable.push_back(std::uint32_t(i * 0x10));
    GifFrame frame;
    frame.width = 2;
    frame.height = 10;
    frame.interlaced = true;
    for (int i = 0; i < 10; ++i) frame.indices.insert(frame.indices.end(), {std::uint8_t(i), std::uint8_t(i)});
    layout.frames.push_back(frame);
    auto image = Decode(Format::Gif, WriteGif(layout));
    ASSERT_NE(image, nullptr);
    // order[i] is the picture row that file row i lands on.
    const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(image->mPixels[order[i] * 2], 0xFF000000u | std::uint32_t(i * 0x10)) << "file row " << i;
        EXPECT_EQ(image->mPixels[order[i] * 2 + 1], 0xFF000000u | std::uint32_t(i * 0x10)) << "file row " << i;
    }
}

TEST(GifDecoder, LargeFilesRoundTripThroughTableResetsAndLongRuns) {
    // 256 colours of noise fill the code table many times over; long runs of one index
    // exercise the code that refers to itself; interlacing reorders the rows.
    std::vector<std::uint32_t> table;
    // Entry i is i * 0x010203 kept to 24 bits: for example, i = 2 gives 0x020406.
    for (std::uint32_t i = 0; i < 256; ++i) table.push_back(i * 0x010203u & 0xFFFFFF);
    std::mt19937 random(42);
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "progressive rows");
        const int width = 157;
        const int height = 123;
        // Rows 0 to 39 are noise, rows 40 to 79 are all index 7 (long runs), and the remaining
        // rows are stripes 13 pixels wide cycling through indices 0 to 3.
        Bytes picture;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.push_back(y < 40 ? std::uint8_t(random() & 0xFF) : y < 80 ? 7 : std::uint8_t((x / 13) & 3));
        GifLayout layout;
        layout.screenWidth = width;
        layout.screenHeight = height;
        layout.globalTable = table;
        GifFrame frame;
        frame.width = width;
        frame.height = height;
        frame.interlaced = interlaced;
        // The writer takes rows in file order, so an interlaced frame gets the picture's rows in
        // pass order. The decoder must restore them, which is why expected is built from picture
        // as it stands.
        if (interlaced) {
            for (int row : GifInterlacedRowOrder(height))
                frame.indices.insert(frame.indices.end(), picture.begin() + row * width,
                                     picture.begin() + (row + 1) * width);
        } else {
            frame.indices = picture;
        }
        layout.frames.push_back(frame);
        auto image = Decode(Format::Gif, WriteGif(layout));
        ASSERT_NE(image, nullptr);
        std::vector<std::uint32_t> expected;
        for (std::uint8_t index : picture) expected.push_back(0xFF000000u | table[index]);
        EXPECT_EQ(Pixels(*image), expected);
    }
}

TEST(GifDecoder, IndicesOutsideTheTableGiveTransparentBlack) {
    GifLayout layout = OneFrame(4, 1, Row({0, 1, 2, 3}));
    // The table has two entries, but indices 2 and 3 are still encodable. They decode to 0.
    layout.globalTable = {0x123456, 0x654321};  // two entries; the code size still allows four indices
    auto image = Decode(Format::Gif, WriteGif(layout));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFF123456, 0xFF654321, 0, 0}));

    // With neither a global nor a local table, every index decodes to 0.
    layout.globalTable.clear();  // no table at all
    image = Decode(Format::Gif, WriteGif(layout));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(4, 0));
}

TEST(GifDecoder, DataEndingEarlyKeepsThePixelsDecodedSoFar) {
    Bytes indices(64 * 8, 1);
    Bytes gif = WriteGif(OneFrame(64, 8, indices));
    // Keep the header and the first few bytes of image data only.
    const std::size_t headerSize = 13 + 4 * 3 + 10 + 1;
    // Keeps the first sub-block's length byte and four bytes of its data.
    gif.resize(headerSize + 1 + 4);
    auto image = Decode(Format::Gif, gif);
    ASSERT_NE(image, nullptr);
    // The first pixel was decoded as index 1 (red). The last was never reached, so it stays 0.
    EXPECT_EQ(image->mPixels[0], 0xFFFF0000u);
    EXPECT_EQ(image->mPixels[64 * 8 - 1], 0u);
}

TEST(GifDecoder, SelfReferencingCodeTableEndsDecoding) {
    // Codes clear, 6, 6, 6 (3 bits each): the second 6 makes entry 6 its own prefix, so
    // the third would follow the chain for ever; decoding stops instead.
    GifLayout layout = OneFrame(100, 1, {});
    // With no frames, WriteGif writes the header, the table and the trailer only. The width of 100
    // sets only the screen size.
    layout.frames.clear();
    Bytes gif = WriteGif(layout);
    // Drops the trailer so that the hand-built image block goes before a new one.
    gif.pop_back();  // the trailer
    // The block holds a descriptor at position 0,0, 100 wide and 1 high, with no local table. Then
    // come the code size, one two-byte data sub-block, the block terminator, and the trailer
    // again.
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 100, 0, 1, 0, 0, /*code size*/ 2, /*sub-block*/ 2, 0xB4, 0x0D, 0, 0x3B});
    auto image = Decode(Format::Gif, gif);
    ASSERT_NE(image, nullptr);
    // Index 0 is black in kGlobalTable and comes out opaque.
    EXPECT_EQ(image->mPixels[0], 0xFF000000u);  // the first code's pixel
    EXPECT_EQ(image->mPixels[99], 0u);          // never reached
}

// ---- damaged files ----

TEST(DamagedImages, SizeLimits) {
    // Each side may be at most 16384 pixels, and the area at most 8192 squared, which is 2^26
    // pixels. 16384 by 4096 is exactly that area and passes; 8193 by 8192 is over it by 8192. Zero
    // and negative sides fail.
    EXPECT_TRUE(ImageLib::IsSaneImageSize(1, 1));
    EXPECT_TRUE(ImageLib::IsSaneImageSize(16384, 4096));
    EXPECT_TRUE(ImageLib::IsSaneImageSize(8192, 8192));
    EXPECT_FALSE(ImageLib::IsSaneImageSize(8193, 8192));
    EXPECT_FALSE(ImageLib::IsSaneImageSize(16385, 1));
    EXPECT_FALSE(ImageLib::IsSaneImageSize(1, 16385));
    EXPECT_FALSE(ImageLib::IsSaneImageSize(0, 1));
    EXPECT_FALSE(ImageLib::IsSaneImageSize(1, -1));
}

struct DamagedCase {
    const char* name;
    Format format;
    Bytes bytes;
};

// Takes the file by value. at() throws when the offset runs past the end, so it never writes
// outside the vector.
Bytes ReplaceAt(Bytes bytes, std::size_t offset, std::initializer_list<int> values) {
    for (int v : values) bytes.at(offset++) = std::uint8_t(v);
    return bytes;
}

// Clamps to the current size, so Cut can shorten a file but never lengthen it.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

std::vector<DamagedCase> DamagedCases() {
    std::vector<DamagedCase> cases;

    const Bytes png = WritePngRgba(16, 16, std::vector<std::uint32_t>(256, 0xFF336699));
    // Bytes 16 to 19 are the IHDR width: 8 signature bytes, then 4 of length and 4 of type. The
    // value is big-endian.
    Bytes hugePng = ReplaceAt(png, 16, {0, 1, 0x86, 0xA0});  // width 100000
    // The header chunk's CRC is recomputed, so the file is refused for its dimensions and not for
    // a CRC mismatch.
    FixPngCrc(hugePng, 8);
    Bytes badCrcPng = png;
    for (const auto& [offset, type] : PngChunks(png))
        if (type == "IDAT") badCrcPng[offset + 10] ^= 0x55;
    cases.push_back({"PNG empty", Format::Png, {}});
    cases.push_back({"PNG truncated", Format::Png, Cut(png, png.size() / 2)});
    // Removes the final 12 bytes, which is the IEND chunk: length, type and CRC, with no data.
    cases.push_back({"PNG without end chunk", Format::Png, Cut(png, png.size() - 12)});
    cases.push_back({"PNG huge dimensions", Format::Png, hugePng});
    cases.push_back({"PNG damaged data", Format::Png, badCrcPng});
    cases.push_back({"PNG wrong signature", Format::Png, ReplaceAt(png, 1, {'J'})});

    const Bytes jpeg = WriteJpeg(16, 16, 3, TwoColourRgb(16, 16), 90);
    Bytes hugeJpeg;
    // Looks for the baseline start-of-frame marker 0xFF 0xC0. Offset i + 5 skips the marker, the
    // length and the precision byte, reaching height and width. Both are set to 0x4E20 (20000). If
    // no marker is found, hugeJpeg stays empty.
    for (std::size_t i = 2; hugeJpeg.empty() && i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) hugeJpeg = ReplaceAt(jpeg, i + 5, {0x4E, 0x20, 0x4E, 0x20});
    cases.push_back({"JPEG empty", Format::Jpeg, {}});
    cases.push_back({"JPEG ending in its header", Format::Jpeg, Cut(jpeg, 100)});
    cases.push_back({"JPEG huge dimensions", Format::Jpeg, hugeJpeg});
    // 300 bytes of 0x42 contain no JPEG start marker.
    cases.push_back({"JPEG not a JPEG", Format::Jpeg, Bytes(300, 0x42)});

    const Bytes tga = WriteTga(4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFF));
    cases.push_back({"TGA truncated pixels", Format::Tga, Cut(tga, tga.size() - 1)});
    cases.push_back({"TGA truncated header", Format::Tga, Cut(tga, 10)});
    // Offsets 12 and 14 of the TGA header hold the width and height. Both become 0xFFFF here.
    cases.push_back({"TGA huge dimensions", Format::Tga, ReplaceAt(tga, 12, {0xFF, 0xFF, 0xFF, 0xFF})});
    cases.push_back({"TGA zero width", Format::Tga, ReplaceAt(tga, 12, {0, 0})});
    // Only 32-bit pictures with a top-left origin are accepted. A 24-bit picture or a bottom-left
    // origin must give no image.
    cases.push_back({"TGA 24 bits", Format::Tga, WriteTga(1, 1, {0xFFFFFFFF}, 24, 0x20)});
    cases.push_back({"TGA bottom-left origin", Format::Tga, WriteTga(1, 1, {0xFFFFFFFF}, 32, 0x08)});

    GifLayout gifLayout = OneFrame(4, 4, Bytes(16, 1));
    const Bytes gif = WriteGif(gifLayout);
    // The image descriptor starts after the 13-byte header and the 12-byte table. Offset + 5 skips
    // the separator and the left and top fields, reaching the width.
    const std::size_t descriptor = 13 + 4 * 3;
    GifLayout codeSize12 = gifLayout;
    codeSize12.frames[0].minCodeSize = 12;
    GifLayout trailerOnly = gifLayout;
    trailerOnly.frames.clear();
    cases.push_back({"GIF LZW code size 12", Format::Gif, WriteGif(codeSize12)});
    cases.push_back({"GIF zero width", Format::Gif, ReplaceAt(gif, descriptor + 5, {0, 0})});
    cases.push_back({"GIF huge dimensions", Format::Gif, ReplaceAt(gif, descriptor + 5, {0x20, 0x4E, 0x20, 0x4E})});
    // 10000 by 10000 keeps each side under 16384, but the 10^8 pixels exceed the area limit of
    // 2^26.
    cases.push_back({"GIF area too large", Format::Gif, ReplaceAt(gif, descriptor + 5, {0x10, 0x27, 0x10, 0x27})});
    cases.push_back({"GIF only a trailer", Format::Gif, WriteGif(trailerOnly)});
    // Cutting at 16 bytes ends three bytes into the 12-byte global table, which starts at byte 13.
    cases.push_back({"GIF truncated colour table", Format::Gif, Cut(gif, 16)});
    cases.push_back({"GIF truncated before its image", Format::Gif, Cut(gif, descriptor + 3)});
    // Byte 4 is the middle digit of the version.
    cases.push_back({"GIF wrong signature", Format::Gif, ReplaceAt(gif, 4, {'8'})});
    return cases;
}

TEST(DamagedImages, FailCleanlyWithoutAnImage) {
    const std::vector<DamagedCase> cases = DamagedCases();
    // Stderr is captured so the test can require that the decoders printed nothing while rejecting
    // every case.
    testing::internal::CaptureStderr();
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.format, c.bytes), nullptr);
    }
    // The libraries' messages are the decoders' reasons, not lines on stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DamagedImages, PngPaletteIndexBeyondThePaletteStaysInsideTheImage) {
    // The palette has two entries, but the third pixel uses index 3. Only the two in-range pixels
    // are checked.
    PngLayout layout = Layout(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {PackBits({0, 1, 3, 2}, 2)});
    layout.palette = {{255, 0, 0}, {0, 255, 0}};
    auto image = Decode(Format::Png, WritePng(layout));
    // libpng treats the stray index as a warning and gives it a colour of its own.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mPixels[0], 0xFFFF0000u);
    EXPECT_EQ(image->mPixels[1], 0xFF00FF00u);
}

// Randomly damaged copies of valid files: whatever comes out is a sane picture.
TEST(DamagedImages, RandomDamageNeverBreaksTheDecoders) {
    // Six valid files are each damaged 150 times. Any image that does come out must have a sane
    // size and a pixel buffer.
    std::vector<std::uint32_t> noise(24 * 20);
    std::mt19937 random(1234);
    for (auto& p : noise) p = random();
    Bytes gifIndices(24 * 20);
    for (auto& i : gifIndices) i = std::uint8_t(random() % 4);
    GifLayout gifLayout = OneFrame(24, 20, gifIndices);
    gifLayout.frames[0].transparent = 2;
    Bytes jpegSamples(24 * 20 * 3);
    for (auto& s : jpegSamples) s = std::uint8_t(random());
    const std::pair<Format, Bytes> files[] = {
        {Format::Png, WritePngRgba(24, 20, noise)},
        {Format::Png, WritePngRgba(24, 20, noise, true)},
        {Format::Jpeg, WriteJpeg(24, 20, 3, jpegSamples, 80)},
        {Format::Jpeg, WriteJpeg(24, 20, 3, jpegSamples, 80, true)},
        {Format::Gif, WriteGif(gifLayout)},
        {Format::Tga, WriteTga(24, 20, noise)},
    };
    for (const auto& [format, original] : files) {
        for (int round = 0; round < 150; ++round) {
            Bytes damaged = original;
            const int edits = 1 + int(random() % 4);
            // Overwrites one to four random bytes. damaged is never empty here, so the modulo is
            // defined.
            for (int e = 0; e < edits; ++e) damaged[random() % damaged.size()] = std::uint8_t(random());
            // Every fifth round the file is also cut to a random length below its size, which may
            // be zero bytes.
            if (round % 5 == 0) damaged.resize(random() % damaged.size());
            auto image = Decode(format, damaged);
            if (image) {
                EXPECT_TRUE(ImageLib::IsSaneImageSize(image->mWidth, image->mHeight));
                EXPECT_NE(image->mPixels, nullptr);
            }
        }
    }
}

}  // namespace
