/*
 * Implements the template members of D3DRendererBase for both Direct3D versions, with the Api
 * trait supplying the version's types (Material, PresentParameters, Caps, Viewport) and helpers
 * (SetFilter, SetAddress, SetVertexFormat), and `if constexpr` on Api::kVersion choosing the few
 * version-specific steps. Init loads the library and creates the device, then SetInitialStates
 * seeds the CachedState caches and ResetRenderStates sends them all. Each state setter compares
 * against its cache and sends only a change, and nothing while the device is lost. The whole cache
 * set is sent again after a render-target switch. BeginFrame takes a recursive mutex that EndFrame
 * releases, and ResetDevice and the texture registry take the same lock. Draw calls build quads in
 * mQuad or sprite batches and hand them to DrawPrimitiveUP.
 */
#pragma once
// The definitions of D3DRendererBase, included by the two files that make its
// Direct3D 9 and Direct3D 8 forms.

#include <algorithm>
#include <cstring>

#include "Renderer/Renderer/DirectX/D3DImage.h"
#include "Renderer/Renderer/DirectX/D3DRendererBase.h"
#include "Renderer/Renderer/DirectX/D3DTexture.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "platform/Libraries.h"
#include "platform/Window.h"

namespace Engine {

namespace D3DDetail {

// Copies the bytes of m.m straight into the result, so both element arrays must share size and
// element order; no transpose or conversion happens.
inline Platform::D3DMATRIX ToD3D(const Matrix4x4& m)
{
    Platform::D3DMATRIX out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

// The default material: diffuse and ambient white, the rest 0.
template <class Material>
const Material& DefaultMaterial()
{
    // One instance per Material type, built on first use; its address never changes, which lets
    // PrepareDraw and SetInitialStates compare or restore mMaterial by pointer.
    static const Material material = [] {
        Material m;
        m.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        m.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        return m;
    }();
    return material;
}

}  // namespace D3DDetail

template <class Api>
D3DRendererBase<Api>::D3DRendererBase() : mMaterial(&D3DDetail::DefaultMaterial<typename Api::Material>())
{
    using namespace Platform;
    // Engine blend factors 0 to 9 map to consecutive D3DBLEND values from D3DBLEND_ZERO, so factor
    // 4 becomes D3DBLEND_ZERO + 4.
    for (int i = 0; i < 10; ++i)
        mBlendTable[i] = uint32_t(D3DBLEND_ZERO) + uint32_t(i);
    // Only version 9 fills slots 10 and 11 with the constant-colour factors; SetBlendFunc refuses
    // those indices on version 8.
    if constexpr (Api::kVersion == 9) {
        mBlendTable[10] = D3DBLEND_BLENDFACTOR;
        mBlendTable[11] = D3DBLEND_INVBLENDFACTOR;
    } else {
        // Version 8 has no constant blend colour.
        mBlendTable[10] = 0xFFFFFFFF;
        mBlendTable[11] = 0xFFFFFFFF;
    }
    // Engine operations 0 to 4 index this table; SendStageOperation, SetColorOp and SetAlphaOp
    // send only indices in that range.
    const uint32_t operations[5] = {D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_SUBTRACT, D3DTOP_SELECTARG1,
                                    D3DTOP_SELECTARG2};
    std::copy(operations, operations + 5, mOperationTable);
    mWrapTable[0] = D3DTADDRESS_WRAP;
    mWrapTable[1] = D3DTADDRESS_CLAMP;
    // Indices 0 and 1 both give point filtering, so only filter 2 is linear; SetInitialStates
    // seeds filters with 1.
    mFilterTable[0] = D3DTEXF_POINT;
    mFilterTable[1] = D3DTEXF_POINT;
    mFilterTable[2] = D3DTEXF_LINEAR;
    // Engine alpha functions 0 to 7 map to consecutive D3DCMP values from D3DCMP_NEVER;
    // SetAlphaFunc accepts exactly this range.
    for (int i = 0; i < 8; ++i)
        mCompareTable[i] = uint32_t(D3DCMP_NEVER) + uint32_t(i);
    // Texture-coordinate caches start at 0 before any device exists; SetInitialStates writes them
    // again per stage.
    for (CachedState<int>& index : mTexCoordIndex)
        index = CachedState<int>(0);
}

template <class Api>
D3DRendererBase<Api>::~D3DRendererBase() = default;

// ---- Device creation -------------------------------------------------------------------

template <class Api>
bool D3DRendererBase<Api>::Init(const OsData& window, int width, int height)
{
    using namespace Platform;
    // Only window data of the OsWinData kind with a window handle is accepted; a second Init while
    // mDirect3D is set fails without touching state.
    const auto* data = dynamic_cast<const OsWinData*>(&window);
    if (!data || !data->mWindow || mDirect3D)
        return false;
    mWindow = static_cast<WindowHandle>(data->mWindow);
    // The window gets the keyboard focus.
    BringWindowToFront(mWindow);
    // Every failure after this point frees the library again, so a failed Init leaves nothing
    // loaded.
    LibraryHandle library = GetDirect3DLibrary();
    if (!library)
        return false;
    auto create = reinterpret_cast<typename Api::CreateProc>(GetProcAddress(library, Api::kCreateName));
    if (!create) {
        FreeDirect3DLibrary();
        return false;
    }
    // A null interface here means the runtime refused the SDK version the Api asks for.
    mDirect3D = create(Api::kSdkVersion);
    if (!mDirect3D) {
        FreeDirect3DLibrary();
        return false;
    }

    // Settings stored earlier by SetFullscreen or SetVSync are overwritten here; Init always
    // starts windowed without vsync.
    mPresent = typename Api::PresentParameters();
    // A negative size becomes 0 instead of wrapping to a huge unsigned value.
    mPresent.backBufferWidth = uint32_t(std::max(width, 0));
    mPresent.backBufferHeight = uint32_t(std::max(height, 0));
    mPresent.backBufferFormat = D3DFMT_X8R8G8B8;
    mPresent.swapEffect = D3DSWAPEFFECT_FLIP;
    mPresent.deviceWindow = mWindow;
    mPresent.windowed = true;
    mPresent.enableAutoDepthStencil = true;
    mPresent.autoDepthStencilFormat = D3DFMT_D24S8;
    // Version 9 presents immediately; version 8 keeps its default interval. mVSync is false for
    // both to match.
    if constexpr (Api::kVersion == 9)
        mPresent.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    else
        mPresent.fullScreenPresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    mVSync = false;

    // Once, with the same flags: no second attempt with others.
    if (D3DFailed(mDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mWindow,
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mPresent,
                                          &mDevice)) ||
        !mDevice) {
        // Failure unwinds in reverse order of creation and clears both pointers, so Init can be
        // called again.
        mDevice = nullptr;
        mDirect3D->Release();
        mDirect3D = nullptr;
        FreeDirect3DLibrary();
        return false;
    }

