#pragma once
// The description of a particle system, as particle files hold it, and its
// serialization (boost.serialization, class version 5; files of versions 0-4 are
// read too). It needs boost and the engine's header-only point type, nothing else:
// the tool that writes the sample particle files links only boost.serialization.
//
// Reading guards against damaged files: the point lists check their stored counts
// against what is left of the file (IArchiveBytesLeft, which the engine's reading
// archives implement) before anything is allocated.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "engine/app/core/Vector.h"

namespace Particles {

// Approximately 1 / sqrt(x): the bit-pattern estimate and one Newton step whose
// half-constant is 0.4999. Finite for 0, so normalising a zero vector gives (0, 0).
inline float InvSqrt(float x)
{
    std::int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Unsigned arithmetic: the bits of a negative input (a NaN with its sign set)
    // must not overflow.
    const std::uint32_t estimate = 0x5f3759dfu - static_cast<std::uint32_t>(bits >> 1);
    float y;
    std::memcpy(&y, &estimate, sizeof y);
    return y * (1.5f - 0.4999f * x * y * y);
}

struct ParticleVector {
    float x = 0.0f;
    float y = 0.0f;

    constexpr ParticleVector() = default;
    constexpr ParticleVector(float x_, float y_) : x(x_), y(y_) {}

    constexpr ParticleVector operator+(const ParticleVector& v) const { return {x + v.x, y + v.y}; }
    constexpr ParticleVector operator-(const ParticleVector& v) const { return {x - v.x, y - v.y}; }
    constexpr ParticleVector operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const ParticleVector& v) const = default;

    // Scales to about unit length with InvSqrt.
    void Normalize()
    {
        const float factor = InvSqrt(x * x + y * y);
        x *= factor;
        y *= factor;
    }
    // Without other: atan2(y, x) in radians. With other: the angle between the two,
    // the arc cosine of the dot product of normalised copies.
    float Angle(const ParticleVector* other = nullptr) const
    {
        if (!other)
            return std::atan2(y, x);
        ParticleVector a = *this;
        ParticleVector b = *other;
        a.Normalize();
        b.Normalize();
        return std::acos(a.x * b.x + a.y * b.y);
    }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& boost::serialization::make_nvp("x", x);
        ar& boost::serialization::make_nvp("y", y);
    }
};

// A colour of floats, nominally 0 to 1.
struct ParticleColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr bool operator==(const ParticleColor& c) const = default;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& boost::serialization::make_nvp("r", r);
        ar& boost::serialization::make_nvp("g", g);
        ar& boost::serialization::make_nvp("b", b);
        ar& boost::serialization::make_nvp("a", a);
    }
};

// What an archive that reads a particle file knows of the bytes it has not read yet;
// stored lengths and counts larger than that are damage.
class IArchiveBytesLeft {
public:
    virtual std::size_t BytesLeft() const = 0;

protected:
    ~IArchiveBytesLeft() = default;
};

