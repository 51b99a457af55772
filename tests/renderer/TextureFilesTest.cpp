/*
 * Tests the texture file helpers. SaveBmp24 output is checked by reading the bytes back with small
 * little-endian readers for header fields, row padding and row order. OpenRawCompressedTexture is
 * checked through a temporary folder mounted into the pak file system. The other tests cover atlas
 * pixel copying with and without a clockwise turn, the PVR format code table, FakeTexture's load
 * generations, and size limits taken from a RecordingRenderer handed to TestHost.
 */
#include <gtest/gtest.h>
#include <physfs.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "RecordingRenderer.h"
#include "Renderer/Renderer/TextureFiles.h"

using namespace RendererTest;
namespace fs = std::filesystem;

namespace {

// Makes a randomly suffixed directory under the temp path and removes it with its contents on
// scope exit, so files go even when an assertion returns early.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device rd;
        path = fs::temp_directory_path() / ("mv_texture_test_" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// BMP header fields are little-endian: bytes 0x42 0 0 0 give 66.
uint32_t Le32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

uint16_t Le16(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

// Reads a 24-bit BMP back into 0x00RRGGBB words, rows as stored (bottom row first).
std::vector<uint32_t> ReadBmp24(const std::string& s, int* width, int* height)
{
    *width = int(Le32(s, 18));
    *height = int(Le32(s, 22));
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and occupy 12.
    const size_t rowSize = (size_t(*width) * 3 + 3) & ~size_t(3);
    std::vector<uint32_t> pixels;
    for (int r = 0; r < *height; ++r)
        for (int c = 0; c < *width; ++c) {
            // Pixel data starts at the offset stored at header byte 10.
            const size_t at = Le32(s, 10) + size_t(r) * rowSize + size_t(c) * 3;
            // Stored order is blue, green, red, so the third byte becomes the top of 0x00RRGGBB.
            pixels.push_back(uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
                             uint32_t(uint8_t(s[at + 2])) << 16);
        }
    return pixels;
}

}  // namespace

TEST(TextureFilesTest, Bmp24LayoutOfAThreePixelRow)
{
    TempFolder folder;
    const uint32_t pixels[3] = {0xFF112233, 0x80445566, 0x00778899};
    const std::string path = (folder.path / "row.bmp").string();
    ASSERT_TRUE(Engine::SaveBmp24(reinterpret_cast<const uint8_t*>(pixels), 3, 1, 12, path, false));
    const std::string bmp = ReadFile(path);
    ASSERT_EQ(bmp.size(), 66u);  // 54 header bytes, 9 pixel bytes, 3 fill bytes
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), 66u);
    // Offsets 10, 14, 26, 28 and 34 hold the data start, the 40-byte info header size, plane
    // count, bit depth and the size of the one padded row.
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le16(bmp, 26), 1);
    EXPECT_EQ(Le16(bmp, 28), 24);
    EXPECT_EQ(Le32(bmp, 34), 12u);
    // Each pixel keeps blue, green and red and drops alpha, so the differing alpha bytes never
    // appear; three zeros pad the row to 12.
    const std::string expectedRow("\x33\x22\x11\x66\x55\x44\x99\x88\x77\0\0\0", 12);
    EXPECT_EQ(bmp.substr(54), expectedRow);
}

