// The first screen's clips made in code: their count, their fade-in by the command
// queue, and their drawing.

#include <gtest/gtest.h>

#include "app/TTestCardScreen.h"
#include "Renderer/Renderer/Graphics.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Scene.h"
#include "tests/renderer/RecordingRenderer.h"

namespace {

TEST(FirstScreenClips, ClipsFadeInThroughTheCommandQueue)
{
    auto renderer = std::make_shared<RendererTest::RecordingRenderer>();
    RendererTest::TestHost host(renderer);
    auto commands = std::make_shared<Engine::TCommandManager>();
    auto screen = CreateTestCardScreen(nullptr, nullptr, nullptr, 1024, 768, nullptr);
    EXPECT_EQ(screen->CountClips(), 0);
    screen->CreateClips(commands);
    EXPECT_EQ(screen->CountClips(), 12);
    ASSERT_TRUE(screen->GetClipScene()->FindClip("_root.Animation.PIVOT_Star.Star"));
    const Engine::Clip::Handle root = screen->GetClipScene()->GetRoot();
    EXPECT_EQ(root->GetColor().mAlpha, 0);

    // Half the fade: about half the alpha; then the whole of it, and the command ends.
    commands->Update(TTestCardScreen::kFadeInTime / 2);
    EXPECT_NEAR(root->GetColor().mAlpha, 127, 1);
    for (int i = 0; i < 3; ++i)
        commands->Update(TTestCardScreen::kFadeInTime / 2);
    EXPECT_EQ(root->GetColor().mAlpha, 255);
    EXPECT_TRUE(commands->GetCommands().empty());

    // Updated and drawn through the screen (the panel at least reaches the renderer:
    // there are no pictures without a resource manager).
    screen->UpdateF(0.1f);
    Engine::Graphics g;
    screen->Draw(&g);
    EXPECT_FALSE(renderer->draws.empty());

    // A screen gone before its fade ends leaves a command that does nothing.
    auto gone = CreateTestCardScreen(nullptr, nullptr, nullptr, 1024, 768, nullptr);
    gone->CreateClips(commands);
    gone.reset();
    commands->Update(TTestCardScreen::kFadeInTime);
    EXPECT_TRUE(commands->GetCommands().empty());
}

}  // namespace