    mViewportWidth = width;
    mViewportHeight = height;
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Both default projections are built for the window size and the orthographic one is made
    // current.
    UpdateOrthoProjection(width, height);
    UpdatePerspectiveProjection(45.0f, width, height);
    UseOrthoProjection();

    // The world stack is emptied to one identity matrix; SetWorldMatrix then writes slot 0 and
    // sends it, which works only because mDevice now exists.
    mWorldStack[0] = Matrix4x4();
    mWorldDepth = 0;
    SetWorldMatrix(Matrix4x4());
    SetViewMatrix(Matrix4x4());
    mDevice->SetRenderState(D3DRS_LIGHTING, 0);

    // Caps are value-initialized first, so a GetDeviceCaps that writes nothing leaves those
    // defaults for GetStageCount and GetMaxTextureSize.
    mCaps = typename Api::Caps();
    mDirect3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &mCaps);
    typename Api::AdapterIdentifier identifier;
    // The description array need not end in a nul; strnlen stops at its size.
    if (mDirect3D->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier) == D3D_OK)
        mAdapterDescription.assign(identifier.description, strnlen(identifier.description, sizeof identifier.description));

    // Must follow the caps query, since SetInitialStates loops to GetStageCount, which reads
    // mCaps.
    SetInitialStates();
    return true;
}

// A device reporting 16 simultaneous textures gives 8; without a device every stage loop runs zero
// times.
template <class Api>
int D3DRendererBase<Api>::GetStageCount() const
{
    // The caches hold eight stages: a device offering more is used up to eight.
    return mDevice ? std::min(int(mCaps.maxSimultaneousTextures), kMaxStages) : 0;
}

// Caches are seeded with engine indices: filter 1 (point), wrap 1 (clamp), operation 0 (modulate),
// no texture.
template <class Api>
void D3DRendererBase<Api>::SetInitialStates()
{
    using namespace Platform;
    for (int s = 0; s < GetStageCount(); ++s) {
        StageStateCache& stage = mStates.stages[s];
        stage.minFilter = CachedState<int>(1);
        stage.magFilter = CachedState<int>(1);
        stage.wrapU = CachedState<int>(1);
        stage.wrapV = CachedState<int>(1);
        stage.colorOp = CachedState<int>(0);
        stage.alphaOp = CachedState<int>(0);
        mTexCoordIndex[s] = CachedState<int>(0);
        mStageTextures[s] = nullptr;
        // Version 8 sends nothing here: its ResetRenderStates below sends every stage.
        if constexpr (Api::kVersion == 8)
            continue;
        // On version 9 each stage also gets these values sent at once, and ResetRenderStates sends
        // them again with the cached values.
        Api::SetFilter(mDevice, s, false, D3DTEXF_POINT);
        Api::SetFilter(mDevice, s, true, D3DTEXF_POINT);
        Api::SetAddress(mDevice, s, true, D3DTADDRESS_CLAMP);
        Api::SetAddress(mDevice, s, false, D3DTADDRESS_CLAMP);
        mDevice->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
        // Arguments are current then texture, the same order SendStageOperation writes.
        mDevice->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_CURRENT);
        mDevice->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        mDevice->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        mDevice->SetTextureStageState(s, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        mDevice->SetTexture(s, nullptr);
    }
    mBlendColor = CachedState<uint32_t>(0);
    mStates.alphaTestEnabled = CachedState<bool>(false);
    // Cleared before ResetRenderStates, which returns early for a lost device and would send
    // nothing.
    mDeviceLost = false;
    mStates.alphaRef = CachedState<int>(0);
    mMaterial = &D3DDetail::DefaultMaterial<typename Api::Material>();
    // Default blending is source alpha over inverse source alpha, with blending enabled.
    mStates.blendSource = CachedState<int>(BlendFactor::SrcAlpha);
    mStates.blendDestination = CachedState<int>(BlendFactor::InvSrcAlpha);
    mFillMode = CachedState<int>(EFillMode::Solid);
    mStates.blendEnabled = CachedState<bool>(true);
    mLighting = CachedState<bool>(false);
    mStates.currentStage = CachedState<int>(0);
    mStates.alphaFunc = CachedState<int>(EAlphaFunc::Always);
    // The same format value SendTriangles sets, so a first triangle draw after this skips
    // resending the format.
    mVertexFormat = CachedState<uint32_t>(0x142);
    ResetRenderStates();
}

template <class Api>
void D3DRendererBase<Api>::SendStageOperation(int stage, bool alpha, int operation)
{
    using namespace Platform;
    // A cached value outside the table (a caller's 5) is not sent.
    if (operation < 0 || operation > 4)
        return;
    // Both arguments are sent with the operation, since the device's own defaults order them
    // differently.
    mDevice->SetTextureStageState(stage, alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP, mOperationTable[operation]);
    mDevice->SetTextureStageState(stage, alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1, D3DTA_CURRENT);
    mDevice->SetTextureStageState(stage, alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2, D3DTA_TEXTURE);
}

