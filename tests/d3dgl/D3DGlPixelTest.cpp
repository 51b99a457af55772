// The shared scene drawn by both Direct3D renderers on the OpenGL device, into a
// render target and into the back buffer, compared with the expected pixels.

#include <thread>

#include "tests/d3dgl/D3DGlTestSupport.h"
#include "tests/pixels/PixelScene.h"

namespace {

using namespace D3DGlTest;

template <class R>
class D3DGlPixelTest : public D3DGlFixture<R> {
protected:
    // The scene into a 256 x 256 render target and into the back buffer.
    void DrawAndCheck(PixelScene::Assets& assets, const std::string& when)
    {
        auto& renderer = this->renderer;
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
        PixelScene::DrawScene(*renderer, assets);
        ASSERT_TRUE(renderer->EndFrame());
        std::vector<uint32_t> pixels(size_t(kSize) * kSize);
        ASSERT_TRUE(target->ReadPixels(pixels.data(), int(pixels.size() * 4)));
        EXPECT_EQ(PixelScene::Check(pixels, kSize, kSize, ("render target" + when).c_str()), "");

        ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
        ASSERT_TRUE(renderer->BeginFrame());
        PixelScene::DrawScene(*renderer, assets);
        const std::vector<uint32_t> back = this->ReadBackBuffer();
        ASSERT_TRUE(renderer->EndFrame());
        EXPECT_EQ(PixelScene::Check(back, kSize, kSize, ("back buffer" + when).c_str()), "");
    }
};

TYPED_TEST_SUITE(D3DGlPixelTest, Versions, VersionNames);

TYPED_TEST(D3DGlPixelTest, SceneIntoRenderTargetAndBackBufferAlsoAfterADeviceReset)
{
    ASSERT_TRUE(this->Init());
    this->folder.Write("scene/blocks.dds", PixelScene::DxtFile());
    PixelScene::Assets assets;
    std::string missing;
    EXPECT_TRUE(assets.Make(*this->renderer, "scene/blocks", &missing)) << missing;
    this->DrawAndCheck(assets, "");

    // A reset puts the device's own defaults back under the renderer's caches and
    // empties the render targets: the next frames draw the same.
    this->renderer->ApplyDisplayMode();
    this->DrawAndCheck(assets, " after a reset");
}

TYPED_TEST(D3DGlPixelTest, TexturesFilledAndReleasedOnAnotherThreadDrawOnTheDevicesThread)
{
    ASSERT_TRUE(this->Init());
    auto& renderer = this->renderer;
    std::shared_ptr<Image> made, dropped = this->ImageOf(std::vector<uint32_t>(16, 0xFF0000FF), 4, 4);
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImage(dropped.get(), 0, 0, 0xFFFFFFFF);  // now it has an OpenGL name
    ASSERT_TRUE(renderer->EndFrame());
    // A loader thread: the pixels go into a managed texture there; OpenGL sees it when
    // it is first drawn. The other image is let go there.
    std::thread loader([&] {
        made = this->ImageOf(std::vector<uint32_t>(16, 0xFF00FF00), 4, 4);
        if (made)
            made->GetTexture();
        dropped.reset();
    });
    loader.join();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetTexture()->IsReady());
    renderer->SetClearColor(0xFF000000);
    ASSERT_TRUE(renderer->BeginFrame());
    ImageDrawParams big;
    big.mFlags = ImageDrawParams::kWidth | ImageDrawParams::kHeight;
    big.mWidth = 32;
    big.mHeight = 32;
    renderer->DrawImageExAt(made.get(), 16, 16, big);
    const std::vector<uint32_t> back = this->ReadBackBuffer();
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(back[size_t(30) * kSize + 30] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(back[size_t(60) * kSize + 60] & 0xFFFFFF, 0x000000u);
}

}  // namespace
