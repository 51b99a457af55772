#pragma once
// Both Direct3D renderers on the recording device (headless): the library table
// offers the recording entry points, the renderer is made through the renderer choice
// and installed as the program's renderer, a private folder is mounted in the archive
// layer, and the device's log is read back by call name. Every test ends with no
// Direct3D object left.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Renderer/Renderer/DirectX/D3D9Renderer.h"
#include "Renderer/Renderer/DirectX/D3D9Texture.h"
#include "Renderer/Renderer/DirectX8/D3D8Renderer.h"
#include "Renderer/Renderer/DirectX8/D3D8Texture.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "engine/resources/PakFile.h"
#include "platform/Window.h"
#include "platform/d3d/D3DRecordingDevice.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/resources/ArchiveFixtures.h"

namespace D3DTest {

using namespace Engine;
using Platform::D3DCall;

constexpr int kSize = 256;

template <class R>
struct Version;

template <>
struct Version<D3D9Renderer> {
    using Api = D3D9Api;
    using Texture = D3D9Texture;
    static constexpr int kNumber = 9;
    static void Create(std::shared_ptr<Renderer>& out) { CreateD3D9Renderer(out); }
};

template <>
struct Version<D3D8Renderer> {
    using Api = D3D8Api;
    using Texture = D3D8Texture;
    static constexpr int kNumber = 8;
    static void Create(std::shared_ptr<Renderer>& out) { CreateD3D8Renderer(out); }
};

inline std::vector<D3DCall> Calls(const std::string& name)
{
    std::vector<D3DCall> found;
    for (const D3DCall& call : Platform::D3DRecordedCalls())
        if (call.name == name)
            found.push_back(call);
    return found;
}

// Calls of that name whose arguments begin with the given ones.
inline int Count(const std::string& name, const std::vector<std::int64_t>& prefix = {})
{
    int n = 0;
    for (const D3DCall& call : Calls(name))
        if (call.args.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), call.args.begin()))
            ++n;
    return n;
}

// Names of the calls in order, for tests of order.
inline std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const D3DCall& call : Platform::D3DRecordedCalls())
        names.push_back(call.name);
    return names;
}

inline int IndexOf(const std::vector<std::string>& names, const std::string& name, int from = 0)
{
    for (int i = from; i < int(names.size()); ++i)
        if (names[size_t(i)] == name)
            return i;
    return -1;
}

template <class R>
class D3DRecordingTest : public ::testing::Test {
protected:
    using V = Version<R>;
    using Api = typename V::Api;
    static constexpr bool kNine = V::kNumber == 9;

    void SetUp() override
    {
        Platform::ResetD3DRecording();
        Platform::UseD3DRecordingDevices(true);
        ASSERT_TRUE(PakInit("test_d3d"));
        ASSERT_TRUE(PakMount(folder.Path().c_str(), nullptr, true));
        ASSERT_TRUE(Platform::InitVideo());
        window = Platform::CreateMainWindow("d3d test", 0, 0, kSize, kSize);
        ASSERT_NE(window, nullptr);
        libraries = Platform::LoadedLibraryCount();
        std::shared_ptr<Renderer> made;
        V::Create(made);
        renderer = std::dynamic_pointer_cast<R>(made);
        ASSERT_NE(renderer, nullptr);
        host = std::make_unique<RendererTest::TestHost>(renderer, kSize, kSize);
    }

    void TearDown() override
    {
        if (renderer)
            renderer->Shutdown();
        host.reset();
        renderer.reset();
        FreeDirect3DLibrary();
        Platform::UseD3DRecordingDevices(false);
        Platform::DestroyMainWindow(window);
        Platform::QuitVideo();
        PakDeinit();
        EXPECT_EQ(Platform::D3DLiveObjectCount(), 0) << "Direct3D objects left after Shutdown";
        EXPECT_EQ(Platform::LoadedLibraryCount(), libraries);
    }

    // Makes the device; the log starts empty after it.
    bool Init(int width = kSize, int height = kSize)
    {
        OsWinData data;
        data.mWindow = window;
        if (!renderer->Init(data, width, height))
            return false;
        renderer->SetViewport(0, 0, width, height);
        Platform::ClearD3DRecordedCalls();
        return true;
    }

    static void Script(const std::function<void(Platform::D3DRecordingScript&)>& edit)
    {
        Platform::EditD3DRecordingScript(edit);
    }

    std::shared_ptr<Image> Solid(uint32_t argb, int w = 2, int h = 2)
    {
        std::vector<uint32_t> pixels(size_t(w) * size_t(h), argb);
        std::shared_ptr<Image> image = renderer->CreateImage();
        if (!image->CreateFromPixels(w, h, pixels.data()))
            return nullptr;
        image->ComputeTexCoords();
        return image;
    }

    typename V::Texture* TextureOf(Image& image)
    {
        return dynamic_cast<typename V::Texture*>(image.GetTexture().get());
    }

    // The filter and address states: sampler states on version 9, stage states on 8.
    static std::string FilterCall() { return kNine ? "SetSamplerState" : "SetTextureStageState"; }

    ArchiveFixtures::TempDir folder;
    Platform::WindowHandle window = nullptr;
    int libraries = 0;
    std::shared_ptr<R> renderer;
    std::unique_ptr<RendererTest::TestHost> host;
};

using Versions = ::testing::Types<D3D9Renderer, D3D8Renderer>;

struct VersionNames {
    template <class R>
    static std::string GetName(int)
    {
        return std::is_same_v<R, D3D9Renderer> ? "D3D9" : "D3D8";
    }
};

// A raw DXT5 file: the 128-byte header and the given bytes of block data.
inline std::string DdsFile(const std::string& blocks)
{
    return std::string(128, '\0') + blocks;
}

// One solid DXT5 block of an RGB 565 colour, opaque.
inline std::string SolidBlock(uint16_t rgb565)
{
    const uint8_t block[16] = {255, 255, 0, 0, 0, 0, 0, 0, uint8_t(rgb565), uint8_t(rgb565 >> 8), uint8_t(rgb565),
                               uint8_t(rgb565 >> 8), 0, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(block), 16);
}

}  // namespace D3DTest