// Every stage goes out, with its arguments, texture-coordinate index and texture: a
// device reset restores the device's own defaults under the caches (arguments the
// other way round, each stage reading its own coordinate set, later stages off).
template <class Api>
void D3DRendererBase<Api>::ResetRenderStates()
{
    using namespace Platform;
    // Skipped entirely without a device or while lost; callers that need a full resend then rely
    // on a later call, such as BeginFrame after a render-target switch.
    if (!mDevice || mDeviceLost)
        return;
    for (int s = 0; s < GetStageCount(); ++s) {
        const StageStateCache& stage = mStates.stages[s];
        // Cached sampler values are clamped into the table: a cached filter of 5 would read entry
        // 2 (linear).
        Api::SetFilter(mDevice, s, true, mFilterTable[std::clamp(stage.minFilter.Get(), 0, 2)]);
        Api::SetFilter(mDevice, s, false, mFilterTable[std::clamp(stage.magFilter.Get(), 0, 2)]);
        Api::SetAddress(mDevice, s, true, mWrapTable[std::clamp(stage.wrapU.Get(), 0, 1)]);
        Api::SetAddress(mDevice, s, false, mWrapTable[std::clamp(stage.wrapV.Get(), 0, 1)]);
        // Sent unchecked, as SetTexCoordIndex cached it.
        mDevice->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, uint32_t(mTexCoordIndex[s].Get()));
        SendStageOperation(s, false, stage.colorOp.Get());
        SendStageOperation(s, true, stage.alphaOp.Get());
        mDevice->SetTexture(s, mStageTextures[s]);
    }
    mDevice->SetMaterial(mMaterial);
    // Blend factors index the table without clamping; only SetBlendFunc, which range-checks, and
    // SetInitialStates write these caches.
    mDevice->SetRenderState(D3DRS_SRCBLEND, mBlendTable[mStates.blendSource.Get()]);
    mDevice->SetRenderState(D3DRS_DESTBLEND, mBlendTable[mStates.blendDestination.Get()]);
    // Engine fill mode m is sent as m + 1, as SetFillMode does: 0 goes out as 1.
    mDevice->SetRenderState(D3DRS_FILLMODE, uint32_t(mFillMode.Get() + 1));
    // Version 8 has no blend-factor state, so the cached colour is sent only on version 9.
    if constexpr (Api::kVersion == 9)
        mDevice->SetRenderState(D3DRS_BLENDFACTOR, mBlendColor.Get());
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, mStates.blendEnabled.Get() ? 1 : 0);
    mDevice->SetRenderState(D3DRS_LIGHTING, mLighting.Get() ? 1 : 0);
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, mStates.alphaTestEnabled.Get() ? 1 : 0);
    mDevice->SetRenderState(D3DRS_ALPHAREF, uint32_t(mStates.alphaRef.Get()));
    mDevice->SetRenderState(D3DRS_ALPHAFUNC, mCompareTable[mStates.alphaFunc.Get()]);
    Api::SetVertexFormat(mDevice, mVertexFormat.Get());
    // A reset also puts the device's matrices back to identity.
    const D3DMATRIX view = D3DDetail::ToD3D(mView);
    // The world matrix sent is the current top of the world stack.
    const D3DMATRIX world = D3DDetail::ToD3D(mWorldStack[mWorldDepth]);
    mDevice->SetTransform(D3DTS_VIEW, &view);
    mDevice->SetTransform(D3DTS_WORLD, &world);
}

// Returns false when never initialized. The device is released before the interface that created
// it; stage textures and the render target are only forgotten, nothing is released through them.
template <class Api>
bool D3DRendererBase<Api>::Shutdown()
{
    if (!mDirect3D)
        return false;
    if (mDevice) {
        mDevice->Release();
        mDevice = nullptr;
    }
    mDirect3D->Release();
    mDirect3D = nullptr;
    FreeDirect3DLibrary();
    for (DeviceTexture*& texture : mStageTextures)
        texture = nullptr;
    mRenderTarget = nullptr;
    return true;
}

// ---- Presentation settings ---------------------------------------------------------------

template <class Api>
void D3DRendererBase<Api>::SetViewport(int x, int y, int width, int height)
{
    // Stored even without a device, so BeginFrame's back-buffer path uses these values later.
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = width;
    mViewportHeight = height;
    if (!mDevice)
        return;
    typename Api::Viewport viewport;
    viewport.x = uint32_t(std::max(x, 0));
    viewport.y = uint32_t(std::max(y, 0));
    viewport.width = uint32_t(std::max(width, 0));
    viewport.height = uint32_t(std::max(height, 0));
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    mDevice->SetViewport(&viewport);
    // The default projections follow the new size, then whichever is in use is sent again.
    UpdateOrthoProjection(width, height);
    UpdatePerspectiveProjection(45.0f, width, height);
    ReapplyProjectionInUse();
}

template <class Api>
void D3DRendererBase<Api>::ReapplyProjectionInUse()
{
    // The default projections were rebuilt: the one in use is sent in its new form.
    const int kind = GetProjectionKind();
    // The kind is read before mProjectionKind is zeroed; 1 resends the orthographic default, 2 the
    // perspective one, anything else goes through ReapplyProjection.
    mProjectionKind = 0;
    if (kind == 1)
        UseOrthoProjection();
    else if (kind == 2)
        UsePerspectiveProjection();
    else
        ReapplyProjection();
}

// Stored in the present parameters and applied only through a device reset; without a device the
// values wait, but Init overwrites them.
template <class Api>
void D3DRendererBase<Api>::SetFullscreen(bool fullscreen, int width, int height)
{
    mPresent.backBufferWidth = uint32_t(std::max(width, 0));
    mPresent.backBufferHeight = uint32_t(std::max(height, 0));
    mPresent.windowed = !fullscreen;
    if (mDevice)
        ResetDevice();
}

