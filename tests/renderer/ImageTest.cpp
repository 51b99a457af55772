/*
 * Tests the Image base class through FakeImage. It covers texture coordinates under atlas
 * placement and rotation, mask paths, sizes taken from a resource record, and pixel read-back that
 * undoes atlas rotation. It also covers loading 1-bit BMP hit masks. MakeMask writes mask files
 * field by field, so each header value can be altered on its own. ImageFilesTest writes them into
 * one temporary folder mounted through Engine::PakMount for the whole suite, so LoadHitMap and
 * SetSource find them by relative name.
 */
#include <gtest/gtest.h>
#include <physfs.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

#include "RecordingRenderer.h"
#include "Renderer/Renderer/TextureFiles.h"

using namespace RendererTest;
namespace fs = std::filesystem;

namespace {

// Options of a 1-bit mask file; rows[r] is image row r from the top, '#' solid.
struct MaskSpec {
    // The width is taken from the first row, and every row must have that length.
    std::vector<std::string> rows;
    bool topDown = false;
    uint32_t headerSize = 40;
    uint16_t layers = 1;
    uint16_t bitsPerPixel = 1;
    uint32_t compression = 0;
    // A value of 0 means the computed size is written, so a zero width cannot be requested here;
    // the refusal case uses -5 instead.
    int32_t widthOverride = 0;
    int32_t heightOverride = 0;
    // Cuts the finished file to this many bytes, after all fields are written.
    size_t truncateTo = 0;  // 0: whole file
};

// Writes least significant byte first, as the BMP format stores its fields.
void Put16(std::string& s, uint16_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8);
}

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

std::string MakeMask(const MaskSpec& mask)
{
    const int width = mask.rows.empty() ? 0 : int(mask.rows[0].size());
    const int height = int(mask.rows.size());
    // Rows are padded to whole 32-bit words. A 3-pixel row needs 3 bits but takes 4 bytes, and a
    // 33-pixel row takes 8.
    const int rowSize = 4 * ((width + 31) / 32);
    // 14 bytes of file header, 40 of info header and two 4-byte palette entries: 62.
    const uint32_t offset = 14 + 40 + 8;  // headers and a two-entry palette
    std::string s = "BM";
    // Uses the true row data even when a header field is overridden, so only the field under test
    // disagrees with the file.
    Put32(s, offset + uint32_t(rowSize * height));
    Put16(s, 0);
    Put16(s, 0);
    Put32(s, offset);
    // Only the declared size changes; 40 bytes of header follow whatever it says.
    Put32(s, mask.headerSize);
    Put32(s, uint32_t(mask.widthOverride ? mask.widthOverride : width));
    // A negative height marks a top-down file, whose first stored row is the top one.
    Put32(s, uint32_t(mask.heightOverride ? mask.heightOverride
                                          : (mask.topDown ? -height : height)));
    Put16(s, mask.layers);
    Put16(s, mask.bitsPerPixel);
    Put32(s, mask.compression);
    // These zero the five remaining fields of the 40-byte header after the compression field.
    for (int i = 0; i < 5; ++i)
        Put32(s, 0);
    Put32(s, 0x00000000);  // palette: black (solid), white (empty)
    Put32(s, 0x00FFFFFF);
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // A bottom-up file stores the picture's last row first.
        const std::string& row = mask.rows[size_t(mask.topDown ? fileRow : height - 1 - fileRow)];
        std::string bytes(size_t(rowSize), '\0');
        for (int c = 0; c < width; ++c)
            if (row[size_t(c)] != '#')  // a set bit is empty
                bytes[size_t(c / 8)] = char(bytes[size_t(c / 8)] | (0x80 >> (c % 8)));
        s += bytes;
    }
    if (mask.truncateTo)
        s.resize(mask.truncateTo);
    return s;
}

class ImageFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::random_device rd;
        // A random number in the name gives each run its own folder under the system temporary
        // directory.
        sFolder = fs::temp_directory_path() / ("mv_image_test_" + std::to_string(rd()));
        fs::create_directories(sFolder);
        // Mounted once for the whole suite, so file names in the tests are relative to this
        // folder.
        ASSERT_TRUE(Engine::PakMount(sFolder.c_str(), nullptr, false));
    }
    static void TearDownTestSuite()
    {
        // Unmounts before deleting, so the mount never points at a removed folder.
        PHYSFS_unmount(sFolder.c_str());
        fs::remove_all(sFolder);
    }

    static void Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = sFolder / name;
        fs::create_directories(path.parent_path());
        // The temporary stream is destroyed at the end of this statement, which closes it and
        // flushes the bytes before any load runs.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static inline fs::path sFolder;
};

// The rows all differ, so reading them in the wrong order or flipped shows up as wrong hits.
const std::vector<std::string> kPicture = {"#..", ".#.", "..#", "###"};  // 3 x 4

// Probes the centre of each pixel, so the checks do not depend on how edges are rounded.
void ExpectPicture(FakeImage& image, const std::vector<std::string>& picture)
{
    for (size_t r = 0; r < picture.size(); ++r)
        for (size_t c = 0; c < picture[r].size(); ++c)
            EXPECT_EQ(image.HitTest(float(c) + 0.5f, float(r) + 0.5f), picture[r][c] == '#')
                << "row " << r << " column " << c;
}

}  // namespace

TEST(ImageTest, TextureCoordinatesOfRegionsAndRotation)
{
    struct Case {
        int w, h;
        int tw, th;  // 0: no texture
        bool atlas;
        int ax, ay;
        bool rotated;
        float corners[4][2];
    };
    // Rotated at (200, 0) in a 512 atlas, the region lies 50 wide and 100 tall. Corner 0 is at u =
    // 250 / 512 and corner 2 at u = 200 / 512, v = 100 / 512. Unrotated at (256, 128), the region
    // ends at (356 / 512, 178 / 512). Without a texture, the corners are in pixels.
    const Case cases[] = {
        {100, 50, 512, 512, true, 200, 0, true,
         {{0.48828125f, 0}, {0.48828125f, 0.1953125f}, {0.390625f, 0.1953125f}, {0.390625f, 0}}},
        {100, 50, 512, 512, true, 256, 128, false,
         {{0.5f, 0.25f}, {0.6953125f, 0.25f}, {0.6953125f, 0.34765625f}, {0.5f, 0.34765625f}}},
        {64, 32, 128, 64, false, 0, 0, false, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}},
        {4, 2, 0, 0, false, 0, 0, false, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}},
    };
    for (const Case& c : cases) {
        FakeImage image(c.w, c.h);
        // Replaces the texture that FakeImage's constructor made, so ComputeTexCoords must run
        // again afterwards.
        image.texture = c.tw ? std::make_shared<FakeTexture>(c.tw, c.th) : nullptr;
        if (c.atlas)
            image.SetAtlasPlacement(c.ax, c.ay, c.rotated, c.w, c.h);
        image.ComputeTexCoords();
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(image.GetTexCoords()[i].x, c.corners[i][0]) << c.w << " corner " << i;
            EXPECT_FLOAT_EQ(image.GetTexCoords()[i].y, c.corners[i][1]) << c.w << " corner " << i;
        }
    }
    // Without the in-atlas flag the atlas position does not count.
    FakeImage image(64, 32);
    image.texture = std::make_shared<FakeTexture>(128, 64);
    image.SetAtlasPlacement(64, 32, true, 64, 32);
    // The corners must come out as if the image were not in an atlas: 64 / 128 and 32 / 64.
    image.ClearAtlasPlacement();
    image.ComputeTexCoords();
    EXPECT_FLOAT_EQ(image.GetTexCoords()[2].x, 0.5f);
    EXPECT_FLOAT_EQ(image.GetTexCoords()[2].y, 0.5f);
}

