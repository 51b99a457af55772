#pragma once
// The objects behind the version-9 and version-8 faces. One object carries both faces
// (members) and one reference count; a face hands its calls to the object, which takes
// its device's lock. The devices (D3DDevice.h) keep the states and make the objects.
//
// References: AddRef and Release of either face count the object's external
// references. While it has any, the object keeps itself alive and counts as live
// (D3DLiveObjectCount). The device may hold an object internally as well (a texture
// bound to a stage, the render target in use); that neither counts as a reference nor
// keeps Reset from succeeding.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/d3d/D3D8.h"
#include "platform/d3d/D3D9.h"

namespace Platform {

class D3DDeviceBase;
class D3DSurfaceObject;
class D3DTextureObject;

// Objects of the layer (Direct3D objects, devices, textures, surfaces) that are held
// through their faces now.
int D3DLiveObjectCount();

class D3DObject : public std::enable_shared_from_this<D3DObject> {
public:
    D3DObject() = default;
    virtual ~D3DObject() = default;
    D3DObject(const D3DObject&) = delete;
    D3DObject& operator=(const D3DObject&) = delete;

    std::uint32_t AddRef();
    std::uint32_t Release();
    std::uint32_t References() const { return mRefs.load(); }

protected:
    // After the last external reference went: the object may be destroyed once this
    // returns (when nothing inside holds it).
    virtual void OnReleased() {}

private:
    std::mutex mRefLock;
    std::atomic<std::uint32_t> mRefs{0};
    std::shared_ptr<D3DObject> mHold;
};

// What a device keeps of its own for a texture (OpenGL names). The texture lets go of
// it before it lets go of its device.
class D3DDeviceData {
public:
    virtual ~D3DDeviceData() = default;
};

// ---- Faces -----------------------------------------------------------------------------

// The interface and record types of one version's faces. The faces of both versions
// are the same code over these; each derives from its version's interface alone, so
// its calls stand where that interface puts them.
struct D3DVersion9 {
    using Surface = IDirect3DSurface9;
    using Texture = IDirect3DTexture9;
    using Device = IDirect3DDevice9;
    using System = IDirect3D9;
    using Caps = D3DCAPS9;
    using Identifier = D3DADAPTER_IDENTIFIER9;
    using PresentParameters = D3DPRESENT_PARAMETERS;
};

struct D3DVersion8 {
    using Surface = IDirect3DSurface8;
    using Texture = IDirect3DTexture8;
    using Device = IDirect3DDevice8;
    using System = IDirect3D8;
    using Caps = D3DCAPS8;
    using Identifier = D3DADAPTER_IDENTIFIER8;
    using PresentParameters = D3DPRESENT_PARAMETERS8;
};

// What every face does alike: it is an interface over the object that carries it,
// whose references it counts. It adds only the object to the interface.
template <class Interface, class Object>
class D3DFace : public Interface {
public:
    explicit D3DFace(Object& owner) : mOwner(owner) {}
    std::uint32_t AddRef() override { return mOwner.AddRef(); }
    std::uint32_t Release() override { return mOwner.Release(); }
    Object& Owner() { return mOwner; }

protected:
    Object& mOwner;
};

template <class Version>
class D3DSurfaceFace final : public D3DFace<typename Version::Surface, D3DSurfaceObject> {
public:
    using D3DFace<typename Version::Surface, D3DSurfaceObject>::D3DFace;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t flags) override;
    HRESULT UnlockRect() override;
};

template <class Version>
class D3DTextureFace final : public D3DFace<typename Version::Texture, D3DTextureObject> {
public:
    using D3DFace<typename Version::Texture, D3DTextureObject>::D3DFace;
    std::uint32_t GetLevelCount() override;
    HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(std::uint32_t level, typename Version::Surface** surface) override;
    HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t flags) override;
    HRESULT UnlockRect(std::uint32_t level) override;
};

// Made once, in D3DObjects.cpp.
extern template class D3DSurfaceFace<D3DVersion9>;
extern template class D3DSurfaceFace<D3DVersion8>;
extern template class D3DTextureFace<D3DVersion9>;
extern template class D3DTextureFace<D3DVersion8>;

using D3DSurface9Face = D3DSurfaceFace<D3DVersion9>;
using D3DSurface8Face = D3DSurfaceFace<D3DVersion8>;
using D3DTexture9Face = D3DTextureFace<D3DVersion9>;
using D3DTexture8Face = D3DTextureFace<D3DVersion8>;

