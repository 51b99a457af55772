// Writes the sample particle files into a folder, with the engine's own serialization
// of the description:
//
//   mv_sample_particles <output folder>
//
// properties/particles/goal_reached.xml (XML archive) is a 1.5 s burst of sparks from
// an ellipse, four colour keys, drawn additively, with a start sound named by an art
// path (the engine keeps what follows "\data\Game\") and an end sound.
// properties/particles/fountain.dat (binary archive) is an endless fountain of dots
// from a point, pulled down by gravity, two colour keys, with a start sound after 1 s.
// properties/particles/heart_lost.xml (XML archive) is a 0.4 s puff of red dots
// where a guest's patience heart goes out.
// properties/particles/buy_upgrade.xml (XML archive) is a 0.5 s upward fountain of
// gold and green sparks over an upgrade the shop has just sold.
// properties/particles/fireworks.xml (XML archive) is a 0.2 s round burst of sparks
// that slow, sink and fade, one firework of the boarding house's celebrations.
// properties/particles/laundry.xml (XML archive) is a 0.6 s rise of soap bubbles over
// the laundry machine when a guest's washing has been delivered.
// properties/particles/color_match.xml (XML archive) is a 0.3 s ring of white sparks
// round a room's door when guests of one colour follow each other into it; the room
// tints it with its colour.
// Their textures (spark.png, dot.png) are drawn beside them by mv_sample_images.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/scene/particles/ParticleSystemInfo.h"