TEST(ImageTest, MaskNameKeepsFolderNames)
{
    // Only the last path component loses its extension, so dots in folder names stay. The
    // separator, slash or backslash, is kept as written.
    const std::pair<const char*, const char*> cases[] = {
        {"images/button.png", "images/button_mask.bmp"},
        {"images/button", "images/button_mask.bmp"},
        {"ui.v2/button", "ui.v2/button_mask.bmp"},
        {"ui.v2\\button.png", "ui.v2\\button_mask.bmp"},
        {"a.b/pic.1.png", "a.b/pic.1_mask.bmp"},
        {"plain", "plain_mask.bmp"},
    };
    for (const auto& [path, mask] : cases)
        EXPECT_EQ(Image::MaskPathFor(path), mask) << path;
}

TEST(ImageTest, SizesFromTheResourceRecord)
{
    // Without a resource record, the cel size is the whole image and there is no animation.
    FakeImage image(20, 10);
    EXPECT_EQ(image.GetWidth(), 20.0f);
    EXPECT_EQ(image.GetCelWidth(), 20.0f);
    EXPECT_EQ(image.GetAnimCel(500), 0);
    EXPECT_EQ(image.GetAnimInfo(), nullptr);

    IResourceManager::ImageRes record;
    record.mW = 10.5f;
    record.mCelWidth = 5.0f;
    record.mCelHeight = 2.5f;
    record.mHotSpotX = 3;
    record.mHotSpotY = -4;
    image.SetResource(&record);
    EXPECT_EQ(image.GetWidth(), 10.5f);
    // A width of 10.5 gives 11 as an integer.
    EXPECT_EQ(image.GetWidthInt(), 11);
    EXPECT_EQ(image.GetHeight(), 10.0f);  // H not declared: the pixel height
    EXPECT_EQ(image.GetCelWidth(), 5.0f);
    EXPECT_EQ(image.GetCelHeight(), 2.5f);
    EXPECT_EQ(image.GetHotSpotX(), 3);
    EXPECT_EQ(image.GetHotSpotY(), -4);
    EXPECT_EQ(image.GetAnimInfo(), &record.mAnimInfo);

    // With mH -1 and the scale flag set, a pixel height of 10 and a scale of 0.5 give 20.
    // GetHeight also writes that 20 back into the record.
    record.mH = -1.0f;
    record.mScaleFlag = 1;
    record.mIPhoneScale = 0.5f;
    EXPECT_EQ(image.GetHeight(), 20.0f);
    EXPECT_EQ(record.mH, 20.0f);  // stored as the declared size
}

TEST(ImageTest, SourceSetsStagesAndPowerOfTwo)
{
    // SetSource gives one stage. 64 x 32 counts as a power of two and 100 x 32 does not. There is
    // no mask beside "nowhere/own.png", so there is no hit map.
    FakeImage own(64, 32);
    own.SetSource("nowhere/own.png", "alpha");
    EXPECT_EQ(own.GetStageCount(), 1);
    EXPECT_TRUE(own.IsPowerOfTwo());
    EXPECT_EQ(own.GetSourcePath(), "nowhere/own.png");
    EXPECT_EQ(own.GetSecondName(), "alpha");
    EXPECT_FALSE(own.HasHitMap());

    FakeImage odd(100, 32);
    odd.SetSource("nowhere/odd.png", "");
    EXPECT_FALSE(odd.IsPowerOfTwo());

    FakeImage packed(64, 32);
    packed.texture = std::make_shared<FakeTexture>(512, 512);
    packed.SetAtlasPlacement(0, 0, false, 64, 32);
    packed.SetSource("nowhere/packed.png", "");
    // Once placed in an atlas, the image is not reported as a power of two even though 64 x 32 is.
    EXPECT_FALSE(packed.IsPowerOfTwo());
}

