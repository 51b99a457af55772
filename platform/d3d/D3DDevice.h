#pragma once
// One device implementation serves both faces (version 9 and version 8). This base
// keeps what every device keeps the same way: the render, stage and sampler states
// with their defaults, transforms, viewport, material, the bound textures and targets,
// the scene and the cooperative level, the objects it made, and the rules of Reset.
// A device kind (the OpenGL device, the recording device) adds the drawing through
// the protected hooks.
//
// Every call takes the device's own (recursive) lock: calls may come from any thread.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/d3d/D3DObjects.h"

namespace Platform {

// What CreateDevice and Reset ask for, in the terms of both versions.
struct D3DDeviceSettings {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool windowed = true;
    int swapInterval = 0;  // 1: wait for the vertical retrace
    WindowHandle window = nullptr;
    bool autoDepthStencil = false;
    D3DFORMAT autoDepthStencilFormat = D3DFMT_UNKNOWN;
};

// What the device can do.
struct D3DDeviceCaps {
    std::uint32_t maxTextureWidth = 2048;
    std::uint32_t maxTextureHeight = 2048;
    std::uint32_t textureCaps = 0;  // D3DPTEXTURECAPS_ bits
    std::uint32_t maxStages = 8;
};

class D3DDevice9Face final : public D3DFace<IDirect3DDevice9, D3DDeviceBase> {
public:
    using D3DFace::D3DFace;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* destination, WindowHandle window,
                    const void* dirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color, float z,
                  std::uint32_t stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) override;
    HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) override;
    HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* value) override;
    HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) override;
    HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t* value) override;
    HRESULT SetTexture(std::uint32_t stage, IDirect3DTexture9* texture) override;
    HRESULT SetFVF(std::uint32_t fvf) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                            std::uint32_t stride) override;
    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool discard,
                                      IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT GetRenderTarget(std::uint32_t index, IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(std::uint32_t index, IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
};

class D3DDevice8Face final : public D3DFace<IDirect3DDevice8, D3DDeviceBase> {
public:
    using D3DFace::D3DFace;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS8* parameters) override;
    HRESULT Present(const RECT* source, const RECT* destination, WindowHandle window,
                    const void* dirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color, float z,
                  std::uint32_t stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) override;
    HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) override;
    HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t* value) override;
    HRESULT SetTexture(std::uint32_t stage, IDirect3DTexture8* texture) override;
    HRESULT SetVertexShader(std::uint32_t fvf) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                            std::uint32_t stride) override;
    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) override;
    HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface) override;
    HRESULT CreateImageSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                               IDirect3DSurface8** surface) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** surface) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, std::uint32_t count,
                      IDirect3DSurface8* destination, const POINT* destinationPoints) override;
};

class D3DDeviceBase : public D3DObject {
public:
    static constexpr int kStages = 8;

    D3DDeviceBase();
    ~D3DDeviceBase() override;

    // Makes the device for the settings (the device kind first, then the defaults).
    HRESULT Create(const D3DDeviceSettings& settings);

    std::recursive_mutex& Mutex() { return mLock; }
    const D3DDeviceCaps& Caps() const { return mCaps; }
    const D3DDeviceSettings& Settings() const { return mSettings; }

    // The operations of both faces, in neutral terms (filters and address modes are
    // sampler states here; SetVertexShader is SetFVF).
    HRESULT TestCooperativeLevel();
    HRESULT Reset(const D3DDeviceSettings& settings);
    HRESULT Present();
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(std::uint32_t flags, D3DCOLOR color, float z, std::uint32_t stencil);
    HRESULT SetViewport(const D3DVIEWPORT9& viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value);
    HRESULT SetSamplerState(std::uint32_t stage, D3DSAMPLERSTATETYPE type, std::uint32_t value);
    HRESULT GetSamplerState(std::uint32_t stage, D3DSAMPLERSTATETYPE type, std::uint32_t* value);
    HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value);
    HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t* value);
    HRESULT SetTexture(std::uint32_t stage, D3DTextureObject* texture);
    HRESULT SetFVF(std::uint32_t fvf);
    HRESULT SetMaterial(const D3DMATERIAL9& material);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                            std::uint32_t stride);
    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, std::shared_ptr<D3DTextureObject>* texture);
    HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                      std::shared_ptr<D3DSurfaceObject>* surface);
    HRESULT CreatePlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, D3DPOOL pool,
                               std::shared_ptr<D3DSurfaceObject>* surface);
    HRESULT GetRenderTarget(std::shared_ptr<D3DSurfaceObject>* surface);
    HRESULT SetRenderTarget(D3DSurfaceObject* surface);
    HRESULT GetDepthStencilSurface(std::shared_ptr<D3DSurfaceObject>* surface);
    HRESULT SetDepthStencilSurface(D3DSurfaceObject* surface);
    HRESULT GetRenderTargetData(D3DSurfaceObject* renderTarget, D3DSurfaceObject* destination);

    // A call through a face, for the recording device's log (others ignore it).
    virtual void Note(const char* call, std::initializer_list<std::int64_t> args, const void* data = nullptr,
                      std::size_t bytes = 0)
    {
    }
    // Whether the device kind refuses the next call of a kind (the recording device's
    // script); the OpenGL device refuses none.
    enum class Refusal { Reset, CreateTexture, Lock, EndScene };
    virtual bool Refuses(Refusal) { return false; }
    // A lock of a texture or surface of this device ended with writing allowed.
    virtual void OnUnlocked(D3DTextureObject&) {}
    // Whether render targets keep their pixels in memory (the recording device) or on
    // the device only.
    virtual bool KeepsTargetsInMemory() const { return false; }
    // Whether the device kind makes textures of that usage and format at all.
    virtual bool OffersTexture(std::uint32_t usage, D3DFORMAT format) const { return true; }
    // Keeps track of an object made for the caller (Reset counts those still held).
    void Register(const std::shared_ptr<D3DObject>& object);

    D3DDevice9Face face9{*this};
    D3DDevice8Face face8{*this};

