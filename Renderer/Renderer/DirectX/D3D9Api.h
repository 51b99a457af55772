/*
 * Gathers the Direct3D 9 object types and the few calls whose form differs from Direct3D 8 into
 * one traits struct, which the shared renderer, texture and frame-buffer templates take as their
 * Api parameter. The templates name Api::Device, Api::Surface and the like and call these static
 * helpers instead of device methods, so one body of code serves both versions. Each helper that
 * returns an HRESULT passes the device's result on unchanged, leaving the checks to its callers.
 */
#pragma once
// What the Direct3D renderers' shared code needs to know of version 9: its object
// types and the calls whose form differs between the versions.

#include <cstdint>

#include "platform/d3d/D3D9.h"

namespace Engine {

class D3D9Renderer;
class D3D9Texture;

struct D3D9Api {
    static constexpr int kVersion = 9;
    // The exported creation function the renderer looks up, of type CreateProc, and the SDK
    // version passed to it.
    static constexpr const char* kCreateName = "Direct3DCreate9";
    static constexpr std::uint32_t kSdkVersion = Platform::D3D9_SDK_VERSION;

    using Direct3D = Platform::IDirect3D9;
    using Device = Platform::IDirect3DDevice9;
    using Texture = Platform::IDirect3DTexture9;
    using Surface = Platform::IDirect3DSurface9;
    using PresentParameters = Platform::D3DPRESENT_PARAMETERS;
    using Caps = Platform::D3DCAPS9;
    using Viewport = Platform::D3DVIEWPORT9;
    using Material = Platform::D3DMATERIAL9;
    using AdapterIdentifier = Platform::D3DADAPTER_IDENTIFIER9;
    using CreateProc = Platform::Direct3DCreate9Proc;
    using RendererClass = D3D9Renderer;
    using TextureClass = D3D9Texture;

    // Version 9 keeps filters among the sampler states: true picks D3DSAMP_MINFILTER, false
    // D3DSAMP_MAGFILTER, matching the renderer's SamplerSend shape.
    static void SetFilter(Device* device, std::uint32_t stage, bool minification, std::uint32_t value)
    {
        device->SetSamplerState(stage, minification ? Platform::D3DSAMP_MINFILTER : Platform::D3DSAMP_MAGFILTER,
                                value);
    }
    // Likewise for wrapping: true addresses U, false V.
    static void SetAddress(Device* device, std::uint32_t stage, bool u, std::uint32_t value)
    {
        device->SetSamplerState(stage, u ? Platform::D3DSAMP_ADDRESSU : Platform::D3DSAMP_ADDRESSV, value);
    }
    // The vertex format goes out as an FVF code.
    static void SetVertexFormat(Device* device, std::uint32_t fvf) { device->SetFVF(fvf); }
    static Platform::HRESULT CreateTexture(Device* device, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t usage, Platform::D3DFORMAT format, Platform::D3DPOOL pool,
                                           Texture** texture)
    {
        // One mip level, and no shared handle in the last argument.
        return device->CreateTexture(width, height, 1, usage, format, pool, texture, nullptr);
    }
    static Platform::HRESULT CreateDepthSurface(Device* device, std::uint32_t width, std::uint32_t height,
                                                Surface** surface)
    {
        // A 16-bit depth surface without multisampling; the true argument lets the device discard
        // its contents.
        return device->CreateDepthStencilSurface(width, height, Platform::D3DFMT_D16, Platform::D3DMULTISAMPLE_NONE, 0,
                                                 true, surface, nullptr);
    }
    static Platform::HRESULT GetRenderTarget(Device* device, Surface** surface)
    {
        // Render target index 0; the surface comes back with a reference the receiver owns.
        return device->GetRenderTarget(0, surface);
    }
    // A system-memory surface of the size, filled from the render target.
    static Platform::HRESULT CopyToMemory(Device* device, Surface* target, std::uint32_t width,
                                          std::uint32_t height, Surface** copy)
    {
        // An A8R8G8B8 surface in system memory, the pool GetRenderTargetData writes into.
        Platform::HRESULT result = device->CreateOffscreenPlainSurface(
            width, height, Platform::D3DFMT_A8R8G8B8, Platform::D3DPOOL_SYSTEMMEM, copy, nullptr);
        if (Platform::D3DFailed(result))
            return result;
        // If the copy fails, the created surface is still left in *copy.
        return device->GetRenderTargetData(target, *copy);
    }
};

}  // namespace Engine
