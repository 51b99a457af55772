// Loading and lookup: images by id and by path, declarations on demand, alpha files,
// damaged pictures, sounds through the sound manager, the getters that throw, and atlases.

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/resources/PakFile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/resman/ResmanTestSupport.h"
#include "tests/resources/ImageFileWriters.h"

namespace {

using namespace ResmanTest;

class ResourceLoading : public ResourceTest {};

TEST_F(ResourceLoading, ImagesAreFoundByIdOrPathAndDeclaredOnDemandOnce)
{
    // cols="2" with W="64" makes each cel 64 / 2 = 32 wide.
    ASSERT_TRUE(Group("G", "<Image path=\"images/Menu/Button\" id=\"IMAGE_BUTTON\" cols=\"2\" W=\"64\"/>"));
    // A path written with capitals and its extension finds the declared record.
    EXPECT_EQ(Image("Images\\MENU/button.png"), Image("IMAGE_BUTTON"));
    // GetImagePtr loads the declared image on first use.
    TestImage* image = LoadedImage("IMAGE_BUTTON");
    ASSERT_TRUE(image);
    // The file handed to the image is the declared path, lowercased and without an extension.
    EXPECT_EQ(image->loadedPath, "images/menu/button");
    // The loaded image points back at its record.
    EXPECT_EQ(image->GetResource(), Image("IMAGE_BUTTON"));
    EXPECT_FLOAT_EQ(Image("IMAGE_BUTTON")->mCelWidth, 32.0f);
    // One image object so far: the lookup by path made none of its own.
    EXPECT_EQ(renderer->imagesMade, 1);

    // An undeclared name: a record with the name as id (no extension) and no group,
    // loaded once.
    Engine::Image* first = manager->GetImagePtr("Pictures/Odd.png");
    // The first request declares the name and loads it, making one more image object.
    EXPECT_EQ(renderer->imagesMade, 2);
    EXPECT_EQ(manager->GetImagePtr("Pictures/Odd.png"), first);
    // The record's id is the name without its extension, and its path is lowercased.
    ASSERT_TRUE(manager->HasImage("Pictures/Odd"));
    EXPECT_EQ(Image("Pictures/Odd")->mPath, "pictures/odd");
    EXPECT_EQ(Image("Pictures/Odd")->mGroup, "");
    EXPECT_EQ(renderer->imagesMade, 2);

    // An empty name gives no image.
    EXPECT_FALSE(manager->GetImage(""));
    // A name longer than the archive layer takes finds nothing by path.
    EXPECT_EQ(Image(std::string(2000, 'a') + ".png"), nullptr);
}

TEST_F(ResourceLoading, AlphaFileNames)
{
    // These paths cover a folder name holding a dot, a backslash, and a file name with two dots.
    ASSERT_TRUE(Group("G", "<Image path=\"images/a.png\" id=\"I0\"/><Image path=\"images/a\" id=\"I1\"/>"
                           "<Image path=\"img.old/a\" id=\"I2\"/><Image path=\"img.old\\a.b.tga\" id=\"I3\"/>"
                           "<Image path=\"images/b.png\" id=\"I4\"/>"));
    // The alpha name puts "_" before the last extension of the file name. A dot in a folder name
    // is not an extension, so "img.old/a" gets "_" at the end, and backslashes come out as
    // slashes.
    const std::pair<const char*, const char*> cases[] = {
        {"I0", "images/a_.png"},
        {"I1", "images/a_"},
        {"I2", "img.old/a_"},
        {"I3", "img.old/a.b_.tga"},
    };
    for (auto [id, alpha] : cases) {
        TestImage* image = LoadedImage(id);
        ASSERT_TRUE(image) << id;
        EXPECT_EQ(image->alphaPath, alpha) << id;
    }
    // Bit 0 of the flags: the file carries its own alpha.
    auto* image = dynamic_cast<TestImage*>(manager->GetImage("I4", 1).get());
    ASSERT_TRUE(image);
    // With bit 0 set, the second name is the image's own file, extension kept.
    EXPECT_EQ(image->alphaPath, "images/b.png");
}

TEST_F(ResourceLoading, UncachedImagesBelongToTheCallerWhenTheyWereLoadedForIt)
{
    ASSERT_TRUE(Group("G", "<Image path=\"a\" id=\"IMAGE_A\"/>"));
    // For a declared id the image is kept in its record, so the caller shares it.
    std::shared_ptr<Engine::Image> declared = manager->GetImageUncached("IMAGE_A");
    ASSERT_TRUE(declared);
    EXPECT_EQ(Image("IMAGE_A")->mImage, declared);

    // For an undeclared path a record is made (it is dereferenced below) but keeps no image, so
    // the caller holds the only reference.
    std::shared_ptr<Engine::Image> loose = manager->GetImageUncached("loose/b.png");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose.use_count(), 1);
    EXPECT_FALSE(Image("loose/b")->mImage);
}

