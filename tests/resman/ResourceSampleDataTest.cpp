// The sample archives as the build packs them: both manifests and the title screen's
// atlas read without an error, the ids the game's screens name are declared as the
// data design says, every picture decodes at its size, and the title groups load
// with one shared atlas texture.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "engine/resources/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "tests/resman/ResmanTestSupport.h"

namespace {

using namespace ResmanTest;

// Mounts the four sample archives from the build folder and points the manager at the atlas
// folders before any test body runs.
class ResourceSampleData : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // An ASSERT in SetUp ends the test, so a missing archive stops it before any manifest is
        // read.
        for (const char* archive : {"Game.pak", "Game_en.pak", "Game_sound.pak", "Game_music.pak"}) {
            const std::filesystem::path path = std::filesystem::path(MV_BINARY_DIR) / "game" / archive;
            ASSERT_TRUE(std::filesystem::exists(path)) << "the sample archives are built with the tests";
            ASSERT_TRUE(Engine::PakMount(path.c_str(), nullptr, false)) << archive;
        }
        manager->SetAtlasFolder("properties/atlases");
        manager->SetAtlasTextureFolder("properties/atlases/textures");
    }

    // Decodes a file through ImageLib. A failed decode gives (0, 0), so the size check fails
    // instead of dereferencing null.
    std::pair<int, int> DecodedSize(const std::string& name)
    {
        std::unique_ptr<ImageLib::Image> picture = ImageLib::GetImage(name);
        return picture ? std::make_pair(picture->mWidth, picture->mHeight) : std::make_pair(0, 0);
    }
};

