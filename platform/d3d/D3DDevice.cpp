/*
 * Holds the device state shared by the version-8 and version-9 interfaces: D3DDeviceBase checks
 * and stores render, stage, sampler and transform state, tracks the lost and reset level, creates
 * textures and surfaces, and leaves context creation, drawing, clearing, presenting and read-back
 * to subclass hooks. Each face method records the call through Note, turns version-8 types and
 * rules into version-9 ones, and calls the owner under its recursive lock. Objects go to the
 * caller through a face with a reference added by HandOut. D3DSystem makes either an OpenGL or a
 * recording device and remembers the last one for its caps.
 */
#include "platform/d3d/D3DDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/d3d/D3DGlDevice.h"
#include "platform/d3d/D3DRecordingDevice.h"

namespace Platform {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Sets only the diagonal; used for the three transforms at construction and after each Create or
// Reset.
D3DMATRIX Identity()
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// A float recorded by its bit pattern, so Note gets an exact integer for z, minZ and maxZ; for
// example 1.0f gives 0x3F800000, and the zero-extended result is never negative.
std::int64_t Bits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

namespace {

// What both versions' presentation parameters say alike; the interval is read by
// each version's own rule.
template <class Parameters>
D3DDeviceSettings SettingsFrom(const Parameters& p, int swapInterval)
{
    // Only these fields reach the settings; any other field of the presentation parameters is not
    // carried over.
    D3DDeviceSettings s;
    s.width = p.backBufferWidth;
    s.height = p.backBufferHeight;
    s.windowed = p.windowed;
    s.swapInterval = swapInterval;
    s.window = p.deviceWindow;
    s.autoDepthStencil = p.enableAutoDepthStencil;
    s.autoDepthStencilFormat = p.autoDepthStencilFormat;
    return s;
}

}  // namespace

D3DDeviceSettings D3DSettingsFrom(const D3DPRESENT_PARAMETERS& p)
{
    // IMMEDIATE maps to a swap interval of 0, every other interval to 1.
    return SettingsFrom(p, p.presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

// For example a windowed device with a one-frame interval still gets 0, while a full-screen one
// with that interval gets 1.
D3DDeviceSettings D3DSettingsFrom(const D3DPRESENT_PARAMETERS8& p)
{
    // Version 8 presents a window as soon as it can; the interval is for full screen.
    return SettingsFrom(p, (p.windowed || p.fullScreenPresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE) ? 0 : 1);
}

// ---- Device base ------------------------------------------------------------------------

D3DDeviceBase::D3DDeviceBase()
{
    // So GetTransform before any SetTransform returns identity.
    mWorld = Identity();
    mView = Identity();
    mProjection = Identity();
}

D3DDeviceBase::~D3DDeviceBase() = default;

// Works once per device: a second call, a null window or a zero width or height fails before the
// subclass is asked for anything.
HRESULT D3DDeviceBase::Create(const D3DDeviceSettings& settings)
{
    Guard guard(mLock);
    if (mCreated || settings.window == nullptr || settings.width == 0 || settings.height == 0)
        return D3DERR_INVALIDCALL;
    // The subclass makes its context first; if it fails nothing in the base has changed and
    // mCreated stays false.
    HRESULT result = CreateDevice(settings);
    if (D3DFailed(result))
        return result;
    // shared_from_this needs the device already owned by a shared_ptr, as make_shared in
    // D3DSystem::CreateDevice does; the device's own surfaces keep that pointer back to the
    // device.
    auto self = std::static_pointer_cast<D3DDeviceBase>(shared_from_this());
    D3DSURFACE_DESC back;
    // The back buffer is always X8R8G8B8 at the requested size; the auto depth surface copies its
    // description and changes only format and usage.
    back.format = D3DFMT_X8R8G8B8;
    back.usage = D3DUSAGE_RENDERTARGET;
    back.width = settings.width;
    back.height = settings.height;
    mBackBuffer = std::make_shared<D3DSurfaceObject>(self, D3DSurfaceObject::Kind::BackBuffer, back, nullptr);
    if (settings.autoDepthStencil) {
        D3DSURFACE_DESC depth = back;
        depth.format = settings.autoDepthStencilFormat;
        depth.usage = D3DUSAGE_DEPTHSTENCIL;
        mAutoDepth = std::make_shared<D3DSurfaceObject>(self, D3DSurfaceObject::Kind::AutoDepth, depth, nullptr);
    }
    // mSettings is set before SetDefaultStates, which sizes the viewport from it.
    mSettings = settings;
    // If ApplySettings fails the surfaces made above stay but mCreated is still false, so a later
    // Create can run again and replace them.
    result = ApplySettings(settings);
    if (D3DFailed(result))
        return result;
    // mCreated is set last, so Reset refuses a device whose creation stopped part way.
    SetDefaultStates();
    mCreated = true;
    return D3D_OK;
}

void D3DDeviceBase::SetDefaultStates()
{
    // Every render state is zeroed first, then only those whose starting value is not zero are
    // set.
    std::fill(std::begin(mRenderStates), std::end(mRenderStates), 0u);
    mRenderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    mRenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    mRenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    mRenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    mRenderStates[D3DRS_ALPHAREF] = 0;
    mRenderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    mRenderStates[D3DRS_ALPHABLENDENABLE] = 0;
    mRenderStates[D3DRS_ALPHATESTENABLE] = 0;
    mRenderStates[D3DRS_LIGHTING] = 1;
    mRenderStates[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    // Stage 0 modulates the texture with the current colour and takes texture alpha; every later
    // stage starts with both colour and alpha ops disabled.
    for (int s = 0; s < kStages; ++s) {
        std::uint32_t* stage = mStageStates[s];
        std::fill(stage, stage + D3DTSS_COUNT_, 0u);
        stage[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stage[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stage[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stage[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stage[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stage[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set of its own number, so stage 1 reads set 1.
        stage[D3DTSS_TEXCOORDINDEX] = std::uint32_t(s);
        std::uint32_t* sampler = mSamplerStates[s];
        std::fill(sampler, sampler + D3DSAMP_COUNT_, 0u);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        // Bound textures are let go, so after Create or Reset no stage holds a texture.
        mTextures[s].reset();
    }
    mWorld = Identity();
    mView = Identity();
    mProjection = Identity();
    mMaterial = D3DMATERIAL9();
    mFvf = 0;
    // Target and depth go back to the device's own surfaces; mAutoDepth is null when no auto depth
    // surface was asked for, which leaves no depth surface bound.
    mRenderTarget = mBackBuffer;
    mDepthStencil = mAutoDepth;
    // The viewport covers the whole back buffer, read from mSettings, which both callers set
    // beforehand.
    mViewport = D3DVIEWPORT9();
    mViewport.width = mSettings.width;
    mViewport.height = mSettings.height;
    mInScene = false;
    // Every change of transforms, viewport or render target in this file bumps mGeometryVersion,
    // and so does this reset.
    ++mGeometryVersion;
}

// Keeps only weak references, so the list never keeps an object alive; expired entries are pruned
// at each registration so the list does not fill with dead objects.
void D3DDeviceBase::Register(const std::shared_ptr<D3DObject>& object)
{
    mObjects.erase(std::remove_if(mObjects.begin(), mObjects.end(),
                                  [](const std::weak_ptr<D3DObject>& o) { return o.expired(); }),
                   mObjects.end());
    mObjects.push_back(object);
}

// Counts what makes Reset fail: registered default-pool textures and surfaces that report
// BlocksReset, plus the device's back buffer and auto depth surface when they do; called here only
// with mLock held.
int D3DDeviceBase::HeldDefaultPoolObjects()
{
    int held = 0;
    for (const std::weak_ptr<D3DObject>& weak : mObjects) {
        std::shared_ptr<D3DObject> object = weak.lock();
        // Dead objects and those whose References() is zero are skipped, so only objects with
        // references still out hold up a reset.
        if (!object || object->References() == 0)
            continue;
        if (auto* texture = dynamic_cast<D3DTextureObject*>(object.get()))
            held += texture->IsDefaultPool() ? 1 : 0;
        else if (auto* surface = dynamic_cast<D3DSurfaceObject*>(object.get()))
            held += surface->BlocksReset() ? 1 : 0;
    }
    // The device's own surfaces and the levels of textures, once handed out.
    for (const auto& own : {mBackBuffer, mAutoDepth})
        if (own && own->BlocksReset())
            ++held;
    return held;
}

void D3DDeviceBase::OnReleased()
{
    // Marks the device released and drops every hold it has on textures, target and depth surfaces
    // before the subclass's Teardown runs last.
    Guard guard(mLock);
    mReleased = true;
    for (auto& texture : mTextures)
        texture.reset();
    mRenderTarget.reset();
    mDepthStencil.reset();
    // The device's own surfaces hold the device: let them go (a caller still holding
    // one keeps it, and the device, alive until it lets go too).
    mBackBuffer.reset();
    mAutoDepth.reset();
    Teardown();
}

HRESULT D3DDeviceBase::TestCooperativeLevel()
{
    Guard guard(mLock);
    // A scripted level other than D3D_OK sticks in mLevel; a D3D_OK from the script leaves the
    // stored level alone, so a lost device stays lost until a successful Reset sets D3D_OK.
    const HRESULT scripted = ScriptedCooperativeLevel();
    if (scripted != D3D_OK)
        mLevel = scripted;
    return mLevel;
}

HRESULT D3DDeviceBase::Reset(const D3DDeviceSettings& requested)
{
    Guard guard(mLock);
    if (!mCreated)
        return D3DERR_INVALIDCALL;
    // While mLevel is DEVICELOST, Reset returns that without touching any state.
    if (mLevel == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    D3DDeviceSettings settings = requested;
    // A null window in the new parameters keeps the window already in use.
    settings.window = settings.window ? settings.window : mSettings.window;
    // Each refusal here, including default-pool objects still held, leaves the level at
    // DEVICENOTRESET with nothing else changed, so the caller can release them and call Reset
    // again.
    if (settings.width == 0 || settings.height == 0 || HeldDefaultPoolObjects() > 0 || Refuses(Refusal::Reset)) {
        mLevel = D3DERR_DEVICENOTRESET;
        return D3DERR_INVALIDCALL;
    }
    mSettings = settings;
    // The same surface objects are resized rather than replaced, so pointers the caller already
    // holds to them still name the device's surfaces.
    mBackBuffer->SetSize(settings.width, settings.height);
    if (mAutoDepth)
        mAutoDepth->SetSize(settings.width, settings.height);
    const HRESULT applied = ApplySettings(settings);
    // On failure the sizes above are already changed but the level stays DEVICENOTRESET, so a
    // later Reset has to succeed before Present works again.
    if (D3DFailed(applied)) {
        mLevel = D3DERR_DEVICENOTRESET;
        return applied;
    }
    // States go back to their starting values only after the platform side succeeded, and D3D_OK
    // is what Present needs.
    SetDefaultStates();
    mLevel = D3D_OK;
    return D3D_OK;
}

HRESULT D3DDeviceBase::Present()
{
    Guard guard(mLock);
    // Any level other than D3D_OK, including DEVICENOTRESET, is reported as DEVICELOST.
    if (mLevel != D3D_OK)
        return D3DERR_DEVICELOST;
    return DoPresent();
}

HRESULT D3DDeviceBase::BeginScene()
{
    Guard guard(mLock);
    // Scenes do not nest: a second BeginScene before EndScene fails.
    if (mInScene)
        return D3DERR_INVALIDCALL;
    mInScene = true;
    return D3D_OK;
}

HRESULT D3DDeviceBase::EndScene()
{
    Guard guard(mLock);
    if (!mInScene)
        return D3DERR_INVALIDCALL;
    // The scene is closed before the scripted refusal is checked, so a refused EndScene still ends
    // it and the next BeginScene succeeds.
    mInScene = false;
    if (Refuses(Refusal::EndScene))
        return D3DERR_DRIVERINTERNALERROR;
    return D3D_OK;
}

HRESULT D3DDeviceBase::Clear(std::uint32_t flags, D3DCOLOR color, float z, std::uint32_t stencil)
{
    Guard guard(mLock);
    if (mLevel != D3D_OK)
        return D3D_OK;  // a lost device accepts drawing and shows none of it
    // Without a depth surface the depth and stencil bits are dropped instead of failing: for
    // example TARGET plus ZBUFFER becomes TARGET alone.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && !mDepthStencil)
        flags &= ~(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    return DoClear(flags, color, z, stencil);
}

HRESULT D3DDeviceBase::SetViewport(const D3DVIEWPORT9& viewport)
{
    Guard guard(mLock);
    if (!mRenderTarget)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& target = mRenderTarget->Desc();
    // The sums are taken in 64 bits so a large x plus width cannot wrap and pass; on a 640-wide
    // target, x 600 with width 40 passes and width 41 fails.
    if (viewport.width == 0 || viewport.height == 0 || std::uint64_t(viewport.x) + viewport.width > target.width ||
        std::uint64_t(viewport.y) + viewport.height > target.height)
        return D3DERR_INVALIDCALL;
    mViewport = viewport;
    ++mGeometryVersion;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetViewport(D3DVIEWPORT9* viewport)
{
    Guard guard(mLock);
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = mViewport;
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    Guard guard(mLock);
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    // Only view, projection and world are kept; any other transform state is refused and the
    // version is not bumped.
    switch (state) {
    case D3DTS_VIEW:
        mView = *matrix;
        break;
    case D3DTS_PROJECTION:
        mProjection = *matrix;
        break;
    case D3DTS_WORLD:
        mWorld = *matrix;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    ++mGeometryVersion;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    Guard guard(mLock);
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_VIEW:
        *matrix = mView;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = mProjection;
        return D3D_OK;
    case D3DTS_WORLD:
        *matrix = mWorld;
        return D3D_OK;
    default:
        return D3DERR_INVALIDCALL;
    }
}

HRESULT D3DDeviceBase::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value)
{
    Guard guard(mLock);
    // State 0 and anything from D3DRS_COUNT_ up are refused, so only indices 1 to D3DRS_COUNT_ - 1
    // reach the array; values are stored unchecked.
    if (state == 0 || state >= D3DRS_COUNT_)
        return D3DERR_INVALIDCALL;
    mRenderStates[state] = value;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value)
{
    Guard guard(mLock);
    if (state == 0 || state >= D3DRS_COUNT_ || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = mRenderStates[state];
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetSamplerState(std::uint32_t stage, D3DSAMPLERSTATETYPE type, std::uint32_t value)
{
    Guard guard(mLock);
    // Stage is checked against kStages and type against D3DSAMP_COUNT_, exactly as the getter
    // does.
    if (stage >= kStages || type == 0 || type >= D3DSAMP_COUNT_)
        return D3DERR_INVALIDCALL;
    mSamplerStates[stage][type] = value;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetSamplerState(std::uint32_t stage, D3DSAMPLERSTATETYPE type, std::uint32_t* value)
{
    Guard guard(mLock);
    if (stage >= kStages || type == 0 || type >= D3DSAMP_COUNT_ || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = mSamplerStates[stage][type];
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value)
{
    Guard guard(mLock);
    // Types above D3DTSS_TEXCOORDINDEX never reach this array; the version-8 face sends its filter
    // and address types to the samplers before calling here.
    if (stage >= kStages || type == 0 || type > D3DTSS_TEXCOORDINDEX)
        return D3DERR_INVALIDCALL;
    mStageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                            std::uint32_t* value)
{
    Guard guard(mLock);
    if (stage >= kStages || type == 0 || type > D3DTSS_TEXCOORDINDEX || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = mStageStates[stage][type];
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetTexture(std::uint32_t stage, D3DTextureObject* texture)
{
    Guard guard(mLock);
    if (stage >= kStages)
        return D3DERR_INVALIDCALL;
    // A texture made by another device is refused; null unbinds the stage.
    if (texture != nullptr && &texture->Device() != this)
        return D3DERR_INVALIDCALL;
    // The device keeps a shared_ptr, so a bound texture stays alive after the caller releases it
    // until it is unbound or the states are reset.
    mTextures[stage] =
        texture ? std::static_pointer_cast<D3DTextureObject>(texture->shared_from_this()) : nullptr;
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetFVF(std::uint32_t fvf)
{
    Guard guard(mLock);
    // Stored unchecked; version-9 SetFVF and version-8 SetVertexShader both end here.
    mFvf = fvf;
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetMaterial(const D3DMATERIAL9& material)
{
    Guard guard(mLock);
    mMaterial = material;
    return D3D_OK;
}

HRESULT D3DDeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                                       std::uint32_t stride)
{
    Guard guard(mLock);
    // Only triangle lists and line lists are drawn; a triangle strip, for example, is refused.
    if (vertices == nullptr || stride == 0 || (type != D3DPT_TRIANGLELIST && type != D3DPT_LINELIST))
        return D3DERR_INVALIDCALL;
    // Drawing outside BeginScene and EndScene fails even on a lost device, since this is checked
    // before the level.
    if (!mInScene)
        return D3DERR_INVALIDCALL;
    // A lost device, or a count of zero, reports success without drawing anything.
    if (mLevel != D3D_OK || primitiveCount == 0)
        return D3D_OK;
    return DoDraw(type, primitiveCount, vertices, stride);
}

HRESULT D3DDeviceBase::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                     std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     std::shared_ptr<D3DTextureObject>* texture)
{
    Guard guard(mLock);
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The out place was cleared above, so every failure below leaves it null.
    const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // Only one level may be asked for (0 or 1) and both sizes must lie within the caps; levels 2
    // is refused.
    if (width == 0 || height == 0 || levels > 1 || width > mCaps.maxTextureWidth || height > mCaps.maxTextureHeight)
        return D3DERR_INVALIDCALL;
    // When the caps ask for powers of two, x & (x - 1) is non-zero for any other size: 640 & 639
    // is 512 and is refused, 512 & 511 is 0 and passes.
    if ((mCaps.textureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
        ((width & (width - 1)) != 0 || (height & (height - 1)) != 0))
        return D3DERR_INVALIDCALL;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_DXT5)
        return D3DERR_INVALIDCALL;
    // Render targets must be A8R8G8B8 in the default pool, and any texture that is not a target
    // must stay out of the default pool.
    if (target && (pool != D3DPOOL_DEFAULT || format != D3DFMT_A8R8G8B8))
        return D3DERR_INVALIDCALL;
    if (!target && pool == D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;  // only render targets live on the device alone
    // The subclass can still turn down a usage and format pair it does not offer.
    if (!OffersTexture(usage, format))
        return D3DERR_NOTAVAILABLE;
    // A refusal from Refuses is reported as out of video memory before anything is made.
    if (Refuses(Refusal::CreateTexture))
        return D3DERR_OUTOFVIDEOMEMORY;
    auto made = std::make_shared<D3DTextureObject>(std::static_pointer_cast<D3DDeviceBase>(shared_from_this()),
                                                   width, height, usage, format, pool);
    // A texture without a pixel store fails unless it is a render target on a device that does not
    // keep targets in memory.
    if (!made->HasStore() && (!target || KeepsTargetsInMemory()))
        return D3DERR_OUTOFVIDEOMEMORY;
    // Registered only once it will be handed out, so HeldDefaultPoolObjects can count it.
    Register(made);
    *texture = made;
    return D3D_OK;
}

HRESULT D3DDeviceBase::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                 std::shared_ptr<D3DSurfaceObject>* surface)
{
    Guard guard(mLock);
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only D16 and D24S8 depth surfaces are made; any other format is refused.
    if (width == 0 || height == 0 || (format != D3DFMT_D16 && format != D3DFMT_D24S8))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    desc.format = format;
    desc.usage = D3DUSAGE_DEPTHSTENCIL;
    desc.width = width;
    desc.height = height;
    auto made = std::make_shared<D3DSurfaceObject>(std::static_pointer_cast<D3DDeviceBase>(shared_from_this()),
                                                   D3DSurfaceObject::Kind::DepthStencil, desc, nullptr);
    // Registered so HeldDefaultPoolObjects can see it while the caller holds it.
    Register(made);
    *surface = made;
    return D3D_OK;
}

HRESULT D3DDeviceBase::CreatePlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                          std::shared_ptr<D3DSurfaceObject>* surface)
{
    Guard guard(mLock);
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only A8R8G8B8 system-memory surfaces are made; both faces' read-back destinations come
    // through here.
    if (width == 0 || height == 0 || format != D3DFMT_A8R8G8B8 || pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    desc.format = format;
    desc.pool = pool;
    desc.width = width;
    desc.height = height;
    auto made = std::make_shared<D3DSurfaceObject>(std::static_pointer_cast<D3DDeviceBase>(shared_from_this()),
                                                   D3DSurfaceObject::Kind::Plain, desc, nullptr);
    // An empty byte store is reported as out of memory and the surface is not registered.
    if (made->Store().bytes.empty())
        return D3DERR_OUTOFVIDEOMEMORY;
    Register(made);
    *surface = made;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetRenderTarget(std::shared_ptr<D3DSurfaceObject>* surface)
{
    Guard guard(mLock);
    // Hands out the device's shared_ptr; the caller's reference is added by HandOut in the face.
    if (surface == nullptr || !mRenderTarget)
        return D3DERR_INVALIDCALL;
    *surface = mRenderTarget;
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetRenderTarget(D3DSurfaceObject* surface)
{
    Guard guard(mLock);
    // The surface must belong to this device and be a render target.
    if (surface == nullptr || &surface->Device() != this || !surface->IsRenderTarget())
        return D3DERR_INVALIDCALL;
    mRenderTarget = std::static_pointer_cast<D3DSurfaceObject>(surface->shared_from_this());
    // A new target gets a viewport over all of it.
    mViewport = D3DVIEWPORT9();
    mViewport.width = surface->Desc().width;
    mViewport.height = surface->Desc().height;
    ++mGeometryVersion;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetDepthStencilSurface(std::shared_ptr<D3DSurfaceObject>* surface)
{
    Guard guard(mLock);
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = mDepthStencil;
    // With no depth surface the out value is null and NOTAVAILABLE comes back, which HandOut
    // passes on unchanged.
    return mDepthStencil ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT D3DDeviceBase::SetDepthStencilSurface(D3DSurfaceObject* surface)
{
    Guard guard(mLock);
    // Null clears the depth surface, after which Clear drops depth and stencil bits; a surface of
    // another device or not a depth surface is refused.
    if (surface != nullptr && (&surface->Device() != this || !surface->IsDepthStencil()))
        return D3DERR_INVALIDCALL;
    mDepthStencil = surface ? std::static_pointer_cast<D3DSurfaceObject>(surface->shared_from_this()) : nullptr;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetRenderTargetData(D3DSurfaceObject* target, D3DSurfaceObject* destination)
{
    Guard guard(mLock);
    // The destination must be a plain A8R8G8B8 surface of the target's exact size; a 640 by 480
    // target needs a 640 by 480 plain surface.
    if (target == nullptr || destination == nullptr || !target->IsRenderTarget() ||
        destination->GetKind() != D3DSurfaceObject::Kind::Plain ||
        destination->Desc().format != D3DFMT_A8R8G8B8 || target->Desc().width != destination->Desc().width ||
        target->Desc().height != destination->Desc().height)
        return D3DERR_INVALIDCALL;
    // The arguments are checked first, so bad ones give INVALIDCALL even while lost; only then
    // does a lost level give DEVICELOST.
    if (mLevel != D3D_OK)
        return D3DERR_DEVICELOST;
    return DoReadRenderTarget(*target, destination->Store());
}

HRESULT D3DDeviceBase::DoReadRenderTarget(D3DSurfaceObject& target, D3DPixelStore& destination)
{
    // Render targets kept in memory copy from there; others read as black.
    D3DTextureObject* texture = target.Texture();
    // Four bytes per pixel: width 640 copies 2560 bytes a row, each row placed at the
    // destination's own pitch.
    const std::size_t rowBytes = std::size_t(target.Desc().width) * 4;
    // One row at a time, since source and destination pitches can differ.
    for (std::uint32_t row = 0; row < target.Desc().height; ++row) {
        std::uint8_t* out = destination.bytes.data() + std::size_t(row) * destination.pitch;
        if (texture && texture->HasStore())
            std::memcpy(out, texture->Store().bytes.data() + std::size_t(row) * texture->Store().pitch, rowBytes);
        else
            std::memset(out, 0, rowBytes);
    }
    return D3D_OK;
}

// ---- Device faces ---------------------------------------------------------------------
//
// The two versions' faces differ in their interface types and in a few rules of their
// own (noted where they are); what they do alike is written once below, over those
// types, and each face method passes its version's types and object faces.

namespace {

// Each face is a member of its object, so a static_cast to the face type gives back its owner;
// null passes through as null.
D3DTextureObject* Unwrap(IDirect3DTexture9* t) { return t ? &static_cast<D3DTexture9Face*>(t)->Owner() : nullptr; }
D3DTextureObject* Unwrap(IDirect3DTexture8* t) { return t ? &static_cast<D3DTexture8Face*>(t)->Owner() : nullptr; }
D3DSurfaceObject* Unwrap(IDirect3DSurface9* s) { return s ? &static_cast<D3DSurface9Face*>(s)->Owner() : nullptr; }
D3DSurfaceObject* Unwrap(IDirect3DSurface8* s) { return s ? &static_cast<D3DSurface8Face*>(s)->Owner() : nullptr; }

// The object's address as an integer, so Note records which object was bound.
std::int64_t Address(const void* object) { return std::int64_t(reinterpret_cast<std::uintptr_t>(object)); }

// Hands an object out through one of its faces, with a reference for the caller.
template <class Object, class Interface, class Face>
HRESULT HandOut(HRESULT result, const std::shared_ptr<Object>& made, Interface** out, Face Object::*face)
{
    // A failure passes through as it is; success without an object becomes INVALIDCALL, so the out
    // place is set only with a live object.
    if (D3DFailed(result) || !made)
        return D3DFailed(result) ? result : D3DERR_INVALIDCALL;
    // This is the reference the caller later drops with Release.
    made->AddRef();
    *out = &((*made).*face);
    return D3D_OK;
}

// The calls that give the caller an object: refused without a place for it or when
// the face refuses the arguments; else the place is cleared, the device makes or finds
// the object (make(&object)) and it goes out through the version's face.
template <class Object, class Interface, class Face, class Make>
HRESULT HandOutFrom(Interface** out, bool refused, Face Object::*face, Make make)
{
    // A refusal, such as a shared handle, fails before the out place is touched.
    if (out == nullptr || refused)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    std::shared_ptr<Object> object;
    // The device call fills object; on failure HandOut returns its result with the out place left
    // null.
    const HRESULT result = make(&object);
    return HandOut(result, object, out, face);
}

// A version-9 viewport passes by reference unchanged; a version-8 one is copied field by field, so
// one FaceSetViewport serves both.
const D3DVIEWPORT9& ToViewport(const D3DVIEWPORT9& v) { return v; }

D3DVIEWPORT9 ToViewport(const D3DVIEWPORT8& v)
{
    D3DVIEWPORT9 out;
    out.x = v.x, out.y = v.y, out.width = v.width, out.height = v.height, out.minZ = v.minZ, out.maxZ = v.maxZ;
    return out;
}

// The same pair for materials: version 9 as is, version 8 copied into a D3DMATERIAL9.
const D3DMATERIAL9& ToMaterial(const D3DMATERIAL9& m) { return m; }

D3DMATERIAL9 ToMaterial(const D3DMATERIAL8& m)
{
    D3DMATERIAL9 out;
    out.diffuse = m.diffuse, out.ambient = m.ambient, out.specular = m.specular, out.emissive = m.emissive;
    out.power = m.power;
    return out;
}

// Version 8 keeps filters and address modes among the stage states.
bool SamplerOfStageState(D3DTEXTURESTAGESTATETYPE type, D3DSAMPLERSTATETYPE* sampler)
{
    // Every other type returns false and stays a stage state.
    switch (type) {
    case D3DTSS_ADDRESSU:
        *sampler = D3DSAMP_ADDRESSU;
        return true;
    case D3DTSS_ADDRESSV:
        *sampler = D3DSAMP_ADDRESSV;
        return true;
    case D3DTSS_MAGFILTER:
        *sampler = D3DSAMP_MAGFILTER;
        return true;
    case D3DTSS_MINFILTER:
        *sampler = D3DSAMP_MINFILTER;
        return true;
    default:
        return false;
    }
}

HRESULT FaceTestCooperativeLevel(D3DDeviceBase& owner)
{
    const HRESULT level = owner.TestCooperativeLevel();
    // Noted after the level is read, so the record holds what the caller got.
    owner.Note("TestCooperativeLevel", {level});
    return level;
}

HRESULT FacePresent(D3DDeviceBase& owner, const RECT* source, const RECT* destination, WindowHandle window,
                    const void* dirty)
{
    // Only whether each pointer is null is recorded; the owner's Present takes none of them.
    owner.Note("Present", {source != nullptr, destination != nullptr, window != nullptr, dirty != nullptr});
    return owner.Present();
}

HRESULT FaceBeginScene(D3DDeviceBase& owner)
{
    owner.Note("BeginScene", {});
    return owner.BeginScene();
}

HRESULT FaceEndScene(D3DDeviceBase& owner)
{
    owner.Note("EndScene", {});
    return owner.EndScene();
}

HRESULT FaceClear(D3DDeviceBase& owner, std::uint32_t count, const D3DRECT* rects, std::uint32_t flags,
                  D3DCOLOR color, float z, std::uint32_t stencil)
{
    // Noted before the check, so refused clears appear in the record too; z is recorded by its
    // bits.
    owner.Note("Clear", {count, flags, color, Bits(z), stencil});
    if (count != 0 || rects != nullptr)
        return D3DERR_INVALIDCALL;  // only whole-viewport clears are offered
    return owner.Clear(flags, color, z, stencil);
}

template <class Viewport>
HRESULT FaceSetViewport(D3DDeviceBase& owner, const Viewport* v)
{
    // A null viewport is refused before noting, as there is nothing to record.
    if (v == nullptr)
        return D3DERR_INVALIDCALL;
    owner.Note("SetViewport", {v->x, v->y, v->width, v->height, Bits(v->minZ), Bits(v->maxZ)});
    return owner.SetViewport(ToViewport(*v));
}

HRESULT FaceSetTransform(D3DDeviceBase& owner, D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m)
{
    // The whole matrix is recorded as bytes; a null matrix records length 0 and SetTransform then
    // refuses it.
    owner.Note("SetTransform", {state}, m, m ? sizeof(D3DMATRIX) : 0);
    return owner.SetTransform(state, m);
}

template <class Texture>
HRESULT FaceSetTexture(D3DDeviceBase& owner, std::uint32_t stage, Texture* texture)
{
    // Unwrap turns the face into its texture object, so both versions bind the same kind of object
    // and the record holds that object's address.
    D3DTextureObject* object = Unwrap(texture);
    owner.Note("SetTexture", {stage, Address(object)});
    return owner.SetTexture(stage, object);
}

template <class Material>
HRESULT FaceSetMaterial(D3DDeviceBase& owner, const Material* material)
{
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    // The material is recorded in its own version's layout and size before being converted.
    owner.Note("SetMaterial", {}, material, sizeof(Material));
    return owner.SetMaterial(ToMaterial(*material));
}

HRESULT FaceDrawPrimitiveUP(D3DDeviceBase& owner, D3DPRIMITIVETYPE type, std::uint32_t count, const void* vertices,
                            std::uint32_t stride)
{
    // The vertex bytes recorded are count times vertices per primitive times stride: 2 triangles
    // with stride 24 record 2 * 3 * 24 = 144 bytes; a line list uses 2 per line.
    const std::uint32_t perPrimitive = type == D3DPT_LINELIST ? 2 : 3;
    owner.Note("DrawPrimitiveUP", {type, count, stride}, vertices,
               vertices ? std::size_t(count) * perPrimitive * stride : 0);
    return owner.DrawPrimitiveUP(type, count, vertices, stride);
}

template <class Texture, class Face>
HRESULT FaceCreateTexture(D3DDeviceBase& owner, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                          std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, Texture** texture, bool refused,
                          Face D3DTextureObject::*face)
{
    // Noted with the arguments as given, before any check.
    owner.Note("CreateTexture", {width, height, levels, usage, format, pool});
    // The device is asked only when the face did not refuse, and its texture goes out through the
    // version's face member.
    return HandOutFrom(texture, refused, face, [&](std::shared_ptr<D3DTextureObject>* made) {
        return owner.CreateTexture(width, height, levels, usage, format, pool, made);
    });
}

template <class Surface, class Face>
HRESULT FaceGetDepthStencilSurface(D3DDeviceBase& owner, Surface** surface, Face D3DSurfaceObject::*face)
{
    owner.Note("GetDepthStencilSurface", {});
    // The face never refuses; with no depth surface the owner's NOTAVAILABLE comes back.
    return HandOutFrom(surface, false, face,
                       [&](std::shared_ptr<D3DSurfaceObject>* found) { return owner.GetDepthStencilSurface(found); });
}

}  // namespace

HRESULT D3DDevice9Face::TestCooperativeLevel() { return FaceTestCooperativeLevel(mOwner); }

HRESULT D3DDevice9Face::Reset(D3DPRESENT_PARAMETERS* p)
{
    // Null parameters fail without being noted.
    if (p == nullptr)
        return D3DERR_INVALIDCALL;
    mOwner.Note("Reset", {p->backBufferWidth, p->backBufferHeight, p->windowed, p->presentationInterval});
    // D3DSettingsFrom applies the version-9 interval rule.
    return mOwner.Reset(D3DSettingsFrom(*p));
}

HRESULT D3DDevice9Face::Present(const RECT* source, const RECT* destination, WindowHandle window, const void* dirty)
{
    return FacePresent(mOwner, source, destination, window, dirty);
}

HRESULT D3DDevice9Face::BeginScene() { return FaceBeginScene(mOwner); }
HRESULT D3DDevice9Face::EndScene() { return FaceEndScene(mOwner); }

HRESULT D3DDevice9Face::Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color, float z,
                              std::uint32_t stencil)
{
    return FaceClear(mOwner, count, rects, flags, color, z, stencil);
}

HRESULT D3DDevice9Face::SetViewport(const D3DVIEWPORT9* v) { return FaceSetViewport(mOwner, v); }
// This and the other state getters forward without a Note.
HRESULT D3DDevice9Face::GetViewport(D3DVIEWPORT9* v) { return mOwner.GetViewport(v); }

HRESULT D3DDevice9Face::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m)
{
    return FaceSetTransform(mOwner, state, m);
}

HRESULT D3DDevice9Face::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) { return mOwner.GetTransform(state, m); }

HRESULT D3DDevice9Face::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value)
{
    mOwner.Note("SetRenderState", {state, value});
    return mOwner.SetRenderState(state, value);
}

HRESULT D3DDevice9Face::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value)
{
    return mOwner.GetRenderState(state, value);
}

HRESULT D3DDevice9Face::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value)
{
    mOwner.Note("SetSamplerState", {sampler, type, value});
    return mOwner.SetSamplerState(sampler, type, value);
}

HRESULT D3DDevice9Face::GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* value)
{
    return mOwner.GetSamplerState(sampler, type, value);
}

HRESULT D3DDevice9Face::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value)
{
    // Noted before the check, so refused filter and address types show in the record.
    mOwner.Note("SetTextureStageState", {stage, type, value});
    // Filters and address modes are sampler states on this version.
    if (type > D3DTSS_TEXCOORDINDEX)
        return D3DERR_INVALIDCALL;
    return mOwner.SetTextureStageState(stage, type, value);
}

HRESULT D3DDevice9Face::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                             std::uint32_t* value)
{
    return mOwner.GetTextureStageState(stage, type, value);
}

HRESULT D3DDevice9Face::SetTexture(std::uint32_t stage, IDirect3DTexture9* texture)
{
    return FaceSetTexture(mOwner, stage, texture);
}

HRESULT D3DDevice9Face::SetFVF(std::uint32_t fvf)
{
    mOwner.Note("SetFVF", {fvf});
    return mOwner.SetFVF(fvf);
}

HRESULT D3DDevice9Face::SetMaterial(const D3DMATERIAL9* material) { return FaceSetMaterial(mOwner, material); }

HRESULT D3DDevice9Face::DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t count, const void* vertices,
                                        std::uint32_t stride)
{
    return FaceDrawPrimitiveUP(mOwner, type, count, vertices, stride);
}

HRESULT D3DDevice9Face::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                      std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                      void* sharedHandle)
{
    // A shared handle is refused before the device is asked.
    return FaceCreateTexture(mOwner, width, height, levels, usage, format, pool, texture, sharedHandle != nullptr,
                             &D3DTextureObject::face9);
}

HRESULT D3DDevice9Face::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                  D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool discard,
                                                  IDirect3DSurface9** surface, void* sharedHandle)
{
    mOwner.Note("CreateDepthStencilSurface", {width, height, format, multiSample, quality, discard});
    // Multisampled depth surfaces and shared handles are refused; quality and discard are noted
    // but not passed to the device.
    return HandOutFrom(surface, sharedHandle != nullptr || multiSample != D3DMULTISAMPLE_NONE,
                       &D3DSurfaceObject::face9, [&](std::shared_ptr<D3DSurfaceObject>* made) {
                           return mOwner.CreateDepthStencilSurface(width, height, format, made);
                       });
}

HRESULT D3DDevice9Face::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                    D3DPOOL pool, IDirect3DSurface9** surface, void* sharedHandle)
{
    mOwner.Note("CreateOffscreenPlainSurface", {width, height, format, pool});
    return HandOutFrom(surface, sharedHandle != nullptr, &D3DSurfaceObject::face9,
                       [&](std::shared_ptr<D3DSurfaceObject>* made) {
                           return mOwner.CreatePlainSurface(width, height, format, pool, made);
                       });
}

HRESULT D3DDevice9Face::GetRenderTarget(std::uint32_t index, IDirect3DSurface9** surface)
{
    mOwner.Note("GetRenderTarget", {index});
    // Only render target 0 exists; any other index fails before the device is asked.
    return HandOutFrom(surface, index != 0, &D3DSurfaceObject::face9,
                       [&](std::shared_ptr<D3DSurfaceObject>* found) { return mOwner.GetRenderTarget(found); });
}

HRESULT D3DDevice9Face::SetRenderTarget(std::uint32_t index, IDirect3DSurface9* surface)
{
    D3DSurfaceObject* object = Unwrap(surface);
    mOwner.Note("SetRenderTarget", {index, Address(object)});
    // The index is checked after noting, so a refused index is still recorded.
    if (index != 0)
        return D3DERR_INVALIDCALL;
    return mOwner.SetRenderTarget(object);
}

HRESULT D3DDevice9Face::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    return FaceGetDepthStencilSurface(mOwner, surface, &D3DSurfaceObject::face9);
}

HRESULT D3DDevice9Face::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    D3DSurfaceObject* object = Unwrap(surface);
    mOwner.Note("SetDepthStencilSurface", {Address(object)});
    return mOwner.SetDepthStencilSurface(object);
}

HRESULT D3DDevice9Face::GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* destination)
{
    mOwner.Note("GetRenderTargetData", {});
    // Unwrap keeps nulls as nulls, which GetRenderTargetData refuses.
    return mOwner.GetRenderTargetData(Unwrap(target), Unwrap(destination));
}

HRESULT D3DDevice8Face::TestCooperativeLevel() { return FaceTestCooperativeLevel(mOwner); }

HRESULT D3DDevice8Face::Reset(D3DPRESENT_PARAMETERS8* p)
{
    if (p == nullptr)
        return D3DERR_INVALIDCALL;
    mOwner.Note("Reset", {p->backBufferWidth, p->backBufferHeight, p->windowed, p->fullScreenPresentationInterval});
    // D3DSettingsFrom applies the version-8 rule, where a windowed device presents at once.
    return mOwner.Reset(D3DSettingsFrom(*p));
}

HRESULT D3DDevice8Face::Present(const RECT* source, const RECT* destination, WindowHandle window, const void* dirty)
{
    return FacePresent(mOwner, source, destination, window, dirty);
}

HRESULT D3DDevice8Face::BeginScene() { return FaceBeginScene(mOwner); }
HRESULT D3DDevice8Face::EndScene() { return FaceEndScene(mOwner); }

HRESULT D3DDevice8Face::Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color, float z,
                              std::uint32_t stencil)
{
    return FaceClear(mOwner, count, rects, flags, color, z, stencil);
}

HRESULT D3DDevice8Face::SetViewport(const D3DVIEWPORT8* v) { return FaceSetViewport(mOwner, v); }

HRESULT D3DDevice8Face::GetViewport(D3DVIEWPORT8* v)
{
    if (v == nullptr)
        return D3DERR_INVALIDCALL;
    D3DVIEWPORT9 full;
    const HRESULT result = mOwner.GetViewport(&full);
    // The version-9 viewport is copied back field by field and the owner's result is returned.
    v->x = full.x, v->y = full.y, v->width = full.width, v->height = full.height;
    v->minZ = full.minZ, v->maxZ = full.maxZ;
    return result;
}

HRESULT D3DDevice8Face::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m)
{
    return FaceSetTransform(mOwner, state, m);
}

HRESULT D3DDevice8Face::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) { return mOwner.GetTransform(state, m); }

HRESULT D3DDevice8Face::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value)
{
    mOwner.Note("SetRenderState", {state, value});
    // Version 8 has no constant blend colour.
    if (state == D3DRS_BLENDFACTOR)
        return D3DERR_INVALIDCALL;
    return mOwner.SetRenderState(state, value);
}

HRESULT D3DDevice8Face::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value)
{
    // Reading the blend factor is refused too, so version 8 never sees the value SetDefaultStates
    // puts there.
    if (state == D3DRS_BLENDFACTOR)
        return D3DERR_INVALIDCALL;
    return mOwner.GetRenderState(state, value);
}

HRESULT D3DDevice8Face::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value)
{
    mOwner.Note("SetTextureStageState", {stage, type, value});
    D3DSAMPLERSTATETYPE sampler;
    // ADDRESSU, ADDRESSV, MINFILTER and MAGFILTER go to the sampler of the same stage number;
    // every other type stays a stage state.
    if (SamplerOfStageState(type, &sampler))
        return mOwner.SetSamplerState(stage, sampler, value);
    return mOwner.SetTextureStageState(stage, type, value);
}

HRESULT D3DDevice8Face::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                             std::uint32_t* value)
{
    D3DSAMPLERSTATETYPE sampler;
    // Reads are routed the same way as writes, so a value set through one path reads back through
    // it.
    if (SamplerOfStageState(type, &sampler))
        return mOwner.GetSamplerState(stage, sampler, value);
    return mOwner.GetTextureStageState(stage, type, value);
}

