/*
 * Defines the frame-buffer record, which redirects drawing into a render-target texture, and the
 * device texture, which moves pixels between a system-memory buffer and a Direct3D texture. A
 * texture holds either pixels still waiting in the buffer or a device texture. Upload copies the
 * buffer into a managed A8R8G8B8 texture and frees the buffer. LoadCompressed fills a managed DXT5
 * texture straight from a file. MakeRenderTarget makes a default-pool target, registers it with
 * the renderer and sets up the frame buffer, whose Begin must be paired with End. The steps that
 * change device objects or the buffer hold RendererLock.
 */
#pragma once
// The definitions of D3DDeviceTexture and D3DFrameBufferT, included by the two files
// that make their Direct3D 9 and Direct3D 8 forms.

#include <algorithm>
#include <cstring>
#include <vector>

#include "Renderer/Renderer/DirectX/D3DRendererBase.h"
#include "Renderer/Renderer/DirectX/D3DTexture.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/TextureBlocks.h"
#include "Renderer/Renderer/TextureFiles.h"
#include "Renderer/Renderer/TexturePixels.h"
#include "engine/resources/ImageLib.h"
#include "engine/resources/PakFile.h"

namespace Engine {

namespace D3DDetail {

// Releases one reference and nulls the pointer, so a second call on the same pointer does nothing.
template <class T>
void ReleaseObject(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace D3DDetail

// ---- Frame-buffer record ---------------------------------------------------------------------

template <class Api>
typename Api::Device* D3DFrameBufferT<Api>::DeviceOf() const
{
    // The record holds the renderer only weakly. Once the renderer is gone this gives null, and
    // every device call below is skipped.
    std::shared_ptr<D3DRendererBase<Api>> renderer = mRenderer.lock();
    return renderer ? renderer->GetDevice() : nullptr;
}

// Refuses a record that already holds a colour surface. It takes level 0 of the texture as the
// colour target and makes a depth surface of that surface's own size. On any failure both surfaces
// are released and the renderer link is dropped, so SetUp can be tried again.
template <class Api>
bool D3DFrameBufferT<Api>::SetUp(Texture* texture)
{
    if (mColour || !texture)
        return false;
    std::shared_ptr<D3DRendererBase<Api>> renderer =
        std::dynamic_pointer_cast<D3DRendererBase<Api>>(GetRendererShared());
    typename Api::Device* device = renderer ? renderer->GetDevice() : nullptr;
    if (!device)
        return false;
    mRenderer = renderer;
    Platform::D3DSURFACE_DESC desc;
    if (Platform::D3DFailed(texture->GetSurfaceLevel(0, &mColour)) || !mColour ||
        Platform::D3DFailed(mColour->GetDesc(&desc))) {
        D3DDetail::ReleaseObject(mColour);
        mRenderer.reset();
        return false;
    }
    if (Platform::D3DFailed(Api::CreateDepthSurface(device, desc.width, desc.height, &mDepth)) || !mDepth) {
        mDepth = nullptr;
        D3DDetail::ReleaseObject(mColour);
        mRenderer.reset();
        return false;
    }
    return true;
}

// Saves the device's current colour and depth surfaces, each with a reference held, switches to
// this record's colour surface and opens a scene. Every failure either sets the saved surfaces
// back or releases them.
template <class Api>
bool D3DFrameBufferT<Api>::Begin()
{
    using namespace Platform;
    if (mDrawing || !mColour)
        return false;
    typename Api::Device* device = DeviceOf();
    if (!device)
        return false;
    // A device with no current colour target is tolerated; Restore then skips it.
    if (D3DFailed(Api::GetRenderTarget(device, &mSavedColour)))
        mSavedColour = nullptr;
    if (D3DFailed(device->GetDepthStencilSurface(&mSavedDepth))) {
        mSavedDepth = nullptr;
        D3DDetail::ReleaseObject(mSavedColour);
        return false;
    }
    // Version 9 sets the colour target and clears depth in two calls. Version 8 does both in one
    // call, passing no depth surface.
    if constexpr (Api::kVersion == 9) {
        if (D3DFailed(device->SetRenderTarget(0, mColour))) {
            // The target has not changed yet, so the saved surfaces only need releasing. After a
            // change, Restore must set them back.
            DropSaved();
            return false;
        }
        if (D3DFailed(device->SetDepthStencilSurface(nullptr))) {
            Restore();
            return false;
        }
    } else {
        if (D3DFailed(device->SetRenderTarget(mColour, nullptr))) {
            DropSaved();
            return false;
        }
    }
    if (D3DFailed(device->BeginScene())) {
        Restore();
        return false;
    }
    mDrawing = true;
    return true;
}

// Restores the saved targets even when EndScene fails or the device is gone, so another Begin can
// follow. Returns whether the scene closed.
template <class Api>
bool D3DFrameBufferT<Api>::End()
{
    if (!mDrawing)
        return false;
    typename Api::Device* device = DeviceOf();
    const bool ended = device && Platform::D3DSucceeded(device->EndScene());
    Restore();
    mDrawing = false;
    return ended;
}

// Version 8 sets colour and depth in one call, so a saved depth comes back only together with a
// saved colour.
template <class Api>
void D3DFrameBufferT<Api>::Restore()
{
    if (typename Api::Device* device = DeviceOf()) {
        if constexpr (Api::kVersion == 9) {
            if (mSavedColour)
                device->SetRenderTarget(0, mSavedColour);
            if (mSavedDepth)
                device->SetDepthStencilSurface(mSavedDepth);
        } else {
            if (mSavedColour)
                device->SetRenderTarget(mSavedColour, mSavedDepth);
        }
    }
    DropSaved();
}

template <class Api>
void D3DFrameBufferT<Api>::DropSaved()
{
    D3DDetail::ReleaseObject(mSavedColour);
    D3DDetail::ReleaseObject(mSavedDepth);
}

// An open scene is ended and the old targets put back before the surfaces go. Afterwards mColour
// is null, so SetUp may run again.
template <class Api>
void D3DFrameBufferT<Api>::Release()
{
    if (mDrawing) {
        if (typename Api::Device* device = DeviceOf())
            device->EndScene();
        Restore();
        mDrawing = false;
    }
    DropSaved();
    D3DDetail::ReleaseObject(mColour);
    D3DDetail::ReleaseObject(mDepth);
    mRenderer.reset();
}

// ---- Textures ----------------------------------------------------------------------------

template <class Api>
std::shared_ptr<D3DRendererBase<Api>> D3DDeviceTexture<Api>::InUse()
{
    // The current renderer, or null when it is not a Direct3D renderer of this Api.
    return std::dynamic_pointer_cast<D3DRendererBase<Api>>(GetRendererShared());
}

template <class Api>
D3DDeviceTexture<Api>::~D3DDeviceTexture()
{
    // ReleaseAll takes the renderer lock, so destruction waits until no other thread holds it.
    ReleaseAll();
    mFrameBuffer.Release();
    mSelf.reset();
}

template <class Api>
bool D3DDeviceTexture<Api>::IsReady()
{
    // A texture with pending pixels is not ready, even when an older device texture exists.
    return mDeviceTexture != nullptr && !mPixels;
}

template <class Api>
bool D3DDeviceTexture<Api>::Upload()
{
    using namespace Platform;
    if (mLoadedGeneration < mRequiredGeneration)
        return true;
    // Nothing is pending: this succeeds only if a device texture already exists.
    if (!mPixels)
        return mDeviceTexture != nullptr;
    RendererLock lock;
    std::shared_ptr<D3DRendererBase<Api>> renderer = InUse();
    typename Api::Device* device = renderer ? renderer->GetDevice() : nullptr;
    DeviceTexture* made = nullptr;
    D3DLOCKED_RECT locked;
    if (device &&
        D3DSucceeded(Api::CreateTexture(device, uint32_t(mWidth), uint32_t(mHeight), 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, &made)) &&
        made) {
        if (D3DSucceeded(made->LockRect(0, &locked, nullptr, 0))) {
            // Rows are copied one at a time because the locked pitch may be larger than width x 4.
            // E.g. width 100 copies 400 bytes per row, each placed at r x pitch.
            const size_t row = size_t(mWidth) * 4;
            for (int r = 0; r < mHeight; ++r)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(r) * size_t(locked.pitch),
                            mPixels.get() + size_t(r) * size_t(mWidth), row);
            made->UnlockRect(0);
            // The old device texture and its frame buffer go only after the new one is filled.
            // Freeing the buffer makes IsReady true.
            ReleaseDeviceObjects();
            mDeviceTexture = made;
            FreePixels();
            mMemorySize = mWidth * mHeight * 4;
            mKind = 0;
            return true;
        }
        made->Release();
    }
    // Nothing on the device; the pixels stay for the next try.
    ReleaseAndUnregister();
    return false;
}

template <class Api>
bool D3DDeviceTexture<Api>::SaveToFile(const std::string& path)
{
    if (mWidth < 1 || mHeight < 1)
        return false;
    // Going through ReadRegion makes this work for pending pixels, plain device textures and
    // render targets alike. The vector is tightly packed, so its stride is mWidth x 4.
    std::vector<uint32_t> pixels(size_t(mWidth) * size_t(mHeight));
    if (!ReadRegion(0, 0, mWidth, mHeight, pixels.data()))
        return false;
    // Rows run from the top: the file wants them the other way round.
    return SaveBmp24(reinterpret_cast<const uint8_t*>(pixels.data()), mWidth, mHeight, mWidth * 4, path, true);
}

template <class Api>
bool D3DDeviceTexture<Api>::Create(int width, int height)
{
    // The size is checked before anything is released, so a refused size leaves the texture
    // untouched.
    if (!CheckSize(width, height))
        return false;
    RendererLock lock;
    // FreePixels runs first, so IsReady then only asks whether a device texture exists, and any
    // device texture is released. The width and height that ReleaseAll resets are overwritten just
    // below.
    FreePixels();
    if (IsReady())
        ReleaseAll();
    mWidth = width;
    mHeight = height;
    return AllocatePixels(width, height);
}

template <class Api>
bool D3DDeviceTexture<Api>::LoadCompressed(const std::string& path, int width, int height)
{
    using namespace Platform;
    // Captured before the opener, which is handed this texture, is called.
    const int oldWidth = mWidth, oldHeight = mHeight, oldKind = mKind;
    int dataSize = 0, kind = 0;
    PakFile file = OpenRawCompressedTexture(this, path + ".dds", width, height, &dataSize, &kind);
    if (!file)
        return false;
    // Both versions take the lock: the main thread may bind the old texture meanwhile.
    RendererLock lock;
    std::shared_ptr<D3DRendererBase<Api>> renderer = InUse();
    typename Api::Device* device = renderer ? renderer->GetDevice() : nullptr;
    DeviceTexture* made = nullptr;
    Surface* surface = nullptr;
    bool loaded = false;
    if (device && width > 0 && height > 0 &&
        D3DSucceeded(Api::CreateTexture(device, uint32_t(width), uint32_t(height), 0, D3DFMT_DXT5,
                                        D3DPOOL_MANAGED, &made)) &&
        made && D3DSucceeded(made->GetSurfaceLevel(0, &surface)) && surface) {
        D3DLOCKED_RECT locked;
        if (D3DSucceeded(surface->LockRect(&locked, nullptr, 0))) {
            // The surface's blocks and no more, a row of blocks at a time at the locked
            // pitch; a file that holds fewer fails.
            const int blockRows = (height + 3) / 4;
            const size_t rowBytes = size_t((width + 3) / 4) * 16;
            // The product is taken in 64 bits so that a large size cannot wrap around and pass the
            // check.
            loaded = int64_t(dataSize) >= int64_t(rowBytes) * blockRows;
            for (int r = 0; loaded && r < blockRows; ++r)
                loaded = PakRead(static_cast<uint8_t*>(locked.bits) + size_t(r) * size_t(locked.pitch), 1,
                                 rowBytes, file) == int64_t(rowBytes);
            surface->UnlockRect();
        }
    }
    D3DDetail::ReleaseObject(surface);
    PakClose(file);
    if (!loaded) {
        D3DDetail::ReleaseObject(made);
        // The texture stays as it was.
        mWidth = oldWidth, mHeight = oldHeight, mKind = oldKind;
        return false;
    }
    // Only once the new data is in place are the old device objects released, and a registered
    // texture removed from the renderer's list.
    ReleaseAndUnregister();
    FreePixels();
    mDeviceTexture = made;
    mWidth = width;
    mHeight = height;
    mKind = kind;
    // DXT5 stores 16 bytes per 4 x 4 block, which is one byte per pixel; e.g. 256 x 256 counts
    // 65536.
    mMemorySize = width * height;
    return true;
}

template <class Api>
bool D3DDeviceTexture<Api>::LoadImageFile(const std::string& path, int width, int height)
{
    // The given width and height are only checked. The texture takes the file's own size, and the
    // pixels are uploaded at once.
    if (!CheckSize(width, height))
        return false;
    RendererLock lock;
    FreePixels();
    if (IsReady())
        ReleaseAll();
    uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    // Any array handed back together with a failure is freed here.
    if (!ReadImagePixels(path.c_str(), pixels, w, h, false) || !pixels || w <= 0 || h <= 0) {
        delete[] pixels;
        return false;
    }
    mPixels.reset(pixels);
    mWidth = w;
    mHeight = h;
    mMemorySize = w * h * 4;
    mKind = 0;
    return Upload();
}

template <class Api>
void D3DDeviceTexture<Api>::ReleaseDeviceObjects()
{
    RendererLock lock;
    // The frame buffer goes first because it holds level 0 of the device texture.
    mFrameBuffer.Release();
    D3DDetail::ReleaseObject(mDeviceTexture);
}

template <class Api>
void D3DDeviceTexture<Api>::ReleaseAndUnregister()
{
    ReleaseDeviceObjects();
    // Only textures that MakeRenderTarget marked device-dependent were registered, so only they
    // are removed.
    if (mDeviceDependent) {
        if (std::shared_ptr<D3DRendererBase<Api>> renderer = InUse())
            renderer->UnregisterTexture(this);
    }
}

// Returns the texture to the empty 1 x 1 state. With neither buffer nor device texture,
// WritePixels and ReadRegion return false.
template <class Api>
void D3DDeviceTexture<Api>::ReleaseAll()
{
    RendererLock lock;
    ReleaseAndUnregister();
    FreePixels();
    mMemorySize = 0;
    mWidth = 1;
    mHeight = 1;
    mRenderTarget = false;
    mDeviceDependent = false;
}

// Serves MakeRenderTarget and the device reset alike. Default-pool textures do not survive a
// reset, so the texture is made anew, empty, at the stored size. A failure leaves no device
// texture behind.
template <class Api>
bool D3DDeviceTexture<Api>::CreateDeviceRenderTarget()
{
    using namespace Platform;
    RendererLock lock;
    ReleaseDeviceObjects();
    std::shared_ptr<D3DRendererBase<Api>> renderer = InUse();
    typename Api::Device* device = renderer ? renderer->GetDevice() : nullptr;
    if (!device || D3DFailed(Api::CreateTexture(device, uint32_t(mWidth), uint32_t(mHeight), D3DUSAGE_RENDERTARGET,
                                                D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &mDeviceTexture))) {
        mDeviceTexture = nullptr;
        return false;
    }
    if (!mFrameBuffer.SetUp(mDeviceTexture)) {
        ReleaseDeviceObjects();
        return false;
    }
    return true;
}

template <class Api>
bool D3DDeviceTexture<Api>::MakeRenderTarget(int width, int height)
{
    // The renderer registers a shared pointer, which needs the self link; without it the texture
    // is left unchanged.
    std::shared_ptr<D3DDeviceTexture> self = GetSelf();
    if (!self)
        return false;
    ReleaseAll();
    // The size is checked after ReleaseAll, so a refused size leaves the texture empty.
    if (width <= 0 || height <= 0 || !CheckTextureSize(this, width, height, false))
        return false;
    mWidth = width;
    mHeight = height;
    if (!CreateDeviceRenderTarget()) {
        ReleaseAll();
        return false;
    }
    if (std::shared_ptr<D3DRendererBase<Api>> renderer = InUse())
        renderer->RegisterTexture(self);
    mRenderTarget = true;
    mDeviceDependent = true;
    // E.g. 512 x 256 counts 524288 bytes.
    mMemorySize = width * height * 4;
    return true;
}

template <class Api>
void D3DDeviceTexture<Api>::OnDeviceLost()
{
    // The contents are not kept across a reset: the target comes back empty and must be drawn
    // again.
    if (mDeviceDependent)
        ReleaseDeviceObjects();
}

template <class Api>
void D3DDeviceTexture<Api>::OnDeviceReset()
{
    if (mDeviceDependent)
        CreateDeviceRenderTarget();
}

template <class Api>
bool D3DDeviceTexture<Api>::WritePixels(const uint32_t* pixels, int width, int height, int x, int y, bool rotated)
{
    using namespace Platform;
    RendererLock lock;
    // Pending pixels take the write directly, at a stride of mWidth x 4 bytes.
    if (mPixels)
        return CopyPixelsToBuffer(mPixels.get(), mWidth, mHeight, mWidth * 4, pixels, width, height, x, y, rotated);
    // Render targets are filled by drawing only; compressed data takes no words.
    if (!mDeviceTexture || mRenderTarget || mKind != 0)
        return false;
    D3DLOCKED_RECT locked;
    // The whole of level 0 is locked. CopyPixelsToBuffer places the block at the driver's pitch
    // and refuses a block that does not fit.
    if (D3DFailed(mDeviceTexture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD)))
        return false;
    const bool placed = CopyPixelsToBuffer(static_cast<uint32_t*>(locked.bits), mWidth, mHeight, locked.pitch,
                                           pixels, width, height, x, y, rotated);
    mDeviceTexture->UnlockRect(0);
    return placed;
}

// Tries ever larger locks: first the exact rectangle (skipped for DXT kinds, whose data comes in 4
// x 4 blocks), then the rectangle widened to whole blocks, then the whole surface.
// CopyTextureRegion then cuts the requested rectangle out of whatever was locked, reading it as
// mKind.
template <class Api>
bool D3DDeviceTexture<Api>::ReadSurface(Surface* surface, int x, int y, int width, int height, uint32_t* out)
{
    using namespace Platform;
    const TRect<int> requested(x, y, width, height);
    TRect<int> source = requested;
    D3DLOCKED_RECT locked;
    auto lockRect = [&](const TRect<int>& r) {
        RECT rect;
        rect.left = r.x, rect.top = r.y, rect.right = r.x + r.width, rect.bottom = r.y + r.height;
        return D3DSucceeded(surface->LockRect(&locked, &rect, D3DLOCK_READONLY));
    };
    const bool compressed = mKind >= EBlockKind::DXT1 && mKind <= EBlockKind::DXT5;
    bool isLocked = !compressed && lockRect(source);
    if (!isLocked) {
        // Whole 4 x 4 blocks, then the whole surface.
        source = AlignToBlocks(x, y, width, height);
        isLocked = lockRect(source);
    }
    if (!isLocked) {
        source = TRect<int>(0, 0, mWidth, mHeight);
        isLocked = D3DSucceeded(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    }
    if (!isLocked)
        return false;
    const bool copied =
        CopyTextureRegion(static_cast<const uint8_t*>(locked.bits), mKind, locked.pitch, requested, source, out);
    // The surface is unlocked even when the copy failed; either failure gives false.
    return D3DSucceeded(surface->UnlockRect()) && copied;
}

template <class Api>
bool D3DDeviceTexture<Api>::ReadRegion(int x, int y, int width, int height, uint32_t* out)
{
    using namespace Platform;
    // The bounds are checked before anything else, so the copies below need no clipping.
    if (!out || !RegionInside(x, y, width, height, mWidth, mHeight))
        return false;
    RendererLock lock;
    if (!mDeviceTexture) {
        if (!mPixels)
            return false;
        for (int r = 0; r < height; ++r)
            std::memcpy(out + size_t(r) * size_t(width), mPixels.get() + size_t(y + r) * size_t(mWidth) + size_t(x),
                        size_t(width) * 4);
        return true;
    }
    std::shared_ptr<D3DRendererBase<Api>> renderer = InUse();
    typename Api::Device* device = renderer ? renderer->GetDevice() : nullptr;
    Surface* level = nullptr;
    Surface* copy = nullptr;
    bool read = false;
    if (D3DSucceeded(mDeviceTexture->GetSurfaceLevel(0, &level)) && level) {
        if (mRenderTarget) {
            // A render target is copied whole into system memory first.
            if (device && D3DSucceeded(Api::CopyToMemory(device, level, uint32_t(mWidth), uint32_t(mHeight), &copy)))
                read = ReadSurface(copy, x, y, width, height, out);
        } else {
            read = ReadSurface(level, x, y, width, height, out);
        }
    }
    // Both surface references are released whatever happened above.
    D3DDetail::ReleaseObject(copy);
    D3DDetail::ReleaseObject(level);
    return read;
}

}  // namespace Engine
