// The menu layouts of the sample data (data/Game/properties/menu), read from the built
// Game.pak through the scene loader with the sample manifest, and checked against what
// the button code will look up in them: the host and layout clips their button
// descriptions name exist, their pictures are declared and packed, their labels are
// keys of the English texts (Game_en.pak) or "#" literals, their menu ids are menus
// of the game, and their layouts name buttons of the same file.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/PropertiesParser.h"
#include "engine/resources/StringTable.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/scene/particles/ParticleManager.h"
#include "tests/scene/SceneFileSupport.h"

namespace {

using namespace Engine;

// The layouts the menu screens load, one per screen of the game.
const std::vector<std::string> kMenuFiles = {
    "MenuMain.xml",
    "MenuChooseProfile.xml",
    "MenuSettingsDialog.xml",
    "MenuExitDialog.xml",
    "MenuInGame.xml",
    "MenuBriefing.xml",
    "MenuSummary.xml",
    "MenuSelectLevel.xml",
    "MenuCredits.xml",
    "MenuCreateProfileDialog.xml",
    "MenuConfirmDialog.xml",
    "MenuConfirmResetProfileDialog.xml",
    "MenuUpgradeDialog.xml",
    "MenuIntro.xml",
    "MenuLoading.xml",
    "MenuSkipTutorialDialog.xml",
    "MenuChooseDifficultyDialog.xml",
    "MenuTryExpertModeDialog.xml",
    "MenuReportProfileCorruptionDialog.xml",
    "MenuSequelDialog.xml",
    "MenuSignIn.xml",
};

// The menu ids a button may name: the game's screens and the navigation words.
const std::set<std::string> kMenuIds = {
    "ID_MAIN", "ID_CHOOSE_PROFILE", "ID_SETTINGS_DIALOG", "ID_EXIT_DIALOG", "ID_IN_GAME", "ID_BREIFING",
    "ID_SUMMARY", "ID_SELECT_LEVEL", "ID_CREDITS", "ID_CREATE_PROFILE", "ID_CONFIRM_DIALOG",
    "ID_CONFIRM_RESET_PROFILE_DIALOG", "ID_UPGRADE_DIALOG", "ID_INTRO", "ID_LOADING", "ID_SKIP_TUTORIAL_DIALOG",
    "ID_CHOOSE_DIFFICULTY_DIALOG", "ID_TRY_EXPERT_MODE_DIALOG", "ID_REPORT_PROFILE_CORRUPTION_DIALOG",
    "ID_CUTSCENE", "ID_WANT_SEQUEL_DIALOG", "ID_SIGN_IN", "ID_HOTEL_GAME", "ID_BOARDING_HOUSE_GAME", "ID_BACK",
    "ID_NONE", "ID_NEXT", "ID_CLOSE"};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class MenuDataTest : public SceneTest::SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        ASSERT_TRUE(PakMount(MV_SAMPLE_ARCHIVE, nullptr, true));
        ASSERT_TRUE(PakMount(MV_SAMPLE_EN_ARCHIVE, nullptr, true));
        ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest.xml"));
        // The title font as a fake font too, so that the texts in it are built and checked.
        ASSERT_TRUE(Group("F", "<Font path=\"t\" id=\"FONT_TITLE\"/>"));
        ASSERT_TRUE(manager->LoadResources("F"));
        for (const char* workbook : {"properties/localized/Text.xml", "properties/localized/TextCredits.xml"}) {
            PropertiesParser parser(texts);
            ASSERT_TRUE(parser.ParsePropertiesFile(workbook)) << parser.GetErrorText();
        }
    }

    // Calls fn on every clip below the clip.
    static void Walk(const Clip::Handle& clip, const std::function<void(const Clip::Handle&)>& fn)
    {
        for (const Clip::Handle& child : clip->GetChildren()) {
            fn(child);
            Walk(child, fn);
        }
    }

    // A text clip's text that is written as a key (capitals, digits and underscores);
    // numbers and signs ("100%") stand for themselves.
    static bool LooksLikeKey(const std::string& text)
    {
        return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
               std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
    }

    // Every fault of one loaded layout, one line each.
    std::vector<std::string> Faults(const std::string& file)
    {
        std::vector<std::string> faults;
        auto fault = [&](const std::string& what) { faults.push_back(file + ": " + what); };
        const Clip::Handle root = scene->GetRoot();
        // A host clip below the root, or an absolute scene path.
        auto clipExists = [&](const std::string& path) {
            return root->FindChildByPath(path) != nullptr || scene->FindClip(path) != nullptr;
        };
        std::wstring shown;
        Walk(root, [&](const Clip::Handle& clip) {
            const auto text = std::dynamic_pointer_cast<TRenderableString2>(clip->GetContent());
            if (text && LooksLikeKey(text->GetTextKey()) && !texts.LookupString(text->GetTextKey(), shown))
                fault(clip->GetName() + " shows the undefined text key " + text->GetTextKey());
        });
        std::set<std::string> buttons;
        for (const auto& [name, variable] : scene->GetVariables()) {
            if (!EndsWith(name, "Button") || !variable->mMembers)
                continue;
            buttons.insert(name);
            std::string value;
            if (variable->GetMemberString("clip", &value, "") && !value.empty() && !clipExists(value))
                fault(name + " is hosted in the missing clip " + value);
            if (variable->GetMemberString("layout", &value, "") && !value.empty() && !root->FindChildByPath(value))
                fault(name + " is laid out by the missing clip " + value);
            for (const char* key : {"normal", "over", "push", "disabled", "check", "check_disabled", "uncheck_disabled"}) {
                if (!variable->GetMemberString(key, &value, "") || value.empty())
                    continue;
                const ResourceManager::ImageRes* image = manager->FindImageRes(value);
                if (!image)
                    fault(name + " " + key + ": undeclared image " + value);
                else if (!PakExists((image->mPath + ".png").c_str()))
                    fault(name + " " + key + ": no picture " + image->mPath + ".png");
            }
            std::wstring text;
            if (variable->GetMemberString("text", &value, "") && !value.empty() && value[0] != '#' &&
                !texts.LookupString(value, text))
                fault(name + " is labelled by the undefined text key " + value);
            for (const char* key : {"next", "dialog"}) {
                if (variable->GetMemberString(key, &value, "") && !kMenuIds.count(value))
                    fault(name + " " + key + ": no menu " + value);
            }
        }
        for (const auto& [name, variable] : scene->GetVariables()) {
            std::string items;
            if (!EndsWith(name, "Layout") || !variable->GetMemberString("items", &items, ""))
                continue;
            std::string::size_type at = 0;
            while ((at = items.find("item=", at)) != std::string::npos) {
                at += 5;
                const std::string::size_type end = items.find(';', at);
                std::string list = items.substr(at, end == std::string::npos ? std::string::npos : end - at);
                for (std::string::size_type comma; !list.empty(); list.erase(0, comma == std::string::npos ? list.size() : comma + 1)) {
                    comma = list.find(',');
                    const std::string button = list.substr(0, comma);
                    if (!buttons.count(button))
                        fault(name + " names the unknown button " + button);
                }
            }
        }
        return faults;
    }

    StringTable texts;
};

