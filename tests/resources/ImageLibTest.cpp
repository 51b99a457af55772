// The image front end over a real archive: which file a name finds, the byte order for
// OpenGL, alpha from a companion picture, and PVR files read through the archive layer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/resources/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/PvrFile.h"
#include "tests/resources/ImageFileWriters.h"

using namespace ImageTestFiles;

namespace {

// Opaque colours as 0xAARRGGBB words, the form WriteTga and WritePngRgba take and the decoded
// pixels are compared in.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// A two-entry global table (rgb, then black) with every index 0, so each pixel is rgb;
// GifTableBits(2) is 0, so the code size is raised to 2.
Bytes SolidGif(int width, int height, std::uint32_t rgb) {
    GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.globalTable = {rgb, 0};
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(std::size_t(width) * height, 0);
    layout.frames.push_back(frame);
    return WriteGif(layout);
}

// grey is row-major, one byte per pixel, written as 8-bit greyscale.
Bytes GreyPng(int width, int height, const Bytes& grey) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = PNG_COLOR_TYPE_GRAY;
    for (int y = 0; y < height; ++y) layout.rows.emplace_back(grey.begin() + y * width, grey.begin() + (y + 1) * width);
    return WritePng(layout);
}

class ImageArchive : public ::testing::Test {
protected:
    // Builds the archive once for the whole suite. mkdtemp replaces the Xs in place, so pattern
    // then names the new folder.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/mv-images-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        sFolder = pattern;
        // 4 x 2 pixels at the default 32 bits per pixel is 32 bytes of data.
        PvrLayout pvr;
        pvr.width = 4;
        pvr.height = 2;
        pvr.data.assign(32, 0x77);
        // Entries share base names across extensions in distinct colours, so a test can tell which
        // file a name reached: pic.tga red against pic.png green, and b.jpg grey, b.png green,
        // b.gif blue. broken.jpg is 200 bytes that are no JPEG.
        const std::vector<std::pair<std::string, Bytes>> entries = {
            {"pics/pic.tga", WriteTga(2, 2, std::vector<std::uint32_t>(4, kRed))},
            {"pics/pic.png", WritePngRgba(2, 2, std::vector<std::uint32_t>(4, kGreen))},
            {"pics/pic.1.png", WritePngRgba(2, 2, std::vector<std::uint32_t>(4, kGreen))},
            {"order/b.jpg", WriteJpeg(8, 8, 1, Bytes(64, 0x80))},
            {"order/b.png", WritePngRgba(1, 1, {kGreen})},
            {"order/b.gif", SolidGif(1, 1, 0x0000FF)},
            {"order/c.png", WritePngRgba(1, 1, {kGreen})},
            {"order/c.gif", SolidGif(1, 1, 0x0000FF)},
            {"order/d.gif", SolidGif(3, 2, 0x0000FF)},
            {"x/a.png", WritePngRgba(1, 1, {0x11223344})},
            {"data/a.b/pic.gif", SolidGif(1, 1, 0x0000FF)},
            {"broken.jpg", Bytes(200, 0x42)},
            {"col.png", WritePngRgba(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0})},
            {"col_a.png", GreyPng(2, 2, {0x00, 0x40, 0x80, 0xFF})},
            {"small_a.png", GreyPng(1, 1, {0x40})},
            {"tex.pvr", WritePvr(pvr)},
        };
        // WriteZip stores every entry uncompressed.
        sZip = sFolder + "/Game.pak";
        WriteFile(sZip, WriteZip(entries));
    }

    // Removes the archive together with its folder once all tests have run.
    static void TearDownTestSuite() { std::filesystem::remove_all(sFolder); }

    // Each test initialises and mounts afresh, and TearDown deinitialises, so no mounted state
    // carries over between tests.
    void SetUp() override {
        ASSERT_TRUE(Engine::PakInit(nullptr));
        ASSERT_TRUE(Engine::PakMount(sZip.c_str(), nullptr, false));
    }
    void TearDown() override { Engine::PakDeinit(); }

    // Returns a value none of the test pictures produces when the lookup fails.
    static std::uint32_t FirstPixel(const std::string& name) {
        auto image = ImageLib::GetImage(name);
        return image ? image->mPixels[0] : 0xDEADBEEF;
    }

    static std::string sFolder;
    static std::string sZip;
};