TEST_F(ResourceSampleData, ManifestsAtlasAndPicturesAgree)
{
    // On failure the manager's error text is printed with the assertion.
    ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest.xml")) << manager->GetErrorText();
    ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest_fonts.xml")) << manager->GetErrorText();
    ASSERT_TRUE(manager->LoadAtlases("TitleScreen")) << manager->GetErrorText();
    // None of the three loads may leave an error behind.
    EXPECT_FALSE(manager->HadError());

    // A width of 0 marks a picture that lives in an atlas, not in its own file.
    struct Declared {
        const char* id;
        const char* group;
        int width;
        int height;  // of the whole picture; 0 for an atlas picture
    };
    const Declared declared[] = {
        {"IMAGE_GAME_CURSOR", "Init", 32, 32},
        {"IMAGE_TEST_CARD", "Init", 256, 192},
        {"IMAGE_SPRITE", "Init", 64, 64},
        {"IMAGE_SPRITE_SHEET", "Init", 256, 128},
        {"IMAGE_TILE", "Init", 64, 64},
        {"IMAGE_FRAME_BORDER", "Init", 32, 12},
        {"IMAGE_FRAME_CORNER", "Init", 16, 16},
        {"IMAGE_HAND_CURSOR", "Init", 32, 32},
        {"IMAGE_BUTTON_NORMAL", "Init", 256, 56},
        {"IMAGE_BUTTON_OVER", "Init", 256, 56},
        {"IMAGE_BUTTON_PUSH", "Init", 256, 56},
        {"IMAGE_BUTTON_DISABLED", "Init", 256, 56},
        {"IMAGE_SMALL_BUTTON", "Init", 144, 40},
        {"IMAGE_SMALL_BUTTON_OVER", "Init", 144, 40},
        {"IMAGE_CHECK_OFF", "Init", 40, 40},
        {"IMAGE_CHECK_ON", "Init", 40, 40},
        {"IMAGE_SLIDER_TRACK", "Init", 232, 16},
        {"IMAGE_SLIDER_KNOB", "Init", 32, 40},
        {"IMAGE_PANEL", "Init", 512, 384},
        {"IMAGE_SLOT", "CommonGame", 520, 44},
        {"IMAGE_SLOT_SELECTED", "CommonGame", 520, 44},
        {"IMAGE_MENU_BACKGROUND", "CommonGameBackgrounds", 1024, 768},
        {"IMAGE_MAP_BACKGROUND", "CommonGameBackgrounds", 1024, 768},
        {"IMAGE_MAP_LEVEL", "CommonGame", 72, 72},
        {"IMAGE_MAP_STAGE_EXPERT_CHECKED", "CommonGame", 80, 72},
        {"IMAGE_MAP_ARROW_ON", "CommonGame", 56, 24},
        {"IMAGE_MAP_DOT", "CommonGame", 12, 12},
        {"IMAGE_CUT_FRAME", "Cutscene", 704, 448},
        {"IMAGE_CUT_INTRO_00", "CutsceneIntro", 640, 384},
        {"IMAGE_CUT_OUTRO_00", "CutsceneOutro", 640, 384},
        {"IMAGE_CUT_END_01", "CutsceneOutro", 640, 384},
        {"IMAGE_LOADING_BACKGROUND", "Loading", 1024, 768},
        {"IMAGE_LOADING_SPINNER", "Loading", 512, 64},
        {"IMAGE_INTRO_STUDIO", "TitleScreen", 0, 0},
        {"IMAGE_INTRO_ENGINE", "TitleScreen", 0, 0},
        {"IMAGE_INTRO_MOON", "TitleScreen", 0, 0},
        {"IMAGE_TITLE_LOGO", "TitleScreenLocalized", 512, 256},
        {"IMAGE_MV_PLANT", "CommonGame", 144, 128},
        {"IMAGE_MV_ITEM_DRINK", "CommonGame", 40, 40},
        {"IMAGE_MV_REQ_SLEEPWALK", "CommonGame", 32, 32},
        {"IMAGE_MV_HOTEL_BACKGROUND", "CommonGameBackgrounds", 1024, 768},
        {"IMAGE_MV_LIFT_DOOR", "CommonGame", 384, 100},
        {"IMAGE_MV_CABIN", "CommonGame", 72, 104},
        {"IMAGE_MV_LIFT_SHAFT", "CommonGameBackgrounds", 80, 600},
        {"IMAGE_MV_BUILDING", "CommonGameBackgrounds", 1024, 768},
        {"IMAGE_MV_STATION_TRASH_OVER", "CommonGameBackgrounds", 56, 104},
        {"IMAGE_MV_WATCH", "CommonGame", 576, 48},
        {"IMAGE_MV_BTN_SHOP_DISABLED", "CommonGame", 48, 48},
        {"IMAGE_MV_IGOR_IDLE_B", "CharacterAnimation", 128, 96},
        {"IMAGE_MV_WALLPAPER_00", "Level_00", 1024, 768},
        {"IMAGE_MV_WALLPAPER_04", "Level_04", 1024, 768},
        {"IMAGE_BRIEFING_L04", "Level_04", 256, 160},
        // The clouds scroll: a texture that wraps has sides of powers of two.
        {"IMAGE_MENU_CLOUDS", "CommonGameBackgrounds", 1024, 128},
        {"IMAGE_CUT_INTRO_03", "CutsceneIntro", 640, 384},
        {"IMAGE_MV_ITEM_CHARM", "CommonGame", 40, 40},
        {"IMAGE_MV_REQ_YETI", "CommonGame", 32, 32},
        {"IMAGE_MV_BTN_RETRY", "CommonGame", 48, 48},
        {"IMAGE_MV_STATION_PERFUME_OVER", "CommonGameBackgrounds", 56, 104},
        {"IMAGE_MV_YETI_WALK", "CharacterAnimation", 256, 96},
        {"IMAGE_MV_PLAYER_COMB", "CharacterAnimation", 256, 96},
        {"IMAGE_BH_FOUNTAIN", "BoardingHouse", 128, 64},
    };
    // A picture with a size must not be in an atlas and must decode at that size. An atlas picture
    // must share the atlas of IMAGE_INTRO_STUDIO, so all three title pictures use one atlas.
    for (const Declared& d : declared) {
        const ImageRes* record = Image(d.id);
        ASSERT_TRUE(record) << d.id;
        EXPECT_EQ(record->mGroup, d.group) << d.id;
        if (d.width > 0) {
            EXPECT_FALSE(record->mAtlasInfo) << d.id;
            EXPECT_EQ(DecodedSize(record->mPath), std::make_pair(d.width, d.height)) << d.id;
        } else {
            ASSERT_TRUE(record->mAtlasInfo) << d.id;
            EXPECT_EQ(record->mAtlasInfo->mAtlas, Image("IMAGE_INTRO_STUDIO")->mAtlasInfo->mAtlas) << d.id;
        }
    }
    // Hotspots, frame counts and animation types are those the manifests declare.
    EXPECT_EQ(Image("IMAGE_GAME_CURSOR")->mHotSpotX, 2);
    EXPECT_EQ(Image("IMAGE_GAME_CURSOR")->mHotSpotY, 2);
    EXPECT_EQ(Image("IMAGE_HAND_CURSOR")->mHotSpotX, 10);
    EXPECT_EQ(Image("IMAGE_HAND_CURSOR")->mHotSpotY, 2);
    EXPECT_EQ(Image("IMAGE_LOADING_SPINNER")->mAnimInfo.mFrameCount, 8);
    EXPECT_EQ(Image("IMAGE_LOADING_SPINNER")->mAnimInfo.mType, Engine::ImageAnimInfo::kLoop);
    EXPECT_EQ(Image("IMAGE_MV_PLANT")->mAnimInfo.mType, Engine::ImageAnimInfo::kPingPong);
    EXPECT_EQ(Image("IMAGE_MV_LIFT_DOOR")->mAnimInfo.mFrameCount, 6);
    EXPECT_EQ(Image("IMAGE_MV_LIFT_DOOR")->mAnimInfo.mType, Engine::ImageAnimInfo::kOnce);
    EXPECT_EQ(Image("IMAGE_MV_WATCH")->mAnimInfo.mFrameCount, 12);
    EXPECT_EQ(Image("IMAGE_SPRITE_SHEET")->mAnimInfo.mFrameCount, 8);
    EXPECT_EQ(Image("IMAGE_SPRITE_SHEET")->mAnimInfo.mType, Engine::ImageAnimInfo::kLoop);
    // The atlas may store a picture turned; the moon is stored that way.
    EXPECT_TRUE(Image("IMAGE_INTRO_MOON")->mAtlasInfo->mRotated);

    // The atlas texture is the size its description gives.
    const auto& atlas = *Image("IMAGE_INTRO_MOON")->mAtlasInfo->mAtlas;
    // The texture path is the texture folder plus the atlas name, with no extension.
    EXPECT_EQ(atlas.mTextureFile, "properties/atlases/textures/TitleScreen");
    // The decoded texture must match the width and height the atlas description gives.
    EXPECT_EQ(DecodedSize(atlas.mTextureFile), std::make_pair(atlas.mWidth, atlas.mHeight));

    // The sounds and the music of the data design, each with its file.
    const char* soundIds[] = {"SOUND_MV_CLICK", "SND_COMMON_CLICK", "SND_COMMON_MENUCLICK",
                              "SOUND_MV_EVENT_GOAL_REACHED", "SOUND_MV_EVENT_WIN", "SOUND_MV_EVENT_LOSE",
                              "SOUND_MV_EVENT_CLEAR_ACTIONS", "SOUND_BH_DENY_BUY", "SOUND_MV_EVENT_NEW_REQUEST",
                              "SOUND_MV_EVENT_CUSTOMER_ARRIVE", "SOUND_MV_ACTION_RING_IGOR",
                              "SOUND_MV_EVENT_CUSTOMER_SERVED", "SOUND_MV_REQUEST_DONE",
                              "SOUND_MV_ACTION_REQUEST_HANDLED", "SOUND_MV_EVENT_CUSTOMER_LEAVE",
                              "SOUND_MV_EVENT_GRANNY", "SOUND_MV_ACTION_LAUNDRY", "SOUND_MV_ACTION_TRASH",
                              "SOUND_MV_ACTION_ELVIS", "SOUND_MV_ACTION_FLASHER", "SOUND_MV_BONUS_COLOR_MATCH",
                              "SOUND_H_BUY_UPGRADE", "SOUND_BH_BUY", "SOUND_MV_PICKUP_DEFAULT",
                              "SOUND_MV_PICKUP_CAT", "SOUND_MV_FIREWORKS"};
    // Each sound id is declared, and GetSound gives -1 for every one before its group is loaded.
    for (const char* id : soundIds)
        EXPECT_EQ(manager->GetSound(id), -1) << id;
    // Music paths carry no extension; each must exist in the archives as .ogg or .mp3.
    for (const char* id : {"MUSIC_MENU_A", "MUSIC_MENU_B", "MUSIC_LEVEL"}) {
        const std::string path = manager->GetMusic(id);
        EXPECT_TRUE(Engine::PakExists((path + ".ogg").c_str()) || Engine::PakExists((path + ".mp3").c_str())) << id;
    }

    // Every group the application names is declared.
    for (const char* group : {"Init", "Loading", "TitleScreen", "TitleScreenLocalized", "CommonGame",
                              "CommonGameLocalized", "CommonGameBackgrounds", "CharacterAnimationHighQuality",
                              "CharacterAnimation", "CharacterAnimationFullVerion", "Menu", "MainMenuBackground",
                              "MainMenuLocalized", "MenuSelectLevel", "MenuSelectLevelLocalized", "MenuSimpleButtons",
                              "Cutscene", "CutsceneIntro", "CutsceneIntroHQ", "MainMenuBackgroundForCutscene",
                              "CutsceneOutro"})
        EXPECT_TRUE(manager->LoadResources(group)) << group;
    // Across every group loaded above, the renderer made exactly one texture.
    EXPECT_EQ(renderer->texturesMade, 1);
    // Every sound loaded from a file of the sound archive.
    ASSERT_EQ(sounds->loads.size(), std::size(soundIds));
    // Sound paths also lack an extension; each must exist as .ogg, .wav or .au.
    for (const std::string& path : sounds->loads) {
        EXPECT_TRUE(Engine::PakExists((path + ".ogg").c_str()) || Engine::PakExists((path + ".wav").c_str()) ||
                    Engine::PakExists((path + ".au").c_str()))
            << path;
    }
    // Once loaded, the title picture reports that it sits in the atlas.
    EXPECT_TRUE(LoadedImage("IMAGE_INTRO_ENGINE")->IsInAtlas());
}

}  // namespace
