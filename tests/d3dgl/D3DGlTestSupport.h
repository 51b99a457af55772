/*
 * Builds a Direct3D renderer of the chosen version on a shown window and a mounted private folder,
 * and tears it down again. SetUp brings up the archive layer, the video subsystem, the window and
 * the renderer. Init then attaches the renderer's device to that window, so tests call it first.
 * TearDown undoes the steps in reverse and then checks that no Direct3D object survived.
 * ReadBackBuffer and ImageOf are the helpers the pixel tests use to read frames back and to make
 * images from ARGB words.
 */
#pragma once
// A Direct3D renderer of either version on the OpenGL device, on a real window (run
// under Xvfb), made through the renderer choice and installed as the program's
// renderer, with a private folder mounted in the archive layer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Renderer/Renderer/DirectX/D3D9Renderer.h"
#include "Renderer/Renderer/DirectX8/D3D8Renderer.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "engine/resources/PakFile.h"
#include "platform/Window.h"
#include "platform/d3d/D3DObjects.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/resources/ArchiveFixtures.h"

namespace D3DGlTest {

using namespace Engine;

// One size for the window, the device, the viewport and every back-buffer read.
constexpr int kSize = 256;

// Maps a renderer class to its Api wrapper and its creation function, so one fixture body serves
// both versions.
template <class R>
struct Version;

template <>
struct Version<D3D9Renderer> {
    using Api = D3D9Api;
    static void Create(std::shared_ptr<Renderer>& out) { CreateD3D9Renderer(out); }
};

template <>
struct Version<D3D8Renderer> {
    using Api = D3D8Api;
    static void Create(std::shared_ptr<Renderer>& out) { CreateD3D8Renderer(out); }
};

template <class R>
class D3DGlFixture : public ::testing::Test {
protected:
    using Api = typename Version<R>::Api;

    // The order matters: the archive layer before its mount, video before the window, and the
    // renderer before the host that is given it.
    void SetUp() override
    {
        ASSERT_TRUE(PakInit("test_d3dgl"));
        ASSERT_TRUE(PakMount(folder.Path().c_str(), nullptr, true));
        ASSERT_TRUE(Platform::InitVideo());
        window = Platform::CreateMainWindow("d3d test", 0, 0, kSize, kSize);
        ASSERT_NE(window, nullptr);
        Platform::ShowMainWindow(window, Platform::ShowCommand::Show);
        std::shared_ptr<Renderer> made;
        Version<R>::Create(made);
        renderer = std::dynamic_pointer_cast<R>(made);
        ASSERT_NE(renderer, nullptr);
        host = std::make_unique<RendererTest::TestHost>(renderer, kSize, kSize);
    }

    void TearDown() override
    {
        // Shutdown runs while the host and pointer still exist, so device objects are released
        // before the library is freed and before the live-object count is checked at the end.
        if (renderer)
            renderer->Shutdown();
        host.reset();
        renderer.reset();
        FreeDirect3DLibrary();
        Platform::DestroyMainWindow(window);
        Platform::QuitVideo();
        PakDeinit();
        EXPECT_EQ(Platform::D3DLiveObjectCount(), 0) << "Direct3D objects left after Shutdown";
    }

    // Returns false when the device cannot be made, leaving the viewport untouched. On success the
    // viewport covers the whole kSize square.
    bool Init()
    {
        OsWinData data;
        data.mWindow = window;
        if (!renderer->Init(data, kSize, kSize))
            return false;
        renderer->SetViewport(0, 0, kSize, kSize);
        return true;
    }

    // The back buffer as ARGB words, rows from the top (read inside a frame).
    std::vector<uint32_t> ReadBackBuffer()
    {
        // Zero-filled up front, so any failed step still returns kSize*kSize words and the caller
        // compares them instead of crashing.
        std::vector<uint32_t> out(size_t(kSize) * kSize, 0);
        auto* device = renderer->GetDevice();
        typename Api::Surface* back = nullptr;
        typename Api::Surface* copy = nullptr;
        // The copy is only asked for when the render target was obtained, because the && stops at
        // the first failure.
        if (device && Platform::D3DSucceeded(Api::GetRenderTarget(device, &back)) &&
            Platform::D3DSucceeded(Api::CopyToMemory(device, back, kSize, kSize, &copy))) {
            Platform::D3DLOCKED_RECT locked;
            // Copied one row at a time because the locked pitch can be wider than kSize*4 bytes.
            if (Platform::D3DSucceeded(copy->LockRect(&locked, nullptr, Platform::D3DLOCK_READONLY))) {
                for (int y = 0; y < kSize; ++y)
                    std::memcpy(&out[size_t(y) * kSize], static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                                kSize * 4);
                copy->UnlockRect();
            }
        }
        // Both surfaces are released whether or not the lock worked, because either pointer stays
        // null unless its call filled it.
        if (copy)
            copy->Release();
        if (back)
            back->Release();
        return out;
    }

    // Returns null when the pixels cannot be taken, so callers ASSERT on the result before
    // drawing.
    std::shared_ptr<Image> ImageOf(const std::vector<uint32_t>& argb, int w, int h)
    {
        std::shared_ptr<Image> image = renderer->CreateImage();
        if (!image->CreateFromPixels(w, h, argb.data()))
            return nullptr;
        image->ComputeTexCoords();
        return image;
    }

    ArchiveFixtures::TempDir folder;
    Platform::WindowHandle window = nullptr;
    std::shared_ptr<R> renderer;
    std::unique_ptr<RendererTest::TestHost> host;
};

using Versions = ::testing::Types<D3D9Renderer, D3D8Renderer>;

// Gives each typed instance a readable suffix: "D3D9" for D3D9Renderer, and "D3D8" for every other
// type.
struct VersionNames {
    template <class R>
    static std::string GetName(int)
    {
        return std::is_same_v<R, D3D9Renderer> ? "D3D9" : "D3D8";
    }
};

}  // namespace D3DGlTest