template <class Api>
void D3DRendererBase<Api>::SetVSync(bool vsync)
{
    using namespace Platform;
    // Version 9 maps vsync to interval one, otherwise immediate presentation.
    mVSync = vsync;
    if constexpr (Api::kVersion == 9) {
        mPresent.presentationInterval = vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    } else {
        // A version-8 window presents at the default interval whatever is asked.
        mPresent.fullScreenPresentationInterval =
            mPresent.windowed ? D3DPRESENT_INTERVAL_DEFAULT
                              : (vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE);
    }
    if (mDevice)
        ResetDevice();
}

// Resets the device with the present parameters as they stand, picking up any stored change.
template <class Api>
void D3DRendererBase<Api>::ApplyDisplayMode()
{
    if (mDevice)
        ResetDevice();
}

template <class Api>
void D3DRendererBase<Api>::ResetDevice()
{
    using namespace Platform;
    if (!mDevice)
        return;
    // The same recursive mutex BeginFrame holds across a frame, so a reset cannot run between
    // another thread's BeginFrame and EndFrame.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Textures whose device memory goes with the reset let go of it first.
    std::vector<std::shared_ptr<D3DDeviceTexture<Api>>> live;
    for (auto it = mRegistry.begin(); it != mRegistry.end();) {
        if (std::shared_ptr<D3DDeviceTexture<Api>> texture = it->lock()) {
            texture->OnDeviceLost();
            live.push_back(texture);
            ++it;
        } else {
            // Expired weak entries are pruned here as the registry is walked.
            it = mRegistry.erase(it);
        }
    }
    bool reset = D3DSucceeded(mDevice->Reset(&mPresent));
    if (!reset && !mPresent.windowed) {
        // Full screen cannot be had: a window, while the stored parameters keep asking
        // for full screen.
        typename Api::PresentParameters windowed = mPresent;
        windowed.windowed = true;
        // Version 8 windows need the default interval, as SetVSync also enforces.
        if constexpr (Api::kVersion == 8)
            windowed.fullScreenPresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
        reset = D3DSucceeded(mDevice->Reset(&windowed));
    }
    // A device that is back draws from the next frame on.
    if (reset)
        mDeviceLost = false;
    // The device drops its bindings on reset; clearing the cache makes the next SetStageTexture or
    // SetMaterial bind again.
    for (int s = 0; s < kMaxStages; ++s)
        mStageTextures[s] = nullptr;
    // Runs whether or not the reset succeeded; if both attempts failed, mDeviceLost stays true and
    // setters keep skipping.
    for (const std::shared_ptr<D3DDeviceTexture<Api>>& texture : live)
        texture->OnDeviceReset();
}

template <class Api>
void D3DRendererBase<Api>::RegisterTexture(const std::shared_ptr<D3DDeviceTexture<Api>>& texture)
{
    // Null is ignored. Entries are weak, so the registry never keeps a texture alive.
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    UnregisterTexture(texture.get());
    mRegistry.push_back(texture);
}

template <class Api>
void D3DRendererBase<Api>::UnregisterTexture(const D3DDeviceTexture<Api>* texture)
{
    // The recursive lock lets RegisterTexture call this while already holding it. At most one
    // entry goes per call.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The first entry that has expired or names the texture goes.
    for (auto it = mRegistry.begin(); it != mRegistry.end(); ++it) {
        std::shared_ptr<D3DDeviceTexture<Api>> entry = it->lock();
        if (!entry || entry.get() == texture) {
            mRegistry.erase(it);
            return;
        }
    }
}

// Expired entries count until ResetDevice or UnregisterTexture prunes them.
template <class Api>
int D3DRendererBase<Api>::GetRegisteredTextureCount()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return int(mRegistry.size());
}

// ---- Frames -------------------------------------------------------------------------------

template <class Api>
bool D3DRendererBase<Api>::BeginFrame()
{
    using namespace Platform;
    // Without a device no lock is taken; EndFrame also returns early then, so the pair stays
    // balanced.
    if (!mDevice)
        return false;
    // Held until EndFrame.
    mLock.lock();
    // Counts locks taken here, so ReleaseFrameLock unlocks only what BeginFrame locked.
    ++mFrameLocks;
    bool begun = false;
    int x = 0, y = 0, width = 0, height = 0;
    if (mRenderTarget) {
        // A target that is not a D3DImage cannot begin; the viewport then stays at origin 0,0 with
        // the target's size only if begun.
        auto* image = dynamic_cast<D3DImage*>(mRenderTarget);
        begun = image && image->BeginFrameBuffer();
        width = mRenderTarget->GetWidthInt();
        height = mRenderTarget->GetHeightInt();
    } else {
        // The back-buffer path uses the viewport stored by SetViewport or Init.
        begun = D3DSucceeded(mDevice->BeginScene());
        x = mViewportX, y = mViewportY, width = mViewportWidth, height = mViewportHeight;
    }
    if (begun) {
        typename Api::Viewport viewport;
        viewport.x = uint32_t(std::max(x, 0));
        viewport.y = uint32_t(std::max(y, 0));
        viewport.width = uint32_t(std::max(width, 0));
        viewport.height = uint32_t(std::max(height, 0));
        viewport.minZ = 0.0f;
        viewport.maxZ = 1.0f;
        mDevice->SetViewport(&viewport);
        UpdateOrthoProjection(width, height);
        UpdatePerspectiveProjection(45.0f, width, height);
        ReapplyProjectionInUse();
        // Each begun frame starts with the colour buffer cleared to mClearColor; depth is cleared
        // only by ClearDepthBuffer.
        ClearColorBuffer();
        // Set by SetRenderTarget: after switching targets every cached state is sent again once.
        if (mReapplyStates) {
            ResetRenderStates();
            mReapplyStates = false;
        }
    }
    // A failed begin keeps the lock: the caller still calls EndFrame.
    return begun;
}