TEST_F(MenuDataTest, EveryLayoutLoadsAndNamesWhatExists)
{
    // Every layout of the source folder is one of the screens' (a stray one would be
    // packed but never opened).
    for (const auto& entry : std::filesystem::directory_iterator(MV_MENU_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(kMenuFiles.begin(), kMenuFiles.end(), name), kMenuFiles.end()) << name;
    }
    std::vector<std::string> faults;
    for (const std::string& file : kMenuFiles) {
        if (!PakExists(("properties/menu/" + file).c_str())) {
            ADD_FAILURE() << file << " is not packed";
            continue;
        }
        scene = Scene::Create();
        scene->SetParticleManager(std::make_shared<Particles::ParticleManager>());
        ASSERT_TRUE(scene->Load("properties/menu/" + file)) << file << "\n" << Log();
        for (const std::string& f : Faults(file))
            faults.push_back(f);
    }
    EXPECT_EQ(Log().find(":E:"), std::string::npos) << Log();
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The upgrade records of the shared hotel file are the upgrade shop's buttons: both
// pictures declared and packed, the label key defined with every " (n/m)" suffix the
// shop appends (n owned steps of m), and every bought step's title and hint defined.
TEST_F(MenuDataTest, EveryUpgradeRecordIsAShopButtonWithItsPicturesAndTexts)
{
    scene = Scene::Create();
    ASSERT_TRUE(scene->Load("properties/level/HotelCommon.xml")) << Log();
    std::wstring shown;
    int records = 0;
    for (const auto& [name, variable] : scene->GetVariables()) {
        std::string list;
        if (!variable->GetMemberString("Upgrades", &list, "") && !variable->GetMemberString("GlobalUpgrades", &list, ""))
            continue;
        SCOPED_TRACE(name);
        ++records;
        // "cost,(entries),cost,(entries)...": the commas outside brackets part the items.
        std::vector<std::string> items(1);
        int depth = 0;
        for (char c : list) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (c == ',' && depth == 0)
                items.emplace_back();
            else
                items.back() += c;
        }
        ASSERT_EQ(items.size() % 2, 0u) << list;
        const int steps = static_cast<int>(items.size() / 2);
        for (int i = 0; i < steps; ++i) {
            const std::string& entries = items[2 * i + 1];
            // Only the free first step goes without a title and hint of its own.
            if (std::stoi(items[2 * i]) < 0)
                continue;
            for (const std::string member : {"title=", "hint="}) {
                const std::string::size_type at = entries.find(member);
                ASSERT_NE(at, std::string::npos) << "step " << i << " has no " << member;
                const std::string::size_type start = at + member.size();
                const std::string key = entries.substr(start, entries.find_first_of(",)", start) - start);
                EXPECT_TRUE(texts.LookupString(key, shown)) << key;
            }
        }
        for (const char* member : {"normal", "check"}) {
            std::string id;
            ASSERT_TRUE(variable->GetMemberString(member, &id, "")) << member;
            const ResourceManager::ImageRes* image = manager->FindImageRes(id);
            ASSERT_TRUE(image) << id;
            EXPECT_TRUE(PakExists((image->mPath + ".png").c_str())) << image->mPath;
        }
        std::string label;
        ASSERT_TRUE(variable->GetMemberString("text", &label, ""));
        for (int owned = 0; owned <= steps; ++owned) {
            const std::string key = label + " (" + std::to_string(owned) + "/" + std::to_string(steps) + ")";
            EXPECT_TRUE(texts.LookupString(key, shown)) << key;
        }
    }
    EXPECT_EQ(records, 13);
}

