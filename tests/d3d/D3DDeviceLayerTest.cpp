// The device layer itself, on the recording device: references and live objects, the
// rules of Reset, locks, and the version-8 face over the same device.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Window.h"
#include "platform/d3d/D3D8.h"
#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DObjects.h"
#include "platform/d3d/D3DRecordingDevice.h"

namespace {

using namespace Platform;

// Each test starts from a cleared recording and a new 64x64 window. The live-object count taken in
// SetUp must be back in TearDown, so each test has to release everything it creates.
class D3DDeviceLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetD3DRecording();
        ASSERT_TRUE(InitVideo());
        window = CreateMainWindow("d3d layer", 0, 0, 64, 64);
        ASSERT_NE(window, nullptr);
        live = D3DLiveObjectCount();
    }
    void TearDown() override
    {
        DestroyMainWindow(window);
        QuitVideo();
        EXPECT_EQ(D3DLiveObjectCount(), live);
    }

    D3DPRESENT_PARAMETERS Parameters()
    {
        // A windowed 64x64 back buffer with an automatic 24-bit depth, 8-bit stencil surface.
        D3DPRESENT_PARAMETERS p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 64;
        p.backBufferFormat = D3DFMT_X8R8G8B8;
        p.deviceWindow = window;
        p.windowed = true;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = D3DFMT_D24S8;
        return p;
    }

    // Uses EXPECT because gtest's ASSERT macros only compile in void functions; callers check the
    // returned device for null instead.
    IDirect3DDevice9* Device9(IDirect3D9* d3d)
    {
        D3DPRESENT_PARAMETERS p = Parameters();
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, 0, &p, &device), D3D_OK);
        return device;
    }

    WindowHandle window = nullptr;
    int live = 0;
};

TEST_F(D3DDeviceLayerTest, EntryPointsCheckTheirVersionAndObjectsCountWhileHeld)
{
    // A wrong SDK version yields null, and so does passing the version-9 number to the version-8
    // entry point.
    EXPECT_EQ(RecordingDirect3DCreate9(31), nullptr);
    EXPECT_EQ(RecordingDirect3DCreate8(D3D9_SDK_VERSION), nullptr);
    IDirect3D9* d3d = RecordingDirect3DCreate9(D3D9_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(D3DLiveObjectCount(), live + 1);
    IDirect3DDevice9* device = Device9(d3d);
    ASSERT_NE(device, nullptr);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // The interface, the device, the texture and its level surface make four live objects.
    EXPECT_EQ(D3DLiveObjectCount(), live + 4);
    // AddRef and Release return the new reference count.
    EXPECT_EQ(texture->AddRef(), 2u);
    EXPECT_EQ(texture->Release(), 1u);
    // A texture bound to a stage is held by the device, not counted.
    ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(D3DLiveObjectCount(), live + 3) << "the level still holds the texture, uncounted";
    D3DLOCKED_RECT locked;
    EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK) << "the texture lives on behind its level";
    level->UnlockRect();
    level->Release();
    // Releasing the level, device and interface brings the count back to its start, even though
    // the test never releases the bound texture again.
    device->Release();
    d3d->Release();
    EXPECT_EQ(D3DLiveObjectCount(), live);
}

TEST_F(D3DDeviceLayerTest, ResetNeedsDefaultPoolObjectsGoneAndRestoresTheDefaults)
{
    IDirect3D9* d3d = RecordingDirect3DCreate9(D3D9_SDK_VERSION);
    IDirect3DDevice9* device = Device9(d3d);
    ASSERT_NE(device, nullptr);
    // Non-default states are set first, so the reads after Reset show that they were restored.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);

    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                    nullptr),
              D3D_OK);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(32, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, true, &depth, nullptr),
              D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    D3DPRESENT_PARAMETERS p = Parameters();
    p.backBufferWidth = 128;

    // Reset fails while an extra reference to the back buffer is held, and fails again while the
    // default-pool depth surface exists. Each failure leaves the device waiting for a reset until
    // that object is released.
    for (IDirect3DSurface9** held : {&back, &depth}) {
        EXPECT_NE(device->Reset(&p), D3D_OK);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        (*held)->Release();
        *held = nullptr;
    }
    IDirect3DSurface9* level = nullptr;
    // A surface level alone keeps the default-pool render-target texture alive, so Reset still
    // fails after the texture itself is released.
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    target->Release();
    EXPECT_NE(device->Reset(&p), D3D_OK) << "the level of a render target";
    level->Release();
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    std::uint32_t value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    // After a successful Reset the states read back as counter-clockwise culling, lighting on,
    // stage 1 disabled with its texture argument and its own coordinate index, and point
    // minification.
    EXPECT_EQ(value, D3DCULL_CCW);
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, 1u);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, D3DTOP_DISABLE);
    device->GetTextureStageState(1, D3DTSS_COLORARG1, &value);
    EXPECT_EQ(value, D3DTA_TEXTURE);
    device->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 1u);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, D3DTEXF_POINT);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    // The viewport follows the new back-buffer width of 128.
    EXPECT_EQ(viewport.width, 128u);
    device->Release();
    d3d->Release();
}

