// PVR texture files: header checks, raw pixel types, PVRTC data kept or decompressed.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's allocation hooks (its header does not come with GCC).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
// Defined only for sanitizer builds, where the allocation-counting test below can run; without it
// that test is skipped.
#define MV_ALLOCATION_HOOKS 1
#endif

#include "engine/resources/PvrFile.h"
#include "tests/resources/ImageFileWriters.h"

using namespace ImageTestFiles;

namespace {

// Outputs start at -7 and empty so that a failed parse can be shown to leave them untouched.
struct Parsed {
    bool ok = false;
    int width = -7;
    int height = -7;
    int format = -7;
    bool hasAlpha = false;
    Bytes data;
};

// Reads from a memory reader over the whole file, which can tell the parser how much is left.
Parsed Parse(const Bytes& file, bool decompress = false) {
    Parsed p;
    PVRReadMemory reader(file.data(), file.size());
    p.ok = Engine::ParsePvrStream(reader, p.width, p.height, p.format, &p.hasAlpha, p.data, decompress);
    return p;
}

// Pixel type 18 at 32 bits a pixel is returned as format 2 with alpha. The data counts up from 1,
// wrapping at 256, so a shifted or reordered copy shows.
PvrLayout Rgba(std::uint32_t width, std::uint32_t height) {
    PvrLayout layout;
    layout.width = width;
    layout.height = height;
    layout.pixelType = 18;
    layout.bitsPerPixel = 32;
    for (std::uint32_t i = 0; i < width * height * 4; ++i) layout.data.push_back(std::uint8_t(i + 1));
    return layout;
}

// One PVRTC block repeated to fill the data of a texture.
PvrLayout Pvrtc(bool twoBit, std::uint32_t width, std::uint32_t height, std::uint32_t modulation, std::uint32_t colours) {
    PvrLayout layout;
    layout.width = width;
    layout.height = height;
    // Type 24 is the 2-bit form, returned as format 8, and type 25 is the 4-bit form, returned as
    // format 9.
    layout.pixelType = twoBit ? 24 : 25;
    layout.bitsPerPixel = twoBit ? 2 : 4;
    const std::size_t size = PvrtcDataSize(twoBit, int(width), int(height));
    // Each 8-byte block is the modulation word followed by the colour word.
    for (std::size_t i = 0; i < size / 8; ++i) {
        PutLe32(layout.data, modulation);
        PutLe32(layout.data, colours);
    }
    return layout;
}

// A source that can't tell how much is left: the parser then takes memory only as the
// bytes arrive.
class UnsizedReader : public PVRRead {
public:
    UnsizedReader(const Bytes& bytes) : mInner(bytes.data(), bytes.size()) {}
    // Reads go to a memory reader over the same bytes, so only the missing size differs from the
    // sized case.
    std::int64_t Read(void* buffer, std::size_t elementSize, std::size_t count) override {
        return mInner.Read(buffer, elementSize, count);
    }

private:
    PVRReadMemory mInner;
};

#ifdef MV_ALLOCATION_HOOKS
// Set only around the measured call, so allocations elsewhere in the test are not counted.
std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gAllocated{0};

void CountAllocation(const volatile void*, std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocated.fetch_add(size, std::memory_order_relaxed);
}
void IgnoreFree(const volatile void*) {}

// Every byte requested from the allocator while fn runs (frees not deducted).
template <class Fn>
std::size_t BytesAllocatedBy(Fn fn) {
    // A static installs the hooks once, on the first call. A zero return means they were not
    // installed, which the next line reports as a failure.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    EXPECT_TRUE(installed);
    // The total is reset first, so each call reports only what its own fn requested.
    gAllocated = 0;
    gCounting = true;
    fn();
    gCounting = false;
    return gAllocated.load();
}
#endif

TEST(PvrFile, HeaderClaimingMoreThanTheFileHoldsFailsBeforeTakingTheMemory) {
#ifndef MV_ALLOCATION_HOOKS
    GTEST_SKIP() << "counting allocations needs a sanitizer build's allocator hooks";
#else
    // 8192 x 8192 RGBA claims 256 MiB; PVRTC 4 of that size 32 MiB, 256 MiB decompressed.
    PvrLayout rgba = Rgba(2, 2);
    rgba.width = 8192;
    rgba.height = 8192;
    PvrLayout pvrtc = Pvrtc(false, 8, 8, 0, 0);
    pvrtc.width = 8192;
    pvrtc.height = 8192;
    // Both headers claim 8192 x 8192 but carry only the data of a small texture, 16 bytes for the
    // 2 x 2 RGBA, so the parse must fail on the short data.
    for (const PvrLayout* layout : {&rgba, &pvrtc}) {
        const Bytes file = WritePvr(*layout);
        for (bool decompress : {false, true}) {
            for (bool sized : {true, false}) {
                SCOPED_TRACE(testing::Message() << "type " << layout->pixelType << ", decompress " << decompress
                                                << ", sized " << sized);
                Parsed p;
                const std::size_t bytes = BytesAllocatedBy([&] {
                    PVRReadMemory memory(file.data(), file.size());
                    UnsizedReader unsized(file);
                    PVRRead& reader = sized ? static_cast<PVRRead&>(memory) : unsized;
                    p.ok = Engine::ParsePvrStream(reader, p.width, p.height, p.format, &p.hasAlpha, p.data,
                                                  decompress);
                });
                EXPECT_FALSE(p.ok);
                // A 1 MiB bound, far below the 32 or 256 MiB claimed, holds for each combination
                // of reader and decompress flag only if nothing is sized from the header before
                // the data is read.
                EXPECT_LT(bytes, std::size_t(1) << 20);
            }
        }
    }
#endif
}

TEST(PvrFile, SourcesThatCannotTellTheirSizeStillReadWholeFiles) {
    const PvrLayout layout = Rgba(300, 300);  // more than one piece of the piecewise read
    const Bytes file = WritePvr(layout);
    UnsizedReader reader(file);
    Parsed p;
    // 300 x 300 x 4 is 360000 bytes, which must arrive whole and in order although the reader
    // cannot report its size.
    ASSERT_TRUE(Engine::ParsePvrStream(reader, p.width, p.height, p.format, &p.hasAlpha, p.data, false));
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.data, layout.data);
}