// A PNG whose first row names a filter that does not exist.
ImageTestFiles::Bytes BadFilterPng()
{
    using ImageTestFiles::Bytes;
    // A valid 4×4 RGBA picture with every pixel the same colour is the starting point.
    const Bytes png = ImageTestFiles::WritePngRgba(4, 4, std::vector<std::uint32_t>(16, 0xFF336699));
    for (const auto& [offset, type] : ImageTestFiles::PngChunks(png)) {
        if (type != "IDAT")
            continue;
        // The chunk's 4-byte big-endian length sits at the chunk's offset.
        const uLong length = (uLong(png[offset]) << 24) | (png[offset + 1] << 16) | (png[offset + 2] << 8) |
                             png[offset + 3];
        // The raw data is 4 rows, each a filter byte plus 4 pixels of 4 bytes, so 4 × 17 = 68
        // bytes.
        Bytes rows(4 * (1 + 4 * 4));
        uLongf rowsSize = rows.size();
        // The compressed data starts 8 bytes in, after the length and the type.
        if (uncompress(rows.data(), &rowsSize, png.data() + offset + 8, length) != Z_OK)
            break;
        // PNG defines filter types 0 to 4 only, so a 7 in the first row's filter byte makes the
        // decoder fail.
        rows[0] = 7;
        Bytes packed(compressBound(rowsSize));
        uLongf packedSize = packed.size();
        if (compress(packed.data(), &packedSize, rows.data(), rowsSize) != Z_OK)
            break;
        // The output is copied up to the chunk, and a new chunk with the new length is written in
        // its place.
        Bytes out(png.begin(), png.begin() + long(offset));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(std::uint8_t(packedSize >> shift));
        out.insert(out.end(), {'I', 'D', 'A', 'T'});
        out.insert(out.end(), packed.begin(), packed.begin() + long(packedSize));
        // Four zero bytes hold the CRC's place until FixPngCrc computes it over the new chunk.
        out.insert(out.end(), 4, 0);
        ImageTestFiles::FixPngCrc(out, offset);
        // The rest of the original follows, skipping the old chunk's data and its 12 bytes of
        // length, type and CRC.
        out.insert(out.end(), png.begin() + long(offset + 12 + length), png.end());
        return out;
    }
    // Without an IDAT chunk the test fails but still gets the undamaged bytes.
    ADD_FAILURE() << "no IDAT chunk to damage";
    return png;
}

class DamagedPictures : public ResourceLoading {
protected:
    void SetUp() override
    {
        ResourceLoading::SetUp();
        // Pictures decoded for real.
        system.mRenderer = std::make_shared<Engine::NullRenderer>();
        // The log is restarted in a temporary folder, so Log() reads only this test's lines.
        AppTest::UseAppDataFolder(logFolder);
        Engine::RestartLogFiles();
    }
    void TearDown() override
    {
        // The app data folder is cleared before the temporary log folder is removed along with the
        // fixture.
        Engine::SetAppDataFolder(L"");
        ResourceLoading::TearDown();
    }