TEST_F(D3DDeviceLayerTest, LocksKeepManagedContentsAndDxtRectanglesLieOnBlocks)
{
    IDirect3D9* d3d = RecordingDirect3DCreate9(D3D9_SDK_VERSION);
    IDirect3DDevice9* device = Device9(d3d);
    ASSERT_NE(device, nullptr);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // 4 pixels of 4 bytes give a 16-byte pitch, so index 5 is row 1, column 1.
    EXPECT_EQ(locked.pitch, 16);
    static_cast<std::uint32_t*>(locked.bits)[5] = 0x12345678;
    EXPECT_NE(texture->LockRect(0, &locked, nullptr, 0), D3D_OK) << "locked already";
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.bits)[5], 0x12345678u) << "a managed copy survives DISCARD";
    texture->UnlockRect(0);
    RECT outside{2, 2, 5, 3};
    // The rectangle reaches x = 5 on a 4-wide texture, so the lock is refused.
    EXPECT_NE(texture->LockRect(0, &locked, &outside, 0), D3D_OK);
    texture->Release();

    IDirect3DTexture9* blocks = nullptr;
    ASSERT_EQ(device->CreateTexture(10, 10, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &blocks, nullptr), D3D_OK);
    RECT unaligned{2, 0, 6, 4}, aligned{4, 4, 10, 10};
    // DXT5 stores 4x4 blocks of 16 bytes. A rectangle starting at x = 2 is off the block grid. One
    // from (4,4) to the 10x10 edge is accepted even though 10 is not a multiple of 4.
    EXPECT_NE(blocks->LockRect(0, &locked, &unaligned, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(blocks->LockRect(0, &locked, &aligned, D3DLOCK_READONLY), D3D_OK) << "ends at the edge";
    // The pitch covers the whole row: 10 pixels need 3 blocks, or 48 bytes.
    EXPECT_EQ(locked.pitch, 3 * 16);
    blocks->UnlockRect(0);
    blocks->Release();

    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    EXPECT_NE(target->LockRect(0, &locked, nullptr, 0), D3D_OK) << "render targets are read through memory";
    target->Release();
    device->Release();
    d3d->Release();
}

TEST_F(D3DDeviceLayerTest, VersionEightFaceKeepsFiltersAmongStageStates)
{
    IDirect3D8* d3d = RecordingDirect3DCreate8(D3D8_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS8 p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 64;
    p.deviceWindow = window;
    p.windowed = true;
    p.fullScreenPresentationInterval = D3DPRESENT_INTERVAL_ONE;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, 0, &p, &device), D3D_OK);
    // The first recorded call is device creation, and its fourth argument is 0 even though an
    // interval of one was asked for.
    EXPECT_EQ(D3DRecordedCalls().front().args[3], 0) << "a window presents at once whatever the interval";
    ASSERT_EQ(device->SetTextureStageState(2, D3DTSS_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    std::uint32_t value = 0;
    // On version 8 the magnification filter is a stage state, and it must read back as it was set.
    ASSERT_EQ(device->GetTextureStageState(2, D3DTSS_MAGFILTER, &value), D3D_OK);
    EXPECT_EQ(value, D3DTEXF_LINEAR);
    EXPECT_NE(device->SetRenderState(D3DRS_BLENDFACTOR, 0), D3D_OK) << "no blend colour on version 8";

    // Render target and depth surface go together; read-back through an image
    // surface.
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&back), D3D_OK);
    IDirect3DSurface8* copy = nullptr;
    ASSERT_EQ(device->CreateImageSurface(64, 64, D3DFMT_A8R8G8B8, &copy), D3D_OK);
    // Null rectangle lists with a count of 0 copy the whole back buffer into the image surface.
    EXPECT_EQ(device->CopyRects(back, nullptr, 0, copy, nullptr), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), D3D_OK);
    IDirect3DSurface8* depth = nullptr;
    // A null depth surface in SetRenderTarget leaves none, so getting it fails.
    EXPECT_NE(device->GetDepthStencilSurface(&depth), D3D_OK) << "set to none";
    copy->Release();
    back->Release();
    device->Release();
    d3d->Release();
}

}  // namespace
