// Particle files: both archive forms through the engine's writer, the older versions
// (binary files written by test types of those versions), damaged files, and what a
// system takes from a file (folder, texture, sounds).

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/mpl/int.hpp>

#include <cstring>
#include <sstream>
#include <string>

#include "engine/scene/particles/ParticleFiles.h"
#include "tests/particles/ParticleTestSupport.h"

// A description as the versions before 5 stored it.
template <int V>
struct OldParticleInfo {
    // The current description, copied in by aggregate initialisation in WriteOld; serialize writes
    // it in the layout that version V used.
    Particles::TParticleSystemInfo info;

    // Used here only for writing. The order must match what the reader expects for version V:
    // texture name, emission, motion, colours, look, then the emitter shape from version 1 and the
    // sounds from version 4. Moving a field shifts every later byte of a binary file.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("mTextureName", info.mTextureName);
        // Versions 0 to 2 stored the emission as an int, so the float is truncated into a local
        // copy. The tests use a whole number, 17, so the value survives the round trip.
        if constexpr (V <= 2) {
            int emission = static_cast<int>(info.nEmission);
            ar& make_nvp("emission", emission);
        } else {
            ar& make_nvp("nEmission", info.nEmission);
        }
        // Motion and look go through the description's own SaveOrLoad helpers, so those blocks are
        // written the same way for every V.
        Particles::TParticleSystemInfo::SaveOrLoadMotion(ar, info);
        // Versions 0 and 1 held only two colours, with no time periods and no active count. The
        // reader must supply the rest, as the v1 checks show: two colours active and periods of
        // 1/3 and 0.5.
        if constexpr (V <= 1) {
            ar& make_nvp("m_colors[0]", info.m_colors[0]);
            ar& make_nvp("m_colors[1]", info.m_colors[1]);
        } else {
            // From version 2 on, every element of both arrays is written, four colours and two
            // periods, followed by the active count.
            for (Particles::ParticleColor& color : info.m_colors)
                ar& make_nvp("m_colors[i]", color);
            for (float& period : info.m_colTimePeriods)
                ar& make_nvp("m_colTimePeriods[i]", period);
            ar& make_nvp("m_colorsActive", info.m_colorsActive);
        }
        Particles::TParticleSystemInfo::SaveOrLoadLook(ar, info);
        // The emitter shape and its two sizes first appear in version 1, so a version 0 file
        // leaves them at the reader's defaults, which are Point and 0.
        if constexpr (V >= 1) {
            ar& make_nvp("m_emiterShape", info.m_emiterShape);
            ar& make_nvp("m_shapeSizeA", info.m_shapeSizeA);
            ar& make_nvp("m_shapeSizeB", info.m_shapeSizeB);
        }
        // The sounds first appear in version 4. Reading a version 3 file must leave all four sound
        // fields empty or zero.
        if constexpr (V >= 4) {
            ar& make_nvp("m_soundStartPath", info.m_soundStartPath);
            ar& make_nvp("m_soundEndPath", info.m_soundEndPath);
            ar& make_nvp("m_loopedSound", info.m_loopedSound);
            ar& make_nvp("m_delaySoundStart", info.m_delaySoundStart);
        }
    }
};

namespace boost::serialization {
// Makes V the class version of OldParticleInfo<V>, so each archive written by WriteOld records
// that old version number in place of the current one.
template <int V>
struct version<OldParticleInfo<V>> {
    typedef mpl::int_<V> type;
    typedef mpl::integral_c_tag tag;
    BOOST_STATIC_CONSTANT(int, value = V);
};
}  // namespace boost::serialization

