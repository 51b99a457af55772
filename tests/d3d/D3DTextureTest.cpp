// Both Direct3D versions' textures and images on the recording device: uploads that
// fail and are tried again, ".dds" files, read-back, image files and render-target
// images.

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "Renderer/Renderer/TextureFiles.h"
#include "tests/d3d/D3DTestSupport.h"
#include "tests/resources/ImageFileWriters.h"

namespace {

using namespace D3DTest;
using namespace Platform;

// Adds two helpers over the recording fixture: a fresh empty texture from the renderer, and a
// downcast to the version's own texture class so tests can reach HasPixels, Upload, ReadRegion and
// GetDeviceTexture.
template <class R>
class D3DTextureTest : public D3DRecordingTest<R> {
protected:
    std::shared_ptr<ImageTexture> NewTexture() { return this->renderer->CreateTexture(); }
    typename Version<R>::Texture* Own(const std::shared_ptr<ImageTexture>& texture)
    {
        // Yields null when the texture is not of that version's class.
        return dynamic_cast<typename Version<R>::Texture*>(texture.get());
    }
};

// Each test below runs once per renderer in Versions, with the name suffix taken from
// VersionNames.
TYPED_TEST_SUITE(D3DTextureTest, Versions, VersionNames);

TYPED_TEST(D3DTextureTest, FailedUploadKeepsThePixelsAndTriesAgainAtTheNextBind)
{
    ASSERT_TRUE(this->Init());
    auto& r = *this->renderer;
    // The same sequence runs twice, once refusing texture creation and once refusing the lock, and
    // the name doubles as the failure message.
    for (const char* failing : {"creation", "lock"}) {
        std::shared_ptr<Image> image = this->Solid(0xFF336699, 4, 4);
        ASSERT_TRUE(image);
        auto* texture = this->Own(image->GetTexture());
        ASSERT_TRUE(texture);
        // GetTexture uploads straight away and keeps no CPU copy, so Create(4, 4) below gives the
        // texture pixels again for the refused upload.
        ASSERT_FALSE(texture->HasPixels()) << "uploaded at once by GetTexture";
        // Pixels again, and the next upload refused.
        ASSERT_TRUE(texture->Create(4, 4));
        // The refusal is scripted only after Create, so it falls on Upload. The later bind is
        // expected to succeed, so one refusal is all that is set.
        this->Script([&](D3DRecordingScript& s) {
            if (std::string(failing) == "creation")
                s.failTextureCreations = 1;
            else
                s.failLocks = 1;
        });
        // A failed upload must keep the pixels and leave the texture not ready; otherwise the
        // retry at bind time would have nothing to send.
        EXPECT_FALSE(texture->Upload()) << failing;
        EXPECT_TRUE(texture->HasPixels()) << failing;
        EXPECT_FALSE(texture->IsReady()) << failing;
        // Binding through SetMaterial on stage 0 is what retries the upload; a non-null stage
        // texture and IsReady show that it worked.
        r.SetTextureStage(0);
        r.SetMaterial(image.get());
        EXPECT_NE(r.GetStageTexture(0), nullptr) << failing << ": the bind tried again";
        EXPECT_TRUE(texture->IsReady()) << failing;
        r.SetMaterial(nullptr);
    }
}

TYPED_TEST(D3DTextureTest, UploadedPixelsReadBackAsTheyWent)
{
    ASSERT_TRUE(this->Init());
    // i * 0x10203 gives each pixel different channel bytes, for example pixel 11 is 0xFF0B1621, so
    // a swapped or shifted read-back shows up.
    std::vector<uint32_t> pixels(12);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 0x10203);
    std::shared_ptr<Image> image = this->renderer->CreateImage();
    ASSERT_TRUE(image->CreateFromPixels(4, 3, pixels.data()));
    ASSERT_TRUE(image->GetTexture()->IsReady());
    std::vector<uint32_t> back(12);
    ASSERT_TRUE(image->ReadPixelsRegion(0, 0, 4, 3, back.data()));
    EXPECT_EQ(back, pixels);
    uint32_t one = 0;
    // Pixel (3, 2) of a 4 x 3 image is index 2*4+3 = 11, the last one.
    ASSERT_TRUE(image->ReadPixelsRegion(3, 2, 1, 1, &one));
    EXPECT_EQ(one, pixels[11]);
    // Every edge is checked.
    struct Rect {
        int x, y, w, h;
    };
    // Negative origins, negative sizes, and regions that run past the right edge (3+2 > 4) or the
    // bottom edge (2+2 > 3) must all fail.
    for (const Rect& bad : {Rect{-1, 0, 1, 1}, Rect{0, -1, 1, 1}, Rect{0, 0, -1, 1}, Rect{0, 0, 1, -2},
                            Rect{3, 0, 2, 1}, Rect{0, 2, 1, 2}})
        EXPECT_FALSE(image->ReadPixelsRegion(bad.x, bad.y, bad.w, bad.h, &one)) << bad.x << "," << bad.y;
}