// The sample cut-scenes, as the cut-scene screen plays them: the layout checks above,
// then per slide (an animation under "Slides") a "finish" frame that stops it after
// the "next" frames, its picture declared in the cut-scene's group, and the screen's
// five buttons, which the screen's code moves (no navigation of their own).
TEST_F(MenuDataTest, EveryCutsceneHasItsSlidesFramesPicturesAndButtons)
{
    const struct {
        const char* file;
        std::vector<std::string> pictures;
        const char* group;
    } cutscenes[] = {
        {"Cutscene_00_00.xml", {"IMAGE_CUT_INTRO_00", "IMAGE_CUT_INTRO_01", "IMAGE_CUT_INTRO_02"}, "CutsceneIntro"},
        {"PostCutscene_00_09.xml", {"IMAGE_CUT_OUTRO_00"}, "CutsceneOutro"},
        {"PostCutscene_04_09.xml", {"IMAGE_CUT_END_00", "IMAGE_CUT_END_01"}, "CutsceneOutro"},
    };
    ASSERT_TRUE(manager->FindImageRes("IMAGE_CUT_FRAME"));
    EXPECT_EQ(manager->FindImageRes("IMAGE_CUT_FRAME")->mGroup, "Cutscene");
    std::vector<std::string> faults;
    for (const auto& c : cutscenes) {
        SCOPED_TRACE(c.file);
        scene = Scene::Create();
        ASSERT_TRUE(scene->Load(std::string("properties\\cutscene\\") + c.file)) << Log();
        for (const std::string& f : Faults(c.file))
            faults.push_back(f);
        const Clip::Handle slides = scene->GetRoot()->FindChildByPath("Slides");
        ASSERT_TRUE(slides);
        ASSERT_EQ(slides->GetChildCount(), static_cast<int>(c.pictures.size()));
        for (int i = 0; i < slides->GetChildCount(); ++i) {
            const auto animation = std::dynamic_pointer_cast<TTimeAnimation>(slides->GetChild(i)->GetContent());
            ASSERT_TRUE(animation) << i;
            EXPECT_EQ(animation->GetNamedFrameCount("finish"), 1) << i;
            EXPECT_GE(animation->GetNamedFrameCount("next"), 1) << i;
            EXPECT_LT(animation->GetNamedFrameTime("next", 0), animation->GetNamedFrameTime("finish", 0)) << i;
            // "finish" stops the slide where it ends.
            animation->GotoNamedFrame("finish");
            EXPECT_FALSE(animation->IsPlaying()) << i;
            const Clip::Handle picture = slides->GetChild(i)->FindChildByPath("PIVOT_Picture.Picture");
            const auto image = picture ? std::dynamic_pointer_cast<TImageExRenderable>(picture->GetContent()) : nullptr;
            ASSERT_TRUE(image) << i;
            EXPECT_EQ(image->GetImageId(), c.pictures[static_cast<std::size_t>(i)]);
            const ResourceManager::ImageRes* record = manager->FindImageRes(image->GetImageId());
            ASSERT_TRUE(record) << image->GetImageId();
            EXPECT_EQ(record->mGroup, c.group);
            EXPECT_TRUE(PakExists((record->mPath + ".png").c_str())) << record->mPath;
        }
        for (const char* name : {"NextButton", "PreviousButton", "SkipButton", "PlayButton", "RestartButton"}) {
            const auto it = scene->GetVariables().find(name);
            ASSERT_NE(it, scene->GetVariables().end()) << name;
            std::string value;
            EXPECT_FALSE(it->second->GetMemberString("next", &value, "")) << name;
            EXPECT_FALSE(it->second->GetMemberString("dialog", &value, "")) << name;
        }
    }
    EXPECT_EQ(Log().find(":E:"), std::string::npos) << Log();
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The check itself, on a small layout with one fault of each kind.
TEST_F(MenuDataTest, FaultsOfALayoutAreFound)
{
    ASSERT_TRUE(LoadText(R"(<scene><root><clip name="Host"/><clip name="Group"/>
        <text2 name="Number" sText="100%"/><text2 name="Question" sText="EXIT_QUESTION"/><text2 name="Typo" sText="EXIT_QESTION"/>
        </root><variables>
        <struct name="GoodButton" clip="Host" layout="Group" normal="IMAGE_BUTTON_NORMAL" text="MENU_OK" next="ID_BACK"/>
        <struct name="LiteralButton" text="#42" dialog="ID_CREDITS"/>
        <struct name="LostButton" clip="Missing" layout="Gone" over="IMAGE_NOTHING" text="NO_SUCH_KEY"
                dialog="ID_NOWHERE"/>
        <struct name="TheLayout" type="vertical_flow" items="item=GoodButton,LiteralButton;item=GhostButton"/>
        </variables></scene>)"));
    EXPECT_EQ(Faults("s.xml"), (std::vector<std::string>{
                                   "s.xml: Typo shows the undefined text key EXIT_QESTION",
                                   "s.xml: LostButton is hosted in the missing clip Missing",
                                   "s.xml: LostButton is laid out by the missing clip Gone",
                                   "s.xml: LostButton over: undeclared image IMAGE_NOTHING",
                                   "s.xml: LostButton is labelled by the undefined text key NO_SUCH_KEY",
                                   "s.xml: LostButton dialog: no menu ID_NOWHERE",
                                   "s.xml: TheLayout names the unknown button GhostButton",
                               }));
}

}  // namespace
