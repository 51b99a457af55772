// The OpenGL renderer's device side: calls counted through the function table (the
// state cache), failed initialisation, textures filled on another thread, and
// compressed files.

#include <thread>

#include "Renderer/Renderer/GlImage.h"
#include "Renderer/Renderer/GlTexture.h"
#include "tests/gl/GlTestSupport.h"
#include "tests/pixels/PixelScene.h"
#include "tests/resources/ImageFileWriters.h"

namespace {

using namespace GlTest;

// Counting wrappers in front of table entries; the originals are put back at the end.
struct Counts {
    int blendFunc = 0;
    int enable = 0;
    int texEnv = 0;
    int texParameter = 0;
    int bindTexture = 0;
    int deleteTextures = 0;
};
// Global because the wrappers are capture-less lambdas stored in the function table; they cannot
// capture anything, so the counts and the saved originals must live at namespace scope.
Counts gCounts;
// The table as it was before the wrappers went in; each wrapper forwards to its entry here, so the
// real driver call still happens after counting.
GlFunctions gOriginal;

class CountingTable {
public:
    // Copies the live table before overwriting any entry, because every wrapper calls through
    // gOriginal and must find the real functions there; the counts are zeroed at the same time.
    CountingTable()
    {
        gOriginal = TheGl;
        gCounts = Counts();
        // Comma expression: the count goes up first, then the call is forwarded. glDisable shares
        // the enable count with glEnable.
        TheGl.glBlendFunc = [](GLenum s, GLenum d) { ++gCounts.blendFunc, gOriginal.glBlendFunc(s, d); };
        TheGl.glEnable = [](GLenum c) { ++gCounts.enable, gOriginal.glEnable(c); };
        TheGl.glDisable = [](GLenum c) { ++gCounts.enable, gOriginal.glDisable(c); };
        TheGl.glTexEnvi = [](GLenum t, GLenum p, GLint v) { ++gCounts.texEnv, gOriginal.glTexEnvi(t, p, v); };
        TheGl.glTexParameteri = [](GLenum t, GLenum p, GLint v) {
            ++gCounts.texParameter, gOriginal.glTexParameteri(t, p, v);
        };
        TheGl.glBindTexture = [](GLenum t, GLuint n) { ++gCounts.bindTexture, gOriginal.glBindTexture(t, n); };
        // Counts texture names, not calls: one call deleting n names adds n.
        TheGl.glDeleteTextures = [](GLsizei n, const GLuint* names) {
            gCounts.deleteTextures += n, gOriginal.glDeleteTextures(n, names);
        };
    }
    // Puts the whole saved table back when the object leaves scope, so later code in the test and
    // the fixture's teardown see the real entries.
    ~CountingTable() { TheGl = gOriginal; }
};

class GlDeviceTest : public GlFixture {};

TEST_F(GlDeviceTest, RepeatedStatesSendNothing)
{
    ASSERT_TRUE(Init());
    std::shared_ptr<Image> a = ImageOf(std::vector<uint32_t>(64, 0xFFFF0000), 8, 8);
    std::shared_ptr<Image> b = ImageOf(std::vector<uint32_t>(64, 0xFF00FF00), 8, 8);
    ASSERT_TRUE(renderer->BeginFrame());
    // Made after BeginFrame, so whatever the frame start sends is not counted; only the calls
    // below are.
    CountingTable counting;

    renderer->SetBlendFunc(BlendFactor::One, BlendFactor::One);
    renderer->SetBlendFunc(BlendFactor::One, BlendFactor::One);
    renderer->SetBlendFunc(4, 12);  // out of range: nothing
    // Two identical requests and one rejected pair: the state cache sends only the first, so one
    // call reaches the table.
    EXPECT_EQ(gCounts.blendFunc, 1);
    renderer->SetBlendEnabled(true);
    renderer->SetBlendEnabled(true);
    renderer->SetAlphaTestEnabled(true);
    renderer->SetAlphaTestEnabled(true);
    // Blend and alpha test are two capabilities, each sent once; the repeats add nothing, so the
    // total is 2.
    EXPECT_EQ(gCounts.enable, 2);

    renderer->SetTextureStage(0);
    renderer->SetColorOp(EStageOp::Add);
    // A stage op may take several glTexEnvi calls, so the count is recorded rather than fixed, and
    // only the repeat is checked to add none.
    const int environment = gCounts.texEnv;
    EXPECT_GT(environment, 0);
    renderer->SetColorOp(EStageOp::Add);
    EXPECT_EQ(gCounts.texEnv, environment) << "the texture environment goes out once";

    // Sampler values are kept per texture: binding back a texture whose filters are
    // already set costs one bind and no parameter.
    renderer->SetMaterial(a.get());
    renderer->SetMinFilter(ETextureFilter::Linear);
    renderer->SetMagFilter(ETextureFilter::Linear);
    renderer->SetMaterial(b.get());
    // Zeroed after a's filters were set and b was bound, so the counts below cover only rebinding
    // a.
    gCounts = Counts();
    renderer->SetMaterial(a.get());
    EXPECT_EQ(gCounts.bindTexture, 1);
    EXPECT_EQ(gCounts.texParameter, 0);
    renderer->SetMaterial(a.get());
    EXPECT_EQ(gCounts.bindTexture, 1) << "the same texture again binds nothing";

    // A whole image draw repeated sends only the draw.
    renderer->DrawImage(a.get(), 0, 0, 0xFFFFFFFF);
    gCounts = Counts();
    renderer->DrawImage(a.get(), 10, 0, 0xFFFFFFFF);
    // Sum over every counted entry: drawing the same image again at another position changes no
    // state, so nothing but the draw itself goes out.
    EXPECT_EQ(gCounts.blendFunc + gCounts.enable + gCounts.texEnv + gCounts.texParameter + gCounts.bindTexture, 0);
    ASSERT_TRUE(renderer->EndFrame());
}

TEST_F(GlDeviceTest, SmoothLargeTexturesFilterOnlyTexturesAboveFourPixels)
{
    ASSERT_TRUE(Init());
    std::shared_ptr<Image> big = ImageOf(std::vector<uint32_t>(64, 0xFFFFFFFF), 8, 8);
    std::shared_ptr<Image> thin = ImageOf(std::vector<uint32_t>(32, 0xFFFFFFFF), 4, 8);
    ASSERT_TRUE(renderer->BeginFrame());
    // With smoothing on, the 8 x 8 texture ends up linear despite the point request, while the 4 x
    // 8 one keeps point, so a side of exactly four pixels does not qualify.
    renderer->SetSmoothLargeTextures(true);
    renderer->SetTextureStage(0);
    renderer->SetMinFilter(ETextureFilter::Point);
    renderer->SetMagFilter(ETextureFilter::Point);
    renderer->SetMaterial(big.get());
    EXPECT_EQ(static_cast<GlTexture*>(big->GetTexture().get())->mMinFilter, ETextureFilter::Linear);
    // Clears stage 0 before the filters are requested again for the thin texture.
    renderer->DisableTextureStagesFrom(0);
    renderer->SetMinFilter(ETextureFilter::Point);
    renderer->SetMagFilter(ETextureFilter::Point);
    renderer->SetMaterial(thin.get());
    EXPECT_EQ(static_cast<GlTexture*>(thin->GetTexture().get())->mMinFilter, ETextureFilter::Point);
    ASSERT_TRUE(renderer->EndFrame());
}

TEST_F(GlDeviceTest, FrameBracketsAndVSync)
{
    ASSERT_TRUE(Init());
    ASSERT_TRUE(renderer->BeginFrame());
    // Frames do not nest: BeginFrame is refused while one is open, and EndFrame is refused when
    // none is.
    EXPECT_FALSE(renderer->BeginFrame()) << "a frame is already open";
    EXPECT_TRUE(renderer->EndFrame());
    EXPECT_FALSE(renderer->EndFrame()) << "no frame is open";
    renderer->SetVSync(true);
    // VSync reads as on only where the swap-interval query exists and reports a nonzero interval;
    // elsewhere SetVSync(true) leaves it false.
    EXPECT_EQ(renderer->GetVSync(), Platform::GetGlProcAddress("wglGetSwapIntervalEXT") != nullptr &&
                                        TheGl.wglGetSwapIntervalEXT() != 0);
    renderer->SetFillMode(EFillMode::Wireframe);
    EXPECT_EQ(renderer->GetFillMode(), EFillMode::Wireframe);
    renderer->SetFillMode(EFillMode::Solid);
    EXPECT_EQ(renderer->GetRendererType(), ERendererType::OpenGL);
    EXPECT_TRUE(renderer->SupportsRenderTargets());
}

// One way initialisation can fail: an extension or an entry point hidden from the platform layer
// (null leaves that side alone), and text the single error report must contain.
struct HiddenCase {
    const char* extension;
    const char* entryPoint;
    const char* message;
};

class GlHiddenTest : public GlFixture, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(GlHiddenTest, OneMessageInitFalseLaterCallsHarmless)
{
    const HiddenCase& c = GetParam();
    if (c.extension)
        Platform::SetGlExtensionHidden(c.extension, true);
    if (c.entryPoint)
        Platform::SetGlProcHidden(c.entryPoint, true);
    ::testing::internal::CaptureStderr();
    // Init must fail and write exactly one "[ERROR]" box to stderr; the search restarts one
    // character after each hit, so overlapping matches would count too.
    EXPECT_FALSE(Init());
    const std::string err = ::testing::internal::GetCapturedStderr();
    size_t boxes = 0;
    for (size_t at = err.find("[ERROR]"); at != std::string::npos; at = err.find("[ERROR]", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 1u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;

    // Nothing reaches OpenGL now: every call answers without drawing.
    EXPECT_FALSE(renderer->BeginFrame());
    std::shared_ptr<Image> image = renderer->CreateImage();
    const std::vector<uint32_t> pixels(16, 0xFFFFFFFF);
    // Creating an image from pixels still reports success without a working device; the calls that
    // follow must neither crash nor draw.
    EXPECT_TRUE(image->CreateFromPixels(4, 4, pixels.data()));
    renderer->SetBlendFunc(1, 1);
    renderer->SetMaterial(image.get());
    renderer->DrawImage(image.get(), 0, 0, 0xFFFFFFFF);
    renderer->FillRect(0, 0, 10, 10, 0xFFFFFFFF);
    renderer->DrawLine(0, 0, 10, 10, 0xFFFFFFFF);
    renderer->SetViewport(0, 0, kSize, kSize);
    renderer->SetVSync(true);
    // EndFrame fails because BeginFrame did, while Shutdown still succeeds after the failed Init.
    EXPECT_FALSE(renderer->EndFrame());
    EXPECT_TRUE(renderer->Shutdown());
}

INSTANTIATE_TEST_SUITE_P(
    Missing, GlHiddenTest,
    ::testing::Values(HiddenCase{"GL_ARB_multitexture", nullptr, "GL_ARB_multitexture extension was not found"},
                      HiddenCase{nullptr, "wglGetSwapIntervalEXT", "OpenGL drivers on your desktop are not up to date"},
                      HiddenCase{"GL_EXT_framebuffer_object", nullptr, "OpenGL drivers on your desktop"},
                      HiddenCase{nullptr, "glGetCompressedTexImage", "OpenGL drivers on your desktop"}));

TEST_F(GlDeviceTest, TextureFilledOnAnotherThreadUploadsAtTheEndOfTheNextFrame)
{
    ASSERT_TRUE(Init());
    // A 4 x 4 file of one colour; it is read back later from the pixel at (12,12), inside the draw
    // at (10,10).
    const ImageTestFiles::Bytes tga = ImageTestFiles::WriteTga(4, 4, std::vector<uint32_t>(16, 0xFF0000FF));
    folder.Write("loader/blue.tga", std::string(tga.begin(), tga.end()));

    std::shared_ptr<Image> image = renderer->CreateImage();
    bool loaded = false;
    // Loaded on a thread without the GL context, so the pixels are read but the upload waits; join
    // makes loaded and the texture's state visible here.
    std::thread([&] { loaded = image->LoadFromFile("loader/blue.tga", ""); }).join();
    ASSERT_TRUE(loaded);
    auto* texture = dynamic_cast<GlTexture*>(image->GetTexture().get());
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->IsUploaded()) << "no context on the loader thread";

    ASSERT_TRUE(renderer->BeginFrame());
    // Still not uploaded after BeginFrame: the waiting upload happens at EndFrame.
    EXPECT_FALSE(texture->IsUploaded());
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_TRUE(texture->IsReady()) << "uploaded at the end of the frame";

    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImage(image.get(), 10, 10, 0xFFFFFFFF);
    const std::vector<uint32_t> back = ReadBackBuffer();
    ASSERT_TRUE(renderer->EndFrame());
    // The image drawn at (10,10) covers 10 to 13 on each axis, so index 12 * kSize + 12 lies
    // inside it; the mask drops the top byte.
    EXPECT_EQ(back[size_t(12) * kSize + 12] & 0xFFFFFF, 0x0000FFu);

    // Released on a thread without the context: deleted at the end of the next frame.
    CountingTable counting;
    std::thread([&] { image->Reset(); }).join();
    // A reset on a thread without the context leaves the GL name undeleted until the next frame
    // ends.
    EXPECT_EQ(gCounts.deleteTextures, 0);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(gCounts.deleteTextures, 1);
}

TEST_F(GlDeviceTest, DdsDataIsSizedByBlocks)
{
    ASSERT_TRUE(Init());
    // The base file is four blocks of an 8 x 8 image; the others add bytes after them or drop one,
    // to show the data size is counted in whole blocks.
    const std::string blocks = PixelScene::DxtFile();  // 8 x 8: four blocks
    folder.Write("dds/exact.dds", blocks);
    folder.Write("dds/mips.dds", blocks + std::string(16 * 2, '\x11'));  // more levels follow
    folder.Write("dds/short.dds", blocks.substr(0, blocks.size() - 1));
    // 6 x 6 rounds up to 2 x 2 blocks, the same data as 8 x 8, so the trailing zeros are surplus
    // like the extra levels.
    folder.Write("dds/odd.dds", blocks + std::string(16 * 5, '\0'));  // 6 x 6 takes 2 x 2 blocks too

    struct Case {
        const char* path;
        int size;
        bool loads;
    } cases[] = {{"dds/exact", 8, true}, {"dds/mips", 8, true}, {"dds/short", 8, false}, {"dds/odd", 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::shared_ptr<ImageTexture> texture = renderer->CreateTexture();
        // Only the file one byte short of four blocks fails; extra bytes after the blocks are
        // accepted.
        ASSERT_EQ(texture->Load(c.path, c.size, c.size, false), c.loads);
        if (!c.loads)
            continue;
        EXPECT_EQ(texture->GetKind(), 13);
        EXPECT_TRUE(texture->Upload());
        std::vector<uint32_t> pixels(size_t(c.size) * c.size);
        ASSERT_TRUE(static_cast<GlTexture*>(texture.get())->ReadPixels(0, 0, c.size, c.size, pixels.data()));
        // The first and last pixels of the decoded image are checked against known colours.
        EXPECT_EQ(pixels[0], 0xFFFF0000u);
        EXPECT_EQ(pixels[size_t(c.size) * c.size - 1], 0xFFFFFFFFu);
        uint32_t one = 0;
        // A read starting outside the texture is refused.
        EXPECT_FALSE(static_cast<GlTexture*>(texture.get())->ReadPixels(-1, 0, 1, 1, &one));
    }
}

TEST_F(GlDeviceTest, KindsWithNothingToSendShowTheFallback)
{
    ASSERT_TRUE(Init());
    std::shared_ptr<Image> image = ImageOf(std::vector<uint32_t>(4, 0xFFFFFFFF), 2, 2);
    ASSERT_TRUE(image);
    // A texture whose upload fails (a PVRTC kind that cannot be sent) binds the red and
    // green checkerboard in its place.
    std::shared_ptr<ImageTexture> texture = renderer->CreateTexture();
    folder.Write("pvr/none.dds", std::string(128, '\0'));
    // Load fails for this file, leaving a texture with nothing to send, which is what the draw
    // below must handle.
    EXPECT_FALSE(texture->Load("pvr/none", 4, 4, false));
    std::shared_ptr<Image> empty = renderer->CreateImage();
    empty->SetTexture(texture);
    // A 32 x 32 placement at the atlas origin gives the draw a size even though the texture holds
    // no pixels.
    empty->SetAtlasPlacement(0, 0, false, 32, 32);
    empty->ComputeTexCoords();
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImage(empty.get(), 0, 0, 0xFFFFFFFF);
    const std::vector<uint32_t> back = ReadBackBuffer();
    ASSERT_TRUE(renderer->EndFrame());
    const uint32_t a = back[0] & 0xFFFFFF, b = back[1] & 0xFFFFFF;
    // The pixels at (0,0) and (1,0) must be the two checkerboard colours in either order, so the
    // test does not depend on which colour the pattern starts with.
    EXPECT_TRUE((a == 0x00FF00u && b == 0xFF0000u) || (a == 0xFF0000u && b == 0x00FF00u)) << std::hex << a << " " << b;
}

}  // namespace