// Throws the archive error of a damaged length when `count` items of at least
// `minBytes` bytes each cannot fit in what the archive has left. Archives that don't
// know (those that only write, or boost's own) are not checked.
template <class Archive>
void CheckStoredCount(Archive& ar, std::uint64_t count, std::size_t minBytes)
{
    if constexpr (std::is_polymorphic_v<Archive>) {
        if (const auto* left = dynamic_cast<const IArchiveBytesLeft*>(&ar)) {
            if (count > left->BytesLeft() / minBytes)
                boost::serialization::throw_exception(
                    boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
        }
    }
}

// The description of a particle system. A step of the simulation is 1/30 s; screen y
// grows downwards. See ParticleSystem.h for how each value is used.
struct TParticleSystemInfo {
    struct EEmitterShape {
        enum Type : int { Point = 0, Ellipse = 1, Rectangle = 2 };
    };

    std::string mTextureName;  // relative to the particle file's folder
    float nEmission = 0.0f;    // particles per second
    float fLifetime = 0.0f;    // seconds; -1 endless
    float fParticleLifeMin = 0.0f;
    float fParticleLifeMax = 0.0f;
    float fDirection = 0.0f;  // radians; 0 up the screen, pi/2 towards +x
    float fSpread = 0.0f;     // full width of the cone, radians
    bool bRelative = false;   // turned by the emitter's direction of motion
    float fSpeedMin = 0.0f;   // pixels per step
    float fSpeedMax = 0.0f;
    float fGravityMin = 0.0f;  // pixels per step, per second
    float fGravityMax = 0.0f;
    float fRadialAccelMin = 0.0f;
    float fRadialAccelMax = 0.0f;
    float fTangentialAccelMin = 0.0f;
    float fTangentialAccelMax = 0.0f;
    float fSizeStart = 0.0f;  // scale of the texture
    float fSizeEnd = 0.0f;
    float fSizeVar = 0.0f;
    float fSpinStart = 0.0f;  // radians per second
    float fSpinEnd = 0.0f;
    float fSpinVar = 0.0f;
    ParticleColor m_colors[4];
    float m_colTimePeriods[2] = {0.0f, 0.0f};  // fractions of the remaining lifetime
    int m_colorsActive = 0;                    // colour keys in use, 2 to 4
    float fColorVar = 0.0f;
    float fAlphaVar = 0.0f;
    std::string m_soundStartPath;
    std::string m_soundEndPath;
    bool m_loopedSound = false;
    float m_delaySoundStart = 0.0f;  // seconds
    bool mbAdditiveBlend = false;
    ParticleVector vecLocation;  // the emitter in the system's local space
    std::vector<Engine::TPoint<int>> mPolygonClipPoints;
    std::vector<Engine::TPoint<int>> mWayPoints;
    int mPlayMode = 0;  // way points: 0 once, 1 loop, 2 ping-pong
    float mPlayTime = 0.0f;
    EEmitterShape::Type m_emiterShape = EEmitterShape::Point;
    float m_shapeSizeA = 0.0f;  // half extents along x and y, pixels
    float m_shapeSizeB = 0.0f;

    // Always the current version, 5.
    template <class Archive>
    void save(Archive& ar, const unsigned int /*version*/) const
    {
        using boost::serialization::make_nvp;
        ar << make_nvp("mTextureName", mTextureName);
        ar << make_nvp("nEmission", nEmission);
        SaveOrLoadMotion(ar, *this);
        ar << make_nvp("m_colors", m_colors);
        ar << make_nvp("m_colTimePeriods", m_colTimePeriods);
        ar << make_nvp("m_colorsActive", m_colorsActive);
        SaveOrLoadLook(ar, *this);
        ar << make_nvp("m_emiterShape", m_emiterShape);
        ar << make_nvp("m_shapeSizeA", m_shapeSizeA);
        ar << make_nvp("m_shapeSizeB", m_shapeSizeB);
        ar << make_nvp("m_soundStartPath", m_soundStartPath);
        ar << make_nvp("m_soundEndPath", m_soundEndPath);
        ar << make_nvp("m_loopedSound", m_loopedSound);
        ar << make_nvp("m_delaySoundStart", m_delaySoundStart);
    }

    template <class Archive>
    void load(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar >> make_nvp("mTextureName", mTextureName);
        if (version <= 2) {
            int emission = 0;
            ar >> make_nvp("emission", emission);
            nEmission = static_cast<float>(emission);
        } else {
            ar >> make_nvp("nEmission", nEmission);
        }
        SaveOrLoadMotion(ar, *this);
        if (version <= 1) {
            ar >> make_nvp("m_colors[0]", m_colors[0]);
            ar >> make_nvp("m_colors[1]", m_colors[1]);
            m_colTimePeriods[0] = 1.0f / 3.0f;
            m_colTimePeriods[1] = 0.5f;
            m_colorsActive = 2;
        } else {
            if (version <= 4) {
                for (ParticleColor& color : m_colors)
                    ar >> make_nvp("m_colors[i]", color);
                for (float& period : m_colTimePeriods)
                    ar >> make_nvp("m_colTimePeriods[i]", period);
            } else {
                ar >> make_nvp("m_colors", m_colors);
                ar >> make_nvp("m_colTimePeriods", m_colTimePeriods);
            }
            ar >> make_nvp("m_colorsActive", m_colorsActive);
        }
        SaveOrLoadLook(ar, *this);
        if (version >= 1) {
            ar >> make_nvp("m_emiterShape", m_emiterShape);
            ar >> make_nvp("m_shapeSizeA", m_shapeSizeA);
            ar >> make_nvp("m_shapeSizeB", m_shapeSizeB);
        }
        if (version >= 4) {
            ar >> make_nvp("m_soundStartPath", m_soundStartPath);
            ar >> make_nvp("m_soundEndPath", m_soundEndPath);
            ar >> make_nvp("m_loopedSound", m_loopedSound);
            ar >> make_nvp("m_delaySoundStart", m_delaySoundStart);
        } else {
            m_soundStartPath.clear();
            m_soundEndPath.clear();
            m_loopedSound = false;
            m_delaySoundStart = 0.0f;
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

    // Items that every version has in the same form: the motion (from the lifetime
    // to the spin) and the look (from the colour variation to the play time).
    // `info` is const when saving.
    template <class Archive, class Info>
    static void SaveOrLoadMotion(Archive& ar, Info& info)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("fLifetime", info.fLifetime);
        ar& make_nvp("fParticleLifeMin", info.fParticleLifeMin);
        ar& make_nvp("fParticleLifeMax", info.fParticleLifeMax);
        ar& make_nvp("fDirection", info.fDirection);
        ar& make_nvp("fSpread", info.fSpread);
        ar& make_nvp("bRelative", info.bRelative);
        ar& make_nvp("fSpeedMin", info.fSpeedMin);
        ar& make_nvp("fSpeedMax", info.fSpeedMax);
        ar& make_nvp("fGravityMin", info.fGravityMin);
        ar& make_nvp("fGravityMax", info.fGravityMax);
        ar& make_nvp("fRadialAccelMin", info.fRadialAccelMin);
        ar& make_nvp("fRadialAccelMax", info.fRadialAccelMax);
        ar& make_nvp("fTangentialAccelMin", info.fTangentialAccelMin);
        ar& make_nvp("fTangentialAccelMax", info.fTangentialAccelMax);
        ar& make_nvp("fSizeStart", info.fSizeStart);
        ar& make_nvp("fSizeEnd", info.fSizeEnd);
        ar& make_nvp("fSizeVar", info.fSizeVar);
        ar& make_nvp("fSpinStart", info.fSpinStart);
        ar& make_nvp("fSpinEnd", info.fSpinEnd);
        ar& make_nvp("fSpinVar", info.fSpinVar);
    }
    template <class Archive, class Info>
    static void SaveOrLoadLook(Archive& ar, Info& info)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("fColorVar", info.fColorVar);
        ar& make_nvp("fAlphaVar", info.fAlphaVar);
        ar& make_nvp("mbAdditiveBlend", info.mbAdditiveBlend);
        ar& make_nvp("vecLocation", info.vecLocation);
        ar& make_nvp("mPolygonClipPoints", info.mPolygonClipPoints);
        ar& make_nvp("mWayPoints", info.mWayPoints);
        ar& make_nvp("mPlayMode", info.mPlayMode);
        ar& make_nvp("mPlayTime", info.mPlayTime);
    }
};

}  // namespace Particles