std::string ImageArchive::sFolder;
std::string ImageArchive::sZip;

TEST_F(ImageArchive, EveryFormatDecodesFromTheArchive) {
    struct Case {
        const char* name;
        int width, height;
        std::uint32_t first;
    };
    // The flat 0x80 grey JPEG decodes to 0x80 in each channel with full alpha.
    const Case cases[] = {
        {"pics/pic.tga", 2, 2, kRed},
        {"order/b.jpg", 8, 8, 0xFF808080},
        {"pics/pic.png", 2, 2, kGreen},
        {"order/d.gif", 3, 2, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = ImageLib::GetImage(c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->mWidth, c.width);
        EXPECT_EQ(image->mHeight, c.height);
        EXPECT_EQ(image->mPixels[0], c.first);
    }
    // Names are looked up in canonical form.
    EXPECT_EQ(FirstPixel("PICS\\\\Pic.PNG"), kGreen);
}

TEST_F(ImageArchive, NamesChooseTheDecoders) {
    EXPECT_EQ(FirstPixel("pics/pic.png"), kGreen);  // the extension decides
    EXPECT_EQ(FirstPixel("pics/pic.PNG"), kGreen);
    EXPECT_EQ(FirstPixel("pics/pic"), kRed);         // TGA first
    EXPECT_EQ(FirstPixel("order/b"), 0xFF808080u);   // then JPEG
    EXPECT_EQ(FirstPixel("order/c"), kGreen);        // then PNG
    EXPECT_EQ(FirstPixel("order/d"), kBlue);         // then GIF
    EXPECT_EQ(FirstPixel("data/a.b/pic"), kBlue);    // a dot in a folder is no extension
    EXPECT_EQ(ImageLib::GetImage("pics/pic.jpeg"), nullptr);
    EXPECT_EQ(ImageLib::GetImage("pics/pic.bmp"), nullptr);
    EXPECT_EQ(ImageLib::GetImage("pics/missing"), nullptr);
}

// Owns the array ReadImagePixels returns and frees it with delete[]; width and height start at -1
// so a test can see whether they were written.
struct Pixels {
    std::uint32_t* data = nullptr;
    int width = -1;
    int height = -1;
    ~Pixels() { delete[] data; }
    bool Read(const char* name, bool rgba) { return Engine::ReadImagePixels(name, data, width, height, rgba); }
    // The first pixel's bytes in memory order; the expectations below assume a little-endian host,
    // so the low byte of the word comes first.
    Bytes FirstBytes() const {
        const auto* b = reinterpret_cast<const std::uint8_t*>(data);
        return Bytes(b, b + 4);
    }
};

TEST_F(ImageArchive, ReadImagePixelsTriesTheBaseNameInFormatOrder) {
    Pixels p;
    ASSERT_TRUE(p.Read("pics/pic.png", false));  // pic.tga lies beside it
    EXPECT_EQ(p.data[0], kRed);
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.height, 2);

    Pixels dds;
    // A .dds name succeeds without pixels: data stays null and both sizes become 0.
    ASSERT_TRUE(dds.Read("x/a.dds", false));
    EXPECT_EQ(dds.data, nullptr);
    EXPECT_EQ(dds.width, 0);
    EXPECT_EQ(dds.height, 0);

    Pixels upperDds;
    ASSERT_TRUE(upperDds.Read("x/a.DDS", false));  // not taken as DDS
    EXPECT_EQ(upperDds.data[0], 0x11223344u);

    Pixels bmp;
    EXPECT_FALSE(bmp.Read("x/a.bmp", false));
    EXPECT_FALSE(bmp.Read("pics/pic.1.png", false));  // base name pic.1 has the extension .1
    EXPECT_FALSE(bmp.Read("pics/missing.png", false));
    // The ".jpg" file exists but never decodes: the retries end.
    EXPECT_FALSE(bmp.Read("broken.png", false));
    // A failed read leaves data null.
    EXPECT_EQ(bmp.data, nullptr);
}