TYPED_TEST(D3DTextureTest, DdsFilesFillTheTexturesBlocksAndNoMore)
{
    ASSERT_TRUE(this->Init());
    // Four blocks (8 x 8) of red, green, blue, white, and as much again after them.
    const std::string blocks = SolidBlock(0xF800) + SolidBlock(0x07E0) + SolidBlock(0x001F) + SolidBlock(0xFFFF);
    // An 8 x 8 DXT5 texture is 2 x 2 blocks of 16 bytes, so 64 bytes. The 64 extra bytes of 0x55
    // must be left unread.
    this->folder.Write("long.dds", DdsFile(blocks + std::string(64, '\x55')));
    // 48 bytes, three blocks: one short of an 8 x 8 texture.
    this->folder.Write("short.dds", DdsFile(blocks.substr(0, 48)));

    std::shared_ptr<ImageTexture> texture = this->NewTexture();
    // The name is given without an extension and the .dds file is taken as raw compressed data, so
    // GetMemorySize is the 64 block bytes.
    ASSERT_TRUE(texture->Load("long", 8, 8, false));
    EXPECT_EQ(texture->GetKind(), ETextureKind::RawCompressed);
    EXPECT_EQ(texture->GetMemorySize(), 64);
    auto* own = this->Own(texture);
    auto* before = own->GetDeviceTexture();
    ASSERT_NE(before, nullptr);
    uint32_t corners[4] = {};
    // Blocks are laid out by rows, so the four corner pixels come from blocks 0 to 3 and read back
    // as opaque red, green, blue and white.
    ASSERT_TRUE(own->ReadRegion(0, 0, 1, 1, &corners[0]));
    ASSERT_TRUE(own->ReadRegion(7, 0, 1, 1, &corners[1]));
    ASSERT_TRUE(own->ReadRegion(0, 7, 1, 1, &corners[2]));
    ASSERT_TRUE(own->ReadRegion(7, 7, 1, 1, &corners[3]));
    EXPECT_EQ(corners[0], 0xFFFF0000u);
    EXPECT_EQ(corners[1], 0xFF00FF00u);
    EXPECT_EQ(corners[2], 0xFF0000FFu);
    EXPECT_EQ(corners[3], 0xFFFFFFFFu);

    // A file that holds fewer blocks than the texture fails and keeps the old one.
    EXPECT_FALSE(texture->LoadCompressed("short", 8, 8));
    // The failed load must leave both the device texture and the size as they were.
    EXPECT_EQ(own->GetDeviceTexture(), before);
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_FALSE(texture->LoadCompressed("missing", 8, 8));
    // A 4 x 4 texture is one 16-byte block, which the 48 bytes cover, so this load replaces the
    // device texture.
    EXPECT_TRUE(texture->LoadCompressed("short", 4, 4)) << "enough for a smaller texture";
    EXPECT_NE(own->GetDeviceTexture(), before);
}

TYPED_TEST(D3DTextureTest, CompressedReadBackLocksWholeBlocks)
{
    ASSERT_TRUE(this->Init());
    std::string blocks;
    for (int i = 0; i < 64; ++i)
        blocks += SolidBlock(0x07E0);
    this->folder.Write("green.dds", DdsFile(blocks));
    std::shared_ptr<ImageTexture> texture = this->NewTexture();
    // 32 x 32 is 8 x 8 blocks, the 64 blocks written above.
    ASSERT_TRUE(texture->Load("green", 32, 32, false));
    // The log is emptied so that only the read-back's own calls are counted.
    ClearD3DRecordedCalls();
    std::vector<uint32_t> out(100);
    // The region runs from 8 to 18 on each axis. The lock widens it to whole 4-pixel blocks, 8 to
    // 20, and out[99] is pixel (17, 17).
    ASSERT_TRUE(this->Own(texture)->ReadRegion(8, 8, 10, 10, out.data()));
    const std::vector<D3DCall> locks = Calls("Surface.LockRect");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].args, (std::vector<std::int64_t>{8, 8, 20, 20, D3DLOCK_READONLY}));
    EXPECT_EQ(out[99], 0xFF00FF00u);
}