TEST(PvrFile, HeaderChecks) {
    struct Case {
        const char* name;
        PvrLayout layout;
        bool accepted;
    };
    // Copies the layout, applies one change and returns the copy, so base is the same for every
    // case.
    const auto with = [](PvrLayout layout, auto change) {
        change(layout);
        return layout;
    };
    const PvrLayout base = Rgba(4, 2);
    // The header is accepted at 52 or 44 bytes with one surface or a zero count. With the cube-map
    // flag it is accepted only at 52 bytes and one surface. The twiddled flag is refused on raw
    // pixels, and so are pixel types 15 and 26, on either side of the 16 to 25 used here.
    const Case cases[] = {
        {"52-byte header, one surface", base, true},
        {"44-byte header", with(base, [](PvrLayout& s) { s.headerSize = 44; }), true},
        {"two surfaces", with(base, [](PvrLayout& s) { s.surfaces = 2; }), false},
        {"cube map with one surface", with(base, [](PvrLayout& s) { s.extraFlags = 0x1000; }), true},
        {"no surface count", with(base, [](PvrLayout& s) { s.surfaces = 0; }), true},
        {"cube map without surface count", with(base, [](PvrLayout& s) { s.surfaces = 0; s.extraFlags = 0x1000; }), false},
        {"cube map with a 44-byte header", with(base, [](PvrLayout& s) { s.headerSize = 44; s.extraFlags = 0x1000; }), false},
        {"twiddled raw pixels", with(base, [](PvrLayout& s) { s.extraFlags = 0x200; }), false},
        {"pixel type 15", with(base, [](PvrLayout& s) { s.pixelType = 15; }), false},
        {"pixel type 26", with(base, [](PvrLayout& s) { s.pixelType = 26; }), false},
        // Damaged files: sizes that disagree with the type or the file.
        {"zero width", with(base, [](PvrLayout& s) { s.width = 0; }), false},
        {"huge width", with(base, [](PvrLayout& s) { s.width = 0x40000000; }), false},
        {"huge height", with(base, [](PvrLayout& s) { s.height = 0xFFFFFFFF; }), false},
        {"area too large", with(base, [](PvrLayout& s) { s.width = 16384; s.height = 8192; }), false},
        {"data one byte short", with(base, [](PvrLayout& s) { s.data.pop_back(); }), false},
        {"PVRTC 2 with 4 bits a pixel", with(Pvrtc(true, 16, 8, 0, 0), [](PvrLayout& s) { s.bitsPerPixel = 4; }), false},
        {"PVRTC 4 with 32 bits a pixel", with(Pvrtc(false, 8, 8, 0, 0), [](PvrLayout& s) { s.bitsPerPixel = 32; }), false},
        {"PVRTC 4 of 12 x 8", with(Pvrtc(false, 16, 8, 0, 0), [](PvrLayout& s) { s.width = 12; }), false},
        {"PVRTC data short", with(Pvrtc(false, 8, 8, 0, 0), [](PvrLayout& s) { s.data.resize(20); }), false},
    };
    // Each case is parsed with and without decompression. For example, 'data one byte short' holds
    // 31 of the 4 x 2 x 4 = 32 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool decompress : {false, true}) {
            const Parsed p = Parse(WritePvr(c.layout), decompress);
            EXPECT_EQ(p.ok, c.accepted);
            if (!p.ok) {  // outputs untouched
                EXPECT_EQ(p.width, -7);
                EXPECT_EQ(p.format, -7);
                EXPECT_TRUE(p.data.empty());
            }
        }
    }
    Bytes headerSize48 = WritePvr(base);
    // Byte 0 of the file is set to 48, a header size between the two accepted ones.
    headerSize48[0] = 48;
    EXPECT_FALSE(Parse(headerSize48).ok);
    EXPECT_FALSE(Parse(Bytes{52, 0, 0}).ok);
}

