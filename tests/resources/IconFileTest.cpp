// The icon-file reader: PNG and 32-bit bitmap pictures, the choice of the largest usable
// picture, and damaged files that give no icon without reading outside the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/resources/IconFile.h"
#include "tests/resources/ArchiveFixtures.h"
#include "tests/resources/IconFileWriters.h"

using namespace IconTestFiles;
using ImageLib::Image;

namespace {

std::unique_ptr<Image> Decode(const Bytes& bytes) {
    // An exact-size copy, so that the sanitizer catches any read past the end.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return ImageLib::DecodeIco(copy.get(), bytes.size());
}

std::vector<std::uint32_t> Pixels(const Image& image) {
    return {image.mPixels, image.mPixels + std::size_t(image.mWidth) * image.mHeight};
}

IconEntry Png(int side, std::uint32_t tag) {
    return {ImageTestFiles::WritePngRgba(side, side, Pattern(side, side, tag)), side % 256, side % 256};
}

IconEntry Bitmap(int side, std::uint32_t tag) {
    return {WriteIconBitmap(side, side, Pattern(side, side, tag)), side % 256, side % 256};
}

TEST(IconFile, PngPictureDecodesThroughThePngLoader) {
    auto image = Decode(WriteIco({Png(24, 1)}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 24);
    EXPECT_EQ(image->mHeight, 24);
    EXPECT_EQ(Pixels(*image), Pattern(24, 24, 1));
}

TEST(IconFile, BitmapPictureIsTurnedTopDownAndKeepsItsAlpha) {
    // 3 x 2: rows padded by nothing at 32 bits, the mask row by three bytes.
    const std::vector<std::uint32_t> argb = {0xFF102030, 0x80405060, 0x00000000,
                                             0x01020304, 0xFFFFFFFF, 0x7F000000};
    // Where the picture has alpha the mask is not used, even where it is set.
    auto image = Decode(WriteIco({{WriteIconBitmap(3, 2, argb, {0, 1, 2, 3, 4, 5}), 3, 2}}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 3);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(Pixels(*image), argb);
}

TEST(IconFile, BitmapWithoutAlphaTakesItsTransparencyFromTheMask) {
    const std::vector<std::uint32_t> rgb = {0x00112233, 0x00445566, 0x00778899,
                                            0x00AABBCC, 0x00DDEEFF, 0x00010203};
    auto masked = Decode(WriteIco({{WriteIconBitmap(3, 2, rgb, {1, 3}), 3, 2}}));
    ASSERT_TRUE(masked);
    EXPECT_EQ(Pixels(*masked), (std::vector<std::uint32_t>{0xFF112233, 0x00000000, 0xFF778899,
                                                            0x00000000, 0xFFDDEEFF, 0xFF010203}));
    // A picture that ends before its mask is taken as opaque.
    auto unmasked = Decode(WriteIco({{WriteIconBitmap(3, 2, rgb, {}, 32, false), 3, 2}}));
    ASSERT_TRUE(unmasked);
    for (std::uint32_t p : Pixels(*unmasked)) EXPECT_EQ(p >> 24, 0xFFu);
}

TEST(IconFile, ChoosesTheLargestUsablePictureByItsOwnSize) {
    IconEntry small = Bitmap(16, 1);
    IconEntry middle = Png(48, 2);
    middle.width = middle.height = 8;  // the directory understates it
    IconEntry lying = Bitmap(32, 3);
    lying.width = lying.height = 0;  // the directory claims 256
    IconEntry tooLarge = Png(300, 4);
    IconEntry paletted = {WriteIconBitmap(64, 64, Pattern(64, 64, 5), {}, 8), 64, 64};
    // A PNG whose pixel data is damaged: chosen first, then passed over.
    IconEntry broken = Png(56, 6);
    broken.data.resize(broken.data.size() - 30);

    auto image = Decode(WriteIco({small, tooLarge, lying, paletted, middle, broken}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 48);
    EXPECT_EQ(Pixels(*image), Pattern(48, 48, 2));

    // A 256 x 256 picture is still used; of two the same size the first listed wins.
    image = Decode(WriteIco({Bitmap(32, 7), Png(256, 8), Bitmap(256, 9)}));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), Pattern(256, 256, 8));
}

TEST(IconFile, DamagedDirectoriesAndPicturesGiveNoIcon) {
    const Bytes good = WriteIco({Bitmap(8, 1)});
    auto with = [](IconEntry e, auto change) {
        change(e);
        return WriteIco({e});
    };
    auto header = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = good;
        const std::size_t start = 6 + 16;  // the bitmap's info header
        for (int i = 0; i < 4; ++i) bytes[start + at + i] = std::uint8_t(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header only, no pictures", WriteIco({})},
        {"cursor file", WriteIco({Bitmap(8, 1)}, 2)},
        {"reserved field set", [&] { Bytes b = good; b[0] = 1; return b; }()},
        {"directory longer than the file", [&] { Bytes b = good; b[4] = 0xFF; b[5] = 0xFF; return b; }()},
        {"offset past the end", with(Bitmap(8, 1), [](IconEntry& e) { e.offset = 100000; })},
        {"size past the end", with(Bitmap(8, 1), [](IconEntry& e) { e.size = std::uint32_t(e.data.size() + 1); })},
        {"offset and size wrap around", with(Bitmap(8, 1), [](IconEntry& e) {
             e.offset = 0xFFFFFFF0u;
             e.size = 0x20;
         })},
        {"size zero", with(Bitmap(8, 1), [](IconEntry& e) { e.size = 0; })},
        {"picture inside the directory", with(Bitmap(8, 1), [](IconEntry& e) { e.offset = 2; })},
        {"info header larger than the picture", header(0, 100000)},
        {"info header too small", header(0, 12)},
        {"width zero", header(4, 0)},
        {"width too large", header(4, 0x7FFFFFFF)},
        {"height negative", header(8, 0xFFFFFFF0u)},
        {"height odd", header(8, 15)},
        {"height too large for the pixels", header(8, 2 * 256)},
        {"compressed bitmap", header(16, 3)},
        {"PNG cut inside its header", with(Png(16, 1), [](IconEntry& e) { e.data.resize(20); })},
        {"PNG with a mangled header chunk", with(Png(16, 1), [](IconEntry& e) { e.data[12] = 'X'; })},
    };
    for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes)) << c.name;
    EXPECT_TRUE(Decode(good));
}