TYPED_TEST(D3DTextureTest, DdsLoadWaitsForTheFrameToEnd)
{
    ASSERT_TRUE(this->Init());
    this->folder.Write("red.dds", DdsFile(SolidBlock(0xF800)));
    std::shared_ptr<ImageTexture> texture = this->NewTexture();
    ASSERT_TRUE(this->renderer->BeginFrame());
    std::atomic<bool> loaded{false};
    // The load runs on another thread while the frame is open; loaded is atomic because both
    // threads touch it.
    std::thread loader([&] { loaded = texture->Load("red", 4, 4, false); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // After 100 ms the load must still be blocked, because the frame has not ended.
    EXPECT_FALSE(loaded) << "the device texture changed in the middle of a frame";
    ASSERT_TRUE(this->renderer->EndFrame());
    // EndFrame lets the load go on, so after the join it must have succeeded.
    loader.join();
    EXPECT_TRUE(loaded);
}

TYPED_TEST(D3DTextureTest, ImageFilesGetPowerOfTwoTexturesWhereTheDeviceNeedsThem)
{
    // With power-of-two textures required, 100 x 60 rounds up to 128 x 64. The far texture
    // coordinates become 100/128 = 0.78125 and 60/64 = 0.9375, while the image keeps its width of
    // 100.
    this->Script([](D3DRecordingScript& s) { s.caps.textureCaps = D3DPTEXTURECAPS_POW2; });
    ASSERT_TRUE(this->Init());
    std::vector<uint32_t> argb(100 * 60, 0xFF00FF00);
    // The lambda runs at once, turning the TGA bytes into the string the folder writes.
    this->folder.Write("picture.tga", [&] {
        const ImageTestFiles::Bytes tga = ImageTestFiles::WriteTga(100, 60, argb);
        return std::string(tga.begin(), tga.end());
    }());
    std::shared_ptr<Image> image = this->renderer->CreateImage();
    EXPECT_TRUE(image->LoadFromFile("picture.tga", ""));
    EXPECT_TRUE(image->IsLoaded());
    ASSERT_TRUE(image->GetTexture());
    EXPECT_EQ(image->GetTexture()->GetWidth(), 128);
    EXPECT_EQ(image->GetTexture()->GetHeight(), 64);
    EXPECT_FLOAT_EQ(image->GetTexCoords()[2].x, 0.78125f);
    EXPECT_FLOAT_EQ(image->GetTexCoords()[2].y, 0.9375f);
    EXPECT_EQ(image->GetWidthInt(), 100);

    // A missing file: the red and blue placeholder, and false.
    std::shared_ptr<Image> missing = this->renderer->CreateImage();
    EXPECT_FALSE(missing->LoadFromFile("missing.tga", ""));
    // A missing file still leaves the image loaded, with the placeholder pixels in place, while
    // LoadFromFile reports false.
    EXPECT_TRUE(missing->IsLoaded());
    uint32_t first[2] = {};
    ASSERT_TRUE(missing->ReadPixelsRegion(0, 0, 2, 1, first));
    EXPECT_EQ(first[0], 0xFFFF0000u);
    EXPECT_EQ(first[1], 0xFF0000FFu);
}

TYPED_TEST(D3DTextureTest, ImageWhoseRoundedTextureCannotBeMadeStaysUnloaded)
{
    // 100 rounds up to 128, which is over the 64 limit, so no texture can be made and the image
    // must stay unloaded.
    this->Script([](D3DRecordingScript& s) {
        s.caps.textureCaps = D3DPTEXTURECAPS_POW2;
        s.caps.maxTextureWidth = s.caps.maxTextureHeight = 64;
    });
    ASSERT_TRUE(this->Init());
    std::vector<uint32_t> argb(100 * 60, 0xFF00FF00);
    this->folder.Write("wide.tga", [&] {
        const ImageTestFiles::Bytes tga = ImageTestFiles::WriteTga(100, 60, argb);
        return std::string(tga.begin(), tga.end());
    }());
    std::shared_ptr<Image> image = this->renderer->CreateImage();
    EXPECT_FALSE(image->LoadFromFile("wide.tga", ""));
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_FALSE(image->HasTexture());
}

TYPED_TEST(D3DTextureTest, RenderTargetImagesRoundTheirTextureUp)
{
    struct Case {
        std::uint32_t maxSize;
        int textureWidth, textureHeight;
        float u, v;
    };
    // A 1024 x 768 target: with a 2048 limit it rounds to 1024 x 1024, giving v = 768/1024 = 0.75.
    // With a 512 limit the texture is 512 x 512 and the coordinates reach 1.0. The image width
    // stays 1024 in both cases, and the memory is 4 bytes per texel.
    for (const Case& c : {Case{2048, 1024, 1024, 1.0f, 0.75f}, Case{512, 512, 512, 1.0f, 1.0f}}) {
        // A fresh renderer is made for each case so that Init runs again under that case's
        // scripted caps. The old one is shut down and the library freed first, and the host is
        // pointed at the new renderer.
        this->renderer->Shutdown();
        FreeDirect3DLibrary();
        std::shared_ptr<Renderer> made;
        // TestFixture is the typed fixture for this renderer, whose V alias names the Version to
        // create.
        TestFixture::V::Create(made);
        this->renderer = std::dynamic_pointer_cast<TypeParam>(made);
        this->host->renderer = this->renderer;
        this->Script([&](D3DRecordingScript& s) { s.caps.maxTextureWidth = s.caps.maxTextureHeight = c.maxSize; });
        ASSERT_TRUE(this->Init());
        std::shared_ptr<Image> target = this->renderer->CreateImage();
        ASSERT_TRUE(target->CreateRenderTarget(1024, 768, 0));
        EXPECT_EQ(target->GetTexture()->GetWidth(), c.textureWidth);
        EXPECT_EQ(target->GetTexture()->GetHeight(), c.textureHeight);
        EXPECT_FLOAT_EQ(target->GetTexCoords()[2].x, c.u);
        EXPECT_FLOAT_EQ(target->GetTexCoords()[2].y, c.v);
        EXPECT_EQ(target->GetWidthInt(), 1024);
        EXPECT_EQ(target->GetTexture()->GetMemorySize(), c.textureWidth * c.textureHeight * 4);
    }
}

TYPED_TEST(D3DTextureTest, SaveToFileWritesRowsUpright)
{
    ASSERT_TRUE(this->Init());
    // Rows are stored from the top: red on top, blue at the bottom.
    std::vector<uint32_t> pixels = {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF};  // red row over blue
    std::shared_ptr<Image> image = this->renderer->CreateImage();
    ASSERT_TRUE(image->CreateFromPixels(2, 2, pixels.data()));
    const std::string path = (this->folder.Path() / "saved.bmp").string();
    ASSERT_TRUE(image->GetTexture()->SaveToFile(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 54-byte header, then two rows of 8 bytes each.
    ASSERT_EQ(bmp.size(), 54u + 2 * 8);
    // The file's first row is the picture's bottom row (blue, bytes blue green red).
    EXPECT_EQ(bmp[54], 0xFF);
    EXPECT_EQ(bmp[56], 0x00);
    // Byte 54+8+2 is the third byte of the second stored row, the red channel of the top row.
    EXPECT_EQ(bmp[54 + 8 + 2], 0xFF) << "red on top";
}

TYPED_TEST(D3DTextureTest, RenderTargetNeedsATexture)
{
    ASSERT_TRUE(this->Init());
    std::shared_ptr<Image> target = this->renderer->CreateImage();
    ASSERT_TRUE(target->CreateRenderTarget(64, 64, 0));
    ASSERT_TRUE(this->renderer->SetRenderTarget(target.get()));
    std::shared_ptr<Image> bare = this->renderer->CreateImage();
    // An image without a texture must be refused, and the previous target stays current.
    EXPECT_FALSE(this->renderer->SetRenderTarget(bare.get()));
    EXPECT_EQ(this->renderer->GetRenderTargetImage(), target.get());
    // Null goes back to the back buffer.
    EXPECT_TRUE(this->renderer->SetRenderTarget(nullptr));
}

}  // namespace