BOOST_CLASS_VERSION(Particles::TParticleSystemInfo, 5)

namespace boost::serialization {

// The point lists in the library's standard collection form. Reading checks the
// stored count against the bytes left before the list is sized: a damaged count
// could otherwise ask for any amount of memory. A point takes at least 8 bytes in
// either archive form.
template <class Archive>
void save(Archive& ar, const std::vector<Engine::TPoint<int>>& points, const unsigned int /*version*/)
{
    stl::save_collection<Archive, std::vector<Engine::TPoint<int>>>(ar, points);
}

template <class Archive>
void load(Archive& ar, std::vector<Engine::TPoint<int>>& points, const unsigned int /*version*/)
{
    collection_size_type count;
    ar >> make_nvp("count", count);
    item_version_type itemVersion(0);
    if (library_version_type(3) < ar.get_library_version())
        ar >> make_nvp("item_version", itemVersion);
    Particles::CheckStoredCount(ar, static_cast<std::uint64_t>(static_cast<std::size_t>(count)), 8);
    points.clear();
    points.resize(count);
    for (Engine::TPoint<int>& point : points)
        ar >> make_nvp("item", point);
}

template <class Archive>
void serialize(Archive& ar, std::vector<Engine::TPoint<int>>& points, const unsigned int version)
{
    split_free(ar, points, version);
}

}  // namespace boost::serialization
