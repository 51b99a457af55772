/*
 * Gives the Direct3D objects their reference counts, their memory copies of pixels and their
 * locking. Each object keeps a shared pointer to itself while callers hold references, so the
 * interface counts and shared ownership can both keep it alive. Pixel stores hold 4 bytes per
 * pixel, or 16 bytes per 4 x 4 block for DXT5. Locks hand out addresses into that store under the
 * device's mutex. A texture's single level surface is made on demand and cached weakly, and the
 * version-specific faces pass their interface calls to the object behind them, noting lock calls
 * with the device first.
 */
#include "platform/d3d/D3DObjects.h"

#include <cstring>
#include <new>

#include "platform/d3d/D3DDevice.h"

namespace Platform {

namespace {

// Counts objects that callers hold at least one reference to: it rises when AddRef takes the count
// from 0 to 1 and falls when Release brings it back to 0.
std::atomic<int> gLiveObjects{0};

using Guard = std::lock_guard<std::recursive_mutex>;

bool IsBlockFormat(D3DFORMAT format)
{
    return format == D3DFMT_DXT5;
}

// The rectangle to lock: the whole surface for null; else it must lie inside, and on
// whole 4 x 4 blocks for DXT5 (its far edges may stop at the surface's edge).
bool CheckLockRect(D3DFORMAT format, std::uint32_t width, std::uint32_t height, const RECT* rect, RECT* out)
{
    RECT r;
    if (rect == nullptr) {
        r.left = 0, r.top = 0, r.right = int(width), r.bottom = int(height);
    } else {
        r = *rect;
    }
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || r.right > int(width) ||
        r.bottom > int(height))
        return false;
    // With DXT5 at width 10, a rectangle from left 4 to right 10 passes because 10 is the edge;
    // right 6 fails, being neither a multiple of 4 nor the edge.
    if (IsBlockFormat(format)) {
        auto aligned = [](int v, int edge) { return v % 4 == 0 || v == edge; };
        if (r.left % 4 != 0 || r.top % 4 != 0 || !aligned(r.right, int(width)) || !aligned(r.bottom, int(height)))
            return false;
    }
    *out = r;
    return true;
}

void* LockedAddress(D3DPixelStore& store, D3DFORMAT format, const RECT& r)
{
    std::size_t offset = 0;
    // For DXT5 at width 10 (pitch 48), locking at left 4, top 8 starts at block row 2 and block
    // column 1, so the offset is 2 * 48 + 1 * 16 = 112; other formats step 4 bytes a pixel.
    if (IsBlockFormat(format))
        offset = std::size_t(r.top / 4) * std::size_t(store.pitch) + std::size_t(r.left / 4) * 16;
    else
        offset = std::size_t(r.top) * std::size_t(store.pitch) + std::size_t(r.left) * 4;
    return store.bytes.data() + offset;
}

}  // namespace

int D3DLiveObjectCount()
{
    return gLiveObjects.load();
}

// ---- References --------------------------------------------------------------------------

std::uint32_t D3DObject::AddRef()
{
    std::lock_guard<std::mutex> guard(mRefLock);
    // The first reference makes the object own itself. shared_from_this needs the object to be
    // owned by a shared_ptr already, so objects must be made that way.
    if (mRefs.load() == 0) {
        mHold = shared_from_this();
        ++gLiveObjects;
    }
    return ++mRefs;
}

std::uint32_t D3DObject::Release()
{
    std::shared_ptr<D3DObject> hold;
    std::uint32_t left = 0;
    {
        std::lock_guard<std::mutex> guard(mRefLock);
        // Releasing an object with no references changes nothing and reports 0.
        if (mRefs.load() == 0)
            return 0;
        left = --mRefs;
        // The self-reference is moved out under the lock, and OnReleased runs after the lock is
        // dropped.
        if (left == 0)
            hold.swap(mHold);
    }
    if (left == 0) {
        --gLiveObjects;
        OnReleased();
    }
    // `hold` goes last: it may destroy this object.
    return left;
}

// ---- Pixels -----------------------------------------------------------------------------

int D3DRowPitch(D3DFORMAT format, std::uint32_t width)
{
    // DXT5 rounds the width up to whole blocks: width 10 gives 3 blocks of 16 bytes, a pitch of
    // 48; other formats give 4 bytes a pixel, 40 for width 10.
    if (IsBlockFormat(format))
        return int((width + 3) / 4) * 16;
    return int(width) * 4;
}

int D3DRowCount(D3DFORMAT format, std::uint32_t height)
{
    // Block formats count rows of blocks, so height 10 gives 3 rows.
    return IsBlockFormat(format) ? int((height + 3) / 4) : int(height);
}