template <class Api>
void D3DRendererBase<Api>::ReleaseFrameLock()
{
    // Guards against an EndFrame without a matching BeginFrame, which would otherwise unlock a
    // mutex this thread does not hold.
    if (mFrameLocks > 0) {
        --mFrameLocks;
        mLock.unlock();
    }
}

template <class Api>
bool D3DRendererBase<Api>::EndFrame()
{
    using namespace Platform;
    if (!mDevice)
        return false;
    // Any level other than D3D_OK marks the device lost, which stops the state setters until a
    // reset succeeds.
    const HRESULT level = mDevice->TestCooperativeLevel();
    mDeviceLost = level != D3D_OK;
    if (mRenderTarget) {
        auto* image = dynamic_cast<D3DImage*>(mRenderTarget);
        // A failed image end returns false after unlocking, and the frame number does not advance.
        if (!image || !image->EndFrameBuffer()) {
            ReleaseFrameLock();
            return false;
        }
    } else {
        const bool ended = D3DSucceeded(mDevice->EndScene());
        // EndScene failing on a working device is an error; on a lost device the failure is
        // tolerated and the frame still counts.
        if (!ended && level == D3D_OK) {
            ReleaseFrameLock();
            return false;
        }
        // Presents only when the scene ended and the device is usable.
        if (ended && level == D3D_OK)
            mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }
    ReleaseFrameLock();
    // Runs after the frame lock is released; ResetDevice takes the lock itself. A device still
    // lost but not yet resettable waits for a later frame.
    if (level == D3DERR_DEVICENOTRESET)
        ResetDevice();
    AdvanceFrameNumber();
    return true;
}

template <class Api>
bool D3DRendererBase<Api>::SetRenderTarget(Image* target)
{
    // Null returns drawing to the back buffer; an image without a texture is refused and the
    // current target stays.
    if (target && !target->HasTexture())
        return false;
    mRenderTarget = target;
    mReapplyStates = true;
    return true;
}

template <class Api>
void D3DRendererBase<Api>::ClearColorBuffer()
{
    if (mDevice)
        mDevice->Clear(0, nullptr, Platform::D3DCLEAR_TARGET, mClearColor, 1.0f, 0);
}