TEST(IconFile, EveryTruncationAndByteChangeIsSafe) {
    const Bytes file = WriteIco({Bitmap(5, 1), Png(6, 2)});
    // Cut anywhere before the last picture's end, the PNG is lost; the bitmap survives
    // only once it is whole.
    for (std::size_t n = 0; n < file.size(); ++n) {
        auto image = Decode(Bytes(file.begin(), file.begin() + n));
        if (image) {
            EXPECT_EQ(image->mWidth, 5) << n;
        }
    }
    // Whatever a byte becomes, the reader stays inside the file (the sanitizers check).
    for (std::size_t i = 0; i < file.size(); ++i) {
        for (std::uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
            Bytes bytes = file;
            bytes[i] = value;
            auto image = Decode(bytes);
            if (image) {
                EXPECT_GE(image->mWidth, 1);
                EXPECT_LE(image->mWidth, ImageLib::kMaxIconSide);
            }
        }
    }
}

TEST(IconFile, ReadsFromDiskWithinItsSizeLimit) {
    ArchiveFixtures::TempDir dir;
    const Bytes file = WriteIco({Png(32, 3)});
    const std::string path = dir.Write("icon.ico", std::string(file.begin(), file.end()));
    auto image = ImageLib::ReadIcoFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), Pattern(32, 32, 3));

    EXPECT_FALSE(ImageLib::ReadIcoFile(""));
    EXPECT_FALSE(ImageLib::ReadIcoFile((dir.Path() / "missing.ico").string()));
    EXPECT_FALSE(ImageLib::ReadIcoFile(dir.Path().string()));  // a folder
    // A file above the limit is not read at all (a sparse file: nothing is written).
    std::filesystem::resize_file(path, ImageLib::kMaxIconFileSize + 1);
    EXPECT_FALSE(ImageLib::ReadIcoFile(path));
}

}  // namespace