bool D3DPixelStore::Allocate(D3DFORMAT format, std::uint32_t width, std::uint32_t height)
{
    pitch = D3DRowPitch(format, width);
    // If allocation fails, the store is left empty and false is returned; the callers here ignore
    // the result, so an empty store later makes locks fail.
    try {
        bytes.assign(std::size_t(pitch) * std::size_t(D3DRowCount(format, height)), 0);
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return false;
    }
    return true;
}

// ---- Textures ---------------------------------------------------------------------------

D3DTextureObject::D3DTextureObject(std::shared_ptr<D3DDeviceBase> device, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : mDevice(std::move(device))
{
    mDesc.format = format;
    mDesc.type = D3DRTYPE_TEXTURE;
    mDesc.usage = usage;
    mDesc.pool = pool;
    mDesc.width = width;
    mDesc.height = height;
    // A render target gets a memory copy only when the device keeps targets in memory; without
    // one, HasStore is false and LockRect refuses it.
    if (!IsRenderTarget() || mDevice->KeepsTargetsInMemory())
        mStore.Allocate(format, width, height);
}

D3DTextureObject::~D3DTextureObject()
{
    // The device's part goes first, while the device is surely still there.
    deviceData.reset();
}

HRESULT D3DTextureObject::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc)
{
    if (level != 0 || desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = mDesc;
    // The texture's description is reused with its type changed to surface.
    desc->type = D3DRTYPE_SURFACE;
    return D3D_OK;
}

HRESULT D3DTextureObject::GetSurfaceLevel(std::uint32_t level, std::shared_ptr<D3DSurfaceObject>* surface)
{
    Guard guard(mDevice->Mutex());
    if (level != 0 || surface == nullptr)
        return D3DERR_INVALIDCALL;
    // The level surface is cached as a weak pointer, so it is shared while anyone holds it. Once
    // all holders have let it go, a fresh one is made and registered with the device. The surface
    // holds the texture strongly.
    std::shared_ptr<D3DSurfaceObject> found = mLevel.lock();
    if (!found) {
        D3DSURFACE_DESC desc = mDesc;
        desc.type = D3DRTYPE_SURFACE;
        found = std::make_shared<D3DSurfaceObject>(mDevice, D3DSurfaceObject::Kind::TextureLevel, desc,
                                                   std::static_pointer_cast<D3DTextureObject>(shared_from_this()));
        mLevel = found;
        mDevice->Register(found);
    }
    *surface = found;
    return D3D_OK;
}

HRESULT D3DTextureObject::LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                                   std::uint32_t flags)
{
    Guard guard(mDevice->Mutex());
    RECT r;
    // A lock fails for a level other than 0, a missing output, a lock already held, no memory
    // copy, the default pool, or a rectangle that CheckLockRect rejects.
    if (level != 0 || locked == nullptr || mLocked || !HasStore() || IsDefaultPool() ||
        !CheckLockRect(mDesc.format, mDesc.width, mDesc.height, rect, &r))
        return D3DERR_INVALIDCALL;
    // The device may refuse locks as a whole; this is checked after the arguments.
    if (mDevice->Refuses(D3DDeviceBase::Refusal::Lock))
        return D3DERR_INVALIDCALL;
    // A managed texture keeps its copy whatever the flags: discarding is for dynamic
    // textures, which this layer does not make.
    locked->pitch = mStore.pitch;
    locked->bits = LockedAddress(mStore, mDesc.format, r);
    mLocked = true;
    mLockFlags = flags;
    return D3D_OK;
}

HRESULT D3DTextureObject::UnlockRect(std::uint32_t level)
{
    Guard guard(mDevice->Mutex());
    if (level != 0 || !mLocked)
        return D3DERR_INVALIDCALL;
    mLocked = false;
    // Only writable locks mark the texture changed and tell the device, so a read-only lock leaves
    // what the device has in place.
    if ((mLockFlags & D3DLOCK_READONLY) == 0) {
        Touch();
        mDevice->OnUnlocked(*this);
    }
    return D3D_OK;
}

// ---- Surfaces ---------------------------------------------------------------------------

D3DSurfaceObject::D3DSurfaceObject(std::shared_ptr<D3DDeviceBase> device, Kind kind, const D3DSURFACE_DESC& desc,
                                   std::shared_ptr<D3DTextureObject> texture)
    : mDevice(std::move(device)), mKind(kind), mDesc(desc), mTexture(std::move(texture))
{
    // Only plain surfaces have their own memory. Texture levels use their texture's memory, and
    // back buffers have none, so their locks fail.
    if (mKind == Kind::Plain)
        mStore.Allocate(desc.format, desc.width, desc.height);
}

void D3DSurfaceObject::SetSize(std::uint32_t width, std::uint32_t height)
{
    mDesc.width = width;
    mDesc.height = height;
}