template <class Api>
void D3DRendererBase<Api>::ClearDepthBuffer()
{
    // Depth is cleared to 1.0, the far end of the viewport's 0 to 1 range.
    if (mDevice)
        mDevice->Clear(0, nullptr, Platform::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

// ---- Cached states ------------------------------------------------------------------------

template <class Api>
void D3DRendererBase<Api>::SetBlendColor(uint32_t color)
{
    // On version 8 the call does nothing and the cache keeps its value.
    if constexpr (Api::kVersion == 9) {
        if (!mDevice || mBlendColor.Get() == color || mDeviceLost)
            return;
        mBlendColor.Update(color);
        mDevice->SetRenderState(Platform::D3DRS_BLENDFACTOR, color);
    }
}

template <class Api>
void D3DRendererBase<Api>::SetAlphaFunc(int function)
{
    // Functions outside 0 to 7 are ignored, matching the eight-entry compare table.
    if (!mDevice || function < 0 || function > 7 || mStates.alphaFunc.Get() == function || mDeviceLost)
        return;
    mStates.alphaFunc.Update(function);
    mDevice->SetRenderState(Platform::D3DRS_ALPHAFUNC, mCompareTable[function]);
}

template <class Api>
void D3DRendererBase<Api>::SetAlphaRef(uint8_t reference)
{
    if (!mDevice || mStates.alphaRef.Get() == reference || mDeviceLost)
        return;
    mStates.alphaRef.Update(reference);
    mDevice->SetRenderState(Platform::D3DRS_ALPHAREF, reference);
}

template <class Api>
void D3DRendererBase<Api>::SetLighting(bool lighting)
{
    if (!mDevice || mLighting.Get() == lighting || mDeviceLost)
        return;
    mLighting.Update(lighting);
    mDevice->SetRenderState(Platform::D3DRS_LIGHTING, lighting ? 1 : 0);
}

template <class Api>
void D3DRendererBase<Api>::SetBlendEnabled(bool enabled)
{
    if (!mDevice || mStates.blendEnabled.Get() == enabled || mDeviceLost)
        return;
    mStates.blendEnabled.Update(enabled);
    mDevice->SetRenderState(Platform::D3DRS_ALPHABLENDENABLE, enabled ? 1 : 0);
}

template <class Api>
void D3DRendererBase<Api>::SetAlphaTestEnabled(bool enabled)
{
    if (!mDevice || mStates.alphaTestEnabled.Get() == enabled || mDeviceLost)
        return;
    mStates.alphaTestEnabled.Update(enabled);
    mDevice->SetRenderState(Platform::D3DRS_ALPHATESTENABLE, enabled ? 1 : 0);
}

template <class Api>
void D3DRendererBase<Api>::SetBlendFunc(int source, int destination)
{
    // Version 8 has no constant blend colour: factors 10 and 11 are refused like any
    // value outside the table.
    const int last = Api::kVersion == 9 ? BlendFactor::InvBlendColor : BlendFactor::InvDstColor;
    // A call is dropped whole if either factor is out of range; on version 9 the last valid factor
    // is 11, on version 8 it is 9.
    if (!mDevice || source < 0 || source > last || destination < 0 || destination > last || mDeviceLost)
        return;
    // Update reports a change, so if only the destination differs, only D3DRS_DESTBLEND is sent.
    if (mStates.blendSource.Update(source))
        mDevice->SetRenderState(Platform::D3DRS_SRCBLEND, mBlendTable[source]);
    if (mStates.blendDestination.Update(destination))
        mDevice->SetRenderState(Platform::D3DRS_DESTBLEND, mBlendTable[destination]);
}

template <class Api>
void D3DRendererBase<Api>::GetBlendFunc(int* source, int* destination)
{
    // Null outputs are skipped; cached values are returned even without a device.
    if (source)
        *source = mStates.blendSource.Get();
    if (destination)
        *destination = mStates.blendDestination.Get();
}

template <class Api>
void D3DRendererBase<Api>::SetFillMode(int mode)
{
    // Modes 0 to 2 are sent as 1 to 3.
    if (!mDevice || mode < 0 || mode > 2 || mFillMode.Get() == mode || mDeviceLost)
        return;
    mFillMode.Update(mode);
    mDevice->SetRenderState(Platform::D3DRS_FILLMODE, uint32_t(mode + 1));
}

template <class Api>
bool D3DRendererBase<Api>::SetTextureStage(int stage)
{
    // Without a device the stage count is 0, so every stage is refused and the current stage keeps
    // its value.
    if (stage < 0 || stage >= GetStageCount())
        return false;
    mStates.currentStage.Update(stage);
    return true;
}

template <class Api>
template <std::size_t N>
void D3DRendererBase<Api>::SetStageSampler(CachedState<int> StageStateCache::*state, int value,
                                           const uint32_t (&table)[N], SamplerSend send, bool first)
{
    // Shared by the four sampler setters: state picks the cached field in the current stage, N
    // rejects values past the table (3 filters, 2 wraps), and first selects min or U over mag or V
    // for the Api helper.
    const int s = GetCurrentStage();
    CachedState<int>& cached = mStates.stages[s].*state;
    if (!mDevice || value < 0 || value >= int(N) || cached.Get() == value || mDeviceLost)
        return;
    cached.Update(value);
    send(mDevice, uint32_t(s), first, table[value]);
}

template <class Api>
void D3DRendererBase<Api>::SetMinFilter(int filter)
{
    SetStageSampler(&StageStateCache::minFilter, filter, mFilterTable, &Api::SetFilter, true);
}

template <class Api>
void D3DRendererBase<Api>::SetMagFilter(int filter)
{
    SetStageSampler(&StageStateCache::magFilter, filter, mFilterTable, &Api::SetFilter, false);
}

template <class Api>
void D3DRendererBase<Api>::SetWrapU(int wrap)
{
    SetStageSampler(&StageStateCache::wrapU, wrap, mWrapTable, &Api::SetAddress, true);
}

template <class Api>
void D3DRendererBase<Api>::SetWrapV(int wrap)
{
    SetStageSampler(&StageStateCache::wrapV, wrap, mWrapTable, &Api::SetAddress, false);
}

template <class Api>
void D3DRendererBase<Api>::SetColorOp(int operation)
{
    const int s = GetCurrentStage();
    // Any value is cached, but only 0 to 4 reach the device; a cached 5 is also skipped by
    // ResetRenderStates.
    if (!mDevice || mStates.stages[s].colorOp.Get() == operation || mDeviceLost)
        return;
    mStates.stages[s].colorOp.Update(operation);
    if (operation >= 0 && operation <= 4)
        mDevice->SetTextureStageState(uint32_t(s), Platform::D3DTSS_COLOROP, mOperationTable[operation]);
}

template <class Api>
void D3DRendererBase<Api>::SetAlphaOp(int operation)
{
    const int s = GetCurrentStage();
    if (!mDevice || mStates.stages[s].alphaOp.Get() == operation || mDeviceLost)
        return;
    mStates.stages[s].alphaOp.Update(operation);
    if (operation >= 0 && operation <= 4)
        mDevice->SetTextureStageState(uint32_t(s), Platform::D3DTSS_ALPHAOP, mOperationTable[operation]);
}

template <class Api>
void D3DRendererBase<Api>::SetTexCoordIndex(int index)
{
    const int s = GetCurrentStage();
    // The index is not range-checked and goes out as an unsigned value.
    if (!mDevice || mTexCoordIndex[s].Get() == index || mDeviceLost)
        return;
    mTexCoordIndex[s].Update(index);
    mDevice->SetTextureStageState(uint32_t(s), Platform::D3DTSS_TEXCOORDINDEX, uint32_t(index));
}

template <class Api>
typename D3DRendererBase<Api>::DeviceTexture* D3DRendererBase<Api>::GetStageTexture(int stage) const
{
    // Bounded by the cache size, not by the device's stage count.
    return stage >= 0 && stage < kMaxStages ? mStageTextures[stage] : nullptr;
}

template <class Api>
void D3DRendererBase<Api>::SetStageTexture(DeviceTexture* texture)
{
    const int s = GetCurrentStage();
    if (!mDevice || mStageTextures[s] == texture || mDeviceLost)
        return;
    mStageTextures[s] = texture;
    mDevice->SetTexture(uint32_t(s), texture);
}

template <class Api>
void D3DRendererBase<Api>::SetMaterial(Material* material)
{
    // A material that is not an Image has no texture, so the current stage is unbound.
    std::shared_ptr<ImageTexture> texture;
    if (auto* image = dynamic_cast<Image*>(material))
        texture = image->GetTexture();
    auto* own = dynamic_cast<D3DDeviceTexture<Api>*>(texture.get());
    // The image and this copy own the texture; more owners make it an atlas.
    if (own && own->IsReady())
        CountFrameTexture(own, own->CountedFrame(), texture.use_count() - 1);
    DeviceTexture* deviceTexture = own ? own->GetDeviceTexture() : nullptr;
    const int s = GetCurrentStage();
    // An unchanged binding returns before the wrap modes are set, so the wrap follows the material
    // only when the texture changes.
    if (!mDevice || mStageTextures[s] == deviceTexture)
        return;
    // Version 8 binds also while the device is lost.
    if (Api::kVersion == 9 && mDeviceLost)
        return;
    if (material) {
        // Power-of-two materials repeat; others clamp in both directions.
        const int wrap = material->IsPowerOfTwo() ? EWrapMode::Repeat : EWrapMode::Clamp;
        SetWrapU(wrap);
        SetWrapV(wrap);
    }
    mStageTextures[s] = deviceTexture;
    mDevice->SetTexture(uint32_t(s), deviceTexture);
}

template <class Api>
void D3DRendererBase<Api>::DisableTextureStagesFrom(int firstStage)
{
    if (!mDevice || mDeviceLost)
        return;
    // A negative first stage starts at 0; only stages with a texture bound are sent.
    for (int s = std::max(firstStage, 0); s < GetStageCount(); ++s) {
        if (!mStageTextures[s])
            continue;
        mStageTextures[s] = nullptr;
        mDevice->SetTexture(uint32_t(s), nullptr);
    }
}

template <class Api>
void D3DRendererBase<Api>::PrepareDraw()
{
    if constexpr (Api::kVersion == 8) {
        if (mDeviceLost)
            return;
    }
    // Resets the device material to the default, comparing by pointer so an unchanged material
    // costs no call; version 9 does this even while lost.
    const auto* standard = &D3DDetail::DefaultMaterial<typename Api::Material>();
    if (mDevice && mMaterial != standard) {
        mDevice->SetMaterial(standard);
        mMaterial = standard;
    }
}

// ---- Matrices ------------------------------------------------------------------------------

template <class Api>
void D3DRendererBase<Api>::PushWorldMatrix()
{
    // A full stack ignores the push; the copied top equals what the device has, so nothing is
    // sent.
    if (mWorldDepth >= kWorldStackSize - 1)
        return;
    mWorldStack[mWorldDepth + 1] = mWorldStack[mWorldDepth];
    ++mWorldDepth;
}

template <class Api>
void D3DRendererBase<Api>::PopWorldMatrix()
{
    // An empty stack ignores the pop. The depth changes even without a device; the restored matrix
    // is sent only with one.
    if (mWorldDepth == 0)
        return;
    --mWorldDepth;
    if (mDevice) {
        const Platform::D3DMATRIX m = D3DDetail::ToD3D(mWorldStack[mWorldDepth]);
        mDevice->SetTransform(Platform::D3DTS_WORLD, &m);
    }
}

template <class Api>
void D3DRendererBase<Api>::SetViewMatrix(const Matrix4x4& m)
{
    // Without a device mView is not updated either.
    if (!mDevice)
        return;
    mView = m;
    const Platform::D3DMATRIX d = D3DDetail::ToD3D(m);
    mDevice->SetTransform(Platform::D3DTS_VIEW, &d);
}

template <class Api>
void D3DRendererBase<Api>::SetProjectionMatrix(const Matrix4x4& m)
{
    if (!mDevice)
        return;
    RendererCommon::SetProjectionMatrix(m);
    const Platform::D3DMATRIX d = D3DDetail::ToD3D(m);
    mDevice->SetTransform(Platform::D3DTS_PROJECTION, &d);
}

template <class Api>
void D3DRendererBase<Api>::SetWorldMatrix(const Matrix4x4& m)
{
    if (!mDevice)
        return;
    mWorldStack[mWorldDepth] = m;
    const Platform::D3DMATRIX d = D3DDetail::ToD3D(m);
    mDevice->SetTransform(Platform::D3DTS_WORLD, &d);
}

template <class Api>
int D3DRendererBase<Api>::GetMaxTextureSize()
{
    // The smaller of the two limits, so a square texture of this size fits both.
    return int(std::min(mCaps.maxTextureWidth, mCaps.maxTextureHeight));
}

template <class Api>
bool D3DRendererBase<Api>::SupportsNonPowerOfTwo()
{
    // True only when the device sets neither power-of-two flag.
    return (mCaps.textureCaps & (Platform::D3DPTEXTURECAPS_POW2 | Platform::D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) == 0;
}

// ---- Drawing -------------------------------------------------------------------------------

template <class Api>
void D3DRendererBase<Api>::DrawTriangleList(TexturedVertex* vertices, int count, bool)
{
    // Changes the caller's vertices in place. With scale 2, x = 10 becomes 19.5.
    if (!mDevice || !vertices || count <= 0)
        return;
    // Direct3D's pixel centres lie on whole coordinates: half a pixel back lands
    // texels on pixels.
    const float sx = mScale.x, sy = mScale.y;
    for (int i = 0; i < count; ++i) {
        vertices[i].x = vertices[i].x * sx - 0.5f;
        vertices[i].y = vertices[i].y * sy - 0.5f;
    }
    SendTriangles(vertices, count);
}

template <class Api>
void D3DRendererBase<Api>::SendTriangles(const TexturedVertex* vertices, int count)
{
    // The format is sent only when the device works and the cached format differs.
    if (!mDeviceLost && mVertexFormat.Update(0x142))
        Api::SetVertexFormat(mDevice, 0x142);
    // count / 3 triangles: 7 vertices draw 2 and the last is ignored. No device check here;
    // callers check first.
    mDevice->DrawPrimitiveUP(Platform::D3DPT_TRIANGLELIST, uint32_t(count / 3), vertices, sizeof(TexturedVertex));
}

template <class Api>
void D3DRendererBase<Api>::SubmitRect(float x, float y, float w, float h, uint32_t color)
{
    if (!CanDraw())
        return;
    // mQuad is a shared six-vertex scratch buffer, rebuilt on every call.
    BuildQuad(mQuad, x, y, w, h, color, mDefaultTexCoords);
    SubmitTriangles(mQuad, 6);
}

template <class Api>
void D3DRendererBase<Api>::SubmitRectTransformed(const Matrix3x3& m, float w, float h, uint32_t color)
{
    if (!CanDraw())
        return;
    BuildQuadTransformed(mQuad, m, w, h, color, mDefaultTexCoords);
    SubmitTriangles(mQuad, 6);
}

template <class Api>
void D3DRendererBase<Api>::SubmitImage(Image*, float x, float y, float w, float h, uint32_t color,
                                       const Vector2* texCoords)
{
    if (!CanDraw())
        return;
    BuildQuad(mQuad, x, y, w, h, color, texCoords);
    SubmitTriangles(mQuad, 6);
}

template <class Api>
void D3DRendererBase<Api>::SubmitImageTransformed(Image*, const Matrix3x3& m, float w, float h, uint32_t color,
                                                  const Vector2* texCoords)
{
    if (!CanDraw())
        return;
    BuildQuadTransformed(mQuad, m, w, h, color, texCoords);
    SubmitTriangles(mQuad, 6);
}

template <class Api>
void D3DRendererBase<Api>::SubmitSpriteInstances(const Vector2* texCoords, const SpriteInstance* items, int count)
{
    if (!CanDraw())
        return;
    SubmitSpriteInstanceBatches(texCoords, items, count);
}

template <class Api>
void D3DRendererBase<Api>::SubmitSprites(const Vector2* texCoords, const SpriteRecord* items, int count)
{
    if (!CanDraw())
        return;
    // The clipper cuts triangle lists: a clipped batch takes the common path.
    if (mClipping) {
        SubmitSpriteBatches(texCoords, items, count);
        return;
    }
    // The common path's batches and vertices, each vertex written once, field by field
    // (a vertex built aside and copied costs a stall on the copy's wide load): a corner
    // is placed on the pixels (scale, then half a pixel back) as DrawTriangleList would
    // place it, and the colour is converted once a sprite.
    const float sx = mScale.x, sy = mScale.y;
    // The lambda writes six vertices per sprite in place, and each full batch goes to
    // SendTriangles.
    BuildSpriteBatches(
        texCoords, items, count,
        [sx, sy](TexturedVertex* out, const SpriteRecord& item, const Vector2* uv) {
            // With mX = 10, mWidth = 4 and scale 1, x0 is 9.5 and x1 is 13.5.
            const float x0 = item.mX * sx - 0.5f, x1 = (item.mX + item.mWidth) * sx - 0.5f;
            const float y0 = item.mY * sy - 0.5f, y1 = (item.mY + item.mHeight) * sy - 0.5f;
            const uint32_t color = item.mColor;
            const uint32_t rgba = ToVertexColor(color);
            const auto put = [color, rgba](TexturedVertex& v, float x, float y, const Vector2& t) {
                v.x = x;
                v.y = y;
                v.z = 0.0f;
                v.color = color;
                v.u = t.x;
                v.v = t.y;
                v.colorRGBA = rgba;
            };
            // Two triangles in BuildQuad's order.
            put(out[0], x0, y0, uv[0]);
            put(out[1], x1, y0, uv[1]);
            put(out[2], x0, y1, uv[3]);
            put(out[3], x1, y0, uv[1]);
            put(out[4], x1, y1, uv[2]);
            put(out[5], x0, y1, uv[3]);
        },
        [this](TexturedVertex* batch, int vertices) { SendTriangles(batch, vertices); });
}

template <class Api>
void D3DRendererBase<Api>::SubmitMaterial(float x, float y, float w, float h, uint32_t color,
                                          const Vector2* texCoords, int)
{
    // Version 9 still draws while lost. DrawTriangleList scales and offsets mQuad. The trailing
    // int is ignored.
    if (!mDevice || (Api::kVersion == 8 && mDeviceLost))
        return;
    BuildQuad(mQuad, x, y, w, h, color, texCoords);
    DrawTriangleList(mQuad, 6, false);
}

template <class Api>
void D3DRendererBase<Api>::SubmitMaterialTransformed(const Matrix3x3& m, float w, float h, uint32_t color,
                                                     const Vector2* texCoords, int)
{
    if (!mDevice || (Api::kVersion == 8 && mDeviceLost))
        return;
    BuildQuadTransformed(mQuad, m, w, h, color, texCoords);
    DrawTriangleList(mQuad, 6, false);
}

template <class Api>
void D3DRendererBase<Api>::DrawLines(const ColorVertex* vertices, int vertexCount, bool scaled)
{
    if (!mDevice || !vertices || vertexCount <= 0)
        return;
    // Version 9 draws nothing while lost; version 8 still draws.
    if (Api::kVersion == 9 && mDeviceLost)
        return;
    const ColorVertex* source = vertices;
    if (scaled) {
        // The caller's array stays as it is: the scale goes onto a copy.
        mLineScratch.assign(vertices, vertices + vertexCount);
        for (ColorVertex& v : mLineScratch) {
            v.x *= mScale.x;
            v.y *= mScale.y;
        }
        source = mLineScratch.data();
    }
    if (!mDeviceLost && mVertexFormat.Update(0x42))
        Api::SetVertexFormat(mDevice, 0x42);
    // Lines draw untextured: every bound stage is unbound here, so a later textured draw must bind
    // its texture again.
    DisableTextureStagesFrom(0);
    // Vertices pair into lines: 5 vertices draw 2 lines and the last is ignored.
    mDevice->DrawPrimitiveUP(Platform::D3DPT_LINELIST, uint32_t(vertexCount / 2), source, sizeof(ColorVertex));
}

template <class Api>
void D3DRendererBase<Api>::DrawLines2D(const ColorVertex* vertices, int vertexCount)
{
    // Screen-space lines take the renderer scale; DrawLines3D passes the coordinates through
    // unchanged.
    DrawLines(vertices, vertexCount, true);
}

template <class Api>
void D3DRendererBase<Api>::DrawLines3D(const ColorVertex* vertices, int vertexCount)
{
    DrawLines(vertices, vertexCount, false);
}

}  // namespace Engine
