// The GUI graphics: draw calls are queued with the drawing state of their moment and
// replayed in order by the flush; empty texts and batches are skipped; clips flagged
// for the GUI graphics queue their draws in it. And the tap effect without its
// particle resource.

#include <algorithm>

#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/GuiGraphicsHook.h"
#include "engine/scene/RectContent.h"
#include "engine/widgets/GuiGraphics.h"
#include "engine/widgets/TapEffect.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

using WidgetTest::InputFixture;

class GuiGraphicsTest : public InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        system.mRenderer = renderer;  // the application's renderer is the host's
        gui = Engine::GetGuiGraphics(nullptr);
        gui->ClearCommands();
    }
    void TearDown() override { gui->ClearCommands(); }

    std::shared_ptr<RendererTest::RecordingRenderer> renderer = std::make_shared<RendererTest::RecordingRenderer>();
    RendererTest::TestHost host{renderer};
    Engine::GuiGraphics* gui = nullptr;
    WidgetTest::StubFont font;
};

TEST_F(GuiGraphicsTest, CallsAreReplayedInOrderEachInTheStateOfItsMoment)
{
    Engine::Graphics frame;
    frame.SetClipRect(0, 0, 300, 200);
    gui = Engine::GetGuiGraphics(&frame);
    renderer->ClearLogs();
    EXPECT_EQ(gui, Engine::GetGuiGraphics(nullptr));  // one in the program
    EXPECT_FALSE(gui->IsActive());

    gui->SetColor(Engine::Color(255, 0, 0));
    gui->FillRect(10, 10, 5, 5);
    // Changes after the call do not reach it.
    gui->SetClipRect(20, 20, 50, 50);
    gui->SetDrawMode(1);
    gui->SetColor(Engine::Color(0, 255, 0));
    gui->DrawRect(1, 2, 3, 4);
    gui->SetFont(&font);
    gui->DrawString(L"hi", 30, 40, -1);
    EXPECT_EQ(gui->GetCommands().size(), 3u);
    EXPECT_TRUE(renderer->calls.empty());  // nothing drawn, no state sent while recording
    EXPECT_TRUE(font.draws.empty());

    // The flush brings its own state back afterwards.
    gui->SetColor(Engine::Color(1, 2, 3));
    gui->FlushCommands();
    EXPECT_TRUE(gui->GetCommands().empty());
    EXPECT_FALSE(gui->IsActive());
    EXPECT_EQ(gui->GetColor().ToARGB(), 0xFF010203u);

    ASSERT_EQ(renderer->draws.size(), 1u);  // the fill (outlines go as lines)
    EXPECT_EQ(renderer->draws[0].vertices[0].color, 0xFFFF0000u);
    ASSERT_EQ(renderer->lines.size(), 1u);
    EXPECT_EQ(renderer->lines[0][0].color, 0xFF00FF00u);
    ASSERT_EQ(font.draws.size(), 1u);
    EXPECT_EQ(font.draws[0].text, L"hi");
    EXPECT_EQ(font.draws[0].clip, Engine::FRect(20, 20, 50, 50));
    // Each command's blend factors go to the renderer first: normal, then additive.
    std::vector<std::string> blends;
    for (const std::string& call : renderer->calls)
        if (call.rfind("SetBlendFunc", 0) == 0)
            blends.push_back(call);
    ASSERT_GE(blends.size(), 2u);
    EXPECT_EQ(blends[0], "SetBlendFunc(4,5)");
    EXPECT_EQ(blends[1], "SetBlendFunc(4,1)");
}

