/*
 * Maps what the shared Direct3D templates call onto the Direct3D 8 interfaces. It gives the
 * interface and structure types under common names, plus static helpers for the calls whose form
 * differs between versions. The templates choose their version-specific paths by testing kVersion.
 */
#pragma once
// What the Direct3D renderers' shared code needs to know of version 8 (D3D9Api.h is
// its twin).

#include <cstdint>

#include "platform/d3d/D3D8.h"

namespace Engine {

class D3D8Renderer;
class D3D8Texture;

struct D3D8Api {
    static constexpr int kVersion = 8;
    static constexpr const char* kCreateName = "Direct3DCreate8";
    static constexpr std::uint32_t kSdkVersion = Platform::D3D8_SDK_VERSION;

    using Direct3D = Platform::IDirect3D8;
    using Device = Platform::IDirect3DDevice8;
    using Texture = Platform::IDirect3DTexture8;
    using Surface = Platform::IDirect3DSurface8;
    using PresentParameters = Platform::D3DPRESENT_PARAMETERS8;
    using Caps = Platform::D3DCAPS8;
    using Viewport = Platform::D3DVIEWPORT8;
    using Material = Platform::D3DMATERIAL8;
    using AdapterIdentifier = Platform::D3DADAPTER_IDENTIFIER8;
    using CreateProc = Platform::Direct3DCreate8Proc;
    using RendererClass = D3D8Renderer;
    using TextureClass = D3D8Texture;

    // Version 8 has no sampler states: filters and address modes are stage states.
    static void SetFilter(Device* device, std::uint32_t stage, bool minification, std::uint32_t value)
    {
        device->SetTextureStageState(stage, minification ? Platform::D3DTSS_MINFILTER : Platform::D3DTSS_MAGFILTER,
                                     value);
    }
    static void SetAddress(Device* device, std::uint32_t stage, bool u, std::uint32_t value)
    {
        device->SetTextureStageState(stage, u ? Platform::D3DTSS_ADDRESSU : Platform::D3DTSS_ADDRESSV, value);
    }
    // In version 8 the fixed-function vertex format is set through SetVertexShader.
    static void SetVertexFormat(Device* device, std::uint32_t fvf) { device->SetVertexShader(fvf); }
    static Platform::HRESULT CreateTexture(Device* device, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t usage, Platform::D3DFORMAT format, Platform::D3DPOOL pool,
                                           Texture** texture)
    {
        // This helper always makes textures with a single level.
        return device->CreateTexture(width, height, 1, usage, format, pool, texture);
    }
    static Platform::HRESULT CreateDepthSurface(Device* device, std::uint32_t width, std::uint32_t height,
                                                Surface** surface)
    {
        // Depth surfaces are 16-bit and not multisampled, whatever the colour format.
        return device->CreateDepthStencilSurface(width, height, Platform::D3DFMT_D16, Platform::D3DMULTISAMPLE_NONE,
                                                 surface);
    }
    static Platform::HRESULT GetRenderTarget(Device* device, Surface** surface)
    {
        return device->GetRenderTarget(surface);
    }
    static Platform::HRESULT CopyToMemory(Device* device, Surface* target, std::uint32_t width,
                                          std::uint32_t height, Surface** copy)
    {
        // Version 8 copies a render target by making a lockable image surface and using CopyRects;
        // null rectangles copy the whole surface.
        Platform::HRESULT result = device->CreateImageSurface(width, height, Platform::D3DFMT_A8R8G8B8, copy);
        if (Platform::D3DFailed(result))
            return result;
        // If the copy fails, *copy still holds the image surface, and the caller releases it.
        return device->CopyRects(target, nullptr, 0, *copy, nullptr);
    }
};

}  // namespace Engine