namespace {

using namespace ParticleTest;
using Particles::ParticleSystem;
using Particles::TParticleSystemInfo;

// Every field set to something other than its default.
TParticleSystemInfo FullInfo()
{
    TParticleSystemInfo info;
    info.mTextureName = "../images/spark.png";
    info.nEmission = 42.0f;
    // Each float gets its own value: 1.25, then 1.75, and so on in steps of 0.5 up to 13.25 for
    // the 25th. A field read into the wrong slot therefore shows up as a mismatch.
    float value = 1.25f;
    for (float* field : {&info.fLifetime, &info.fParticleLifeMin, &info.fParticleLifeMax, &info.fDirection,
                         &info.fSpread, &info.fSpeedMin, &info.fSpeedMax, &info.fGravityMin, &info.fGravityMax,
                         &info.fRadialAccelMin, &info.fRadialAccelMax, &info.fTangentialAccelMin,
                         &info.fTangentialAccelMax, &info.fSizeStart, &info.fSizeEnd, &info.fSizeVar,
                         &info.fSpinStart, &info.fSpinEnd, &info.fSpinVar, &info.fColorVar, &info.fAlphaVar,
                         &info.m_delaySoundStart, &info.mPlayTime, &info.m_shapeSizeA, &info.m_shapeSizeB}) {
        *field = value;
        value += 0.5f;
    }
    info.bRelative = true;
    // Colour i is {0.1*i, 0.2, 0.3, 1 - 0.25*i}; colour 3, for example, is {0.3, 0.2, 0.3, 0.25}.
    // All four differ, so a shifted array element is caught.
    for (int i = 0; i < 4; ++i)
        info.m_colors[i] = {0.1f * i, 0.2f, 0.3f, 1.0f - 0.25f * i};
    info.m_colTimePeriods[0] = 0.2f;
    info.m_colTimePeriods[1] = 0.7f;
    info.m_colorsActive = 3;
    info.m_soundStartPath = "C:\\art\\data\\Game\\sounds\\chime";
    info.m_soundEndPath = "sounds\\pop";
    info.m_loopedSound = true;
    info.mbAdditiveBlend = true;
    info.vecLocation = {3.5f, -7.0f};
    info.mPolygonClipPoints = {{1, 2}, {3, 4}, {-5, 6}};
    info.mWayPoints = {{7, 8}};
    info.mPlayMode = 2;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Rectangle;
    return info;
}

// EXPECT_EQ lets one call report every mismatch. Equality is exact, so both file forms must give
// back each float unchanged. Of the motion floats, only a sample is compared.
void ExpectSame(const TParticleSystemInfo& a, const TParticleSystemInfo& b)
{
    EXPECT_EQ(a.mTextureName, b.mTextureName);
    EXPECT_EQ(a.nEmission, b.nEmission);
    EXPECT_EQ(a.fLifetime, b.fLifetime);
    EXPECT_EQ(a.fParticleLifeMax, b.fParticleLifeMax);
    EXPECT_EQ(a.fSpinVar, b.fSpinVar);
    EXPECT_EQ(a.bRelative, b.bRelative);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.m_colors[i], b.m_colors[i]) << i;
    EXPECT_EQ(a.m_colTimePeriods[0], b.m_colTimePeriods[0]);
    EXPECT_EQ(a.m_colTimePeriods[1], b.m_colTimePeriods[1]);
    EXPECT_EQ(a.m_colorsActive, b.m_colorsActive);
    EXPECT_EQ(a.fColorVar, b.fColorVar);
    EXPECT_EQ(a.fAlphaVar, b.fAlphaVar);
    EXPECT_EQ(a.mbAdditiveBlend, b.mbAdditiveBlend);
    EXPECT_EQ(a.vecLocation, b.vecLocation);
    EXPECT_EQ(a.mPolygonClipPoints, b.mPolygonClipPoints);
    EXPECT_EQ(a.mWayPoints, b.mWayPoints);
    EXPECT_EQ(a.mPlayMode, b.mPlayMode);
    EXPECT_EQ(a.mPlayTime, b.mPlayTime);
    EXPECT_EQ(a.m_emiterShape, b.m_emiterShape);
    EXPECT_EQ(a.m_shapeSizeA, b.m_shapeSizeA);
    EXPECT_EQ(a.m_shapeSizeB, b.m_shapeSizeB);
    EXPECT_EQ(a.m_soundStartPath, b.m_soundStartPath);
    EXPECT_EQ(a.m_soundEndPath, b.m_soundEndPath);
    EXPECT_EQ(a.m_loopedSound, b.m_loopedSound);
    EXPECT_EQ(a.m_delaySoundStart, b.m_delaySoundStart);
}

// Writes the description as version V under the same item name, thePSinfo, that the XML checks
// below find in the current writer's output.
template <int V>
std::string WriteOld(const TParticleSystemInfo& info)
{
    OldParticleInfo<V> old{info};
    std::ostringstream out(std::ios::binary);
    {
        // The inner scope ends the archive before out.str() is taken, so any output it adds when
        // destroyed is in the returned bytes.
        boost::archive::binary_oarchive archive(out);
        archive << boost::serialization::make_nvp("thePSinfo", old);
    }
    return out.str();
}

// The offset of the first byte in which two files differ.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    // When one string is a prefix of the other, the loop stops at the shorter length. "abc" and
    // "abd" give 2, and "ab" and "abc" also give 2.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

class ParticleFiles : public ParticleFixture {};