HRESULT D3DDevice8Face::SetTexture(std::uint32_t stage, IDirect3DTexture8* texture)
{
    return FaceSetTexture(mOwner, stage, texture);
}

HRESULT D3DDevice8Face::SetVertexShader(std::uint32_t fvf)
{
    mOwner.Note("SetVertexShader", {fvf});
    // Stored through SetFVF, the same state version 9 sets.
    return mOwner.SetFVF(fvf);
}

HRESULT D3DDevice8Face::SetMaterial(const D3DMATERIAL8* material) { return FaceSetMaterial(mOwner, material); }

HRESULT D3DDevice8Face::DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t count, const void* vertices,
                                        std::uint32_t stride)
{
    return FaceDrawPrimitiveUP(mOwner, type, count, vertices, stride);
}

HRESULT D3DDevice8Face::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                      std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    // Version 8 has no shared handle, so this face never refuses the call.
    return FaceCreateTexture(mOwner, width, height, levels, usage, format, pool, texture, false,
                             &D3DTextureObject::face8);
}

HRESULT D3DDevice8Face::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                  D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface)
{
    mOwner.Note("CreateDepthStencilSurface", {width, height, format, multiSample});
    return HandOutFrom(surface, multiSample != D3DMULTISAMPLE_NONE, &D3DSurfaceObject::face8,
                       [&](std::shared_ptr<D3DSurfaceObject>* made) {
                           return mOwner.CreateDepthStencilSurface(width, height, format, made);
                       });
}