TEST(ImageTest, ReadPixelsUndoesTheAtlasRotation)
{
    // A 3 x 2 picture placed turned clockwise at (1, 1) in an 8 x 8 atlas.
    const uint32_t picture[6] = {1, 2, 3, 4, 5, 6};
    std::vector<uint32_t> atlas(64, 0);
    ASSERT_TRUE(Engine::CopyPixelsToBuffer(atlas.data(), 8, 8, 32, picture, 3, 2, 1, 1, true));
    FakeImage image(3, 2);
    image.texture = std::make_shared<FakeTexture>(8, 8);
    image.pixels = atlas;
    image.SetAtlasPlacement(1, 1, true, 3, 2);
    uint32_t out[6] = {};
    // Six 32-bit pixels need 24 bytes, so a 23-byte buffer is refused without reading.
    EXPECT_FALSE(image.ReadPixels(out, 23));  // short buffer: nothing read
    ASSERT_TRUE(image.ReadPixels(out, 24));
    EXPECT_EQ(std::vector<uint32_t>(out, out + 6), std::vector<uint32_t>(picture, picture + 6));

    // The second placement, unrotated at (4, 5), ends at (7, 7), inside the 8 x 8 atlas and clear
    // of the first.
    ASSERT_TRUE(Engine::CopyPixelsToBuffer(atlas.data(), 8, 8, 32, picture, 3, 2, 4, 5, false));
    image.pixels = atlas;
    image.SetAtlasPlacement(4, 5, false, 3, 2);
    ASSERT_TRUE(image.ReadPixels(out, 24));
    EXPECT_EQ(std::vector<uint32_t>(out, out + 6), std::vector<uint32_t>(picture, picture + 6));

    int w = -1, h = -1;
    // Reports the image size, 3 x 2, not the 8 x 8 texture. Without a texture it answers false and
    // sets the sizes to 0.
    EXPECT_TRUE(image.GetLoadedSize(&w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    image.texture.reset();
    EXPECT_FALSE(image.GetLoadedSize(&w, &h));
    EXPECT_EQ(w, 0);
}

TEST_F(ImageFilesTest, MaskIsReadBottomUpOrTopDown)
{
    MaskSpec mask;
    mask.rows = kPicture;
    Write("bottomup.bmp", MakeMask(mask));
    mask.topDown = true;
    Write("topdown.bmp", MakeMask(mask));
    // Both row orders must give the same picture.
    for (const char* name : {"bottomup.bmp", "topdown.bmp"}) {
        FakeImage image(3, 4);
        ASSERT_TRUE(image.LoadHitMap(name)) << name;
        EXPECT_TRUE(image.HasHitMap());
        ExpectPicture(image, kPicture);
    }
}

TEST_F(ImageFilesTest, HitTestScalesAndTruncates)
{
    MaskSpec mask;
    mask.rows = kPicture;
    Write("scaled.bmp", MakeMask(mask));
    // Each mask pixel covers 2 x 2 image units, so image coordinates are halved before they are
    // truncated to a cell.
    FakeImage image(6, 8);  // drawn at twice the mask's size
    ASSERT_TRUE(image.LoadHitMap("scaled.bmp"));
    EXPECT_TRUE(image.HitTest(1.9f, 1.9f));    // cell (0, 0)
    EXPECT_FALSE(image.HitTest(2.1f, 1.9f));   // cell (1, 0)
    // -0.4 / 2 = -0.2, which truncates to column 0, a '#'. -2.5 / 2 = -1.25 gives column -1,
    // outside the mask.
    EXPECT_TRUE(image.HitTest(-0.4f, 0.0f));   // truncation toward zero: column 0
    EXPECT_FALSE(image.HitTest(-2.5f, 0.0f));  // column -1
    // 6.0 / 2 = 3, one past the last column. (5.9, 7.9) falls in column 2, row 3, a '#'. y = 8
    // gives row 4, past the bottom.
    EXPECT_FALSE(image.HitTest(6.0f, 7.0f));   // past the right edge
    EXPECT_TRUE(image.HitTest(5.9f, 7.9f));
    EXPECT_FALSE(image.HitTest(0.0f, 8.0f));
}

TEST_F(ImageFilesTest, MalformedMasksAreRefused)
{
    struct Case {
        const char* name;
        MaskSpec mask;
    };
    MaskSpec good;
    good.rows = kPicture;
    // Copies the good spec and changes one field, so each case differs from a valid mask in that
    // field alone.
    auto with = [&](auto change) {
        MaskSpec s = good;
        change(s);
        return s;
    };
    // tallclaim declares 1000 rows that the file does not hold. shortrows stops 5 bytes after the
    // 62 header bytes, short of the 16 row bytes. shortheader stops inside the info header.
    const Case cases[] = {
        {"v5header.bmp", with([](MaskSpec& s) { s.headerSize = 64; })},
        {"smallheader.bmp", with([](MaskSpec& s) { s.headerSize = 12; })},
        {"fourbits.bmp", with([](MaskSpec& s) { s.bitsPerPixel = 4; })},
        {"layers.bmp", with([](MaskSpec& s) { s.layers = 2; })},
        {"compressed.bmp", with([](MaskSpec& s) { s.compression = 1; })},
        {"zerowidth.bmp", with([](MaskSpec& s) { s.widthOverride = -5; })},
        {"hugewidth.bmp", with([](MaskSpec& s) { s.widthOverride = 0x7FFFFFF0; })},
        {"tallclaim.bmp", with([](MaskSpec& s) { s.heightOverride = 1000; })},
        {"minheight.bmp", with([](MaskSpec& s) { s.heightOverride = INT32_MIN; })},
        {"shortrows.bmp", with([](MaskSpec& s) { s.truncateTo = 14 + 40 + 8 + 5; })},
        {"shortheader.bmp", with([](MaskSpec& s) { s.truncateTo = 30; })},
    };
    for (const Case& c : cases) {
        Write(c.name, MakeMask(c.mask));
        FakeImage image(3, 4);
        EXPECT_FALSE(image.LoadHitMap(c.name)) << c.name;
        EXPECT_FALSE(image.HasHitMap()) << c.name;
        // Point (0.5, 1.5) is a '.' in kPicture, so a true answer shows that no part of the
        // refused map was kept.
        EXPECT_TRUE(image.HitTest(0.5f, 1.5f)) << c.name;  // no map: everything hits
    }
    // The content lacks the "BM" start that MakeMask writes.
    Write("notbmp.bmp", "PK\3\4 not a bitmap at all");
    FakeImage image(3, 4);
    EXPECT_FALSE(image.LoadHitMap("notbmp.bmp"));
    EXPECT_FALSE(image.LoadHitMap("missing_mask.bmp"));

    // A failed load drops an earlier map.
    Write("good.bmp", MakeMask(good));
    ASSERT_TRUE(image.LoadHitMap("good.bmp"));
    // A load that fails also removes the map loaded before it.
    EXPECT_FALSE(image.LoadHitMap("v5header.bmp"));
    EXPECT_FALSE(image.HasHitMap());
}

TEST_F(ImageFilesTest, SourceLoadsTheMaskBesideTheFile)
{
    MaskSpec mask;
    mask.rows = kPicture;
    Write("ui.v2/button_mask.bmp", MakeMask(mask));
    Write("plain_mask.bmp", MakeMask(mask));

    FakeImage button(3, 4);
    // SetSource works out the mask path with MaskPathFor and loads that file if it exists.
    button.SetSource("ui.v2/Button.png", "");  // canonical lookup is case-blind
    EXPECT_TRUE(button.HasHitMap());
    ExpectPicture(button, kPicture);

    FakeImage plain(3, 4);
    plain.SetSource("plain", "");
    EXPECT_TRUE(plain.HasHitMap());

    FakeImage none(3, 4);
    // No other_mask.bmp was written, so this image gets no map.
    none.SetSource("ui.v2/other.png", "");
    EXPECT_FALSE(none.HasHitMap());
}