TEST(PvrFile, RawPixelTypesComeBackAsBytesWithTheirFormatCode) {
    const PvrLayout layout = Rgba(4, 2);
    const Parsed p = Parse(WritePvr(layout));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.format, 2);
    EXPECT_TRUE(p.hasAlpha);
    EXPECT_EQ(p.data, layout.data);

    // Bytes a pixel for types 16 to 23 in order. Each type comes back as format type - 16, so type
    // 21, at 3 bytes a pixel, fills a 3 x 5 image with 45 bytes and reports format 5.
    const int bytesPerPixel[] = {2, 2, 4, 2, 2, 3, 1, 2};
    for (int type = 16; type <= 23; ++type) {
        SCOPED_TRACE(type);
        PvrLayout s;
        s.width = 3;
        s.height = 5;
        s.pixelType = std::uint32_t(type);
        s.alphaMask = 0;
        s.data.assign(std::size_t(15 * bytesPerPixel[type - 16]), 0x5A);
        const Parsed q = Parse(WritePvr(s), true);  // the decompress flag concerns PVRTC only
        ASSERT_TRUE(q.ok);
        EXPECT_EQ(q.format, type - 16);
        EXPECT_FALSE(q.hasAlpha);
        EXPECT_EQ(q.data, s.data);
    }
}

TEST(PvrFile, PvrtcDataIsReturnedUnchangedWithoutDecompression) {
    // A 4 x 4 texture of 4 bits a pixel holds a 2 x 2 block neighbourhood: 32 bytes.
    PvrLayout four = Pvrtc(false, 4, 4, 0x12345678, 0x9ABCDEF0);
    ASSERT_EQ(four.data.size(), 32u);
    Parsed p = Parse(WritePvr(four));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format, 9);
    EXPECT_EQ(p.data, four.data);

    PvrLayout two = Pvrtc(true, 32, 16, 0x11111111, 0x22222222);
    two.extraFlags = 0x200;  // twiddled is normal for PVRTC
    p = Parse(WritePvr(two));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format, 8);
    EXPECT_EQ(p.data, two.data);
}

// Colour A sits in the colour word's low half: bit 15 set and the five bits from bit 10 all ones.
constexpr std::uint32_t kOpaqueRedA = 0x8000u | (31u << 10);
// Colour B sits in the high half: bit 15 and the five bits from bit 5 set, moved up 16 bits. Tests
// add 1 to set the mode bit.
constexpr std::uint32_t kOpaqueGreenB = (0x8000u | (31u << 5)) << 16;

TEST(PvrFile, DecompressedPunchThroughIsHalfwayAndTransparent) {
    // Mode bit 1 and every modulation value 2: weight 4 of 8 and alpha 0.
    const Parsed p = Parse(WritePvr(Pvrtc(false, 4, 4, 0xAAAAAAAA, kOpaqueGreenB | kOpaqueRedA | 1)), true);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format, 2);
    ASSERT_EQ(p.data.size(), 4u * 4 * 4);
    // Red and green come out at 127, halfway between the two colours' 0 and 255, with blue and
    // alpha 0.
    for (std::size_t i = 0; i < p.data.size(); i += 4) EXPECT_EQ(Bytes(p.data.begin() + long(i), p.data.begin() + long(i) + 4), (Bytes{127, 127, 0, 0}));
}

