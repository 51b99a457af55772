// The sample archives as the build packs them: both manifests and the title screen's
// atlas read without an error, the ids the game's screens name are declared as the
// data design says, every picture decodes at its size, and the title groups load
// with one shared atlas texture.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "tests/resman/ResmanTestSupport.h"

namespace {

using namespace ResmanTest;

class ResourceSampleData : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        for (const char* archive : {"Game.pak", "Game_en.pak"}) {
            const std::filesystem::path path = std::filesystem::path(MV_BINARY_DIR) / "game" / archive;
            ASSERT_TRUE(std::filesystem::exists(path)) << "the sample archives are built with the tests";
            ASSERT_TRUE(Engine::PakMount(path.c_str(), nullptr, false)) << archive;
        }
        manager->SetAtlasFolder("properties/atlases");
        manager->SetAtlasTextureFolder("properties/atlases/textures");
    }

    std::pair<int, int> DecodedSize(const std::string& name)
    {
        std::unique_ptr<ImageLib::Image> picture = ImageLib::GetImage(name);
        return picture ? std::make_pair(picture->mWidth, picture->mHeight) : std::make_pair(0, 0);
    }
};

TEST_F(ResourceSampleData, ManifestsAtlasAndPicturesAgree)
{
    ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest.xml")) << manager->GetErrorText();
    ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest_fonts.xml")) << manager->GetErrorText();
    ASSERT_TRUE(manager->LoadAtlases("TitleScreen")) << manager->GetErrorText();
    EXPECT_FALSE(manager->HadError());

    struct Declared {
        const char* id;
        const char* group;
        int width;
        int height;  // of the whole picture; 0 for an atlas picture
    };
    const Declared declared[] = {
        {"IMAGE_GAME_CURSOR", "Init", 32, 32},
        {"IMAGE_LOADING_BACKGROUND", "Loading", 1024, 768},
        {"IMAGE_LOADING_SPINNER", "Loading", 512, 64},
        {"IMAGE_INTRO_STUDIO", "TitleScreen", 0, 0},
        {"IMAGE_INTRO_ENGINE", "TitleScreen", 0, 0},
        {"IMAGE_INTRO_MOON", "TitleScreen", 0, 0},
        {"IMAGE_TITLE_LOGO", "TitleScreenLocalized", 512, 256},
        {"IMAGE_MV_PLANT", "CommonGame", 144, 128},
        {"IMAGE_MV_HOTEL_BACKGROUND", "CommonGameBackgrounds", 1024, 768},
    };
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
    EXPECT_EQ(Image("IMAGE_GAME_CURSOR")->mHotSpotX, 2);
    EXPECT_EQ(Image("IMAGE_GAME_CURSOR")->mHotSpotY, 2);
    EXPECT_EQ(Image("IMAGE_LOADING_SPINNER")->mAnimInfo.mFrameCount, 8);
    EXPECT_EQ(Image("IMAGE_LOADING_SPINNER")->mAnimInfo.mType, Engine::ImageAnimInfo::kLoop);
    EXPECT_EQ(Image("IMAGE_MV_PLANT")->mAnimInfo.mType, Engine::ImageAnimInfo::kPingPong);
    EXPECT_TRUE(Image("IMAGE_INTRO_MOON")->mAtlasInfo->mRotated);

    // The atlas texture is the size its description gives.
    const auto& atlas = *Image("IMAGE_INTRO_MOON")->mAtlasInfo->mAtlas;
    EXPECT_EQ(atlas.mTextureFile, "properties/atlases/textures/TitleScreen");
    EXPECT_EQ(DecodedSize(atlas.mTextureFile), std::make_pair(atlas.mWidth, atlas.mHeight));

    // Every group the application names is declared.
    for (const char* group : {"Init", "Loading", "TitleScreen", "TitleScreenLocalized", "CommonGame",
                              "CommonGameLocalized", "CommonGameBackgrounds", "CharacterAnimationHighQuality",
                              "CharacterAnimation", "CharacterAnimationFullVerion"})
        EXPECT_TRUE(manager->LoadResources(group)) << group;
    EXPECT_EQ(renderer->texturesMade, 1);
    EXPECT_TRUE(LoadedImage("IMAGE_INTRO_ENGINE")->IsInAtlas());
}

}  // namespace