TEST_F(ParticleFiles, BothFormsRoundTripThroughTheWriter)
{
    // The same description goes out in both forms. Each reader must give back every field that
    // ExpectSame compares.
    const TParticleSystemInfo written = FullInfo();
    WriteFile("p/full.xml", WriteXml(written));
    WriteFile("p/full.dat", WriteBinary(written));
    TParticleSystemInfo xml;
    ASSERT_TRUE(Particles::ReadParticleInfoXml(xml, "p/full.xml"));
    ExpectSame(xml, written);
    TParticleSystemInfo binary;
    ASSERT_TRUE(Particles::ReadParticleInfoBinary(binary, "p/full.dat"));
    ExpectSame(binary, written);

    // Each reader refuses the other form; a system takes either, the binary one after
    // the XML reader failed.
    TParticleSystemInfo refused;
    EXPECT_FALSE(Particles::ReadParticleInfoXml(refused, "p/full.dat"));
    EXPECT_FALSE(Particles::ReadParticleInfoBinary(refused, "p/full.xml"));
    EXPECT_FALSE(Particles::ReadParticleInfoXml(refused, "p/missing.xml"));
    ParticleSystem system;
    // The file is binary, so this load only succeeds through the fallback after the XML reader
    // refuses it.
    ASSERT_TRUE(system.LoadFromFile("p/full.dat", false));
    EXPECT_EQ(system.GetInfo().mWayPoints, written.mWayPoints);
    // A missing file fails in both readers, so the system reports failure too.
    EXPECT_FALSE(system.LoadFromFile("p/missing.xml", false));
}

TEST_F(ParticleFiles, OlderVersionsReadAsBinaryFiles)
{
    // The emission is set to a whole number because versions 0 to 2 write it as an int.
    TParticleSystemInfo info = FullInfo();
    info.nEmission = 17.0f;
    // Each file is written by the OldParticleInfo of that version; 0 to 4 covers every layout that
    // serialize knows.
    WriteFile("v0.dat", WriteOld<0>(info));
    WriteFile("v1.dat", WriteOld<1>(info));
    WriteFile("v2.dat", WriteOld<2>(info));
    WriteFile("v3.dat", WriteOld<3>(info));
    WriteFile("v4.dat", WriteOld<4>(info));

    TParticleSystemInfo v0;
    ASSERT_TRUE(Particles::ReadParticleInfoBinary(v0, "v0.dat"));
    EXPECT_EQ(v0.nEmission, 17.0f);
    EXPECT_EQ(v0.m_emiterShape, TParticleSystemInfo::EEmitterShape::Point);  // kept from the new description
    EXPECT_EQ(v0.m_shapeSizeA, 0.0f);
    EXPECT_EQ(v0.mWayPoints, info.mWayPoints);

    TParticleSystemInfo v1;
    ASSERT_TRUE(Particles::ReadParticleInfoBinary(v1, "v1.dat"));
    // Version 1 stored two colours. The reader marks two as active, leaves colour 2 at its default
    // and sets the periods to 1/3 (0.33333334 as a float) and 0.5.
    EXPECT_EQ(v1.m_colorsActive, 2);
    EXPECT_EQ(v1.m_colors[1], info.m_colors[1]);
    EXPECT_EQ(v1.m_colors[2], Particles::ParticleColor());
    EXPECT_EQ(v1.m_colTimePeriods[0], 0.33333334f);
    EXPECT_EQ(v1.m_colTimePeriods[1], 0.5f);
    EXPECT_EQ(v1.m_emiterShape, info.m_emiterShape);
    EXPECT_EQ(v1.m_shapeSizeB, info.m_shapeSizeB);

    TParticleSystemInfo v2;
    ASSERT_TRUE(Particles::ReadParticleInfoBinary(v2, "v2.dat"));
    EXPECT_EQ(v2.nEmission, 17.0f);
    EXPECT_EQ(v2.m_colors[3], info.m_colors[3]);
    EXPECT_EQ(v2.m_colorsActive, 3);

    TParticleSystemInfo v3;
    // Setting a value before the read shows that the reader clears the sound fields a version 3
    // file lacks, rather than leaving what was there.
    v3.m_soundStartPath = "left over";
    ASSERT_TRUE(Particles::ReadParticleInfoBinary(v3, "v3.dat"));
    EXPECT_EQ(v3.nEmission, 17.0f);
    EXPECT_EQ(v3.m_colTimePeriods[1], info.m_colTimePeriods[1]);
    EXPECT_TRUE(v3.m_soundStartPath.empty());
    EXPECT_TRUE(v3.m_soundEndPath.empty());
    EXPECT_FALSE(v3.m_loopedSound);
    EXPECT_EQ(v3.m_delaySoundStart, 0.0f);

    TParticleSystemInfo v4;
    ASSERT_TRUE(Particles::ReadParticleInfoBinary(v4, "v4.dat"));
    // A version 4 file holds every field ExpectSame compares, so it must match completely.
    ExpectSame(v4, info);
}

