// The sizes and bounds the device images work with when they put pictures on
// textures and read them back.

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "Renderer/Renderer/TexturePixels.h"
#include "tests/renderer/RecordingRenderer.h"

using namespace RendererTest;

namespace {

TEST(TexturePixelsTest, RegionInsideChecksEveryEdge)
{
    struct Case {
        int x, y, width, height;
        bool inside;
    } cases[] = {
        {0, 0, 100, 60, true},   // the whole picture
        {99, 59, 1, 1, true},    // the last pixel
        {100, 60, 0, 0, true},   // nothing, at the far corner
        {99, 59, 2, 1, false},   // one column past the right edge
        {0, 59, 1, 2, false},    // one row past the bottom
        {-1, 0, 1, 1, false},
        {0, -1, 1, 1, false},
        {0, 0, -1, 1, false},
        {0, 0, 1, -1, false},
        {INT_MAX, 0, 1, 1, false},  // x + width would overflow an int
        {0, 1, 1, INT_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::RegionInside(c.x, c.y, c.width, c.height, 100, 60), c.inside)
            << c.x << ", " << c.y << ", " << c.width << " x " << c.height;
}

TEST(TexturePixelsTest, RenderTargetsTakePowersOfTwoUpToTheLargestSide)
{
    struct Case {
        int width, height, maxSize;
        int textureWidth, textureHeight;
        float u, v;
    } cases[] = {
        {100, 60, 2048, 128, 64, 100.0f / 128.0f, 60.0f / 64.0f},
        {64, 1, 2048, 64, 1, 1.0f, 1.0f},
        {2048, 2048, 2048, 2048, 2048, 1.0f, 1.0f},  // exactly the largest side
        {3000, 10, 2048, 2048, 16, 1.0f, 10.0f / 16.0f},  // cut down to the largest side
    };
    for (const Case& c : cases) {
        const Engine::RenderTargetLayout layout = Engine::RenderTargetLayoutFor(c.width, c.height, c.maxSize);
        EXPECT_EQ(layout.textureWidth, c.textureWidth) << c.width << " x " << c.height;
        EXPECT_EQ(layout.textureHeight, c.textureHeight) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(layout.u, c.u) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(layout.v, c.v) << c.width << " x " << c.height;
    }
}

TEST(TexturePixelsTest, UploadSizeFollowsWhatTheRendererTakes)
{
    // Without a renderer, and on one that needs them, powers of two.
    EXPECT_EQ(Engine::UploadTextureSize(100, 60).width, 128);
    EXPECT_EQ(Engine::UploadTextureSize(100, 60).height, 64);
    auto renderer = std::make_shared<RecordingRenderer>();
    TestHost host(renderer);
    renderer->anySize = false;
    EXPECT_EQ(Engine::UploadTextureSize(100, 60).width, 128);
    EXPECT_EQ(Engine::UploadTextureSize(100, 60).height, 64);
    renderer->anySize = true;
    EXPECT_EQ(Engine::UploadTextureSize(100, 60).width, 100);
    EXPECT_EQ(Engine::UploadTextureSize(100, 60).height, 60);
}

}  // namespace
