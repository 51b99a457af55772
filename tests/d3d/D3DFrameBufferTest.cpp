// The frame-buffer record of both Direct3D versions on the recording device, and
// frames drawn into a render-target image.

#include "tests/d3d/D3DTestSupport.h"

namespace {

using namespace D3DTest;
using namespace Platform;

// Fixture typed on the renderer class R; it adds nothing to D3DRecordingTest, so every test below
// runs once for each Direct3D version.
template <class R>
class D3DFrameBufferTest : public D3DRecordingTest<R> {};

TYPED_TEST_SUITE(D3DFrameBufferTest, Versions, VersionNames);

TYPED_TEST(D3DFrameBufferTest, RecordBeginsOnceEndsOnceAndSetsUpOnce)
{
    ASSERT_TRUE(this->Init());
    std::shared_ptr<Image> target = this->renderer->CreateImage();
    // After a successful 64 by 64 target the frame-buffer record already holds colour and depth
    // surfaces, so SetUp must refuse a second call and keep the same colour surface.
    ASSERT_TRUE(target->CreateRenderTarget(64, 64, 0));
    auto* texture = this->TextureOf(*target);
    ASSERT_TRUE(texture);
    auto& record = texture->GetFrameBuffer();
    auto* colour = record.GetColourSurface();
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(record.GetDepthSurface(), nullptr);
    EXPECT_FALSE(record.SetUp(texture->GetDeviceTexture())) << "set up already";
    EXPECT_EQ(record.GetColourSurface(), colour);

    // Cleared so that the End refused before any Begin can be shown to record nothing at all.
    ClearD3DRecordedCalls();
    EXPECT_FALSE(record.End()) << "not begun";
    EXPECT_TRUE(D3DRecordedCalls().empty());
    ASSERT_TRUE(record.Begin());
    EXPECT_FALSE(record.Begin()) << "begun already";
    // Version 9 detaches depth with its own SetDepthStencilSurface call carrying null, while
    // version 8 passes depth as the second argument of SetRenderTarget; either way the target is
    // drawn with no depth surface.
    if (TestFixture::kNine) {
        EXPECT_EQ(Names(), (std::vector<std::string>{"GetRenderTarget", "GetDepthStencilSurface", "SetRenderTarget",
                                                     "SetDepthStencilSurface", "BeginScene"}));
        EXPECT_EQ(Calls("SetDepthStencilSurface")[0].args[0], 0) << "drawn without a depth surface";
    } else {
        EXPECT_EQ(Names(), (std::vector<std::string>{"GetRenderTarget", "GetDepthStencilSurface", "SetRenderTarget",
                                                     "BeginScene"}));
        EXPECT_EQ(Calls("SetRenderTarget")[0].args[1], 0) << "drawn without a depth surface";
    }

    // Released while drawing: the scene ends and the saved targets go back first.
    ClearD3DRecordedCalls();
    // Release while drawing must end the scene before restoring the saved render target;
    // afterwards the record holds no colour surface, so a new Begin fails.
    record.Release();
    const std::vector<std::string> names = Names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "EndScene");
    EXPECT_EQ(names[1], "SetRenderTarget");
    EXPECT_FALSE(record.IsDrawing());
    EXPECT_EQ(record.GetColourSurface(), nullptr);
    EXPECT_FALSE(record.Begin());
}

TYPED_TEST(D3DFrameBufferTest, FrameIntoATargetUsesTheImagesOwnSize)
{
    // The window and image are both 1024 by 768, but the texture comes back 1024 high, so a
    // viewport of 1024 by 768 can only come from the image's own size.
    ASSERT_TRUE(this->Init(1024, 768));
    std::shared_ptr<Image> target = this->renderer->CreateImage();
    ASSERT_TRUE(target->CreateRenderTarget(1024, 768, 0));
    ASSERT_EQ(target->GetTexture()->GetHeight(), 1024);
    ASSERT_TRUE(this->renderer->SetRenderTarget(target.get()));
    ClearD3DRecordedCalls();
    ASSERT_TRUE(this->renderer->BeginFrame());
    const std::vector<D3DCall> viewports = Calls("SetViewport");
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].args[2], 1024);
    EXPECT_EQ(viewports[0].args[3], 768);
    EXPECT_EQ(Count("BeginScene"), 1);
    // One Clear with no rectangles, the target flag and opaque black.
    EXPECT_EQ(Count("Clear", {0, D3DCLEAR_TARGET, 0xFF000000}), 1);
    ASSERT_TRUE(this->renderer->EndFrame());
    EXPECT_EQ(Count("Present"), 0) << "a target frame is not presented";
    EXPECT_EQ(Count("EndScene"), 1);
    ASSERT_TRUE(this->renderer->SetRenderTarget(nullptr));

    // Read back through system memory.
    ClearD3DRecordedCalls();
    // Starts at 1 so that the read has to write the zero checked below.
    uint32_t pixel = 1;
    ASSERT_TRUE(target->ReadPixelsRegion(1000, 700, 1, 1, &pixel));
    // Version 9 copies the target into system memory with GetRenderTargetData and version 8 with
    // CopyRects, once for a single-pixel region.
    EXPECT_EQ(Count(TestFixture::kNine ? "GetRenderTargetData" : "CopyRects"), 1);
    EXPECT_EQ(pixel, 0u) << "nothing is drawn on the recording device";
}

}  // namespace