TEST_F(ParticleFiles, DamagedFilesFailWithoutLargeAllocations)
{
    const TParticleSystemInfo info = FullInfo();
    const std::string binary = WriteBinary(info);
    const std::string xml = WriteXml(info);

    // Cut short anywhere before the end of the description.
    for (size_t length = 0; length < binary.size(); ++length) {
        // Every prefix must fail, including the empty file: the binary reader may not accept a
        // file that ends inside the description.
        WriteFile("cut.dat", binary.substr(0, length));
        TParticleSystemInfo read;
        EXPECT_FALSE(Particles::ReadParticleInfoBinary(read, "cut.dat")) << length;
    }
    // end is the offset of the description's closing tag. Cutting every 7 bytes up to it hits
    // tags, values and gaps without a read per byte; if end were 700, the lengths tried would be
    // 0, 7, …, 693.
    const size_t end = xml.find("</thePSinfo>");
    for (size_t length = 0; length < end; length += 7) {
        WriteFile("cut.xml", xml.substr(0, length));
        TParticleSystemInfo read;
        EXPECT_FALSE(Particles::ReadParticleInfoXml(read, "cut.xml")) << length;
    }
    // Cut after the description: read, the closing tag is not needed.
    WriteFile("cut.xml", xml.substr(0, end + std::strlen("</thePSinfo>")));
    TParticleSystemInfo almost;
    EXPECT_TRUE(Particles::ReadParticleInfoXml(almost, "cut.xml"));

    struct Patch {
        const char* what;
        std::string file;
    };
    // Overwrites bytes.size() bytes at offset at, in place. The file keeps its length and only the
    // patched field changes.
    auto patched = [](std::string file, size_t at, const std::string& bytes) {
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    // The stored length of the texture name, the count of a point list and a bool
    // byte, each found where two files that differ only there part.
    TParticleSystemInfo longer = info;
    longer.mTextureName += "x";
    TParticleSystemInfo morePoints = info;
    morePoints.mPolygonClipPoints.push_back({9, 9});
    TParticleSystemInfo notRelative = info;
    notRelative.bRelative = false;
    // The same eight bytes of huge are written over both the string length and the point count.
    // The reader must fail on them instead of allocating what they claim; the test's name asks for
    // exactly this.
    const std::string huge = ArchiveFixtures::Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00});
    const Patch binaryPatches[] = {
        {"string length", patched(binary, FirstDifference(binary, WriteBinary(longer)), huge)},
        {"point count", patched(binary, FirstDifference(binary, WriteBinary(morePoints)), huge)},
        {"bool byte", patched(binary, FirstDifference(binary, WriteBinary(notRelative)), std::string(1, '\x02'))},
    };
    // Each patched file differs from the valid one only in its patch, so a failed read is due to
    // that field alone.
    for (const Patch& p : binaryPatches) {
        WriteFile("bad.dat", p.file);
        TParticleSystemInfo read;
        EXPECT_FALSE(Particles::ReadParticleInfoBinary(read, "bad.dat")) << p.what;
    }

    // Only the first occurrence of from is replaced. If from is absent, EXPECT_NE reports it and
    // the file stays valid, so the read below would succeed and fail as well.
    auto replaced = [&xml](const std::string& from, const std::string& to) {
        std::string file = xml;
        const size_t at = file.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? file : file.replace(at, from.size(), to);
    };
    // FullInfo has 3 clip points, 4 colours and 2 periods; each replacement changes the first
    // <count> with that value. The order of elements in the written file therefore decides which
    // list is hit.
    const Patch xmlPatches[] = {
        {"point count", replaced("<count>3</count>", "<count>4000000000</count>")},
        {"more colours than the array holds", replaced("<count>4</count>", "<count>5</count>")},
        {"more periods than the array holds", replaced("<count>2</count>", "<count>3</count>")},
        {"a bool that is not 0 or 1", replaced("<bRelative>1</bRelative>", "<bRelative>2</bRelative>")},
        {"a closing tag that names another item", replaced("</fSpread>", "</fSpeed_>")},
        {"a closing tag longer than its item's name", replaced("</r>", "</" + std::string(300, 'r') + ">")},
    };
    for (const Patch& p : xmlPatches) {
        WriteFile("bad.xml", p.file);
        TParticleSystemInfo read;
        EXPECT_FALSE(Particles::ReadParticleInfoXml(read, "bad.xml")) << p.what;
    }
}

