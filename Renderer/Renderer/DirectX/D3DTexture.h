#pragma once
// The Direct3D forms of the renderer's textures. D3DTexture (both versions) is the
// pixel buffer: 32-bit ARGB words, rows from the top, owned until they reach the
// device. D3DDeviceTexture adds the device texture of one version: a managed
// A8R8G8B8 texture once the pixels are uploaded (at the first bind), a default-pool
// render target (registered with the renderer, re-created empty after a device
// reset), or a managed DXT5 texture filled from a ".dds" file. D3D9Texture and
// D3D8Texture are its two forms.
//
// Every operation that touches the device or the pixel buffer holds the renderer lock
// (RendererLock), so textures may be filled on the resource loader's thread while
// the main thread draws, but never in the middle of a frame.

#include <cstdint>
#include <memory>
#include <string>

#include "Renderer/Renderer/DirectX/D3DFrameBuffer.h"
#include "Renderer/Renderer/ImageTexture.h"

namespace Engine {

class D3DTexture : public ImageTexture {
public:
    D3DTexture() = default;
    ~D3DTexture() override;

    // Releases the device objects and the pixels: the texture is empty (1 x 1) again.
    virtual void ReleaseAll() = 0;
    // Places a block of ARGB pixels at (x, y), turned clockwise when rotated: into the
    // pixel buffer, else into the device texture. False when it does not fit, for a
    // render target, and without either.
    virtual bool WritePixels(const uint32_t* pixels, int width, int height, int x, int y, bool rotated) = 0;
    // width x height ARGB words of the rectangle, rows from the top. False for a
    // rectangle not wholly inside the texture.
    virtual bool ReadRegion(int x, int y, int width, int height, uint32_t* out) = 0;
    // A default-pool render target of that size (powers of two, at most the largest
    // texture), registered with the renderer.
    virtual bool MakeRenderTarget(int width, int height) = 0;
    // Drawing into the render target (the frame-buffer record).
    virtual bool BeginFrameBuffer() = 0;
    virtual bool EndFrameBuffer() = 0;
    virtual bool IsRenderTarget() const = 0;
    // The frame in which the texture was last counted in the renderer's statistics.
    int* CountedFrame() { return &mCountedFrame; }

    // Takes over a caller's array of width x height ARGB words (made with new[]) when
    // the device takes the size; the caller's pointer becomes null. False, the caller
    // keeping its array, when the size is refused.
    bool AdoptPixels(uint32_t*& pixels, int width, int height);
    bool HasPixels() const { return mPixels != nullptr; }

protected:
    void FreePixels() { mPixels.reset(); }
    // A zeroed buffer of width x height words; false when it cannot be had.
    bool AllocatePixels(int width, int height);

    std::unique_ptr<uint32_t[]> mPixels;
    int mCountedFrame = -1;
};

template <class Api>
class D3DRendererBase;

template <class Api>
class D3DDeviceTexture : public D3DTexture {
public:
    using DeviceTexture = typename Api::Texture;
    using Surface = typename Api::Surface;

    D3DDeviceTexture() = default;
    ~D3DDeviceTexture() override;

    bool IsReady() override;
    bool Upload() override;
    bool SaveToFile(const std::string& path) override;
    bool Create(int width, int height) override;
    bool LoadCompressed(const std::string& path, int width, int height) override;
    bool LoadImageFile(const std::string& path, int width, int height) override;
    void ReleaseAll() override;
    bool WritePixels(const uint32_t* pixels, int width, int height, int x, int y, bool rotated) override;
    bool ReadRegion(int x, int y, int width, int height, uint32_t* out) override;
    bool MakeRenderTarget(int width, int height) override;
    bool BeginFrameBuffer() override { return mFrameBuffer.Begin(); }
    bool EndFrameBuffer() override { return mFrameBuffer.End(); }
    bool IsRenderTarget() const override { return mRenderTarget; }

    // Device objects of a render target: made again after every device reset.
    bool CreateDeviceRenderTarget();
    void ReleaseDeviceObjects();
    // The renderer's reset: a registered texture lets go of its device objects, then
    // makes them again (empty).
    void OnDeviceLost();
    void OnDeviceReset();

    DeviceTexture* GetDeviceTexture() const { return mDeviceTexture; }
    bool IsDeviceDependent() const { return mDeviceDependent; }
    D3DFrameBufferT<Api>& GetFrameBuffer() { return mFrameBuffer; }
    void SetSelf(const std::weak_ptr<D3DDeviceTexture>& self) { mSelf = self; }
    std::shared_ptr<D3DDeviceTexture> GetSelf() const { return mSelf.lock(); }

private:
    static std::shared_ptr<D3DRendererBase<Api>> InUse();
    void ReleaseAndUnregister();
    bool ReadSurface(Surface* surface, int x, int y, int width, int height, uint32_t* out);

    bool mRenderTarget = false;
    bool mDeviceDependent = false;
    DeviceTexture* mDeviceTexture = nullptr;
    std::weak_ptr<D3DDeviceTexture> mSelf;
    D3DFrameBufferT<Api> mFrameBuffer;
};

}  // namespace Engine