protected:
    // The device kind's part of creation: caps, the context. Failure ends creation.
    virtual HRESULT CreateDevice(const D3DDeviceSettings& settings) = 0;
    // Answer of TestCooperativeLevel before the device's own rule (the script); D3D_OK
    // defers to the rule.
    virtual HRESULT ScriptedCooperativeLevel() { return D3D_OK; }
    // The settings took effect (creation or a Reset): back buffer size, interval.
    virtual HRESULT ApplySettings(const D3DDeviceSettings& settings) { return D3D_OK; }
    virtual HRESULT DoPresent() { return D3D_OK; }
    virtual HRESULT DoClear(std::uint32_t flags, D3DCOLOR color, float z, std::uint32_t stencil) { return D3D_OK; }
    virtual HRESULT DoDraw(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                           std::uint32_t stride)
    {
        return D3D_OK;
    }
    // Copies the whole target into the destination's pixels (A8R8G8B8, its pitch).
    virtual HRESULT DoReadRenderTarget(D3DSurfaceObject& target, D3DPixelStore& destination);
    // The last face reference went: the device kind lets go of what it holds outside
    // (the context).
    virtual void Teardown() {}

    void OnReleased() override;
    void SetCaps(const D3DDeviceCaps& caps) { mCaps = caps; }
    // The documented defaults of every state, as after creation and each Reset.
    void SetDefaultStates();
    // Default-pool objects the caller still holds.
    int HeldDefaultPoolObjects();

    std::recursive_mutex mLock;
    D3DDeviceCaps mCaps;
    D3DDeviceSettings mSettings;
    bool mCreated = false;
    bool mReleased = false;
    bool mInScene = false;
    HRESULT mLevel = D3D_OK;  // D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET

    std::uint32_t mRenderStates[D3DRS_COUNT_] = {};
    std::uint32_t mStageStates[kStages][D3DTSS_COUNT_] = {};
    std::uint32_t mSamplerStates[kStages][D3DSAMP_COUNT_] = {};
    std::shared_ptr<D3DTextureObject> mTextures[kStages];
    D3DMATRIX mWorld;
    D3DMATRIX mView;
    D3DMATRIX mProjection;
    D3DVIEWPORT9 mViewport;
    D3DMATERIAL9 mMaterial;
    std::uint32_t mFvf = 0;
    std::shared_ptr<D3DSurfaceObject> mBackBuffer;
    std::shared_ptr<D3DSurfaceObject> mAutoDepth;
    std::shared_ptr<D3DSurfaceObject> mRenderTarget;
    std::shared_ptr<D3DSurfaceObject> mDepthStencil;
    // Raised whenever the transforms, the viewport or the render target change.
    std::uint64_t mGeometryVersion = 1;

private:
    std::vector<std::weak_ptr<D3DObject>> mObjects;
};

// The Direct3D object: makes devices of one kind and answers their caps.
class D3DSystem;

template <class Version>
class D3DSystemFace final : public D3DFace<typename Version::System, D3DSystem> {
public:
    using D3DFace<typename Version::System, D3DSystem>::D3DFace;
    HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, typename Version::Caps* caps) override;
    HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                 typename Version::Identifier* identifier) override;
    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow, std::uint32_t behaviorFlags,
                         typename Version::PresentParameters* parameters, typename Version::Device** device) override;
};

// Made once, in D3DDevice.cpp.
extern template class D3DSystemFace<D3DVersion9>;
extern template class D3DSystemFace<D3DVersion8>;

using D3DSystem9Face = D3DSystemFace<D3DVersion9>;
using D3DSystem8Face = D3DSystemFace<D3DVersion8>;

class D3DSystem final : public D3DObject {
public:
    enum class Kind { OpenGL, Recording };

    // A new object with one reference.
    static D3DSystem* Make(Kind kind);
    explicit D3DSystem(Kind kind) : mKind(kind) {}

    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, std::uint32_t behaviorFlags,
                         const D3DDeviceSettings& settings, std::shared_ptr<D3DDeviceBase>* device);
    // The caps of the device made last (while it lives), else those of the kind.
    D3DDeviceCaps GetCaps();
    const char* Description() const;

    D3DSystem9Face face9{*this};
    D3DSystem8Face face8{*this};

private:
    Kind mKind;
    std::mutex mLock;
    std::weak_ptr<D3DDeviceBase> mLastDevice;
};

// Settings from either version's presentation parameters.
D3DDeviceSettings D3DSettingsFrom(const D3DPRESENT_PARAMETERS& parameters);
D3DDeviceSettings D3DSettingsFrom(const D3DPRESENT_PARAMETERS8& parameters);

}  // namespace Platform
