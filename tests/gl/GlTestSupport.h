/*
 * Each test gets a fresh environment from this fixture: SetUp opens the archive layer with a
 * temporary folder mounted, starts video, shows a kSize x kSize window, and makes a GlWinRenderer
 * with a TestHost, while TearDown undoes these steps in reverse order. A test must call Init
 * before drawing, which binds the renderer to the window and sets the viewport. ReadBackBuffer and
 * ImageOf convert between the tests' ARGB words and OpenGL's RGBA byte layout.
 */
#pragma once
// An OpenGL renderer on a real window (run under Xvfb), installed as the program's
// renderer for the texture code, with a private folder mounted in the archive layer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/GlFunctions.h"
#include "Renderer/Renderer/GlWinRenderer.h"
#include "engine/resources/PakFile.h"
#include "platform/GlContext.h"
#include "platform/Window.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/resources/ArchiveFixtures.h"

namespace GlTest {

using namespace Engine;

constexpr int kSize = 256;

class GlFixture : public ::testing::Test {
protected:
    // A fatal assertion here stops SetUp early, but gtest still runs TearDown, so each teardown
    // step has to cope with a partly built fixture.
    void SetUp() override
    {
        ASSERT_TRUE(PakInit("test_gl"));
        ASSERT_TRUE(PakMount(folder.Path().c_str(), nullptr, true));
        ASSERT_TRUE(Platform::InitVideo());
        window = Platform::CreateMainWindow("gl test", 0, 0, kSize, kSize);
        ASSERT_NE(window, nullptr);
        Platform::ShowMainWindow(window, Platform::ShowCommand::Show);
        renderer = std::make_shared<GlWinRenderer>();
        host = std::make_unique<RendererTest::TestHost>(renderer, kSize, kSize);
    }

    // The renderer is shut down before the host and window go away, and the archive layer is
    // closed last because it was opened first.
    void TearDown() override
    {
        if (renderer)
            renderer->Shutdown();
        host.reset();
        renderer.reset();
        Platform::DestroyMainWindow(window);
        Platform::QuitVideo();
        Platform::ClearGlHidden();
        PakDeinit();
    }

    // Tests wrap this call in ASSERT_TRUE; when the renderer fails to start, the viewport is left
    // unset.
    bool Init()
    {
        OsWinData data;
        data.mWindow = window;
        if (!renderer->Init(data, kSize, kSize))
            return false;
        renderer->SetViewport(0, 0, kSize, kSize);
        return true;
    }

    // The back buffer as ARGB words, rows from the top (read before EndFrame).
    std::vector<uint32_t> ReadBackBuffer()
    {
        std::vector<uint32_t> raw(size_t(kSize) * kSize);
        // glReadPixels returns rows starting at the bottom, with bytes in R, G, B, A order.
        TheGl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        std::vector<uint32_t> out(raw.size());
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Output row y is read from raw row kSize-1-y to flip the image, and the bytes are
                // repacked as alpha<<24 | red<<16 | green<<8 | blue.
                const auto* b = reinterpret_cast<const uint8_t*>(&raw[size_t(kSize - 1 - y) * kSize + x]);
                out[size_t(y) * kSize + x] = uint32_t(b[3]) << 24 | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
            }
        return out;
    }

    std::shared_ptr<Image> ImageOf(const std::vector<uint32_t>& argb, int w, int h)
    {
        // Working on a copy leaves the caller's ARGB vector unchanged; a failed upload returns
        // nullptr, which callers assert against.
        std::vector<uint32_t> words = argb;
        for (uint32_t& word : words)
            word = ToRGBAWord(word);
        std::shared_ptr<Image> image = renderer->CreateImage();
        if (!image->CreateFromPixels(w, h, words.data()))
            return nullptr;
        image->ComputeTexCoords();
        return image;
    }

    ArchiveFixtures::TempDir folder;
    Platform::WindowHandle window = nullptr;
    std::shared_ptr<GlWinRenderer> renderer;
    std::unique_ptr<RendererTest::TestHost> host;
};

}  // namespace GlTest
