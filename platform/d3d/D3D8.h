#pragma once
// The version-8 face of the device layer, over the same devices as the version-9
// face (D3D9.h): filters and address modes are texture-stage states, the vertex format
// goes through SetVertexShader, render target and depth surface are set together, and
// read-back copies through an image surface with CopyRects.
//
// "d3d8.dll" in the library table offers "Direct3DCreate8".

#include <cstdint>

#include "platform/d3d/D3DTypes.h"

namespace Platform {

class IDirect3DSurface8 {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect() = 0;

protected:
    ~IDirect3DSurface8() = default;
};

class IDirect3DTexture8 {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual std::uint32_t GetLevelCount() = 0;
    virtual HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(std::uint32_t level, IDirect3DSurface8** surface) = 0;
    virtual HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                             std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect(std::uint32_t level) = 0;

protected:
    ~IDirect3DTexture8() = default;
};

class IDirect3DDevice8 {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS8* parameters) = 0;
    virtual HRESULT Present(const RECT* source, const RECT* destination, WindowHandle window,
                            const void* dirtyRegion) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color,
                          float z, std::uint32_t stencil) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) = 0;
    // Also D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_ADDRESSU and D3DTSS_ADDRESSV.
    virtual HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t* value) = 0;
    virtual HRESULT SetTexture(std::uint32_t stage, IDirect3DTexture8* texture) = 0;
    // The fixed-function pipeline: the handle is a flexible vertex format.
    virtual HRESULT SetVertexShader(std::uint32_t fvf) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                                    std::uint32_t stride) = 0;

    virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture) = 0;
    virtual HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface) = 0;
    // A system-memory surface.
    virtual HRESULT CreateImageSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                       IDirect3DSurface8** surface) = 0;
    virtual HRESULT GetRenderTarget(IDirect3DSurface8** surface) = 0;
    // A null depth surface draws without one.
    virtual HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface) = 0;
    // Without rectangles and points: the whole source onto the destination's top-left.
    virtual HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, std::uint32_t count,
                              IDirect3DSurface8* destination, const POINT* destinationPoints) = 0;

protected:
    ~IDirect3DDevice8() = default;
};

class IDirect3D8 {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, D3DCAPS8* caps) = 0;
    virtual HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                         D3DADAPTER_IDENTIFIER8* identifier) = 0;
    virtual HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow,
                                 std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS8* parameters,
                                 IDirect3DDevice8** device) = 0;

protected:
    ~IDirect3D8() = default;
};

// The entry point of "d3d8.dll": null unless sdkVersion is D3D8_SDK_VERSION.
IDirect3D8* Direct3DCreate8(std::uint32_t sdkVersion);
using Direct3DCreate8Proc = IDirect3D8* (*)(std::uint32_t);

}  // namespace Platform
