// The sample scene of the first screen (data/Game/properties/scene) read whole from the
// built Game.pak with the sample manifests and particle files, updated and drawn
// through the recording renderer; and the music set list read through the scene
// layer's reader.

#include <functional>

#include "engine/scene/ImageContent.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/SceneMusicSetList.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/sound/MusicSetList.h"
#include "tests/scene/SceneFileSupport.h"

namespace {

using namespace Engine;

class SampleSceneTest : public SceneTest::SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        ASSERT_TRUE(Engine::PakMount(MV_SAMPLE_ARCHIVE, nullptr, true));
        ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest.xml"));
        // FONT_DEFAULT comes from the fixture's group (a stand-in font that records its
        // draws), so the sample fonts' manifest, which declares it too, is not read.
        ASSERT_TRUE(manager->LoadResources("Init"));
        ASSERT_TRUE(manager->FindFont("FONT_DEFAULT"));
    }

    // Calls fn on every clip of the tree.
    static void Walk(const Clip::Handle& clip, const std::function<void(const Clip::Handle&)>& fn)
    {
        fn(clip);
        for (const Clip::Handle& child : clip->GetChildren())
            Walk(child, fn);
    }
};

TEST_F(SampleSceneTest, LoadsWholeAndDrawsEveryContentKind)
{
    scene->SetParticleManager(std::make_shared<Particles::ParticleManager>());
    ASSERT_TRUE(scene->Load("properties/scene/Sample.xml")) << Log();
    const auto fountain = scene->FindClipContentAs<TParticleControler>("_root.Fountain");
    ASSERT_TRUE(fountain);
    EXPECT_TRUE(fountain->GetSystem()->IsInfinite());
    EXPECT_EQ(Log().find(":E:"), std::string::npos) << Log();

    // Library: the included library (its tablet clip left out), the merged library
    // clip, the scene's own.
    std::vector<std::string> library;
    for (const Clip::Handle& c : scene->GetLibrary()->GetChildren())
        library.push_back(c->GetName());
    EXPECT_EQ(library, (std::vector<std::string>{"Badge", "MergedLibraryClip", "Marker"}));

    // Variables: first definitions win over the merged file's.
    const Scene::VariableMap& vars = scene->GetVariables();
    EXPECT_EQ(vars.at("SampleSpeed")->mValue, "1.5");
    EXPECT_EQ(vars.count("SampleTabletOnly"), 0u);
    EXPECT_EQ(vars.at("MergedGreeting")->mValue, "Hello from SampleMerge");
    std::string label;
    EXPECT_TRUE(vars.at("SampleButton")->GetMemberString("Label", &label, ""));
    EXPECT_EQ(label, "COMMON_TITLE");

    // Platform lists and merges in the root.
    EXPECT_TRUE(scene->FindClip("_root.PcOnly"));
    EXPECT_TRUE(scene->FindClip("_root.NotOnMac"));
    EXPECT_FALSE(scene->FindClip("_root.TabletOnly"));
    EXPECT_FALSE(scene->FindClip("_root.NotOnPc"));
    EXPECT_FALSE(scene->FindClip("_root.RetinaOnly"));
    EXPECT_TRUE(scene->FindClip("_root.MergedHeart"));
    EXPECT_TRUE(scene->FindClip("_root.BadgeLeft.BadgeStar"));
    EXPECT_TRUE(scene->FindClip("_root.Click"));
    EXPECT_FALSE(scene->FindClip("_root.Silence"));
    EXPECT_EQ(scene->FindClip("_root.Panel")->GetPosition(), Vector2(1024 - 160, 768 - 200));

    // The graph's walks: the lift is only for group 2.
    ASSERT_EQ(scene->GetGraphs().size(), 1u);
    TGraph& graph = scene->GetGraphs().front();
    std::string walk;
    for (const auto& node : graph.FindPath(graph.FindNode("Door"), graph.FindNode("Desk"), 1))
        walk += node->mName + " ";
    EXPECT_EQ(walk, "Door Hall Stairs Desk ");
    walk.clear();
    for (const auto& node : graph.FindPath(graph.FindNode("Door"), graph.FindNode("Desk"), 2))
        walk += node->mName + " ";
    EXPECT_EQ(walk, "Door Hall Lift Desk ");

    const auto bounce = scene->FindClipContentAs<TTimeAnimation>("_root.Bounce");
    ASSERT_TRUE(bounce);
    EXPECT_EQ(bounce->GetTimelines().size(), 3u);

    // What a frame draws, by content kind; variant A of the group masks only.
    scene->SetDrawMask(1);
    int images = 0, rects = 0, frames = 0, texts = 0, particles = 0;
    Walk(scene->GetRoot(), [&](const Clip::Handle& clip) {
        std::shared_ptr<TClipContent> content = clip->GetContent();
        for (Clip::Handle c = clip; c; c = c->GetParent())
            if (!c->IsVisible() || (c->GetMask() & 1) == 0)
                return;
        if (std::dynamic_pointer_cast<TFrameRenderable>(content))
            ++frames;
        else if (auto rect = std::dynamic_pointer_cast<TRectRenderable>(content))
            rects += rect->IsVisible() ? 1 : 0;
        else if (auto image = std::dynamic_pointer_cast<TImageExRenderable>(content))
            images += image->IsVisible() ? 1 : 0;
        else if (std::dynamic_pointer_cast<TRenderableString2>(content))
            ++texts;
        else if (std::dynamic_pointer_cast<TParticleControler>(content))
            ++particles;
    });
    EXPECT_GE(images, 10);
    EXPECT_EQ(rects, 2);  // the backdrop and variant A's dot
    EXPECT_EQ(frames, 1);
    EXPECT_GE(texts, 4);
    for (int i = 0; i < 3; ++i)
        scene->Update(1.0f / 30.0f);
    renderer->ClearLogs();
    Graphics g;
    scene->Draw(&g);
    // A frame draws its rectangle, four borders and four corners; a particle system its
    // live particles as one batch.
    EXPECT_EQ(particles, 1);
    EXPECT_EQ(static_cast<int>(renderer->draws.size()), images + rects + frames * 9 + particles);
    int fontDraws = 0;
    for (const auto& font : {manager->FindFont("FONT_DEFAULT")})
        fontDraws += static_cast<int>(static_cast<SceneTest::FakeFont*>(font)->draws.size());
    EXPECT_EQ(fontDraws, texts);
}