TEST(PvrFile, OpaqueColourAExpandsToFullRedInBothModes) {
    for (bool twoBit : {false, true}) {
        SCOPED_TRACE(twoBit ? "2 bits" : "4 bits");
        // Modulation 0 everywhere: the pixel is colour A.
        const Parsed p = Parse(WritePvr(Pvrtc(twoBit, 16, 8, 0, kOpaqueGreenB | kOpaqueRedA)), true);
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(p.data.size(), 16u * 8 * 4);
        for (std::size_t i = 0; i < p.data.size(); i += 4) EXPECT_EQ(Bytes(p.data.begin() + long(i), p.data.begin() + long(i) + 4), (Bytes{255, 0, 0, 255}));
    }
}

TEST(PvrFile, InterpolatedTwoBitModeAveragesItsNeighbours) {
    // Every stored value 3 (weight 8: colour B); the texels between them average four
    // neighbours of weight 8, so the whole picture is colour B.
    const Parsed p = Parse(WritePvr(Pvrtc(true, 16, 8, 0xFFFFFFFF, kOpaqueGreenB | kOpaqueRedA | 1)), true);
    ASSERT_TRUE(p.ok);
    for (std::size_t i = 0; i < p.data.size(); i += 4) EXPECT_EQ(Bytes(p.data.begin() + long(i), p.data.begin() + long(i) + 4), (Bytes{0, 255, 0, 255}));
}

TEST(PvrFile, DecompressionOfAnySupportedSizeStaysInsideTheData) {
    // A fixed seed keeps the random blocks the same on every run.
    std::mt19937 random(99);
    // Sizes run from 1 x 1, smaller than one block, to 256 x 16, with width and height unequal
    // both ways.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 8}, {8, 2}, {64, 32}, {32, 128}, {256, 16}};
    for (bool twoBit : {false, true}) {
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            Bytes data(PvrtcDataSize(twoBit, w, h));
            for (auto& b : data) b = std::uint8_t(random());
            std::vector<unsigned char> out(std::size_t(w) * h * 4);
            // Random data reaches every mode and modulation bit. Each call must succeed while
            // writing only within w * h * 4 bytes, which a sanitizer build checks.
            EXPECT_TRUE(DecompressPvrtc(data.data(), twoBit, w, h, out.data()));
        }
    }
    std::vector<unsigned char> out(12 * 8 * 4, 0xEE);
    Bytes data(PvrtcDataSize(false, 16, 8));
    // 12 x 8 is refused for 4-bit data, and on refusal nothing is written, so the 0xEE fill
    // remains.
    EXPECT_FALSE(DecompressPvrtc(data.data(), false, 12, 8, out.data()));
    EXPECT_EQ(out[0], 0xEE);
}

TEST(PvrFile, BlockIndexIsMortonOrderWithTheRowBitFirst) {
    // Arguments are width and height in blocks, then row, then column. The row's low bit goes to
    // bit 0 and the column's to bit 1, so (1, 0) is 1 and (0, 1) is 2.
    EXPECT_EQ(PvrtcBlockIndex(4, 4, 0, 0), 0u);
    EXPECT_EQ(PvrtcBlockIndex(4, 4, 1, 0), 1u);
    EXPECT_EQ(PvrtcBlockIndex(4, 4, 0, 1), 2u);
    EXPECT_EQ(PvrtcBlockIndex(4, 4, 1, 1), 3u);
    EXPECT_EQ(PvrtcBlockIndex(4, 4, 2, 0), 4u);
    EXPECT_EQ(PvrtcBlockIndex(4, 4, 3, 3), 15u);
    // Wider than tall: the column's upper bits go on top.
    EXPECT_EQ(PvrtcBlockIndex(8, 2, 0, 2), 4u);
    // Row 1, column 7: 1 + 2 from the low bits plus the column's remaining 3 shifted up to bits 2
    // and 3 gives 15.
    EXPECT_EQ(PvrtcBlockIndex(8, 2, 1, 7), 15u);
    // Taller than wide: the row's upper bits.
    EXPECT_EQ(PvrtcBlockIndex(2, 8, 2, 0), 4u);
    EXPECT_EQ(PvrtcBlockIndex(2, 8, 7, 1), 15u);
}

}  // namespace