TEST_F(GuiGraphicsTest, ClipsFlaggedForItQueueTheirDrawsInIt)
{
    // The clip layer below reaches this layer's GUI graphics through its hook.
    Engine::IGuiGraphics* hook = Engine::GetGuiGraphics();
    ASSERT_NE(hook, nullptr);
    Engine::Graphics frame;
    EXPECT_EQ(hook->TakeGraphics(&frame), gui);

    Engine::Clip::Handle root = Engine::Clip::Create("root");
    Engine::Clip::Handle flagged = root->CreateChild(nullptr, "gui");
    flagged->CreateChild(std::make_shared<Engine::TRectRenderable>(10, 10), "inside");
    root->CreateChild(std::make_shared<Engine::TRectRenderable>(10, 10), "outside");
    flagged->SetUseGuiGraphics(true);
    renderer->ClearLogs();
    root->Draw(&frame);
    EXPECT_EQ(gui->GetCommands().size(), 1u);  // the flagged subtree's rectangle
    EXPECT_EQ(renderer->draws.size(), 1u);     // its sibling's, drawn at once
    gui->FlushCommands();
    EXPECT_EQ(renderer->draws.size(), 2u);
}

TEST_F(GuiGraphicsTest, EmptyTextsAndBatchesAreRecordedButSkipped)
{
    RendererTest::FakeImage image(8, 8);
    gui->SetFont(&font);
    gui->DrawString(L"", 0, 0, -1);
    gui->DrawSprites(&image, nullptr, 0);
    ASSERT_EQ(gui->GetCommands().size(), 2u);
    EXPECT_EQ(gui->GetCommands()[0].mKind, Engine::GuiGraphics::kString);
    EXPECT_EQ(gui->GetCommands()[1].mKind, Engine::GuiGraphics::kSprites);
    gui->FlushCommands();
    EXPECT_TRUE(font.draws.empty());
    EXPECT_EQ(std::count(renderer->calls.begin(), renderer->calls.end(), "SubmitSpriteInstances"), 0);

    // Sprite records are kept as instances around their centres.
    Engine::SpriteRecord record;
    record.mX = 10;
    record.mY = 20;
    record.mWidth = 4;
    record.mHeight = 6;
    record.mColor = 0x80FFFFFFu;
    gui->Translate(100, 0);
    gui->DrawSprites(&image, &record, 1);
    ASSERT_EQ(gui->GetCommands().size(), 1u);
    const Engine::SpriteInstance& instance = gui->GetCommands()[0].mInstances.at(0);
    EXPECT_FLOAT_EQ(instance.mTransform.GetTranslation().x, 112.0f);
    EXPECT_FLOAT_EQ(instance.mTransform.GetTranslation().y, 23.0f);
    EXPECT_EQ(instance.mColor, 0x80FFFFFFu);
    gui->FlushCommands();
    EXPECT_EQ(std::count(renderer->calls.begin(), renderer->calls.end(), "SubmitSpriteInstances"), 1);
    gui->Translate(-100, 0);
}

TEST_F(GuiGraphicsTest, ClearingDiscardsAndAnEmptyFlushOnlyPushesAndPops)
{
    gui->FillRect(0, 0, 5, 5);
    gui->ClearCommands();
    const int depth = gui->GetStateDepth();
    gui->FlushCommands();
    EXPECT_TRUE(renderer->draws.empty());
    EXPECT_EQ(gui->GetStateDepth(), depth);
}

TEST_F(GuiGraphicsTest, TheTapEffectWithoutItsParticleResourceStaysEmpty)
{
    Engine::TapEffect effect;
    effect.Trigger(10, 20);  // no resource manager
    EXPECT_EQ(effect.GetParticleSystem(), nullptr);
    system.mResourceManager = std::make_shared<Engine::ResourceManager>();
    effect.Trigger(30, 40);  // no such particle resource
    EXPECT_EQ(effect.GetParticleSystem(), nullptr);
    effect.Update(0.5f);
    Engine::Graphics g;
    effect.Draw(&g);
    EXPECT_TRUE(renderer->calls.empty());
    // Its listener operations are the base ones: a tap does not trigger it.
    effect.OnGesture3(std::make_shared<Engine::InputEvent>(Engine::InputEvent::Tap, Engine::Vector2(1, 1)));
    EXPECT_EQ(effect.GetParticleSystem(), nullptr);
}

}  // namespace