TEST(TextureFilesTest, Bmp24RoundTripAndRowOrder)
{
    TempFolder folder;
    // The stride spans 7 words, so columns 5 and 6 are padding that must not reach the file.
    const int w = 5, h = 3, stride = 7 * 4;  // rows wider than the picture
    std::vector<uint32_t> source(size_t(7 * h), 0xDEADBEEF);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            source[size_t(r * 7 + c)] = 0xFF000000u | uint32_t(r << 16 | c << 8 | (r * w + c));
    const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());

    for (bool flip : {false, true}) {
        const std::string path = (folder.path / (flip ? "flip.bmp" : "plain.bmp")).string();
        ASSERT_TRUE(Engine::SaveBmp24(bytes, w, h, stride, path, flip));
        int rw = 0, rh = 0;
        const std::vector<uint32_t> back = ReadBmp24(ReadFile(path), &rw, &rh);
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
        for (int stored = 0; stored < h; ++stored) {
            // Without flipRows the first source row is stored first; with it, last.
            const int sourceRow = flip ? h - 1 - stored : stored;
            for (int c = 0; c < w; ++c)
                EXPECT_EQ(back[size_t(stored * w + c)], source[size_t(sourceRow * 7 + c)] & 0xFFFFFF);
        }
    }
    EXPECT_FALSE(Engine::SaveBmp24(bytes, w, h, stride, (folder.path / "no/such/dir.bmp").string(),
                                   false));
    EXPECT_FALSE(Engine::SaveBmp24(bytes, 0, h, stride, (folder.path / "empty.bmp").string(), false));
    // A 4-byte stride is shorter than the 20 bytes a 5-pixel row needs.
    EXPECT_FALSE(Engine::SaveBmp24(bytes, w, h, 4, (folder.path / "stride.bmp").string(), false));
}

TEST(TextureFilesTest, CopyPixelsIntoAtlasBuffers)
{
    const uint32_t block[6] = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 tall
    std::vector<uint32_t> dst(4 * 4, 0);
    // Placed at x 1, y 2, the first pixel lands at row 2, column 1 and the last at row 3, column
    // 3.
    ASSERT_TRUE(Engine::CopyPixelsToBuffer(dst.data(), 4, 4, 16, block, 3, 2, 1, 2, false));
    EXPECT_EQ(dst[2 * 4 + 1], 1u);
    EXPECT_EQ(dst[3 * 4 + 3], 6u);

    // Turned clockwise: 2 wide, 3 tall; the block's bottom-left lands top-left.
    std::fill(dst.begin(), dst.end(), 0);
    ASSERT_TRUE(Engine::CopyPixelsToBuffer(dst.data(), 4, 4, 16, block, 3, 2, 2, 1, true));
    // The turned block fills columns 2 and 3 of rows 1 to 3, its rows reading 4 1, 5 2, 6 3.
    EXPECT_EQ(dst[1 * 4 + 2], 4u);
    EXPECT_EQ(dst[1 * 4 + 3], 1u);
    EXPECT_EQ(dst[3 * 4 + 2], 6u);
    EXPECT_EQ(dst[3 * 4 + 3], 3u);

    // Out of bounds: nothing is copied.
    std::fill(dst.begin(), dst.end(), 0);
    // Unturned from x 2 the block needs columns 2 to 4 of a 4-wide buffer; turned from x 3 it
    // needs column 4.
    EXPECT_FALSE(Engine::CopyPixelsToBuffer(dst.data(), 4, 4, 16, block, 3, 2, 2, 0, false));
    EXPECT_FALSE(Engine::CopyPixelsToBuffer(dst.data(), 4, 4, 16, block, 3, 2, 3, 0, true));
    EXPECT_FALSE(Engine::CopyPixelsToBuffer(dst.data(), 4, 4, 16, block, 3, 2, -1, 0, false));
    // x plus the width overflows an int; the call still refuses.
    EXPECT_FALSE(
        Engine::CopyPixelsToBuffer(dst.data(), 4, 4, 16, block, 3, 2, 0x7FFFFFFF, 0, false));
    // Refused calls leave the buffer untouched, so all 16 words stay zero.
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0u), 16);
}

TEST(TextureFilesTest, PvrFormatsMapToTextureKinds)
{
    const int expected[10] = {2, 3, 0, 4, 5, 6, 7, 8, 15, 14};
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(Engine::TextureKindFromPvrFormat(code), expected[code]);
    // Codes past either end of the table map to kind 0.
    EXPECT_EQ(Engine::TextureKindFromPvrFormat(10), 0);
    EXPECT_EQ(Engine::TextureKindFromPvrFormat(-1), 0);
}

