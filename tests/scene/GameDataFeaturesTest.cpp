// The engine's and the hotel's features as the sample game's own files use them: the
// layouts, cut-scenes and level files the program loads, read from the built archives
// with the sample manifest, hold the transform modifiers (each moving its clip), the
// key-frame kinds and a sound clip in a cut-scene slide, a scrolling texture, value
// clips, the binary particle file, and a hotel level whose schedule asks for combing,
// perfume, charms and special laundry together with what serves them.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/core/StringUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Modifiers.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/SoundClip.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/scene/Variable.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/scene/SceneFileSupport.h"

namespace {

using namespace Engine;

// The files of the game besides the menu layouts (all of which are loaded too).
const std::vector<std::string> kOtherFiles = {
    "properties/cutscene/Cutscene_00_00.xml", "properties/cutscene/PostCutscene_00_09.xml",
    "properties/cutscene/PostCutscene_04_09.xml", "properties/level/BoardingHouse.xml",
    "properties/level/Level_00.xml", "properties/level/Level_01.xml",
    "properties/level/Level_02.xml", "properties/level/Level_03.xml",
    "properties/level/Level_04.xml",
};

// The pieces of a comma-separated text.
std::vector<std::string> Pieces(const std::string& text)
{
    std::vector<std::string> pieces;
    Split(text, pieces, ",", true);
    return pieces;
}

class GameDataFeaturesTest : public SceneTest::SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        ASSERT_TRUE(PakMount(MV_SAMPLE_ARCHIVE, nullptr, true));
        ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest.xml"));
        ASSERT_TRUE(Group("F", "<Font path=\"t\" id=\"FONT_TITLE\"/>"));
        // Sounds and particles; the scrolling clouds' picture, whose size says whether
        // its texture can wrap.
        for (const char* group : {"F", "Init", "MainMenuBackground"})
            ASSERT_TRUE(manager->LoadResources(group)) << group;
    }

    // Every file the program loads: the menu layouts and the files above.
    static std::vector<std::string> GameFiles()
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(MV_MENU_SOURCE_DIR))
            files.push_back("properties/menu/" + entry.path().filename().string());
        std::sort(files.begin(), files.end());
        files.insert(files.end(), kOtherFiles.begin(), kOtherFiles.end());
        return files;
    }

    // Calls fn on the clip and every clip below it.
    static void Walk(const Clip::Handle& clip, const std::function<void(const Clip::Handle&)>& fn)
    {
        fn(clip);
        for (const Clip::Handle& child : clip->GetChildren())
            Walk(child, fn);
    }

    // Where each feature was found: its name, then the files.
    std::map<std::string, std::set<std::string>> mFound;

    void Found(const std::string& feature, const std::string& file) { mFound[feature].insert(file); }

    // The features of one loaded file's clip tree, each counted only once it has run:
    // a modifier that has moved its clip, a texture that has scrolled.
    void FindClipFeatures(const std::string& file)
    {
        const Clip::Handle root = scene->GetRoot();
        std::vector<std::pair<std::string, std::shared_ptr<TTransModifer>>> modifiers;
        std::vector<std::shared_ptr<TImageExRenderable>> images;
        Walk(root, [&](const Clip::Handle& clip) {
            if (const std::shared_ptr<TTransModifer> modifier = clip->GetTransModifier()) {
                const char* kind = std::dynamic_pointer_cast<TWaver>(modifier)     ? "waver"
                                   : std::dynamic_pointer_cast<TRotator>(modifier) ? "rotator"
                                   : std::dynamic_pointer_cast<TScaler>(modifier)  ? "scaler"
                                                                                    : "other modifier";
                modifiers.emplace_back(kind, modifier);
            }
            const std::shared_ptr<TClipContent> content = clip->GetContent();
            if (auto image = std::dynamic_pointer_cast<TImageExRenderable>(content))
                images.push_back(image);
            if (std::dynamic_pointer_cast<TClipVar>(content))
                Found("value clip", file);
            if (auto particle = std::dynamic_pointer_cast<TParticleControler>(content)) {
                if (particle->GetSystem())
                    Found("particle " + particle->GetSystem()->GetName(), file);
            }
            // A sound clip of a cut-scene's slide (below "Slides"), holding its sound.
            if (auto sound = std::dynamic_pointer_cast<TSoundXAudio>(content); sound && sound->GetInstance()) {
                for (Clip::Handle at = clip->GetParent(); at; at = at->GetParent()) {
                    if (at->GetName() == "Slides")
                        Found("sound clip in a slide", file);
                }
            }
            if (auto animation = std::dynamic_pointer_cast<TTimeAnimation>(content)) {
                for (const TTimeline& timeline : animation->GetTimelines()) {
                    for (const TKeyframeAttributes& key : timeline.mKeys) {
                        const std::pair<const char*, bool> kinds[] = {
                            {"key Rotation", key.mRotation.has_value()}, {"key Pivot", key.mPivot.has_value()},
                            {"key ImagePath", key.mImageId.has_value()}, {"key Text", key.mText.has_value()},
                            {"key TextColor", key.mTextColor.has_value()}, {"key Volume", key.mVolume.has_value()}};
                        for (const auto& [name, present] : kinds) {
                            if (present)
                                Found(name, file);
                        }
                    }
                }
            }
        });
        // Half a second of the scene: modifiers move their clips, textures scroll.
        for (int tick = 0; tick < 30; ++tick)
            root->Update(1.0f / 60.0f);
        for (const auto& [kind, modifier] : modifiers) {
            Vector2 moved;
            modifier->GetMatrix().TransformPoint(&moved, Vector2(10.0f, 0.0f));
            if (moved != Vector2(10.0f, 0.0f))
                Found(kind, file);
        }
        for (const std::shared_ptr<TImageExRenderable>& image : images) {
            const bool wraps = image->GetImage() && (image->GetCelWidth() & (image->GetCelWidth() - 1)) == 0 &&
                               (image->GetCelHeight() & (image->GetCelHeight() - 1)) == 0;
            if (image->GetScrollOffset() != Vector2(0.0f, 0.0f) && wraps)
                Found("texture scrolling", file);
        }
    }

    // A hotel level's stages whose schedule asks for a request kind, found through its
    // guest records; and what serves the boutique's wishes and combing in that level.
    void FindHotelFeatures(const std::string& file)
    {
        const Scene::VariableMap& variables = scene->GetVariables();
        std::set<std::string> asked;
        for (const auto& [name, variable] : variables) {
            std::string customers;
            if (name.rfind("Level", 0) != 0 || !variable->GetMemberString("Customers", &customers, ""))
                continue;
            const std::vector<std::string> schedule = Pieces(customers);
            for (std::size_t i = 1; i < schedule.size(); i += 2) {
                const auto guest = variables.find(schedule[i] + "Cfg");
                std::string requests;
                if (guest == variables.end() || !guest->second->GetMemberString("Requests", &requests, ""))
                    continue;
                const std::vector<std::string> pieces = Pieces(requests);
                for (std::size_t k = 1; k < pieces.size(); k += 2)
                    asked.insert(pieces[k].substr(0, pieces[k].find('(')));
            }
        }
        if (scene->GetGraphs().empty())
            return;
        const TGraph& graph = scene->GetGraphs().front();
        const auto hasNode = [&graph](const std::string& id) { return !graph.FindNodes(id, -1).empty(); };
        // A station: its definition button hosted in a clip of the level, its walking node.
        const auto station = [&](const std::string& def) {
            std::string host;
            const auto variable = variables.find(def);
            return variable != variables.end() && variable->second->GetMemberString("clip", &host, "") &&
                   scene->GetRoot()->FindChildByPath(host) && hasNode(def);
        };
        for (const char* kind : {"Perfume", "Charm"}) {
            if (asked.count(kind) && station(std::string(kind) + "Def"))
                Found(std::string(kind) + " station asked for", file);
        }
        if (asked.count("LaundrySpecial") && station("LaundryDef") && scene->FindClip("_library.Items.LaundrySpecial"))
            Found("special laundry asked for", file);
        // Combing: every room has its combing node.
        bool combingNodes = true;
        for (int room = 1; room <= 6; ++room)
            combingNodes = combingNodes && hasNode(StrFormat("Room%02dCustomer", room));
        if (asked.count("Yeti") && combingNodes && scene->FindClip("_library.Items.Yeti"))
            Found("combing asked for", file);
    }
};

