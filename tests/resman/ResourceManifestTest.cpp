// Reading manifests: ids and defaults, duplicates, load lists, image and font
// attributes, animations, particle templates and the error texts.

#include <gtest/gtest.h>

#include <boost/archive/xml_oarchive.hpp>

#include <climits>
#include <sstream>

#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "tests/resman/ResmanTestSupport.h"

namespace {

using namespace ResmanTest;

// Derived only to name this suite; the manager, mDir and the helpers Group, Image and WriteFile
// used below all come from ResourceTest.
class ResourceManifest : public ResourceTest {};

// Turns a load list into its ids in the same order, so an order check reads as a list of strings.
// An empty list gives an empty vector.
std::vector<std::string> Ids(const std::vector<const ResourceManager::BaseRes*>& records)
{
    std::vector<std::string> ids;
    for (const ResourceManager::BaseRes* record : records)
        ids.push_back(record->mId);
    return ids;
}

// A derived id is the file name with no folder or extension, lowercased, behind the prefix:
// "Menu/Button.PNG" gives "IMAGE_button". The path is the default folder plus the lowercased path
// with '\' turned to '/'. An explicit id keeps its case but still takes the prefix.
TEST_F(ResourceManifest, DefaultsPrefixAndDerivedIdsCarryOverIntoLaterManifests)
{
    ASSERT_TRUE(Group("Menu", "<SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>"
                              "<Image path=\"Menu/Button.PNG\"/>"
                              "<Image path=\"Back\" id=\"BackGround\"/>"));
    // Asserted first because the lines below dereference the record.
    ASSERT_TRUE(Image("IMAGE_button"));
    EXPECT_EQ(Image("IMAGE_button")->mPath, "images/menu/button.png");
    EXPECT_EQ(Image("IMAGE_button")->mGroup, "Menu");
    EXPECT_EQ(Image("IMAGE_BackGround")->mPath, "images/back");

    // A later manifest starts with the defaults in force.
    ASSERT_TRUE(Group("Other", "<Image path=\"x//y\"/><SetDefaults path=\"\" idprefix=\"\"/><Image path=\"z\"/>"));
    EXPECT_EQ(Image("IMAGE_y")->mPath, "images/x/y");
    EXPECT_EQ(Image("z")->mPath, "z");
}

TEST_F(ResourceManifest, AnIdIsUniquePerKindAndASecondOneStopsTheManifestWithLineAndFile)
{
    // The same id on an Image and a Sound does not clash, since each kind keeps its own ids.
    EXPECT_TRUE(Group("A", "<Image path=\"a\" id=\"SAME\"/><Sound path=\"a\" id=\"SAME\"/>"));
    WriteFile("dup.xml", "<ResourceManifest>\n<Resources id=\"B\">\n<Image path=\"b\" id=\"SAME\"/>\n"
                         "<Image path=\"c\"/>\n</Resources>\n</ResourceManifest>\n");
    EXPECT_FALSE(manager->LoadManifest("dup.xml"));
    EXPECT_TRUE(manager->HadError());
    EXPECT_EQ(manager->GetErrorText(), "ResourceManager::Resource already defined. on Line 3 in File 'dup.xml'");
    // The first record stays; nothing after the duplicate was read.
    EXPECT_EQ(Image("SAME")->mPath, "a");
    EXPECT_FALSE(manager->HasImage("c"));
}

// Fonts go to the front of the load list in reverse order of declaration. Every other kind keeps
// its declared order.
TEST_F(ResourceManifest, FontsLoadFirstTheLastDeclaredFirst)
{
    ASSERT_TRUE(Group("G", "<Image path=\"i\"/><Font path=\"f1\"/><Sound path=\"s\"/><Font path=\"f2\"/>"
                           "<Music path=\"m\"/>"));
    EXPECT_EQ(Ids(manager->GetLoadList("G")), (std::vector<std::string>{"f2", "f1", "i", "s", "m"}));
    // The load list holds five records, yet CountResources gives 4, so the count is not the list's
    // size.
    EXPECT_EQ(manager->CountResources("G"), 4);
    // An unknown group gives an empty list, not an error.
    EXPECT_TRUE(manager->GetLoadList("Unknown").empty());
}

TEST_F(ResourceManifest, ImageAndFontAttributes)
{
    // Numbers are read leniently: "12.5" parses, while "x" and "zz" read as 0. format="HQ" sets
    // high quality and "lq" leaves it off.
    ASSERT_TRUE(Group("G", "<Image path=\"a\" W=\"12.5\" H=\"x\" HotSpotX=\"2\" HotSpotY=\"zz\" pcOnly=\"true\""
                           " iPhoneScale=\"0.5\" format=\"HQ\"/>"
                           "<Image path=\"b\" format=\"lq\" rows=\"0\" cols=\"-3\"/>"
                           "<Font path=\"f\" corScaleX=\"1.5\" upper=\"true\" filtering=\"1\"/>"));
    const ImageRes* a = Image("a");
    EXPECT_FLOAT_EQ(a->mW, 12.5f);
    EXPECT_FLOAT_EQ(a->mH, 0.0f);  // not a number: the C library reads 0
    EXPECT_EQ(a->mHotSpotX, 2);
    EXPECT_EQ(a->mHotSpotY, 0);
    EXPECT_TRUE(a->mPcOnly);
    EXPECT_FLOAT_EQ(a->mIPhoneScale, 0.5f);
    EXPECT_TRUE(a->mHighQuality);
    EXPECT_EQ(a->mAnimInfo.mType, Engine::ImageAnimInfo::kNone);
    const ImageRes* b = Image("b");
    EXPECT_FALSE(b->mHighQuality);
    // No rows or columns is one: a cel size never divides by zero.
    EXPECT_EQ(b->mRows, 1);
    EXPECT_EQ(b->mCols, 1);
    // front() is the font because fonts lead the load list, which is what makes this cast right.
    const auto* font = static_cast<const ResourceManager::FontRes*>(manager->GetLoadList("G").front());
    EXPECT_FLOAT_EQ(font->mCorScaleX, 1.5f);
    // Only corScaleX is given, so the Y scale keeps its default of 1.
    EXPECT_FLOAT_EQ(font->mCorScaleY, 1.0f);
    EXPECT_TRUE(font->mUpper);
    EXPECT_TRUE(font->mFiltering);
    EXPECT_FALSE(font->mCorrectCharWidths);
}

// One animation case. The attributes are pasted into an Image tag. An empty frameMap or delays
// means the frames play in cel order at one delay. frameAtTime lists (time, expected frame)
// probes.
struct AnimationCase {
    const char* attributes;
    std::vector<int> frameMap;
    std::vector<int> delays;
    int frameCount;
    int totalTime;
    std::vector<std::pair<int, int>> frameAtTime;  // time, frame
};

// Case 1: a 2 x 3 grid has 6 cels, and pingpong plays 0..5..1, which is 2*6-2 = 10 frames. At 100
// each that is 1000. Time 550 is index 5, frame 5; 999 is index 9, frame 1; 1000 wraps to 0. Case
// 2: enddelay makes the last delay 500, so 9*100+500 = 1400, and 850 is index 8, frame 2.
TEST_F(ResourceManifest, AnimationFramesDelaysAndFrameAtTime)
{
    // Once holds its last frame from 400 on. A zero framedelay shows as 1 behind a 50 begin delay:
    // 50+1+1 = 52. pongdelay sits on the turn frame: 10+10+70+10 = 100. perframedelay's 0 falls
    // back to framedelay, and entries past the framemap's two frames go unused. anim none is one
    // frame of time 0.
    const AnimationCase cases[] = {
        {"rows=\"2\" cols=\"3\" anim=\"pingpong\" framedelay=\"100\"",
         {0, 1, 2, 3, 4, 5, 4, 3, 2, 1}, {}, 10, 1000, {{0, 0}, {550, 5}, {999, 1}, {1000, 0}}},
        {"rows=\"2\" cols=\"3\" anim=\"pingpong\" framedelay=\"100\" enddelay=\"500\"",
         {0, 1, 2, 3, 4, 5, 4, 3, 2, 1}, {100, 100, 100, 100, 100, 100, 100, 100, 100, 500}, 10, 1400,
         {{850, 2}, {1399, 1}}},
        {"cols=\"4\" anim=\"once\" framedelay=\"100\"", {}, {}, 4, 400, {{250, 2}, {400, 3}, {5000, 3}}},
        {"cols=\"3\" anim=\"loop\" framedelay=\"0\" begindelay=\"50\"", {}, {50, 1, 1}, 3, 52, {{49, 0}, {50, 1}}},
        {"cols=\"3\" anim=\"pingpong\" framedelay=\"10\" pongdelay=\"70\"", {0, 1, 2, 1}, {10, 10, 70, 10}, 4, 100,
         {{25, 2}, {95, 1}}},
        {"cols=\"4\" anim=\"loop\" framedelay=\"10\" perframedelay=\"5,0,x\" framemap=\"3,2\"", {3, 2}, {5, 10}, 2,
         15, {{4, 3}, {5, 2}}},
        {"anim=\"none\" framedelay=\"10\" cols=\"5\"", {}, {}, 1, 0, {{100, 0}}},
    };
    int index = 0;
    for (const AnimationCase& c : cases) {
        const std::string id = "A" + std::to_string(index++);
        // Each case uses its own id so that re-reading group "G" never hits the duplicate-id
        // failure.
        ASSERT_TRUE(Group("G", "<Image path=\"" + id + "\" id=\"" + id + "\" " + c.attributes + "/>")) << c.attributes;
        const Engine::ImageAnimInfo& info = Image(id)->mAnimInfo;
        EXPECT_EQ(info.mFrameMap, c.frameMap) << c.attributes;
        EXPECT_EQ(info.mPerFrameDelay, c.delays) << c.attributes;
        EXPECT_EQ(info.mFrameCount, c.frameCount) << c.attributes;
        EXPECT_EQ(info.mTotalTime, c.totalTime) << c.attributes;
        for (auto [time, frame] : c.frameAtTime)
            EXPECT_EQ(info.GetFrameAtTime(time), frame) << c.attributes << " at " << time;
    }
}

// 100000 x 100000 cels does not fit in an int, and the grid is refused before any frame list is
// built.
TEST_F(ResourceManifest, HugeGridsAndDelaysAreRefusedOrHeldWithoutOverflow)
{
    // Rows times columns overflows an int; a pingpong over it would take 2n - 2 entries.
    EXPECT_FALSE(Group("G", "<Image path=\"a\" rows=\"100000\" cols=\"100000\" anim=\"pingpong\"/>"));
    EXPECT_EQ(manager->GetErrorText(), "ResourceManager::Invalid cel grid. on Line 1 in File 'm.xml'");
    // The cel limit lies between 256*256, which loads, and 256*257, which is refused.
    EXPECT_FALSE(Group("G", "<Image path=\"b\" rows=\"256\" cols=\"257\"/>"));
    // A delay beyond int range leaves the total time saturated at INT_MAX rather than wrapped.
    EXPECT_TRUE(Group("G", "<Image path=\"c\" rows=\"256\" cols=\"256\" anim=\"loop\" framedelay=\"99999999999\"/>"));
    EXPECT_EQ(Image("c")->mAnimInfo.mTotalTime, INT_MAX);
    // Two INT_MAX delays summed would overflow, and the total again stops at INT_MAX.
    EXPECT_TRUE(Group("G", "<Image path=\"d\" cols=\"3\" anim=\"loop\" perframedelay=\"2147483647,2147483647\"/>"));
    EXPECT_EQ(Image("d")->mAnimInfo.mTotalTime, INT_MAX);
}

// One failing manifest and the exact error text it must leave.
struct ErrorCase {
    const char* file;  // the manifest, or null for a file that does not exist
    const char* text;
};

// Only the first failure is reported, with its line and the file name. Malformed markup yields an
// empty message after "ResourceManager::" but still gives the parser's line.
TEST_F(ResourceManifest, EveryFailureStopsTheManifestWithItsText)
{
    const ErrorCase cases[] = {
        {nullptr, "ResourceManager::Resource file not found: m.xml"},
        {"<Other/>", "ResourceManager::Expecting ResourceManifest tag on Line 1 in File 'm.xml'"},
        {"", "ResourceManager::Expecting ResourceManifest tag on Line 1 in File 'm.xml'"},
        {"<ResourceManifest><Resources></Resources></ResourceManifest>",
         "ResourceManager::No id specified in section Resources. on Line 1 in File 'm.xml'"},
        {"<ResourceManifest><Resources id=\"\"/></ResourceManifest>",
         "ResourceManager::No id specified in section Resources. on Line 1 in File 'm.xml'"},
        {"<ResourceManifest>\n<Groups/></ResourceManifest>",
         "ResourceManager::Invalid Section 'Groups' on Line 2 in File 'm.xml'"},
        {"<ResourceManifest><Resources id=\"G\"><Picture path=\"a\"/></Resources></ResourceManifest>",
         "ResourceManager::Invalid Section 'Picture' on Line 1 in File 'm.xml'"},
        {"<ResourceManifest><Resources id=\"G\">words</Resources></ResourceManifest>",
         "ResourceManager::Element Not Expected 'words' on Line 1 in File 'm.xml'"},
        {"<ResourceManifest><Resources id=\"G\"><Image path=\"a\"><X/></Image></Resources></ResourceManifest>",
         "ResourceManager::Unexpected element found. on Line 1 in File 'm.xml'"},
        {"<ResourceManifest><Resources id=\"G\"><Image id=\"a\"/></Resources></ResourceManifest>",
         "ResourceManager::No path specified. on Line 1 in File 'm.xml'"},
        {"<ResourceManifest><Resources id=\"G\"><Image path=\"a\" anim=\"Loop\"/></Resources></ResourceManifest>",
         "ResourceManager::Invalid animation type. on Line 1 in File 'm.xml'"},
        // Cut short inside a section: no longer a success.
        {"<ResourceManifest><Resources id=\"G\"><Image path=\"a\"/>",
         "ResourceManager::Unexpected end of file in section Resources. on Line 1 in File 'm.xml'"},
        // Malformed markup: the parser's failure, with its place.
        {"<ResourceManifest><Resources id=\"G\"><Image path=\"a/></Resources>\n</ResourceManifest>",
         "ResourceManager:: on Line 2 in File 'm.xml'"},
    };
    for (const ErrorCase& c : cases) {
        // A new manager for each case, so no error or record carries over from the case before.
        ResourceManager fresh;
        if (c.file)
            WriteFile("m.xml", c.file);
        else
            std::filesystem::remove(mDir.Path() / "m.xml");
        EXPECT_FALSE(fresh.LoadManifest("m.xml")) << (c.file ? c.file : "(none)");
        EXPECT_TRUE(fresh.HadError());
        EXPECT_EQ(fresh.GetErrorText(), c.text) << (c.file ? c.file : "(none)");
        // The next good manifest reads as a success.
        WriteFile("good.xml", "<ResourceManifest><Resources id=\"Good\"/></ResourceManifest>");
        EXPECT_TRUE(fresh.LoadManifest("good.xml"));
    }
}

// The template is written with boost's XML archive under the name "thePSinfo". The texture path
// "../images/spark.png" is relative to particles/, and it reaches the image declared at
// "images/spark".
TEST_F(ResourceManifest, ParticleTemplatesLoadWithTheirTextureAndAMissingFileIsNotAFailure)
{
    Particles::TParticleSystemInfo info;
    info.mTextureName = "../images/spark.png";
    info.nEmission = 10.0f;
    std::ostringstream file;
    {
        boost::archive::xml_oarchive archive(file);
        archive << boost::serialization::make_nvp("thePSinfo", info);
    }
    WriteFile("particles/spark.xml", file.str());
    // The image must be declared before the particle is read, because the template looks its
    // texture up at read time.
    ASSERT_TRUE(Group("Tex", "<Image path=\"images/spark\" id=\"IMAGE_SPARK\"/>"));
    ASSERT_TRUE(manager->GetImagePtr("IMAGE_SPARK"));

    // Without the particle layer no file loads; reading goes on after the report.
    EXPECT_TRUE(Group("P", "<Particle path=\"particles/spark.xml\" id=\"PARTICLE_A\"/><Sound path=\"after\"/>"));
    EXPECT_EQ(manager->GetErrorText(), "ResourceManager::Particle file not found on Line 1 in File 'm.xml'");
    EXPECT_FALSE(manager->HadError());
    EXPECT_EQ(manager->GetSound("after"), -1);
    EXPECT_FALSE(manager->CreateParticleSystem("PARTICLE_A"));

    // From here on the manager can build particle templates.
    Particles::RegisterParticleTemplates(*manager);
    EXPECT_TRUE(Group("P", "<Particle path=\"particles/spark.xml\" id=\"PARTICLE_B\"/>"
                           "<Particle path=\"particles/missing.xml\" id=\"PARTICLE_C\"/>"));
    EXPECT_FALSE(manager->HadError());
    std::shared_ptr<Particles::ParticleSystem> copy = manager->GetParticleSystem("PARTICLE_B");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "PARTICLE_B");
    // The template found its texture by path when it was read.
    EXPECT_EQ(copy->GetTexture(), manager->GetImagePtr("IMAGE_SPARK"));
    // Each GetParticleSystem call returns a new system, so two calls never compare equal.
    EXPECT_NE(copy, manager->GetParticleSystem("PARTICLE_B"));
    // A particle id with no template throws ResourceManagerException rather than returning null.
    try {
        manager->GetParticleSystem("PARTICLE_C");
        ADD_FAILURE() << "a particle without a template";
    } catch (const Engine::ResourceManagerException& e) {
        EXPECT_EQ(e.mMessage, "Particle resource not found: PARTICLE_C");
    }
}

}  // namespace