TEST_F(SampleSceneTest, MusicSetListIsReadThroughTheSceneLayer)
{
    SetMusicSetListReader(nullptr);
    std::vector<TMusicSetListClip> sets;
    EXPECT_FALSE(ReadMusicSetList("properties\\MusicSetList.xml", sets));
    InstallSceneMusicSetListReader();
    ASSERT_TRUE(ReadMusicSetList("properties\\MusicSetList.xml", sets));
    ASSERT_GE(sets.size(), 3u);
    EXPECT_EQ(sets[0].mName, "Menu");
    ASSERT_EQ(sets[0].mChildren.size(), 3u);
    EXPECT_EQ(sets[0].mChildren[0].mName, "InOrder");
    EXPECT_EQ(sets[0].mChildren[1].mName, "MUSIC_MENU_A");
    EXPECT_EQ(sets[0].mChildren[1].mX, 1.0f);
    EXPECT_EQ(sets[0].mChildren[1].mY, 2.0f);
    EXPECT_EQ(sets[1].mName, "InGameMenu");
    EXPECT_EQ(sets[1].mChildren.size(), 4u);
    sets.clear();
    EXPECT_FALSE(ReadMusicSetList("properties/missing.xml", sets));
    EXPECT_TRUE(sets.empty());
    SetMusicSetListReader(nullptr);
}

}  // namespace