bool D3DSurfaceObject::IsRenderTarget() const
{
    return mKind == Kind::BackBuffer || (mKind == Kind::TextureLevel && mTexture && mTexture->IsRenderTarget());
}

bool D3DSurfaceObject::BlocksReset() const
{
    // A surface nobody references never blocks a reset. A referenced one blocks it when its memory
    // is in the default pool, and back buffers and other kinds always block it.
    if (References() == 0)
        return false;
    switch (mKind) {
    case Kind::TextureLevel:
        return mTexture && mTexture->IsDefaultPool();
    case Kind::Plain:
        return mDesc.pool == D3DPOOL_DEFAULT;
    default:
        return true;
    }
}

HRESULT D3DSurfaceObject::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = mDesc;
    return D3D_OK;
}

HRESULT D3DSurfaceObject::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t flags)
{
    // Texture levels pass the call on without taking the mutex here; the texture's LockRect takes
    // it itself.
    if (mKind == Kind::TextureLevel)
        return mTexture->LockRect(0, locked, rect, flags);
    Guard guard(mDevice->Mutex());
    RECT r;
    if (locked == nullptr || mLocked || mKind != Kind::Plain || mStore.bytes.empty() ||
        !CheckLockRect(mDesc.format, mDesc.width, mDesc.height, rect, &r))
        return D3DERR_INVALIDCALL;
    if (mDevice->Refuses(D3DDeviceBase::Refusal::Lock))
        return D3DERR_INVALIDCALL;
    locked->pitch = mStore.pitch;
    locked->bits = LockedAddress(mStore, mDesc.format, r);
    mLocked = true;
    return D3D_OK;
}

HRESULT D3DSurfaceObject::UnlockRect()
{
    if (mKind == Kind::TextureLevel)
        return mTexture->UnlockRect(0);
    Guard guard(mDevice->Mutex());
    if (!mLocked)
        return D3DERR_INVALIDCALL;
    mLocked = false;
    return D3D_OK;
}

// ---- Resource faces ----------------------------------------------------------------------

template <class Version>
HRESULT D3DSurfaceFace<Version>::GetDesc(D3DSURFACE_DESC* desc)
{
    return this->mOwner.GetDesc(desc);
}

template <class Version>
HRESULT D3DSurfaceFace<Version>::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t flags)
{
    // Null rectangles are recorded as -1 in each field.
    this->mOwner.Device().Note("Surface.LockRect", {rect ? rect->left : -1, rect ? rect->top : -1,
                                              rect ? rect->right : -1, rect ? rect->bottom : -1, flags});
    return this->mOwner.LockRect(locked, rect, flags);
}

template <class Version>
HRESULT D3DSurfaceFace<Version>::UnlockRect()
{
    return this->mOwner.UnlockRect();
}

template <class Version>
std::uint32_t D3DTextureFace<Version>::GetLevelCount()
{
    return this->mOwner.GetLevelCount();
}

template <class Version>
HRESULT D3DTextureFace<Version>::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc)
{
    return this->mOwner.GetLevelDesc(level, desc);
}

template <class Version>
HRESULT D3DTextureFace<Version>::GetSurfaceLevel(std::uint32_t level, typename Version::Surface** surface)
{
    // The output is cleared first, so any failure below leaves the caller a null pointer.
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    std::shared_ptr<D3DSurfaceObject> found;
    const HRESULT result = this->mOwner.GetSurfaceLevel(level, &found);
    if (D3DFailed(result))
        return result;
    // The caller gets its own reference on the surface object, handed out through the face for the
    // requested version.
    found->AddRef();
    *surface = &found->Face<Version>();
    return D3D_OK;
}

template <class Version>
HRESULT D3DTextureFace<Version>::LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                                          std::uint32_t flags)
{
    this->mOwner.Device().Note("Texture.LockRect", {level, rect ? rect->left : -1, rect ? rect->top : -1,
                                              rect ? rect->right : -1, rect ? rect->bottom : -1, flags});
    return this->mOwner.LockRect(level, locked, rect, flags);
}

template <class Version>
HRESULT D3DTextureFace<Version>::UnlockRect(std::uint32_t level)
{
    return this->mOwner.UnlockRect(level);
}

// These explicit instantiations emit the face methods defined in this file for both interface
// versions.
template class D3DSurfaceFace<D3DVersion9>;
template class D3DSurfaceFace<D3DVersion8>;
template class D3DTextureFace<D3DVersion9>;
template class D3DTextureFace<D3DVersion8>;

// A face is its interface and the object behind it, nothing more.
static_assert(sizeof(D3DSurface9Face) == sizeof(IDirect3DSurface9) + sizeof(void*));
static_assert(sizeof(D3DTexture8Face) == sizeof(IDirect3DTexture8) + sizeof(void*));

}  // namespace Platform