TEST_F(GameDataFeaturesTest, TheGameFilesUseEveryFeature)
{
    for (const std::string& file : GameFiles()) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(PakExists(file.c_str()));
        scene = Scene::Create();
        scene->SetParticleManager(std::make_shared<Particles::ParticleManager>());
        ASSERT_TRUE(scene->Load(file)) << Log();
        FindClipFeatures(file);
        FindHotelFeatures(file);
    }
    // The fountain is the particle file written in the binary archive form.
    const auto records = manager->GetLoadList("Init");
    const auto fountain = std::find_if(records.begin(), records.end(),
                                       [](const auto* record) { return record->mId == "PARTICLE_FOUNTAIN"; });
    ASSERT_NE(fountain, records.end());
    EXPECT_EQ(std::filesystem::path((*fountain)->mPath).extension(), ".dat");

    const std::map<std::string, std::string> expected = {
        {"waver", "properties/menu/MenuMain.xml"},
        {"rotator", "properties/menu/MenuSummary.xml"},
        {"scaler", "properties/menu/MenuBriefing.xml"},
        {"key Rotation", "properties/cutscene/Cutscene_00_00.xml"},
        {"key Pivot", "properties/cutscene/Cutscene_00_00.xml"},
        {"key ImagePath", "properties/cutscene/Cutscene_00_00.xml"},
        {"key Text", "properties/cutscene/Cutscene_00_00.xml"},
        {"key TextColor", "properties/cutscene/Cutscene_00_00.xml"},
        {"key Volume", "properties/cutscene/Cutscene_00_00.xml"},
        {"sound clip in a slide", "properties/cutscene/Cutscene_00_00.xml"},
        {"texture scrolling", "properties/menu/MenuMain.xml"},
        {"value clip", "properties/cutscene/Cutscene_00_00.xml"},
        {"particle PARTICLE_FOUNTAIN", "properties/level/BoardingHouse.xml"},
        {"Perfume station asked for", "properties/level/Level_03.xml"},
        {"Charm station asked for", "properties/level/Level_03.xml"},
        {"special laundry asked for", "properties/level/Level_03.xml"},
        {"combing asked for", "properties/level/Level_03.xml"},
    };
    for (const auto& [feature, file] : expected)
        EXPECT_EQ(mFound[feature].count(file), 1u) << feature << " in " << file;
}

}  // namespace
