/*
 * Gives the shared Direct3D texture its system-memory pixel buffer. AllocatePixels makes a
 * zero-filled array and reports failure instead of throwing. AdoptPixels takes over a caller's
 * array under the renderer lock.
 */
#include "Renderer/Renderer/DirectX/D3DTexture.h"

#include <new>

#include "Renderer/Renderer/Renderer.h"

namespace Engine {

D3DTexture::~D3DTexture() = default;

bool D3DTexture::AllocatePixels(int width, int height)
{
    mPixels.reset(new (std::nothrow) uint32_t[size_t(width) * size_t(height)]());
    return mPixels != nullptr;
}

bool D3DTexture::AdoptPixels(uint32_t*& pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0 || !CheckSize(width, height))
        return false;
    RendererLock lock;
    // FreePixels is not called first, so IsReady is true only for an uploaded texture, and only
    // then are the device objects released.
    if (IsReady())
        ReleaseAll();
    mPixels.reset(pixels);
    pixels = nullptr;
    mWidth = width;
    mHeight = height;
    // Four bytes per ARGB word; e.g. 256 x 128 gives 131072.
    mMemorySize = width * height * 4;
    mKind = 0;
    return true;
}

}  // namespace Engine
