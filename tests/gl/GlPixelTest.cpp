// The shared scene drawn by the OpenGL renderer into a render target and into the
// back buffer, compared with the expected pixels.

#include "tests/gl/GlTestSupport.h"
#include "tests/pixels/PixelScene.h"

namespace {

using namespace GlTest;

// The fixture adds nothing of its own, so every test gets a fresh window, renderer and mounted
// folder.
class GlPixelTest : public GlFixture {};

TEST_F(GlPixelTest, SceneIntoRenderTargetAndBackBuffer)
{
    ASSERT_TRUE(Init());
    // The file is written into the mounted folder before assets.Make so the renderer can load
    // "scene/blocks" through the archive layer.
    folder.Write("scene/blocks.dds", PixelScene::DxtFile());
    PixelScene::Assets assets;
    std::string missing;
    // EXPECT rather than ASSERT lets the test continue when some assets fail, and `missing` names
    // the ones that were not made.
    EXPECT_TRUE(assets.Make(*renderer, "scene/blocks", &missing)) << missing;

    // The small target is filled in a frame of its own before the scene frame opens, because the
    // target cannot change while a frame is open.
    if (assets.target) {
        ASSERT_TRUE(renderer->SetRenderTarget(assets.target.get()));
        renderer->SetClearColor(0xFF000000);
        ASSERT_TRUE(renderer->BeginFrame());
        PixelScene::DrawSmallTarget(*renderer);
        ASSERT_TRUE(renderer->EndFrame());
    }

    std::shared_ptr<Image> target = renderer->CreateImage();
    ASSERT_TRUE(target->CreateRenderTarget(kSize, kSize, 0));
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    renderer->SetClearColor(PixelScene::kClear);
    ASSERT_TRUE(renderer->BeginFrame());
    // The refused switch leaves the open frame drawing into `target`.
    EXPECT_FALSE(renderer->SetRenderTarget(nullptr)) << "no target change while a frame is open";
    PixelScene::DrawScene(*renderer, assets);
    ASSERT_TRUE(renderer->EndFrame());
    // 256 x 256 gives 65536 words, so ReadPixels is given 262144 bytes.
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    ASSERT_TRUE(target->ReadPixels(pixels.data(), int(pixels.size() * 4)));
    EXPECT_EQ(PixelScene::Check(pixels, kSize, kSize, "render target"), "");

    // The back buffer is read between DrawScene and EndFrame because its contents are only read
    // back before the frame ends.
    ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    ASSERT_TRUE(renderer->BeginFrame());
    PixelScene::DrawScene(*renderer, assets);
    const std::vector<uint32_t> back = ReadBackBuffer();
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(PixelScene::Check(back, kSize, kSize, "back buffer"), "");
}

TEST_F(GlPixelTest, RenderTargetReadsBackTopRowFirstAndRefusesOutsideRectangles)
{
    ASSERT_TRUE(Init());
    std::shared_ptr<Image> target = renderer->CreateImage();
    // ReadPixels returns only the requested 100 x 60 area, so the rows in `pixels` are 100 words
    // apart.
    ASSERT_TRUE(target->CreateRenderTarget(100, 60, 0));  // a 128 x 64 texture
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    renderer->SetClearColor(0xFF000000);
    ASSERT_TRUE(renderer->BeginFrame());
    Graphics g;
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 100, 10);  // the top band red
    g.SetColor(Color(0, 0, 255));
    g.FillRect(0, 50, 100, 10);  // the bottom band blue
    ASSERT_TRUE(renderer->EndFrame());
    renderer->SetRenderTarget(nullptr);

    std::vector<uint32_t> pixels(100 * 60);
    ASSERT_TRUE(target->ReadPixels(pixels.data(), int(pixels.size() * 4)));
    // The index is row*100+column, and the mask drops alpha. Row 5 lies in the red band (rows 0-9)
    // and row 55 in the blue band (rows 50-59), which shows that the top row comes first; row 30
    // keeps the black clear colour.
    EXPECT_EQ(pixels[5 * 100 + 50] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[55 * 100 + 50] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels[30 * 100 + 50] & 0xFFFFFF, 0x000000u);

    uint32_t one = 0;
    // Each of these regions falls outside the image: a negative x, a negative y, a negative width,
    // and a region 2 wide at column 99 that would reach column 100 of a 100-wide image, even
    // though the 128-wide texture has that column.
    EXPECT_FALSE(target->ReadPixelsRegion(-1, 0, 1, 1, &one));
    EXPECT_FALSE(target->ReadPixelsRegion(0, -1, 1, 1, &one));
    EXPECT_FALSE(target->ReadPixelsRegion(0, 0, -1, 1, &one));
    EXPECT_FALSE(target->ReadPixelsRegion(99, 59, 2, 1, &one));
    std::shared_ptr<ImageTexture> texture = target->GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 64);
}

