// The sample particle files as the build packs them: declared in the start-up group,
// read through the manifest, their textures found beside them and their sounds by
// path, and they run and draw.

#include <gtest/gtest.h>

#include <filesystem>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "engine/resources/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/particles/ParticleFiles.h"
#include "tests/particles/ParticleTestSupport.h"

namespace {

using namespace ParticleTest;
using Particles::ParticleSystem;
using Particles::TParticleSystemInfo;

class ParticleSampleData : public ParticleFixture {
protected:
    // Mounts both built archives before each test. A failed ASSERT here ends the test before its
    // body runs.
    void SetUp() override
    {
        ParticleFixture::SetUp();
        for (const char* archive : {"Game.pak", "Game_sound.pak"}) {
            const std::filesystem::path path = std::filesystem::path(MV_BINARY_DIR) / "game" / archive;
            ASSERT_TRUE(std::filesystem::exists(path)) << "the sample archives are built with the tests";
            ASSERT_TRUE(Engine::PakMount(path.c_str(), nullptr, false)) << archive;
        }
    }
};

TEST_F(ParticleSampleData, BothEffectsLoadFromTheStartUpGroupAndRun)
{
    // The manifest's start-up group declares the particles. A file missing from the archives would
    // add "Particle file not found" to the error text, which must stay absent even when loading
    // succeeds.
    ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest.xml")) << manager->GetErrorText();
    EXPECT_EQ(manager->GetErrorText().find("Particle file not found"), std::string::npos) << manager->GetErrorText();

    // The goal burst is an XML file, the fountain a binary one.
    TParticleSystemInfo goal;
    EXPECT_TRUE(Particles::ReadParticleInfoXml(goal, "properties/particles/goal_reached.xml"));
    TParticleSystemInfo fountain;
    // The XML reader refuses fountain.dat and the binary reader accepts it. This shows the
    // fountain really is binary, so both read paths are used.
    EXPECT_FALSE(Particles::ReadParticleInfoXml(fountain, "properties/particles/fountain.dat"));
    EXPECT_TRUE(Particles::ReadParticleInfoBinary(fountain, "properties/particles/fountain.dat"));

    const struct {
        const char* id;
        int textureSide;
    } effects[] = {{"PARTICLE_H_GOAL_REACHED", 32}, {"PARTICLE_FOUNTAIN", 16}};
    Engine::Graphics graphics;
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.id);
        std::shared_ptr<ParticleSystem> system = manager->GetParticleSystem(effect.id);
        ASSERT_TRUE(system);
        ASSERT_TRUE(system->HasTexture());
        // The system's texture path must open through ImageLib from the mounted archive and have
        // the side given for that effect.
        std::unique_ptr<ImageLib::Image> picture = ImageLib::GetImage(system->GetTexturePath());
        ASSERT_TRUE(picture) << system->GetTexturePath();
        EXPECT_EQ(picture->mWidth, effect.textureSide);
        EXPECT_EQ(picture->mHeight, effect.textureSide);
        EXPECT_GE(system->GetStartSoundId(), 0);
        system->StartAt(512.0f, 384.0f, 0.0f);
        // One second of stepping must leave more than ten particles alive, and Render must draw
        // them in a single batch.
        system->Update(1.0f);
        EXPECT_GT(system->GetLiveCount(), 10);
        spriteRenderer->batches.clear();
        system->Render(&graphics);
        EXPECT_EQ(spriteRenderer->batches.size(), 1u);
    }

    std::shared_ptr<ParticleSystem> goalSystem = manager->GetParticleSystem("PARTICLE_H_GOAL_REACHED");
    const TParticleSystemInfo& burst = goalSystem->GetInfo();
    EXPECT_EQ(burst.fLifetime, 1.5f);
    EXPECT_EQ(burst.m_emiterShape, TParticleSystemInfo::EEmitterShape::Ellipse);
    EXPECT_EQ(burst.m_colorsActive, 4);
    EXPECT_TRUE(burst.mbAdditiveBlend);
    EXPECT_EQ(burst.m_soundStartPath, "C:\\art\\data\\Game\\sounds\\chime");
    EXPECT_GE(goalSystem->GetEndSoundId(), 0);
    std::shared_ptr<ParticleSystem> fountainSystem = manager->GetParticleSystem("PARTICLE_FOUNTAIN");
    const TParticleSystemInfo& endless = fountainSystem->GetInfo();
    // The fountain's lifetime is -1, unlike the burst's 1.5, and its start sound is delayed by 1
    // s.
    EXPECT_EQ(endless.fLifetime, -1.0f);
    EXPECT_EQ(endless.m_emiterShape, TParticleSystemInfo::EEmitterShape::Point);
    EXPECT_EQ(endless.m_colorsActive, 2);
    EXPECT_EQ(endless.m_delaySoundStart, 1.0f);

    // The shop's purchase sparkle: a short silent burst (the shop plays its own sound).
    std::shared_ptr<ParticleSystem> sparkle = manager->GetParticleSystem("PARTICLE_H_BUY_UPGRADE");
    ASSERT_TRUE(sparkle);
    ASSERT_TRUE(sparkle->HasTexture());
    EXPECT_TRUE(ImageLib::GetImage(sparkle->GetTexturePath())) << sparkle->GetTexturePath();
    // The sparkle has no start sound, so its id is negative. Its lifetime is positive, so the
    // burst ends.
    EXPECT_LT(sparkle->GetStartSoundId(), 0);
    EXPECT_GT(sparkle->GetInfo().fLifetime, 0.0f);
    sparkle->StartAt(512.0f, 384.0f, 0.0f);
    sparkle->Update(0.25f);
    EXPECT_GT(sparkle->GetLiveCount(), 10);
    // By 2.25 s in all, every particle has died, so emission and particle life both end within
    // that time.
    sparkle->Update(2.0f);
    EXPECT_EQ(sparkle->GetLiveCount(), 0);
}

}  // namespace