HRESULT D3DDevice8Face::CreateImageSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                           IDirect3DSurface8** surface)
{
    mOwner.Note("CreateImageSurface", {width, height, format});
    return HandOutFrom(surface, false, &D3DSurfaceObject::face8, [&](std::shared_ptr<D3DSurfaceObject>* made) {
        // Image surfaces are always plain system-memory surfaces.
        return mOwner.CreatePlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, made);
    });
}

HRESULT D3DDevice8Face::GetRenderTarget(IDirect3DSurface8** surface)
{
    mOwner.Note("GetRenderTarget", {});
    return HandOutFrom(surface, false, &D3DSurfaceObject::face8,
                       [&](std::shared_ptr<D3DSurfaceObject>* found) { return mOwner.GetRenderTarget(found); });
}

HRESULT D3DDevice8Face::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil)
{
    D3DSurfaceObject* target = Unwrap(renderTarget);
    D3DSurfaceObject* depth = Unwrap(depthStencil);
    mOwner.Note("SetRenderTarget", {Address(target), Address(depth)});
    // The lock is held over both calls so no other thread sees the target changed without the
    // depth surface; it is recursive, so the owner's own locking inside works.
    std::lock_guard<std::recursive_mutex> guard(mOwner.Mutex());
    // A depth surface of the wrong kind is refused before anything changes.
    if (depth != nullptr && !depth->IsDepthStencil())
        return D3DERR_INVALIDCALL;
    // A null target keeps the one in use and changes only the depth surface.
    if (target != nullptr) {
        const HRESULT result = mOwner.SetRenderTarget(target);
        if (D3DFailed(result))
            return result;
    }
    // A null depth surface passes through and leaves the device without one.
    return mOwner.SetDepthStencilSurface(depth);
}