TEST_F(GlPixelTest, UnscaledLinesLeaveTheCallersArrayAndZeroCelCountsDoNotDivide)
{
    ASSERT_TRUE(Init());
    renderer->SetRenderTarget(nullptr);
    renderer->SetClearColor(0xFF000000);
    ASSERT_TRUE(renderer->BeginFrame());
    // At scale 2 the line from (10, 20.5) to (60, 20.5) lands on y 41 from x 20 to 120, and the
    // checks after the draw show that the caller's vertices still hold their unscaled values.
    renderer->SetScale(2.0f, 2.0f);
    ColorVertex line[2];
    line[0].x = 10.0f, line[0].y = 20.5f;
    line[1].x = 60.0f, line[1].y = 20.5f;
    line[0].SetColor(0xFF00FF00);
    line[1].SetColor(0xFF00FF00);
    renderer->DrawLines2D(line, 2);
    EXPECT_EQ(line[0].x, 10.0f);
    EXPECT_EQ(line[1].y, 20.5f);

    // A record whose rows and columns read as 0 counts them as 1.
    IResourceManager::ImageRes record;
    record.mCols = 0;
    record.mRows = 0;
    std::shared_ptr<Image> image = ImageOf(std::vector<uint32_t>(16, 0xFFFF0000), 4, 4);
    ASSERT_TRUE(image);
    // The record is a local, so it is detached again after the frame, before it goes out of scope.
    image->SetResource(&record);
    renderer->SetPixelSnap(true);
    // Scaled by 1.5, the corner (40.2, 60.3) becomes (60.3, 90.45) and is snapped to (60, 90),
    // while the 4 x 4 image becomes 6 x 6 and covers columns 60-65 and rows 90-95.
    renderer->SetScale(1.5f, 1.5f);
    renderer->DrawImage(image.get(), 40.2f, 60.3f, 0xFFFFFFFF);
    renderer->SetScale(1.0f, 1.0f);
    const std::vector<uint32_t> back = ReadBackBuffer();
    ASSERT_TRUE(renderer->EndFrame());
    image->SetResource(nullptr);
    // Row 41, column 60 lies on the doubled line, whose x runs from 20 to 120.
    EXPECT_EQ(back[size_t(41) * kSize + 60] & 0xFFFFFF, 0x00FF00u) << "the line drawn at twice the size";
    // Snapped corner (60, 90), snapped size 6 x 6.
    EXPECT_EQ(back[size_t(92) * kSize + 62] & 0xFFFFFF, 0xFF0000u);
    // Row 89 is just above the snapped top edge at row 90, so it keeps the black clear colour.
    EXPECT_EQ(back[size_t(89) * kSize + 62] & 0xFFFFFF, 0x000000u);
}

}  // namespace

