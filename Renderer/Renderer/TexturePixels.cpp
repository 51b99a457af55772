/*
 * Works out the texture sizes a picture or render target needs, from the renderer's
 * non-power-of-two support or a largest side. It supplies a checkerboard picture when an image
 * will not read and checks that a read region lies within a picture. Only UploadTextureSize
 * consults the live renderer; the other functions are pure.
 */
#include "Renderer/Renderer/TexturePixels.h"

#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/resources/ImageLib.h"

namespace Engine {

int PowerOfTwoAtLeast(int v)
{
    int p = 1;
    // Doubling stops at 2^30, so p never overflows: v = 100 gives 128, v <= 1 gives 1, and
    // anything above 2^30 gives 2^30.
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

TextureSize UploadTextureSize(int width, int height)
{
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    // Without a renderer, the sizes are rounded up to powers of two.
    const bool anySize = renderer && renderer->SupportsNonPowerOfTwo();
    if (anySize)
        return {width, height};
    return {PowerOfTwoAtLeast(width), PowerOfTwoAtLeast(height)};
}

uint32_t* ReadPictureOrMissing(const std::string& path, const std::string& secondName, bool rgbaOrder, int& width,
                               int& height, bool& found)
{
    width = 0;
    height = 0;
    uint32_t* pixels = ReadImagePixelsWithAlpha(path.c_str(), secondName.empty() ? nullptr : secondName.c_str(),
                                                width, height, rgbaOrder);
    found = pixels != nullptr;
    if (found)
        return pixels;
    width = 32;
    height = 32;
    pixels = new uint32_t[32 * 32];
    // The two colours alternate pixel by pixel, by the parity of row plus column.
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            pixels[r * 32 + c] = ((r + c) & 1) ? 0xFF0000FFu : 0xFFFF0000u;
    return pixels;
}

void SetWholeTextureCoords(Vector2 (&texCoords)[4])
{
    texCoords[0] = Vector2(0.0f, 0.0f);
    texCoords[1] = Vector2(1.0f, 0.0f);
    texCoords[2] = Vector2(1.0f, 1.0f);
    texCoords[3] = Vector2(0.0f, 1.0f);
}

RenderTargetLayout RenderTargetLayoutFor(int width, int height, int maxSize)
{
    RenderTargetLayout layout;
    // With maxSize 1024, width 300 gives a 512-wide texture and u = 300/512; width 2000 is cut to
    // 1024 with u = 1.
    layout.textureWidth = width < maxSize ? PowerOfTwoAtLeast(width) : maxSize;
    layout.textureHeight = height < maxSize ? PowerOfTwoAtLeast(height) : maxSize;
    layout.u = width <= maxSize ? float(width) / float(layout.textureWidth) : 1.0f;
    layout.v = height <= maxSize ? float(height) / float(layout.textureHeight) : 1.0f;
    return layout;
}

bool RegionInside(int x, int y, int width, int height, int areaWidth, int areaHeight)
{
    // The sums are done in 64 bits, so a large origin plus a large size cannot overflow and pass
    // the test.
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && int64_t(x) + width <= areaWidth &&
           int64_t(y) + height <= areaHeight;
}

}  // namespace Engine