HRESULT D3DDevice8Face::GetDepthStencilSurface(IDirect3DSurface8** surface)
{
    return FaceGetDepthStencilSurface(mOwner, surface, &D3DSurfaceObject::face8);
}

HRESULT D3DDevice8Face::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, std::uint32_t count,
                                  IDirect3DSurface8* destination, const POINT* destinationPoints)
{
    mOwner.Note("CopyRects", {count});
    // Only the whole-surface copy of a render target into memory is offered.
    if (sourceRects != nullptr || count != 0 || destinationPoints != nullptr)
        return D3DERR_INVALIDCALL;
    return mOwner.GetRenderTargetData(Unwrap(source), Unwrap(destination));
}

// ---- The Direct3D object ------------------------------------------------------------------

D3DSystem* D3DSystem::Make(Kind kind)
{
    auto made = std::make_shared<D3DSystem>(kind);
    // The caller receives the object with one reference added, to be dropped with Release.
    made->AddRef();
    return made.get();
}

const char* D3DSystem::Description() const
{
    return mKind == Kind::OpenGL ? "OpenGL device" : "recording device";
}

D3DDeviceCaps D3DSystem::GetCaps()
{
    std::lock_guard<std::mutex> guard(mLock);
    // Caps come from the most recent device while it lives; before that, a recording system
    // answers with its script's caps and an OpenGL one with a default D3DDeviceCaps.
    if (std::shared_ptr<D3DDeviceBase> device = mLastDevice.lock())
        return device->Caps();
    if (mKind == Kind::Recording)
        return D3DRecordingScriptCaps();
    return D3DDeviceCaps();
}