namespace {

using Particles::ParticleColor;
using Particles::TParticleSystemInfo;

constexpr float kPi = 3.14159265f;

TParticleSystemInfo GoalReached()
{
    TParticleSystemInfo info;
    info.mTextureName = "spark.png";
    info.nEmission = 220.0f;
    info.fLifetime = 1.5f;
    info.fParticleLifeMin = 0.6f;
    info.fParticleLifeMax = 1.2f;
    info.fDirection = 0.0f;
    info.fSpread = 2.0f * kPi;
    info.fSpeedMin = 2.0f;
    info.fSpeedMax = 5.0f;
    info.fGravityMin = 2.0f;
    info.fGravityMax = 4.0f;
    info.fRadialAccelMin = -1.0f;
    info.fRadialAccelMax = 1.0f;
    info.fTangentialAccelMin = 0.0f;
    info.fTangentialAccelMax = 2.0f;
    info.fSizeStart = 1.1f;
    info.fSizeEnd = 0.2f;
    info.fSizeVar = 0.3f;
    info.fSpinStart = 0.0f;
    info.fSpinEnd = 4.0f;
    info.fSpinVar = 0.5f;
    info.m_colors[0] = ParticleColor{1.0f, 0.95f, 0.4f, 1.0f};
    info.m_colors[1] = ParticleColor{1.0f, 0.55f, 0.1f, 1.0f};
    info.m_colors[2] = ParticleColor{0.95f, 0.2f, 0.6f, 0.8f};
    info.m_colors[3] = ParticleColor{0.3f, 0.3f, 1.0f, 0.0f};
    info.m_colTimePeriods[0] = 0.3f;
    info.m_colTimePeriods[1] = 0.5f;
    info.m_colorsActive = 4;
    info.fColorVar = 0.2f;
    info.fAlphaVar = 0.0f;
    info.m_soundStartPath = "C:\\art\\data\\Game\\sounds\\chime";
    info.m_soundEndPath = "sounds\\pop";
    info.m_loopedSound = false;
    info.m_delaySoundStart = 0.0f;
    info.mbAdditiveBlend = true;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Ellipse;
    info.m_shapeSizeA = 60.0f;
    info.m_shapeSizeB = 30.0f;
    return info;
}

TParticleSystemInfo Fountain()
{
    TParticleSystemInfo info;
    info.mTextureName = "dot.png";
    info.nEmission = 70.0f;
    info.fLifetime = -1.0f;
    info.fParticleLifeMin = 2.4f;
    info.fParticleLifeMax = 2.9f;
    info.fDirection = 0.0f;
    info.fSpread = 0.45f;
    info.fSpeedMin = 10.0f;
    info.fSpeedMax = 12.5f;
    info.fGravityMin = 7.0f;
    info.fGravityMax = 8.5f;
    info.fSizeStart = 0.9f;
    info.fSizeEnd = 0.5f;
    info.fSizeVar = 0.2f;
    info.m_colors[0] = ParticleColor{0.65f, 0.9f, 1.0f, 1.0f};
    info.m_colors[1] = ParticleColor{0.1f, 0.35f, 1.0f, 0.0f};
    info.m_colorsActive = 2;
    info.fColorVar = 0.1f;
    info.fAlphaVar = 0.1f;
    info.m_soundStartPath = "sounds\\tick";
    info.m_loopedSound = false;
    info.m_delaySoundStart = 1.0f;
    info.mbAdditiveBlend = false;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Point;
    return info;
}

TParticleSystemInfo HeartLost()
{
    TParticleSystemInfo info;
    info.mTextureName = "dot.png";
    info.nEmission = 60.0f;
    info.fLifetime = 0.4f;
    info.fParticleLifeMin = 0.4f;
    info.fParticleLifeMax = 0.7f;
    info.fDirection = 0.0f;
    info.fSpread = 2.0f * kPi;
    info.fSpeedMin = 1.0f;
    info.fSpeedMax = 2.5f;
    info.fGravityMin = 1.0f;
    info.fGravityMax = 2.0f;
    info.fSizeStart = 0.6f;
    info.fSizeEnd = 0.1f;
    info.fSizeVar = 0.1f;
    info.m_colors[0] = ParticleColor{0.95f, 0.25f, 0.3f, 1.0f};
    info.m_colors[1] = ParticleColor{0.6f, 0.1f, 0.2f, 0.0f};
    info.m_colorsActive = 2;
    info.fColorVar = 0.1f;
    info.fAlphaVar = 0.0f;
    info.m_loopedSound = false;
    info.mbAdditiveBlend = false;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Point;
    return info;
}

TParticleSystemInfo BuyUpgrade()
{
    TParticleSystemInfo info;
    info.mTextureName = "spark.png";
    info.nEmission = 160.0f;
    info.fLifetime = 0.5f;
    info.fParticleLifeMin = 0.5f;
    info.fParticleLifeMax = 0.9f;
    // Upwards, in a wide fan, falling back under gravity.
    info.fDirection = 0.0f;
    info.fSpread = 1.2f;
    info.fSpeedMin = 3.0f;
    info.fSpeedMax = 6.0f;
    info.fGravityMin = 5.0f;
    info.fGravityMax = 7.0f;
    info.fSizeStart = 0.8f;
    info.fSizeEnd = 0.2f;
    info.fSizeVar = 0.2f;
    info.fSpinStart = 0.0f;
    info.fSpinEnd = 3.0f;
    info.fSpinVar = 0.5f;
    info.m_colors[0] = ParticleColor{1.0f, 0.85f, 0.3f, 1.0f};
    info.m_colors[1] = ParticleColor{0.45f, 0.9f, 0.55f, 0.9f};
    info.m_colors[2] = ParticleColor{0.3f, 0.7f, 1.0f, 0.0f};
    info.m_colTimePeriods[0] = 0.4f;
    info.m_colTimePeriods[1] = 0.6f;
    info.m_colorsActive = 3;
    info.fColorVar = 0.15f;
    info.fAlphaVar = 0.0f;
    info.m_loopedSound = false;
    info.mbAdditiveBlend = true;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Ellipse;
    info.m_shapeSizeA = 40.0f;
    info.m_shapeSizeB = 12.0f;
    return info;
}

TParticleSystemInfo Fireworks()
{
    TParticleSystemInfo info;
    info.mTextureName = "spark.png";
    info.nEmission = 900.0f;
    info.fLifetime = 0.2f;
    info.fParticleLifeMin = 0.8f;
    info.fParticleLifeMax = 1.4f;
    // Every way at once, slowing and sinking.
    info.fDirection = 0.0f;
    info.fSpread = 2.0f * kPi;
    info.fSpeedMin = 4.0f;
    info.fSpeedMax = 6.0f;
    info.fGravityMin = 1.0f;
    info.fGravityMax = 2.0f;
    info.fRadialAccelMin = -3.0f;
    info.fRadialAccelMax = -2.0f;
    info.fSizeStart = 0.7f;
    info.fSizeEnd = 0.1f;
    info.fSizeVar = 0.2f;
    info.fSpinStart = 0.0f;
    info.fSpinEnd = 2.0f;
    info.fSpinVar = 0.5f;
    info.m_colors[0] = ParticleColor{1.0f, 1.0f, 0.85f, 1.0f};
    info.m_colors[1] = ParticleColor{1.0f, 0.45f, 0.7f, 1.0f};
    info.m_colors[2] = ParticleColor{0.4f, 0.6f, 1.0f, 0.0f};
    info.m_colTimePeriods[0] = 0.25f;
    info.m_colTimePeriods[1] = 0.75f;
    info.m_colorsActive = 3;
    info.fColorVar = 0.3f;
    info.fAlphaVar = 0.0f;
    info.m_loopedSound = false;
    info.mbAdditiveBlend = true;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Ellipse;
    info.m_shapeSizeA = 6.0f;
    info.m_shapeSizeB = 6.0f;
    return info;
}

TParticleSystemInfo Laundry()
{
    TParticleSystemInfo info;
    info.mTextureName = "dot.png";
    info.nEmission = 90.0f;
    info.fLifetime = 0.6f;
    info.fParticleLifeMin = 0.8f;
    info.fParticleLifeMax = 1.2f;
    // Upwards in a narrow fan, drifting up as bubbles do.
    info.fDirection = 0.0f;
    info.fSpread = 0.8f;
    info.fSpeedMin = 1.0f;
    info.fSpeedMax = 2.0f;
    info.fGravityMin = -1.0f;
    info.fGravityMax = -0.5f;
    info.fSizeStart = 0.4f;
    info.fSizeEnd = 0.9f;
    info.fSizeVar = 0.2f;
    info.m_colors[0] = ParticleColor{0.85f, 0.95f, 1.0f, 0.9f};
    info.m_colors[1] = ParticleColor{0.55f, 0.8f, 1.0f, 0.0f};
    info.m_colorsActive = 2;
    info.fColorVar = 0.1f;
    info.fAlphaVar = 0.0f;
    info.m_loopedSound = false;
    info.mbAdditiveBlend = false;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Ellipse;
    info.m_shapeSizeA = 20.0f;
    info.m_shapeSizeB = 6.0f;
    return info;
}

TParticleSystemInfo ColorMatch()
{
    TParticleSystemInfo info;
    info.mTextureName = "spark.png";
    info.nEmission = 300.0f;
    info.fLifetime = 0.3f;
    info.fParticleLifeMin = 0.5f;
    info.fParticleLifeMax = 0.8f;
    // Every way at once from a flat ring, slowing as they go.
    info.fDirection = 0.0f;
    info.fSpread = 2.0f * kPi;
    info.fSpeedMin = 2.0f;
    info.fSpeedMax = 3.0f;
    info.fRadialAccelMin = -2.0f;
    info.fRadialAccelMax = -1.0f;
    info.fSizeStart = 0.6f;
    info.fSizeEnd = 0.1f;
    info.fSizeVar = 0.1f;
    // White, so the room's tint gives the colour.
    info.m_colors[0] = ParticleColor{1.0f, 1.0f, 1.0f, 1.0f};
    info.m_colors[1] = ParticleColor{1.0f, 1.0f, 1.0f, 0.0f};
    info.m_colorsActive = 2;
    info.fColorVar = 0.0f;
    info.fAlphaVar = 0.0f;
    info.m_loopedSound = false;
    info.mbAdditiveBlend = true;
    info.m_emiterShape = TParticleSystemInfo::EEmitterShape::Ellipse;
    info.m_shapeSizeA = 50.0f;
    info.m_shapeSizeB = 20.0f;
    return info;
}

template <class Archive>
bool Write(const std::filesystem::path& file, const TParticleSystemInfo& info, std::ios::openmode mode,
           const char* program)
{
    std::ofstream out(file, mode);
    try {
        Archive archive(out);
        archive << boost::serialization::make_nvp("thePSinfo", info);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, file.c_str(), e.what());
        return false;
    }
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "properties" / "particles";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], folder.c_str(), error.message().c_str());
        return 1;
    }
    const bool written =
        Write<boost::archive::xml_oarchive>(folder / "goal_reached.xml", GoalReached(), std::ios::out, argv[0]) &&
        Write<boost::archive::binary_oarchive>(folder / "fountain.dat", Fountain(), std::ios::out | std::ios::binary,
                                               argv[0]) &&
        Write<boost::archive::xml_oarchive>(folder / "heart_lost.xml", HeartLost(), std::ios::out, argv[0]) &&
        Write<boost::archive::xml_oarchive>(folder / "buy_upgrade.xml", BuyUpgrade(), std::ios::out, argv[0]) &&
        Write<boost::archive::xml_oarchive>(folder / "fireworks.xml", Fireworks(), std::ios::out, argv[0]) &&
        Write<boost::archive::xml_oarchive>(folder / "laundry.xml", Laundry(), std::ios::out, argv[0]) &&
        Write<boost::archive::xml_oarchive>(folder / "color_match.xml", ColorMatch(), std::ios::out, argv[0]);
    return written ? 0 : 1;
}