TEST(TextureFilesTest, RawCompressedFilesSkipTheirHeader)
{
    TempFolder folder;
    // A file of 128 filler bytes then four data bytes, and a 100-byte file too short for that
    // header.
    std::ofstream(folder.path / "tex.dds", std::ios::binary) << std::string(128, 'h') + "DATA";
    std::ofstream(folder.path / "short.dds", std::ios::binary) << std::string(100, 'h');
    ASSERT_TRUE(Engine::PakMount(folder.path.c_str(), "rawtest", false));

    FakeTexture texture(1, 1);
    int size = -1, kind = -1;
    Engine::PakFile file =
        Engine::OpenRawCompressedTexture(&texture, "rawtest/tex.dds", 256, 128, &size, &kind);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(kind, 13);
    EXPECT_EQ(texture.GetKind(), 13);
    EXPECT_EQ(texture.GetWidth(), 256);
    EXPECT_EQ(texture.GetHeight(), 128);
    char data[4];
    // The returned handle sits just past the header, so the first read yields the data; the caller
    // closes it.
    EXPECT_EQ(Engine::PakRead(data, 1, 4, file), 4);
    EXPECT_EQ(std::string(data, 4), "DATA");
    Engine::PakClose(file);

    FakeTexture untouched(1, 1);
    EXPECT_EQ(Engine::OpenRawCompressedTexture(&untouched, "rawtest/short.dds", 4, 4, &size, &kind),
              nullptr);
    EXPECT_EQ(Engine::OpenRawCompressedTexture(&untouched, "rawtest/none.dds", 4, 4, &size, &kind),
              nullptr);
    // Neither failed open set a kind on the texture.
    EXPECT_EQ(untouched.GetKind(), 0);
    // Unmounts so later tests do not see the folder before TempFolder deletes it.
    PHYSFS_unmount(folder.path.c_str());
}

TEST(TextureFilesTest, TextureLoadFallsBackAndRecordsFailure)
{
    FakeTexture texture(1, 1);
    // A successful load records required generation 3 as loaded; with the last argument true the
    // pixels are kept.
    texture.SetRequiredGeneration(3);
    texture.imageResult = true;
    EXPECT_TRUE(texture.Load("any", 4, 4, true));
    EXPECT_EQ(texture.GetLoadedGeneration(), 3);
    EXPECT_TRUE(texture.KeepsPixels());
    texture.imageResult = false;
    // A failed load resets the loaded generation to 0, and NextLoadedGeneration reports 1.
    EXPECT_FALSE(texture.Load("any", 4, 4, false));
    EXPECT_EQ(texture.GetLoadedGeneration(), 0);
    EXPECT_EQ(texture.NextLoadedGeneration(), 1);
}

TEST(TextureFilesTest, TextureSizeCheck)
{
    auto renderer = std::make_shared<RecordingRenderer>();
    TestHost host(renderer);
    renderer->maxTextureSize = 1024;
    FakeTexture texture(1, 1);
    // With the limit at 1024, 1024 passes and 2048 fails; 100 with 64 passes only with the last
    // argument true, and a negative side fails.
    EXPECT_TRUE(Engine::CheckTextureSize(&texture, 1024, 0, false));
    EXPECT_FALSE(Engine::CheckTextureSize(&texture, 2048, 16, true));
    EXPECT_FALSE(Engine::CheckTextureSize(&texture, 100, 64, false));
    EXPECT_TRUE(Engine::CheckTextureSize(&texture, 100, 64, true));
    EXPECT_FALSE(Engine::CheckTextureSize(&texture, -4, 64, true));
    renderer->anySize = false;
    // The texture's CheckSize follows the renderer's anySize flag.
    EXPECT_FALSE(texture.CheckSize(100, 64));
    renderer->anySize = true;
    EXPECT_TRUE(texture.CheckSize(100, 64));
}
