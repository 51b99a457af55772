// Both Direct3D renderers through a lost device on the recording device: what they do
// while it is lost, the reset when it can be reset again, failed resets, and the
// states sent after it.

#include "tests/d3d/D3DTestSupport.h"

namespace {

using namespace D3DTest;
using namespace Platform;

template <class R>
class D3DLostDeviceTest : public D3DRecordingTest<R> {
protected:
    bool Frame(const std::function<void()>& draw = [] {})
    {
        if (!this->renderer->BeginFrame()) {
            this->renderer->EndFrame();
            return false;
        }
        draw();
        return this->renderer->EndFrame();
    }
};

TYPED_TEST_SUITE(D3DLostDeviceTest, Versions, VersionNames);

TYPED_TEST(D3DLostDeviceTest, LostThenNotResetThenDrawingAgain)
{
    ASSERT_TRUE(this->Init());
    auto& r = *this->renderer;
    std::shared_ptr<Image> image = this->Solid(0xFFFF0000);
    std::shared_ptr<Image> target = r.CreateImage();
    ASSERT_TRUE(target->CreateRenderTarget(64, 64, 0));
    EXPECT_EQ(r.GetRegisteredTextureCount(), 1);
    this->Script([](D3DRecordingScript& s) {
        s.cooperativeLevels = {D3D_OK, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    });

    ASSERT_TRUE(this->Frame([&] { r.FillRect(0, 0, 10, 10, 0xFFFFFFFF); }));
    EXPECT_EQ(Count("Present"), 1);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 1);

    // The end of this frame finds the device lost: nothing is presented.
    ClearD3DRecordedCalls();
    ASSERT_TRUE(this->Frame());
    EXPECT_EQ(Count("EndScene"), 1);
    EXPECT_EQ(Count("Present"), 0);
    EXPECT_TRUE(r.IsDeviceLost());

    // While lost: setters leave their caches and the device alone, submissions draw
    // nothing.
    ClearD3DRecordedCalls();
    r.SetBlendFunc(BlendFactor::One, BlendFactor::One);
    r.SetBlendEnabled(false);
    r.SetColorOp(EStageOp::Add);
    int source = 0, destination = 0;
    r.GetBlendFunc(&source, &destination);
    EXPECT_EQ(source, BlendFactor::SrcAlpha);
    EXPECT_EQ(destination, BlendFactor::InvSrcAlpha);
    EXPECT_FALSE(r.SetTextureStage(8)) << "also while lost";
    ASSERT_TRUE(this->Frame([&] {
        r.FillRect(0, 0, 10, 10, 0xFFFFFFFF);
        r.DrawImage(image.get(), 0, 0, 0xFFFFFFFF);
        SpriteRecord sprite;
        sprite.mWidth = sprite.mHeight = 4.0f;
        r.DrawSprites(image.get(), &sprite, 1);
    }));
    EXPECT_EQ(Count("DrawPrimitiveUP"), 0);
    EXPECT_EQ(Count("SetRenderState"), 0);
    // That frame's end found it not reset: the render target's device texture went
    // before the Reset and came back after it.
    const std::vector<std::string> names = Names();
    const int reset = IndexOf(names, "Reset");
    ASSERT_GE(reset, 0);
    EXPECT_EQ(Count("Reset"), 1);
    const int recreated = IndexOf(names, "CreateTexture", reset);
    EXPECT_GT(recreated, reset);
    EXPECT_EQ(Count("CreateTexture", {64, 64, 1, D3DUSAGE_RENDERTARGET}), 1);
    EXPECT_FALSE(r.IsDeviceLost()) << "the reset succeeded";
    EXPECT_TRUE(target->HasTexture());

    // The next frame after a target change sends every stage's states again: the
    // reset put the device's own defaults back.
    ClearD3DRecordedCalls();
    ASSERT_TRUE(r.SetRenderTarget(nullptr));
    ASSERT_TRUE(this->Frame([&] { r.FillRect(0, 0, 10, 10, 0xFFFFFFFF); }));
    for (int stage = 0; stage < 8; ++stage) {
        EXPECT_EQ(Count("SetTextureStageState", {stage, D3DTSS_COLOROP, D3DTOP_MODULATE}), 1) << stage;
        EXPECT_EQ(Count("SetTextureStageState", {stage, D3DTSS_COLORARG1, D3DTA_CURRENT}), 1) << stage;
        EXPECT_EQ(Count("SetTextureStageState", {stage, D3DTSS_ALPHAARG2, D3DTA_TEXTURE}), 1) << stage;
        EXPECT_EQ(Count("SetTextureStageState", {stage, D3DTSS_TEXCOORDINDEX, 0}), 1) << stage;
        // Two filters and two address modes.
        const std::int64_t states[4] = {
            TestFixture::kNine ? std::int64_t(D3DSAMP_MINFILTER) : std::int64_t(D3DTSS_MINFILTER),
            TestFixture::kNine ? std::int64_t(D3DSAMP_MAGFILTER) : std::int64_t(D3DTSS_MAGFILTER),
            TestFixture::kNine ? std::int64_t(D3DSAMP_ADDRESSU) : std::int64_t(D3DTSS_ADDRESSU),
            TestFixture::kNine ? std::int64_t(D3DSAMP_ADDRESSV) : std::int64_t(D3DTSS_ADDRESSV)};
        for (std::int64_t state : states)
            EXPECT_EQ(Count(TestFixture::FilterCall(), {stage, state}), 1) << stage << " " << state;
    }
    EXPECT_EQ(Count("SetRenderState", {D3DRS_ALPHABLENDENABLE, 1}), 1);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 1);
    EXPECT_EQ(Count("Present"), 1);
}

TYPED_TEST(D3DLostDeviceTest, FailedResetsAreRetriedAtEachFrameEnd)
{
    ASSERT_TRUE(this->Init());
    this->Script([](D3DRecordingScript& s) {
        s.cooperativeLevels = {D3DERR_DEVICENOTRESET};
        s.failResets = 2;
    });
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_TRUE(this->Frame()) << frame;
    EXPECT_EQ(Count("Reset"), 3);
    EXPECT_EQ(Count("Present"), 1) << "the frame after the reset that took";
}

TYPED_TEST(D3DLostDeviceTest, FullScreenThatCannotBeHadComesBackWindowed)
{
    ASSERT_TRUE(this->Init());
    this->Script([](D3DRecordingScript& s) { s.failResets = 1; });
    this->renderer->SetFullscreen(true, 320, 200);
    const std::vector<D3DCall> resets = Calls("Reset");
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_EQ(resets[0].args[2], 0) << "full screen first";
    EXPECT_EQ(resets[1].args[2], 1) << "then a window";
    EXPECT_EQ(resets[1].args[0], 320);
    EXPECT_TRUE(this->renderer->IsFullscreen()) << "the stored parameters still ask for full screen";
    EXPECT_FALSE(this->renderer->IsDeviceLost());
}

TYPED_TEST(D3DLostDeviceTest, FailedEndSceneEndsTheFrameWithFalse)
{
    ASSERT_TRUE(this->Init());
    this->Script([](D3DRecordingScript& s) { s.failEndScenes = 1; });
    ASSERT_TRUE(this->renderer->BeginFrame());
    EXPECT_FALSE(this->renderer->EndFrame());
    EXPECT_EQ(Count("Present"), 0);
    EXPECT_TRUE(this->Frame()) << "the lock was let go";
    EXPECT_EQ(Count("Present"), 1);
}

}  // namespace