// A sprite batch goes to OpenGL in a form of its own (four corners a sprite, quads,
// one draw): it must give exactly the pixels of the same sprites drawn one image at a
// time as two triangles each, for plain and for rotated sprites with tints, alpha
// and atlas regions, and with more sprites than one draw of the batch takes.
TEST_F(GlPixelTest, SpriteBatchesDrawThePixelsOfOneImageAtATime)
{
    ASSERT_TRUE(Init());
    // 32 x 32 texels, every one different, alpha from opaque to clear across.
    std::vector<uint32_t> argb(32 * 32);
    // Each texel packs alpha 255-8x, red 8x, green 8y and blue 0x40; for example (x 1, y 2) gives
    // 0xF7081040, and column 31 has alpha 7.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            argb[size_t(y) * 32 + x] = uint32_t(255 - x * 8) << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40u;
    std::shared_ptr<Image> image = ImageOf(argb, 32, 32);
    ASSERT_TRUE(image);
    std::shared_ptr<Image> target = renderer->CreateImage();
    ASSERT_TRUE(target->CreateRenderTarget(kSize, kSize, 0));

    // Quarters of the image as sources: fractions and pixel rectangles agree exactly.
    const FRect sources[3] = {FRect(0, 0, 1, 1), FRect(0.25f, 0.5f, 0.5f, 0.25f), FRect(0.75f, 0, 0.25f, 1)};
    constexpr int kCount = 5000;  // more than one draw of the stream
    std::vector<SpriteRecord> plain(kCount);
    std::vector<SpriteInstance> turned(kCount);
    for (int i = 0; i < kCount; ++i) {
        SpriteRecord& s = plain[size_t(i)];
        // The fractional steps of 0.3 and 0.45 place sprites off whole pixels; for example i 5
        // gives x 185.3 and y 35.9, and sizes run from 10 to 32 wide and 7 to 25 high.
        s.mX = float((i * 37) % 230) + 0.3f * float(i % 4);
        s.mY = float((i * 53) % 230) + 0.45f * float(i % 3);
        s.mWidth = float(10 + i % 23);
        s.mHeight = float(7 + i % 19);
        s.mSource = sources[i % 3];
        // Alpha runs from 0x30 to 0xEF. The low 24 bits come from i times a constant, wrapped to
        // 32 bits and shifted right by 8, so each sprite gets a different tint.
        s.mColor = uint32_t(0x30 + (i * 7) % 0xC0) << 24 | uint32_t(i * 2654435761u) >> 8;
        SpriteInstance& t = turned[size_t(i)];
        Matrix3x3::MakeRotation(&t.mTransform, 0.1f * float(i % 17));
        // Each rotated sprite reuses its plain sprite's data, offset by 10 in each direction.
        t.mTransform *= Matrix3x3::Translation(s.mX + 10.0f, s.mY + 10.0f);
        t.mWidth = s.mWidth;
        t.mHeight = s.mHeight;
        t.mSource = s.mSource;
        t.mColor = s.mColor;
    }
    // The single draws need the source in pixels, so the fractions are multiplied by 32; for
    // example (0.25, 0.5, 0.5, 0.25) becomes (8, 16, 16, 8).
    auto params = [&](const FRect& source, float w, float h, uint32_t color) {
        ImageDrawParams p;
        p.mFlags = ImageDrawParams::kWidth | ImageDrawParams::kHeight | ImageDrawParams::kColor |
                   ImageDrawParams::kSourcePixels;
        p.mWidth = w;
        p.mHeight = h;
        p.mColor = color;
        p.mSource = FRect(source.x * 32, source.y * 32, source.width * 32, source.height * 32);
        return p;
    };
    // Every frame uses the same target and clear colour, so two results can be compared word for
    // word. EXPECT is used because ASSERT cannot return from a lambda that returns a value.
    auto frame = [&](auto draw) {
        std::vector<uint32_t> pixels(size_t(kSize) * kSize);
        EXPECT_TRUE(renderer->SetRenderTarget(target.get()));
        renderer->SetClearColor(0xFF102030);
        EXPECT_TRUE(renderer->BeginFrame());
        draw();
        EXPECT_TRUE(renderer->EndFrame());
        EXPECT_TRUE(target->ReadPixels(pixels.data(), int(pixels.size() * 4)));
        return pixels;
    };

    const std::vector<uint32_t> plainBatch = frame([&] { renderer->DrawSprites(image.get(), plain.data(), kCount); });
    const std::vector<uint32_t> plainSingles = frame([&] {
        for (const SpriteRecord& s : plain)
            renderer->DrawImageExAt(image.get(), s.mX, s.mY, params(s.mSource, s.mWidth, s.mHeight, s.mColor));
    });
    // The comparison is exact, with no tolerance per pixel.
    EXPECT_TRUE(plainBatch == plainSingles) << "plain sprites";
    // The centre pixel must differ from the clear colour, so the equality cannot pass on two empty
    // frames.
    EXPECT_NE(plainBatch[size_t(128) * kSize + 128], 0xFF102030u) << "the sprites drew something";

    const std::vector<uint32_t> turnedBatch =
        frame([&] { renderer->DrawSpriteInstances(image.get(), turned.data(), kCount); });
    const std::vector<uint32_t> turnedSingles = frame([&] {
        for (const SpriteInstance& t : turned)
            renderer->DrawImageEx(image.get(), t.mTransform, params(t.mSource, t.mWidth, t.mHeight, t.mColor));
    });
    EXPECT_TRUE(turnedBatch == turnedSingles) << "rotated sprites";

    // The batch takes the renderer's scale as the single draws do.
    renderer->SetScale(1.5f, 1.5f);
    const std::vector<uint32_t> scaledBatch = frame([&] { renderer->DrawSprites(image.get(), plain.data(), kCount); });
    const std::vector<uint32_t> scaledSingles = frame([&] {
        for (const SpriteRecord& s : plain)
            renderer->DrawImageExAt(image.get(), s.mX, s.mY, params(s.mSource, s.mWidth, s.mHeight, s.mColor));
    });
    renderer->SetScale(1.0f, 1.0f);
    EXPECT_TRUE(scaledBatch == scaledSingles) << "scaled sprites";
    // A scaled result that differs from the unscaled one shows that the scale reached the batch.
    EXPECT_NE(scaledBatch, plainBatch) << "the scale moved the sprites";
    renderer->SetRenderTarget(nullptr);
}