TEST_F(ImageArchive, RgbaOrderRewritesThePixelBytes) {
    Pixels native;
    ASSERT_TRUE(native.Read("x/a.png", false));
    // Word 0x11223344 lies in memory as 44 33 22 11; RGBA order swaps the first and third bytes,
    // giving 22 33 44 11.
    EXPECT_EQ(native.FirstBytes(), (Bytes{0x44, 0x33, 0x22, 0x11}));
    Pixels rgba;
    ASSERT_TRUE(rgba.Read("x/a.png", true));
    EXPECT_EQ(rgba.FirstBytes(), (Bytes{0x22, 0x33, 0x44, 0x11}));

    Pixels grey;
    ASSERT_TRUE(grey.Read("order/b.jpg", false));
    EXPECT_EQ(grey.data[0], 0xFF808080u);
    Pixels greyRgba;
    ASSERT_TRUE(greyRgba.Read("order/b.jpg", true));
    // Word 0xFF808080 becomes 80 80 80 FF in RGBA order.
    EXPECT_EQ(greyRgba.FirstBytes(), (Bytes{0x80, 0x80, 0x80, 0xFF}));
}

TEST_F(ImageArchive, AlphaComesFromTheCompanionPicture) {
    struct Case {
        const char* name;
        const char* colour;
        const char* alpha;
        bool rgba;
        std::vector<std::uint32_t> expected;  // as 32-bit words in memory
    };
    // The companion's grey value becomes each pixel's alpha byte: grey 0x40 turns 0xFF405060 into
    // 0x40405060. In RGBA order the red and blue bytes swap as well, so 0x00102030 becomes
    // 0x00302010.
    const Case cases[] = {
        {"companion alpha", "col.png", "col_a.png", false, {0x00102030, 0x40405060, 0x80708090, 0xFFA0B0C0}},
        {"companion alpha, RGBA order", "col.png", "col_a.png", true, {0x00302010, 0x40605040, 0x80908070, 0xFFC0B0A0}},
        {"alpha of another size is ignored", "col.png", "small_a.png", false,
         {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}},
        {"missing alpha file", "col.png", "none_a.png", false, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}},
        {"no alpha name", "col.png", nullptr, false, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}},
        {"missing colour: the grey picture with alpha = grey", "none.png", "col_a.png", false,
         {0x00000000, 0x40404040, 0x80808080, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = -1;
        int height = -1;
        // The result is allocated with new[] and belongs to the caller.
        std::uint32_t* pixels = Engine::ReadImagePixelsWithAlpha(c.colour, c.alpha, width, height, c.rgba);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(std::vector<std::uint32_t>(pixels, pixels + 4), c.expected);
        delete[] pixels;
    }
    int width = -1;
    int height = -1;
    // With neither picture found there is nothing to return.
    EXPECT_EQ(Engine::ReadImagePixelsWithAlpha("none.png", "none_a.png", width, height, false), nullptr);
    EXPECT_EQ(Engine::ReadImagePixelsWithAlpha("none.png", nullptr, width, height, false), nullptr);
}

TEST_F(ImageArchive, PvrFilesReadThroughTheArchive) {
    int width = 0;
    int height = 0;
    int format = -1;
    bool hasAlpha = false;
    std::vector<unsigned char> data;
    // The name is found although its case differs from the archive entry.
    ASSERT_TRUE(Engine::ReadPvrFile("TEX.pvr", width, height, format, &hasAlpha, data, true));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(format, 2);
    EXPECT_TRUE(hasAlpha);
    EXPECT_EQ(data, Bytes(32, 0x77));
    // A failed read leaves the previous size unchanged.
    EXPECT_FALSE(Engine::ReadPvrFile("missing.pvr", width, height, format, nullptr, data, false));
    EXPECT_EQ(width, 4);
}

}  // namespace