// ---- Resources ---------------------------------------------------------------------------

// Pixels kept in memory: a managed texture's copy (which survives every lock), a
// system-memory surface, or, on the recording device, a render target.
struct D3DPixelStore {
    std::vector<std::uint8_t> bytes;
    int pitch = 0;  // bytes from one row (of blocks for DXT5) to the next

    bool Allocate(D3DFORMAT format, std::uint32_t width, std::uint32_t height);
};

// Bytes of one row of pixels (of 4 x 4 blocks for DXT5) and the number of such rows.
int D3DRowPitch(D3DFORMAT format, std::uint32_t width);
int D3DRowCount(D3DFORMAT format, std::uint32_t height);

class D3DTextureObject final : public D3DObject {
public:
    D3DTextureObject(std::shared_ptr<D3DDeviceBase> device, std::uint32_t width, std::uint32_t height,
                     std::uint32_t usage, D3DFORMAT format, D3DPOOL pool);
    ~D3DTextureObject() override;

    std::uint32_t GetLevelCount() const { return 1; }
    HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc);
    HRESULT GetSurfaceLevel(std::uint32_t level, std::shared_ptr<D3DSurfaceObject>* surface);
    HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t flags);
    HRESULT UnlockRect(std::uint32_t level);

    const D3DSURFACE_DESC& Desc() const { return mDesc; }
    bool IsRenderTarget() const { return (mDesc.usage & D3DUSAGE_RENDERTARGET) != 0; }
    bool IsDefaultPool() const { return mDesc.pool == D3DPOOL_DEFAULT; }
    D3DDeviceBase& Device() { return *mDevice; }
    D3DPixelStore& Store() { return mStore; }
    bool HasStore() const { return !mStore.bytes.empty(); }
    // Raised by every unlock that may have written: a device copy older than it is stale.
    std::uint64_t ContentVersion() const { return mContentVersion; }
    void Touch() { ++mContentVersion; }

    std::unique_ptr<D3DDeviceData> deviceData;
    D3DTexture9Face face9{*this};
    D3DTexture8Face face8{*this};

private:
    std::shared_ptr<D3DDeviceBase> mDevice;
    D3DSURFACE_DESC mDesc;
    D3DPixelStore mStore;
    std::weak_ptr<D3DSurfaceObject> mLevel;
    bool mLocked = false;
    std::uint32_t mLockFlags = 0;
    std::uint64_t mContentVersion = 1;
};

class D3DSurfaceObject final : public D3DObject {
public:
    enum class Kind {
        TextureLevel,  // level 0 of a texture
        Plain,         // a system-memory surface
        DepthStencil,  // a depth-stencil surface made by the caller
        BackBuffer,    // the device's own colour target
        AutoDepth,     // the device's own depth-stencil surface
    };

    D3DSurfaceObject(std::shared_ptr<D3DDeviceBase> device, Kind kind, const D3DSURFACE_DESC& desc,
                     std::shared_ptr<D3DTextureObject> texture);

    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, std::uint32_t flags);
    HRESULT UnlockRect();

    Kind GetKind() const { return mKind; }
    const D3DSURFACE_DESC& Desc() const { return mDesc; }
    void SetSize(std::uint32_t width, std::uint32_t height);
    D3DTextureObject* Texture() const { return mTexture.get(); }
    D3DPixelStore& Store() { return mStore; }
    bool IsRenderTarget() const;
    bool IsDepthStencil() const { return mKind == Kind::DepthStencil || mKind == Kind::AutoDepth; }
    // Held by the caller, it keeps Reset from succeeding.
    bool BlocksReset() const;
    D3DDeviceBase& Device() { return *mDevice; }

    D3DSurface9Face face9{*this};
    D3DSurface8Face face8{*this};

    // The face of a version, for code written over both.
    template <class Version>
    D3DSurfaceFace<Version>& Face()
    {
        if constexpr (std::is_same_v<Version, D3DVersion9>)
            return face9;
        else
            return face8;
    }

private:
    std::shared_ptr<D3DDeviceBase> mDevice;
    Kind mKind;
    D3DSURFACE_DESC mDesc;
    std::shared_ptr<D3DTextureObject> mTexture;
    D3DPixelStore mStore;
    bool mLocked = false;
};

}  // namespace Platform
