#pragma once
// Shared fixtures of the particle tests: sound instances that record what is done to
// them, a sound manager that hands them out, a renderer that keeps the sprite
// instances it is given, and a fixture with a private archive folder, a system object
// holding them and the resource manager (with the particle layer's templates).

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/core/Random.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "engine/sound/SoundInstance.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/resman/ResmanTestSupport.h"

namespace ParticleTest {

class FakeSoundInstance : public Engine::SoundInstance {
public:
    explicit FakeSoundInstance(unsigned soundId) : id(soundId) {}

    void Release() override
    {
        released = true;
        playing = false;
        ++releases;
    }
    void SetBaseVolume(float) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(float) override {}
    void SetVolume(float) override {}
    void SetPan(int) override {}
    float GetLength() override { return 1.0f; }
    bool Play(bool looping, bool autoRelease) override
    {
        plays.emplace_back(looping, autoRelease);
        playing = true;
        return true;
    }
    void Stop() override { playing = false; }
    void Pause() override
    {
        ++pauses;
        playing = false;
    }
    bool IsPlaying() override { return playing; }
    bool IsReleased() override { return released; }
    float GetVolume() override { return 1.0f; }
    void UpdateFade(float) override {}
    void SetFadeOut(float) override {}

    unsigned id;
    std::vector<std::pair<bool, bool>> plays;  // (looping, autoRelease) of each Play
    bool playing = false;
    bool released = false;
    int pauses = 0;
    int releases = 0;
};

// The resource tests' sound manager, handing out recording instances.
class RecordingSounds : public ResmanTest::FakeSounds {
public:
    std::shared_ptr<Engine::SoundInstance> GetSoundInstance(unsigned id) override
    {
        if (!available)
            return nullptr;
        auto instance = std::make_shared<FakeSoundInstance>(id);
        instances.push_back(instance);
        return instance;
    }

    bool available = true;
    std::vector<std::shared_ptr<FakeSoundInstance>> instances;
};

// Keeps the sprite instances of every DrawSpriteInstances call.
class SpriteRenderer : public ResmanTest::ResourceRenderer {
public:
    void DrawSpriteInstances(Engine::Image* image, const Engine::SpriteInstance* items, int count) override
    {
        Log("DrawSpriteInstances");
        batches.emplace_back(items, items + count);
        images.push_back(image);
        ResourceRenderer::DrawSpriteInstances(image, items, count);
    }

    std::vector<std::vector<Engine::SpriteInstance>> batches;
    std::vector<Engine::Image*> images;
};

// A description that emits one particle per step from a point at the origin, each
// living 1 s, two white keys fading out, no motion: tests change what they look at.
inline Particles::TParticleSystemInfo PlainInfo()
{
    Particles::TParticleSystemInfo info;
    info.mTextureName = "spark.png";
    info.nEmission = 30.0f;
    info.fLifetime = 10.0f;
    info.fParticleLifeMin = 1.0f;
    info.fParticleLifeMax = 1.0f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 1.0f;
    info.m_colors[0] = {1.0f, 1.0f, 1.0f, 1.0f};
    info.m_colors[1] = {1.0f, 1.0f, 1.0f, 0.0f};
    info.m_colorsActive = 2;
    info.m_colTimePeriods[0] = 0.5f;
    info.m_colTimePeriods[1] = 0.5f;
    return info;
}

inline std::shared_ptr<Particles::ParticleSystem> MakeSystem(const Particles::TParticleSystemInfo& info)
{
    auto system = std::make_shared<Particles::ParticleSystem>();
    system->SetInfo(info);
    return system;
}

// The description as the engine's writer stores it.
inline std::string WriteXml(const Particles::TParticleSystemInfo& info)
{
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("thePSinfo", info);
    }
    return out.str();
}

inline std::string WriteBinary(const Particles::TParticleSystemInfo& info)
{
    std::ostringstream out(std::ios::binary);
    {
        boost::archive::binary_oarchive archive(out);
        archive << boost::serialization::make_nvp("thePSinfo", info);
    }
    return out.str();
}

// A private archive folder, the system object with the sprite renderer, the
// recording sounds and a resource manager that loads particle files.
class ParticleFixture : public ResmanTest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        system.mRenderer = spriteRenderer;
        system.mSoundManager = recordingSounds;
        Particles::RegisterParticleTemplates(*manager);
        Particles::RandomSeed(12345);
        Engine::SeedRandom(4357);
    }

    std::shared_ptr<SpriteRenderer> spriteRenderer = std::make_shared<SpriteRenderer>();
    std::shared_ptr<RecordingSounds> recordingSounds = std::make_shared<RecordingSounds>();
    RendererTest::TestHost host{spriteRenderer};
};

}  // namespace ParticleTest
