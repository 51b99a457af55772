// The game's own application run in this process on the sample archives (this test's
// folder holds them, as the program's folder does), drawing on the recording renderer:
// the first screen shows the window title in the default font, one sprite batch of
// glyph quads a frame, and its clips (made in code) are drawn every frame while the
// application's command queue fades them in.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/TAppInfo.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/Font.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/resources/manager/SimpleFont.h"
#include "tests/app/AppTestSupport.h"
#include "tests/renderer/RecordingRenderer.h"

namespace {

// Keeps the sprite batches drawn with the default font's glyph image, and ends the
// run after a few frames.
class FirstScreenRenderer : public RendererTest::RecordingRenderer {
public:
    static constexpr float kTitleBand = 100.0f;
    static constexpr int kFrames = 5;

    void DrawSprites(Engine::Image* image, const Engine::SpriteRecord* items, int count) override
    {
        // The title is the default font's batch at the top; the widgets under the card
        // draw theirs in the same font lower down.
        if (image != nullptr && image == FontImage() && count > 0 && items[0].mY < kTitleBand)
            titleBatches.emplace_back(items, items + count);
        else
            ++otherBatches;
        RecordingRenderer::DrawSprites(image, items, count);
    }
    // The clips' panel is the one 360 x 56 rectangle: its colour's alpha each frame.
    void SubmitRectTransformed(const Engine::Matrix3x3& m, float w, float h, uint32_t color) override
    {
        if (w == 360.0f && h == 56.0f)
            panelAlphas.push_back({endedFrames, static_cast<int>(color >> 24)});
        RecordingRenderer::SubmitRectTransformed(m, w, h, color);
    }
    // Frames of at least 20 ms, so that the fade moves on visibly from one to the next.
    bool EndFrame() override
    {
        SDL_Delay(20);
        if (++endedFrames == kFrames) {
            SDL_Event event;
            SDL_zero(event);
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        }
        return RecordingRenderer::EndFrame();
    }

    Engine::Image* FontImage()
    {
        if (!fontImage) {
            if (std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager()) {
                if (auto* font = dynamic_cast<Engine::SimpleFont*>(resources->FindFont("FONT_DEFAULT"))) {
                    fontImage = font->GetImage().get();
                    title = Engine::System::GetApplication()->GetString("COMMON_TITLE");
                }
            }
        }
        return fontImage;
    }

    std::vector<std::vector<Engine::SpriteRecord>> titleBatches;
    int otherBatches = 0;
    std::vector<std::pair<int, int>> panelAlphas;  // frame, alpha
    int endedFrames = 0;
    Engine::Image* fontImage = nullptr;
    std::wstring title;
};

class GameSystem : public AppTest::DesktopSystem {
public:
    void CreatePlatformServices() override
    {
        WinSystem::CreatePlatformServices();
        mRenderer = renderer;
    }

    std::shared_ptr<FirstScreenRenderer> renderer = std::make_shared<FirstScreenRenderer>();
};

TEST(FirstScreen, DrawsTheWindowTitleInTheDefaultFontAsOneBatchOfGlyphQuads)
{
    AppTest::UseTestEnvironment(true);
    ASSERT_TRUE(SelectAppInfo("Mireveil"));
    GameSystem system;
    const char* argv[] = {"test_game", "-null_renderer", nullptr};
    ASSERT_EQ(system.Run(2, const_cast<char**>(argv), 1), 0);

    FirstScreenRenderer& renderer = *system.renderer;
    ASSERT_TRUE(renderer.fontImage) << "FONT_DEFAULT was not loaded";
    EXPECT_EQ(renderer.title, L"Mireveil");
    ASSERT_GE(renderer.titleBatches.size(), 4u);  // one a frame
    EXPECT_GE(renderer.otherBatches, 4);         // the sprites under it
    for (const std::vector<Engine::SpriteRecord>& batch : renderer.titleBatches) {
        // A quad a character, left to right, white, across the middle of the top.
        ASSERT_EQ(batch.size(), renderer.title.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            EXPECT_EQ(batch[i].mColor, 0xFFFFFFFFu);
            EXPECT_GT(batch[i].mWidth, 0.0f);
            if (i > 0) {
                EXPECT_GT(batch[i].mX, batch[i - 1].mX);
            }
        }
        const float left = batch.front().mX;
        const float right = batch.back().mX + batch.back().mWidth;
        EXPECT_NEAR((left + right) / 2, 512.0f, 2.0f);
        EXPECT_GT(right - left, 50.0f);
        EXPECT_GE(batch.front().mY, 24.0f);
        EXPECT_LT(batch.front().mY, 60.0f);
    }
}

TEST(FirstScreen, DrawsItsClipsEveryFrameWhileTheCommandQueueFadesThemIn)
{
    AppTest::UseTestEnvironment(true);
    ASSERT_TRUE(SelectAppInfo("Mireveil"));
    GameSystem system;
    const char* argv[] = {"test_game", "-null_renderer", nullptr};
    ASSERT_EQ(system.Run(2, const_cast<char**>(argv), 1), 0);

    // One panel a frame once the fade has begun (a fully transparent one may be left
    // out), more opaque from frame to frame, never past its own alpha of 200.
    const std::vector<std::pair<int, int>>& alphas = system.renderer->panelAlphas;
    ASSERT_GE(alphas.size(), 3u);
    for (std::size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_EQ(alphas[i].first, alphas[i - 1].first + 1) << "one panel a frame";
        EXPECT_GT(alphas[i].second, alphas[i - 1].second) << "frame " << alphas[i].first;
    }
    EXPECT_GT(alphas.back().second, 0);
    EXPECT_LT(alphas.back().second, 200);  // 5 frames are well within the 1.5 s fade
}

}  // namespace