HRESULT D3DSystem::CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, std::uint32_t behaviorFlags,
                                const D3DDeviceSettings& settings, std::shared_ptr<D3DDeviceBase>* device)
{
    *device = nullptr;
    // Only the default adapter and the HAL type are offered.
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    std::shared_ptr<D3DDeviceBase> made;
    if (mKind == Kind::OpenGL)
        made = std::make_shared<D3DGlDevice>();
    else
        made = std::make_shared<D3DRecordingDevice>(behaviorFlags);
    const HRESULT result = made->Create(settings);
    // On failure the device made here is dropped and mLastDevice keeps its earlier value.
    if (D3DFailed(result))
        return result;
    {
        // This std::mutex guards only mLastDevice and is held briefly, so device creation runs
        // outside it.
        std::lock_guard<std::mutex> guard(mLock);
        mLastDevice = made;
    }
    *device = made;
    return D3D_OK;
}

namespace {

// What the two versions' system faces answer alike, over their caps, adapter
// identifier, presentation parameter and device types.

template <class Caps>
HRESULT FillCaps(D3DSystem& owner, std::uint32_t adapter, D3DDEVTYPE type, Caps* caps)
{
    // Only the default adapter answers; the type asked for is echoed back whatever it is.
    if (caps == nullptr || adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    const D3DDeviceCaps c = owner.GetCaps();
    *caps = Caps();
    caps->deviceType = type;
    caps->textureCaps = c.textureCaps;
    caps->maxTextureWidth = c.maxTextureWidth;
    caps->maxTextureHeight = c.maxTextureHeight;
    // Every field not set here keeps its default; blend stages and simultaneous textures both take
    // maxStages.
    caps->maxTextureBlendStages = c.maxStages;
    caps->maxSimultaneousTextures = c.maxStages;
    return D3D_OK;
}

template <class Identifier>
HRESULT FillIdentifier(D3DSystem& owner, std::uint32_t adapter, Identifier* id)
{
    if (id == nullptr || adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    *id = Identifier();
    // snprintf cuts each string to its field and always ends it with a zero.
    std::snprintf(id->driver, sizeof id->driver, "%s", "mireveil-d3d");
    std::snprintf(id->description, sizeof id->description, "%s", owner.Description());
    return D3D_OK;
}

template <class Parameters, class Device, class Face>
HRESULT MakeDevice(D3DSystem& owner, std::uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow,
                   std::uint32_t behaviorFlags, Parameters* parameters, Device** device, Face D3DDeviceBase::*face)
{
    if (device == nullptr || parameters == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The version's own interval rule applies; with no device window in the parameters the focus
    // window is used.
    D3DDeviceSettings settings = D3DSettingsFrom(*parameters);
    if (settings.window == nullptr)
        settings.window = focusWindow;
    std::shared_ptr<D3DDeviceBase> made;
    const HRESULT result = owner.CreateDevice(adapter, type, behaviorFlags, settings, &made);
    // HandOut adds the caller's reference and passes out the version's device face.
    return HandOut(result, made, device, face);
}

// The device face a version's system face hands out.
template <class Version>
auto DeviceFace()
{
    // Chosen at compile time: D3DVersion9 gets face9, any other version face8.
    if constexpr (std::is_same_v<Version, D3DVersion9>)
        return &D3DDeviceBase::face9;
    else
        return &D3DDeviceBase::face8;
}

}  // namespace

template <class Version>
HRESULT D3DSystemFace<Version>::GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, typename Version::Caps* caps)
{
    return FillCaps(this->mOwner, adapter, type, caps);
}

template <class Version>
HRESULT D3DSystemFace<Version>::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t,
                                                     typename Version::Identifier* id)
{
    return FillIdentifier(this->mOwner, adapter, id);
}

template <class Version>
HRESULT D3DSystemFace<Version>::CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow,
                                             std::uint32_t behaviorFlags,
                                             typename Version::PresentParameters* parameters,
                                             typename Version::Device** device)
{
    return MakeDevice(this->mOwner, adapter, type, focusWindow, behaviorFlags, parameters, device, DeviceFace<Version>());
}

// Both system faces are instantiated here, where their member functions are defined.
template class D3DSystemFace<D3DVersion9>;
template class D3DSystemFace<D3DVersion8>;

}  // namespace Platform