    std::string Log() const
    {
        // Reads the whole log file into one string.
        std::ifstream in(logFolder.Path() / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    AppTest::TempFolder logFolder{"resman-damaged"};
};

// A picture that is there but does not decode is logged with its id, its file and the
// decoder's own reason, which stays off stderr; the group loads on.
TEST_F(DamagedPictures, AreLoggedWithTheirFileAndReason)
{
    using ImageTestFiles::Bytes;
    // An 8×8 one-channel JPEG; only its first 20 bytes are written, so it cannot decode.
    const Bytes jpeg = ImageTestFiles::WriteJpeg(8, 8, 1, Bytes(64, 0x80));
    const struct {
        const char* file;
        Bytes bytes;
    } files[] = {
        {"images/en/title_logo.png", BadFilterPng()},
        {"images/ui/photo.jpg", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"images/ui/panel.png", ImageTestFiles::WritePngRgba(6, 2, std::vector<std::uint32_t>(12, 0xFF000000))},
    };
    for (const auto& file : files)
        WriteFile(file.file, std::string(file.bytes.begin(), file.bytes.end()));
    ASSERT_TRUE(Group("G", "<Image path=\"images/en/title_logo\" id=\"IMAGE_TITLE_LOGO\"/>"
                           "<Image path=\"images/ui/photo\" id=\"IMAGE_PHOTO\"/>"
                           "<Image path=\"images/ui/panel\" id=\"IMAGE_PANEL\"/>"));

    // Stderr is captured across the load to show that the decoder's own messages do not reach it.
    testing::internal::CaptureStderr();
    const bool loaded = manager->LoadResources("G");
    const std::string errors = testing::internal::GetCapturedStderr();
    // The group load succeeds even though two of its pictures fail.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(errors.find("libpng"), std::string::npos) << errors;

    const std::string log = Log();
    for (const char* line :
         {"Image \"IMAGE_TITLE_LOGO\" could not be loaded from images/en/title_logo.png: bad adaptive filter value\n",
          "Image \"IMAGE_PHOTO\" could not be loaded from images/ui/photo.jpg: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The panel decodes, so nothing is logged for it, and its width is the 6 that was written.
    EXPECT_EQ(log.find("IMAGE_PANEL"), std::string::npos) << log;
    ASSERT_TRUE(manager->GetImagePtr("IMAGE_PANEL"));
    EXPECT_EQ(manager->GetImagePtr("IMAGE_PANEL")->GetWidthInt(), 6);
}

TEST_F(ResourceLoading, SoundsLoadThroughTheSoundManagerAndFailuresAreOnlyRecorded)
{
    // SetDefaults gives the following paths the "sounds" folder, which is why the failing name
    // below is "sounds/bad".
    ASSERT_TRUE(Group("G", "<SetDefaults path=\"sounds\"/><Sound path=\"click\" id=\"SND_CLICK\"/>"
                           "<Sound path=\"bad\" id=\"SND_BAD\"/>"));
    // Declared but not loaded: -1, nothing loaded.
    EXPECT_EQ(manager->GetSoundId("SND_CLICK"), -1);
    EXPECT_TRUE(sounds->loads.empty());
    EXPECT_EQ(manager->GetSoundId(""), -1);

    sounds->failing.insert("sounds/bad");
    // The group still loads as a whole when one sound fails.
    EXPECT_TRUE(manager->LoadResources("G"));
    // The fake sound manager's first free id is 0, so SND_CLICK gets it and SND_BAD gets none.
    EXPECT_EQ(manager->GetSound("SND_CLICK"), 0);
    EXPECT_EQ(manager->GetSound("SND_BAD"), -1);
    EXPECT_EQ(manager->GetErrorText(), "Failed to load sound: sounds/bad");
    // A failed sound sets the error text but not the error flag.
    EXPECT_FALSE(manager->HadError());

    // Undeclared: declared on demand under its own name and loaded.
    EXPECT_EQ(manager->GetSoundId("Sounds/Bell"), 1);
    EXPECT_EQ(sounds->loads.back(), "sounds/bell");
    // Asking again gives the same id.
    EXPECT_EQ(manager->GetSoundId("Sounds/Bell"), 1);

    // No id left: nothing loads, and the step still counts.
    sounds->idCount = 2;
    // With only two ids and both taken (0 and 1), GetFreeSoundId returns -1.
    ASSERT_TRUE(Group("H", "<Sound path=\"late\"/>"));
    manager->StartLoadResources("H");
    // The single step is taken and reported even though no id was found.
    EXPECT_TRUE(manager->LoadNextResource());
    EXPECT_FALSE(manager->LoadNextResource());
    EXPECT_EQ(manager->GetSound("late"), -1);

    // Unloading gives the ids back.
    manager->DeleteResources("G");
    EXPECT_EQ(manager->GetSound("SND_CLICK"), -1);
    EXPECT_EQ(sounds->released, (std::vector<unsigned>{0}));
}

TEST_F(ResourceLoading, GettersOfUndeclaredIdsThrowWithTheirText)
{
    ASSERT_TRUE(Group("G", "<Music path=\"music/menu_a\" id=\"MUSIC_MENU_A\"/>"));
    // GetMusic returns the declared path.
    EXPECT_EQ(manager->GetMusic("MUSIC_MENU_A"), "music/menu_a");

    const std::pair<std::function<void()>, std::string> cases[] = {
        {[this] { manager->GetFont("FONT_X"); }, "Font resource not found: FONT_X"},
        {[this] { manager->GetSound("SND_X"); }, "Sound resource not found: SND_X"},
        {[this] { manager->GetMusic("MUSIC_X"); }, "Music resource not found: MUSIC_X"},
        {[this] { manager->GetParticleSystem("PARTICLE_X"); }, "Particle resource not found: PARTICLE_X"},
    };
    // Each getter must throw a ResourceManagerException whose message is also left as the
    // manager's error text. Reaching the line after the call counts as a failure.
    for (const auto& [call, text] : cases) {
        try {
            call();
            ADD_FAILURE() << text;
        } catch (const Engine::ResourceManagerException& e) {
            EXPECT_EQ(e.mMessage, text);
            EXPECT_EQ(manager->GetErrorText(), text);
        }
        // A main-thread miss must not abort the loader's group.
        EXPECT_FALSE(manager->HadError());
    }
    // FindFont answers a miss with null instead of throwing, and with no font declared there is no
    // default font.
    EXPECT_EQ(manager->FindFont("FONT_X"), nullptr);
    EXPECT_EQ(manager->GetDefaultFont(), nullptr);
}

// ---- Atlases ------------------------------------------------------------------------------

class ResourceAtlas : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // Atlas descriptions are read from "atlases", and texture files are named under
        // "atlases/textures".
        manager->SetAtlasFolder("atlases");
        manager->SetAtlasTextureFolder("atlases/textures");
    }
    std::shared_ptr<TestTexture> TextureOf(const std::string& id)
    {
        // Null when the id gives no TestImage, or when its texture is not a TestTexture.
        TestImage* image = LoadedImage(id);
        return image ? std::dynamic_pointer_cast<TestTexture>(image->texture) : nullptr;
    }
};

TEST_F(ResourceAtlas, ImagesOfOneAtlasShareATextureThatIsMadeAgainAfterTheirRelease)
{
    ASSERT_TRUE(Group("Title", "<Image path=\"img/a\" id=\"A\"/><Image path=\"img/b\" id=\"B\"/>"));
    // B's path is written in capitals inside the atlas, and B is turned.
    WriteFile("atlases/title.xml",
              "<AtlasSet><Atlas width=\"1000\" height=\"513\">"
              "<Image path=\"img/a\" X=\"0\" Y=\"0\" W=\"100\" H=\"50\"><ID id=\"A\"/></Image>"
              "<Image path=\"IMG/B\" X=\"100\" Y=\"0\" W=\"30\" H=\"60\" rot=\"true\"><ID id=\"B\"/></Image>"
              "</Atlas></AtlasSet>");
    ASSERT_TRUE(manager->LoadAtlases("title"));
    // One image object per placed entry.
    EXPECT_EQ(renderer->imagesMade, 2);
    ASSERT_TRUE(Image("B")->mAtlasInfo);
    EXPECT_TRUE(Image("B")->mAtlasInfo->mRotated);

    std::shared_ptr<TestTexture> texture = TextureOf("A");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture, TextureOf("B"));
    EXPECT_EQ(renderer->texturesMade, 1);
    EXPECT_EQ(texture->loadedPath, "atlases/textures/title");
    // Sides are rounded up to powers of two, so 1000 and 513 both become 1024.
    EXPECT_EQ(texture->GetWidth(), 1024);
    EXPECT_EQ(texture->GetHeight(), 1024);
    EXPECT_EQ(texture->GetLoadedGeneration(), 2);
    TestImage* b = LoadedImage("B");
    EXPECT_TRUE(b->IsRotated());
    EXPECT_EQ(b->GetAtlasX(), 100);
    // The source path is kept lowercased from the atlas's "IMG/B".
    EXPECT_EQ(b->GetSourcePath(), "img/b");
    // The atlas entry's file was never read: the atlas holds the picture.
    EXPECT_EQ(b->loadedPath, "");

    // The test's strong reference is dropped first, so deleting the group must free the texture.
    std::weak_ptr<TestTexture> weak = texture;
    texture.reset();
    manager->DeleteResources("Title");
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(Image("A")->mImage);
    // Asking for A after the release loads the atlas again with a new texture, the second one
    // made.
    std::shared_ptr<TestTexture> again = TextureOf("A");
    ASSERT_TRUE(again);
    EXPECT_EQ(renderer->texturesMade, 2);
    EXPECT_EQ(again->loadedPath, "atlases/textures/title");
    EXPECT_TRUE(LoadedImage("A")->IsInAtlas());
}

TEST_F(ResourceAtlas, AnAtlasTextureThatFailsIsMadeEmptyAndTheImagesLoadTheirOwnFiles)
{
    // From here on, textures fail to load their files.
    renderer->textureFilesLoad = false;
    ASSERT_TRUE(Group("G", "<Image path=\"img/a\" id=\"A\"/>"));
    WriteFile("atlases/t.xml", "<AtlasSet><Atlas width=\"64\" height=\"64\">"
                               "<Image path=\"img/a\" X=\"8\" Y=\"8\" W=\"16\" H=\"16\"/></Atlas></AtlasSet>");
    ASSERT_TRUE(manager->LoadAtlases("t"));
    std::shared_ptr<TestTexture> texture = TextureOf("A");
    ASSERT_TRUE(texture);
    // The failed texture is created empty at the atlas's size of 64.
    EXPECT_TRUE(texture->created);
    EXPECT_EQ(texture->GetWidth(), 64);
    TestImage* image = LoadedImage("A");
    // The image then loads its own file and still counts as placed in the atlas.
    EXPECT_EQ(image->loadedPath, "img/a");
    EXPECT_TRUE(image->IsInAtlas());
}

TEST_F(ResourceAtlas, SizesAndTextureNames)
{
    // Each case gives the Atlas attributes, the expected width and height, and the texture file;
    // rounding turns 5 into 8 and 513 into 1024.
    const std::tuple<const char*, int, int, const char*> cases[] = {
        {"width=\"1000\" height=\"513\"", 1024, 1024, "atlases/textures/ui"},
        {"height=\"5\"", 1, 8, "atlases/textures/ui"},
        {"width=\"0xZZ\" height=\"-5\"", 1024, 1, "atlases/textures/ui"},
        {"width=\"abc\" height=\"99999999999\"", 1, 1024, "atlases/textures/ui"},
        // Too large for any decoder: held at the largest side they take.
        {"width=\"2000000000\" height=\"16385\"", 16384, 16384, "atlases/textures/ui"},
    };
    for (const auto& [attributes, width, height, file] : cases) {
        // Each case uses a fresh manager, so no record from an earlier case can be found.
        ResourceManager fresh;
        fresh.SetAtlasFolder("atlases");
        fresh.SetAtlasTextureFolder("atlases/textures");
        WriteFile("atlases/ui.xml", std::string("<AtlasSet><Atlas ") + attributes +
                                        "><Image path=\"a\" X=\"0\" Y=\"0\"/></Atlas></AtlasSet>");
        ASSERT_TRUE(fresh.LoadAtlases("ui")) << attributes;
        const auto* record = fresh.FindImageRes("a");
        ASSERT_TRUE(record && record->mAtlasInfo) << attributes;
        const auto& atlas = record->mAtlasInfo->mAtlas;
        EXPECT_EQ(atlas->mWidth, width) << attributes;
        EXPECT_EQ(atlas->mHeight, height) << attributes;
        EXPECT_EQ(atlas->mTextureFile, file) << attributes;
    }

    // A meta atlas numbers its sets and their atlases; the variants of a name are read
    // too, and a name with an extension keeps it.
    WriteFile("atlases/ui.xml", "<MetaAtlas><AtlasSet><Atlas width=\"8\" height=\"8\"/><Atlas width=\"8\" height=\"8\">"
                                "<Image path=\"x\" X=\"0\" Y=\"0\"/></Atlas></AtlasSet></MetaAtlas>");
    WriteFile("atlases/ui_auto_png.xml",
              "<AtlasSet><Atlas width=\"8\" height=\"8\"><Image path=\"y\" X=\"0\" Y=\"0\"/></Atlas></AtlasSet>");
    WriteFile("atlases/ui.atl", "<AtlasSet><Atlas width=\"8\" height=\"8\"><Image path=\"z\" X=\"0\" Y=\"0\"/>"
                                "</Atlas></AtlasSet>");
    ASSERT_TRUE(manager->LoadAtlases("ui"));
    // x sits in the second atlas of the first set, so its texture is named "ui1_2".
    EXPECT_EQ(Image("x")->mAtlasInfo->mAtlas->mTextureFile, "atlases/textures/ui1_2");
    // The "_auto_png" variant of the name is read too, and its texture keeps the variant's name.
    EXPECT_EQ(Image("y")->mAtlasInfo->mAtlas->mTextureFile, "atlases/textures/ui_auto_png");
    ASSERT_TRUE(manager->LoadAtlases("ui.atl"));
    EXPECT_TRUE(Image("z")->mAtlasInfo);
    // A name with no file fails but sets no error.
    EXPECT_FALSE(manager->LoadAtlases("none"));
    EXPECT_FALSE(manager->HadError());
}

TEST_F(ResourceAtlas, EntriesOutsideTheAtlasOrWithoutWholeNumbersFailAndEarlierOnesStay)
{
    // Each bad entry follows a good one that fills the atlas exactly to its edge: 56 + 8 = 64 and
    // 60 + 4 = 64.
    const std::pair<const char*, const char*> bad[] = {
        {"X=\"60\" Y=\"0\" W=\"8\" H=\"4\"", "outside to the right"},
        {"X=\"0\" Y=\"62\" W=\"4\" H=\"1\" rot=\"true\"", "turned, outside below"},
        {"X=\"-1\" Y=\"0\"", "negative"},
        {"X=\"1.5\" Y=\"0\"", "not whole"},
        {"X=\"0\" Y=\"0\" W=\"4x\"", "not a number"},
        {"Y=\"0\"", "no X"},
        {"X=\"0\" Y=\"0\" W=\"2147483647\" H=\"1\"", "overflowing"},
    };
    // For "outside to the right", 60 + 8 = 68 goes past 64. A turned entry swaps W and H, so a 1 ×
    // 4 entry at Y 62 ends at 66.
    for (auto [attributes, what] : bad) {
        ResourceManager fresh;
        fresh.SetAtlasFolder("atlases");
        WriteFile("atlases/t.xml", std::string("<AtlasSet><Atlas width=\"64\" height=\"64\">"
                                               "<Image path=\"good\" X=\"56\" Y=\"60\" W=\"8\" H=\"4\"/>"
                                               "<Image path=\"bad\" ") +
                                       attributes + "/></Atlas></AtlasSet>");
        // The whole load fails, with a fixed error text naming the file.
        EXPECT_FALSE(fresh.LoadAtlases("t")) << what;
        EXPECT_TRUE(fresh.HadError()) << what;
        EXPECT_EQ(fresh.GetErrorText(), "ResourceManager::Invalid atlas entry. on Line 1 in File 'atlases/t.xml'")
            << what;
        // The good entry, read first, keeps its atlas placement, and the bad one leaves no record.
        ASSERT_TRUE(fresh.FindImageRes("good")) << what;
        EXPECT_TRUE(fresh.FindImageRes("good")->mAtlasInfo) << what;
        EXPECT_FALSE(fresh.FindImageRes("bad")) << what;
    }
}

TEST_F(ResourceAtlas, IdsPlaceTheirRecordsAndUnknownIdsOnlyDeclareThePath)
{
    // A1 and A2 share a path, while B has a different one.
    ASSERT_TRUE(Group("G", "<Image path=\"img/a\" id=\"A1\"/><Image path=\"img/a\" id=\"A2\"/>"
                           "<Image path=\"img/other\" id=\"B\"/>"));
    WriteFile("atlases/t.xml", "<AtlasSet><Atlas width=\"64\" height=\"64\">"
                               "<Image path=\"img/a\" X=\"0\" Y=\"0\" W=\"4\" H=\"4\"><ID id=\"A1\"/><ID id=\"A2\"/>"
                               "<ID id=\"B\"/><ID id=\"NOPE\"/></Image></Atlas></AtlasSet>");
    ASSERT_TRUE(manager->LoadAtlases("t"));
    // One image object for the entry, shared by the records it places.
    ASSERT_TRUE(Image("A1")->mImage);
    EXPECT_EQ(Image("A1")->mImage, Image("A2")->mImage);
    EXPECT_EQ(Image("A1")->mAtlasInfo->mAtlas->mGeneration, 1);
    // B's path is another; NOPE is not declared: the entry declares its path instead.
    EXPECT_FALSE(Image("B")->mAtlasInfo);
    EXPECT_FALSE(manager->HasImage("NOPE"));
    // The entry declares its own path as a record, but that record gets no placement.
    EXPECT_TRUE(manager->HasImage("img/a"));
    EXPECT_FALSE(Image("img/a")->mAtlasInfo);

    // Placed again by another atlas: the first atlas counts one record less.
    auto first = Image("A1")->mAtlasInfo->mAtlas;
    WriteFile("atlases/u.xml", "<AtlasSet><Atlas width=\"64\" height=\"64\">"
                               "<Image path=\"img/a\" X=\"4\" Y=\"0\" W=\"4\" H=\"4\"><ID id=\"A1\"/></Image>"
                               "</Atlas></AtlasSet>");
    ASSERT_TRUE(manager->LoadAtlases("u"));
    EXPECT_EQ(first->mGeneration, 0);
    // A1 now sits where the second atlas places it.
    EXPECT_EQ(Image("A1")->mAtlasInfo->mX, 4);
}

}  // namespace