TEST_F(ParticleFiles, ASystemTakesItsFolderTextureAndSoundsFromTheFile)
{
    TParticleSystemInfo info = FullInfo();
    // Seven is more than the four colours the array holds; the loaded system clamps the count to
    // 4.
    info.m_colorsActive = 7;
    WriteFile("particles/full.xml", WriteXml(info));
    ParticleSystem system;
    system.SetName("PARTICLE_FULL");
    ASSERT_TRUE(system.LoadFromFile("particles/full.xml", true));
    // The folder is the file's directory ending in a backslash. The texture "../images/spark.png"
    // is joined to it, and ".." cancels "particles", giving "images\spark.png".
    EXPECT_EQ(system.GetFolder(), "particles\\");
    EXPECT_EQ(system.GetTexturePath(), "images\\spark.png");
    EXPECT_TRUE(system.HasTexture());
    EXPECT_EQ(system.GetTexture(), manager->GetImagePtr("images\\spark.png"));
    EXPECT_EQ(system.GetInfo().m_colorsActive, 4);

    // The start sound's art path keeps what follows "\data\Game\"; the end sound's
    // path has no such part and is used as it is.
    ASSERT_GE(system.GetStartSoundId(), 0);
    EXPECT_EQ(system.GetStartSoundId(), manager->GetSound("sounds\\chime"));
    ASSERT_GE(system.GetEndSoundId(), 0);
    EXPECT_EQ(system.GetEndSoundId(), manager->GetSound("sounds\\pop"));

    // A file without a folder: the folder is "\"; empty sound paths are not looked up.
    info.mTextureName = "dot.png";
    info.m_soundStartPath.clear();
    info.m_soundEndPath.clear();
    WriteFile("root.dat", WriteBinary(info));
    // The count is taken before loading, so the check below shows that no sound was loaded for the
    // empty paths.
    const size_t loads = recordingSounds->loads.size();
    ParticleSystem root;
    ASSERT_TRUE(root.LoadFromFile("root.dat", false));
    // root.dat has no directory, so the folder is "\" and the texture path built from it is
    // "\dot.png".
    EXPECT_EQ(root.GetFolder(), "\\");
    EXPECT_EQ(root.GetTexturePath(), "\\dot.png");
    EXPECT_FALSE(root.HasTexture());
    EXPECT_EQ(root.GetStartSoundId(), -1);
    EXPECT_EQ(root.GetEndSoundId(), -1);
    EXPECT_EQ(recordingSounds->loads.size(), loads);
}

TEST_F(ParticleFiles, TheResourceManagerKeepsTemplatesAndHandsOutCopies)
{
    TParticleSystemInfo info = FullInfo();
    info.mTextureName = "spark.png";
    WriteFile("properties/particles/burst.xml", WriteXml(info));
    // Only the first 40 bytes of a valid binary file are kept, so the file exists but cannot be
    // read.
    WriteFile("properties/particles/damaged.dat", WriteBinary(info).substr(0, 40));
    EXPECT_TRUE(Group("Init", "<SetDefaults path=\"properties/particles\"/>"
                              "<Particle path=\"burst.xml\" id=\"PARTICLE_BURST\"/>"
                              "<Particle path=\"damaged.dat\" id=\"PARTICLE_DAMAGED\"/>"));
    // The damaged entry does not set HadError, yet its message still reaches the error text.
    EXPECT_FALSE(manager->HadError());
    // A file that is there but damaged is not called missing.
    EXPECT_NE(manager->GetErrorText().find("Particle file could not be read"), std::string::npos);
    EXPECT_FALSE(manager->CreateParticleSystem("PARTICLE_DAMAGED"));

    // Each call hands out a new system built from the stored template. Two calls therefore give
    // different objects with the same name and description.
    std::shared_ptr<ParticleSystem> copy = manager->GetParticleSystem("PARTICLE_BURST");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "PARTICLE_BURST");
    EXPECT_EQ(copy->GetInfo().nEmission, info.nEmission);
    EXPECT_TRUE(copy->HasTexture());
    // The texture path joins the SetDefaults path and the file's texture name with a backslash.
    EXPECT_EQ(copy->GetTexture(), manager->GetImagePtr("properties/particles\\spark.png"));
    EXPECT_GE(copy->GetStartSoundId(), 0);
    EXPECT_NE(copy, manager->GetParticleSystem("PARTICLE_BURST"));
}

}  // namespace
