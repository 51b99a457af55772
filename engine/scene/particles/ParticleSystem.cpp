/*
 * Runs one particle emitter in fixed 1/30 s steps. Update slices the frame time into Step calls.
 * Step handles a deferred start, the start and end sounds, emitter ageing, moving and recolouring
 * the live particles, and emitting new ones through InitParticle. Render turns the live particles
 * into one batch of sprite instances. The live particles are the first mLiveCount records of
 * mParticles, and their order changes as they die. Every system shares one random generator for
 * particle values and one sprite-instance buffer for drawing.
 */
#include "engine/scene/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/RendererTypes.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/System.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"

namespace Particles {

namespace {

// The state of the particle generator that every system shares.
std::uint32_t gSeed = 0;
bool gSeeded = false;

// Every system draws through this one list, which only grows.
std::vector<Engine::SpriteInstance>& SharedInstances()
{
    static std::vector<Engine::SpriteInstance> instances;
    return instances;
}

void SeedOnce()
{
    if (!gSeeded)
        RandomSeed(0);
}

// The colour segment at time t of a particle whose terminal age is `life`: the first
// segment below the last whose end is at or after t, else the last. `start` gets the
// segment's start time.
inline int ColourSegment(float t, float life, int keys, const float* periods, float* start)
{
    // With 4 keys, life 2 and periods {0.5, 0.5}, the segment ends are 1 and 1.5. So t 0.8 gives
    // segment 0 from 0, t 1.2 gives segment 1 from 1, and t 1.8 gives segment 2 from 1.5. With 2
    // keys the loop is skipped and segment 0 starts at 0.
    float begin = 0.0f;
    for (int k = 0; k < keys - 2; ++k) {
        // Each period is the fraction of the time still left after the previous end.
        const float end = begin + (life - begin) * periods[k];
        if (t <= end) {
            *start = begin;
            return k;
        }
        begin = end;
    }
    *start = begin;
    return keys - 2;
}

// The colour keys in use: a loaded description has 2 to 4, and so has the colour code
// of one that was never loaded.
inline int ColourKeys(const TParticleSystemInfo& info)
{
    return std::clamp(info.m_colorsActive, 2, 4);
}

// A colour component times 255, cut into 0..255 (NaN gives 0) so that it cannot
// spill into its neighbours when packed.
inline std::uint32_t ColourByte(float value)
{
    return static_cast<std::uint32_t>(std::max(0.0f, std::min(value, 255.0f)));
}

}  // namespace

void RandomSeed(int seed)
{
    gSeed = seed == 0 ? static_cast<std::uint32_t>(Engine::Rand()) : static_cast<std::uint32_t>(seed);
    gSeeded = true;
}

float RandomFloat(float min, float max)
{
    // One linear congruential step in unsigned 32-bit arithmetic, which wraps modulo 2^32.
    gSeed = gSeed * 214013u + 2531011u;
    // The top 16 bits give 0..65535, so the factor runs from 0 to 1 inclusive: with min 2 and max
    // 4, a value of 65535 gives 4.
    return min + static_cast<float>(gSeed >> 16) * (1.0f / 65535.0f) * (max - min);
}

// ---- Held start sound ------------------------------------------------------------------

// A start sound held by a system and the copies made from it. A looping sound never
// ends by itself, and pausing takes the automatic release away: once no system holds
// such a sound it would keep one of the sound manager's slots for ever, so the last
// holder releases it.
struct ParticleSystem::HeldSound {
    explicit HeldSound(std::shared_ptr<Engine::SoundInstance> sound) : instance(std::move(sound)) {}
    ~HeldSound()
    {
        if ((looping || paused) && !instance->IsReleased())
            instance->Release();
    }
    HeldSound(const HeldSound&) = delete;
    HeldSound& operator=(const HeldSound&) = delete;

    void Play(bool loop)
    {
        looping = loop;
        paused = false;
        instance->Play(loop, true);
    }

    std::shared_ptr<Engine::SoundInstance> instance;
    bool looping = false;
    bool paused = false;
};

// ---- Construction ------------------------------------------------------------------------

ParticleSystem::ParticleSystem()
{
    SetColor(255, 255, 255, 255);
    SetInheritedColor(255, 255, 255, 255);
    // The first system built seeds the shared generator from the engine's generator.
    SeedOnce();
}

ParticleSystem::ParticleSystem(const ParticleSystem* source) : ParticleSystem()
{
    // Copying mStartSound shares the held sound, so the destructor's release waits for the last
    // copy; mEndSound is shared in the same way.
    if (source) {
        mPaused = source->mPaused;
        mFinished = source->mFinished;
        std::copy(std::begin(source->mOwnColor), std::end(source->mOwnColor), mOwnColor);
        std::copy(std::begin(source->mInheritedColor), std::end(source->mInheritedColor), mInheritedColor);
        std::copy(std::begin(source->mColor), std::end(source->mColor), mColor);
        mTransform = source->mTransform;
        mName = source->mName;
        mOptional = source->mOptional;
        mStartSound = source->mStartSound;
        mEndSound = source->mEndSound;
        mStartSoundId = source->mStartSoundId;
        mEndSoundId = source->mEndSoundId;
        mSoundTimer = source->mSoundTimer;
        mInfinite = source->mInfinite;
        mInfo = source->mInfo;
        mTexture = source->mTexture;
        mFolder = source->mFolder;
        mStepAccumulator = source->mStepAccumulator;
        mScale = source->mScale;
        mDrawScale = source->mDrawScale;
        mAge = source->mAge;
        mResidue = source->mResidue;
        mDeferredX = source->mDeferredX;
        mDeferredY = source->mDeferredY;
        mPreviousLocation = source->mPreviousLocation;
        mRenderOffsetX = source->mRenderOffsetX;
        mRenderOffsetY = source->mRenderOffsetY;
        mLiveCount = source->mLiveCount;
        mParticles = source->mParticles;
    }
    // Whatever the template had, every copy or new system gets mPlayMode -1 and no pending
    // deferred start; the deferred place is still copied.
    mInfo.mPlayMode = -1;
    mStartDelay = 0.0f;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::SetInfo(const TParticleSystemInfo& info)
{
    mInfo = info;
    // The colour code has room for 2 to 4 keys; a file may say anything.
    mInfo.m_colorsActive = ColourKeys(mInfo);
    // With the previous location equal to the new one, the first point emission does not spread
    // particles back toward an old place.
    mPreviousLocation = mInfo.vecLocation;
}

// ---- Control -----------------------------------------------------------------------------

void ParticleSystem::PlayHeldStartSound()
{
    // A released instance is not replayed; a sound not yet fetched is played by Step instead.
    if (mStartSound && !mStartSound->instance->IsReleased())
        mStartSound->Play(mInfo.m_loopedSound);
}

void ParticleSystem::Start()
{
    mPaused = false;
    PlayHeldStartSound();
    mFinished = false;
    // kEndless for a lifetime of -1 keeps the age negative, so Step never ages the emitter and it
    // never stops by itself.
    mAge = mInfo.fLifetime == -1.0f ? kEndless : 0.0f;
    mStepAccumulator = 0.0f;
    // A residue of 1 makes the first step emit at least one particle at any non-negative rate. At
    // 45 per second, 45 x 1/30 + 1 = 2.5 gives 2 particles and keeps 0.5.
    mResidue = 1.0f;
}

void ParticleSystem::StartAt(float x, float y, float delay)
{
    // A zero delay also zeroes mStartDelay below, which cancels any pending deferred start.
    if (delay == 0.0f) {
        mAge = kStopped;
        mFinished = true;
        Engine::Matrix3 translation;
        Engine::Matrix3::MakeTranslation(&translation, x, y);
        SetTransform(translation, false);
        Start();
    }
    mStartDelay = delay;
    mDeferredX = x;
    mDeferredY = y;
}

void ParticleSystem::SetPaused(bool paused)
{
    mPaused = paused;
    // A released or not yet fetched sound is left as it is, but the pause state is still kept.
    if (!mStartSound || mStartSound->instance->IsReleased())
        return;
    if (paused) {
        // Marking the sound paused makes its last holder release it.
        mStartSound->paused = true;
        mStartSound->instance->Pause();
    } else {
        mStartSound->Play(mInfo.m_loopedSound);
    }
}

void ParticleSystem::SetTransform(const Engine::Matrix3& m, bool emitterOnly)
{
    mTransform = m;
    if (emitterOnly)
        return;
    for (int i = 0; i < mLiveCount; ++i)
        mParticles[static_cast<size_t>(i)].transform = m;
}

void ParticleSystem::UpdateEffectiveColor()
{
    for (int i = 0; i < 4; ++i)
        mColor[i] = mOwnColor[i] * mInheritedColor[i];
}

void ParticleSystem::SetColor(int r, int g, int b, int a)
{
    const int values[4] = {a, r, g, b};
    for (int i = 0; i < 4; ++i)
        mOwnColor[i] = std::clamp(static_cast<float>(values[i]) / 255.0f, 0.0f, 1.0f);
    UpdateEffectiveColor();
}

void ParticleSystem::SetInheritedColor(int r, int g, int b, int a)
{
    const int values[4] = {a, r, g, b};
    for (int i = 0; i < 4; ++i)
        mInheritedColor[i] = static_cast<float>(values[i]) / 255.0f;
    UpdateEffectiveColor();
}

void ParticleSystem::SetScale(float scale)
{
    mScale = std::clamp(scale, 0.01f, 100.0f);
}

// ---- Simulation ----------------------------------------------------------------------------

void ParticleSystem::Update(float dt)
{
    mStepAccumulator += dt;
    // A deferred start inside a step resets the accumulator; the subtraction below
    // still follows it.
    while (mStepAccumulator >= kStepTime) {
        Step(kStepTime);
        mStepAccumulator -= kStepTime;
    }
}

void ParticleSystem::Step(float dt)
{
    // Deferred start.
    if (!mPaused && mStartDelay > 0.0f) {
        mStartDelay -= dt;
        if (mStartDelay <= 0.0f) {
            mStartDelay = 0.0f;
            StartAt(mDeferredX, mDeferredY, 0.0f);
        }
    }

    // Start sound, once its delay has run (whether the system runs or not).
    mSoundTimer += dt;
    // Start never resets the sound timer, and a copy keeps the template's. So the start sound is
    // fetched once its delay has passed, and only while none is held; a failed fetch is retried on
    // the next step.
    if (mInfo.m_delaySoundStart <= mSoundTimer && mStartSoundId >= 0 && !mStartSound) {
        if (std::shared_ptr<Engine::SoundManager> sounds = Engine::System::GetSoundManager()) {
            if (std::shared_ptr<Engine::SoundInstance> sound =
                    sounds->GetSoundInstance(static_cast<unsigned>(mStartSoundId))) {
                mStartSound = std::make_shared<HeldSound>(std::move(sound));
                mStartSound->Play(mInfo.m_loopedSound);
            }
        }
    }

    // Emitter age; the end sound when the lifetime runs out.
    if (mAge >= 0.0f && !mPaused && !(mInfinite && mFinished)) {
        mAge += dt;
        if (mAge >= mInfo.fLifetime) {
            // An infinite system only stops emitting and never reaches kStopped. A finite one
            // becomes stopped, which lets the particle manager drop it once its particles are
            // gone.
            if (mInfinite)
                mFinished = true;
            else
                mAge = kStopped;
            // Fetched only while no end sound is held; Start does not drop it, so restarting alone
            // does not play it again.
            if (mEndSoundId >= 0 && !mEndSound) {
                if (std::shared_ptr<Engine::SoundManager> sounds = Engine::System::GetSoundManager()) {
                    mEndSound = sounds->GetSoundInstance(static_cast<unsigned>(mEndSoundId));
                    if (mEndSound)
                        mEndSound->Play(false, true);
                }
            }
        }
    }

    // Live particles. A dying one is replaced by the last live record, which is then
    // processed in its place.
    const ParticleVector emitter = mInfo.vecLocation;
    const int keys = ColourKeys(mInfo);
    const float* periods = mInfo.m_colTimePeriods;
    Particle* particles = mParticles.data();
    for (int i = 0; i < mLiveCount;) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.terminalAge) {
            // Constant-time removal; the order of the particles is not kept.
            --mLiveCount;
            p = particles[mLiveCount];
            continue;
        }
        // The unit vector from the emitter out to the particle. Radial acceleration pushes along
        // it, and tangential acceleration along it turned a quarter turn.
        ParticleVector n = p.location - emitter;
        n.Normalize();
        const ParticleVector radial = n * p.radialAccel;
        const ParticleVector tangential = ParticleVector(-n.y, n.x) * p.tangentialAccel;
        p.velocity = p.velocity + (radial + tangential) * dt;
        p.velocity.y += p.gravity * dt;
        // Velocity is in pixels per step, so it is added without dt.
        p.location = p.location + p.velocity;
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;

        float start = 0.0f;
        const int k = ColourSegment(p.age, p.terminalAge, keys, periods, &start);
        const float t = p.age - start;
        const ParticleColor& from = p.segmentStart[k];
        const ParticleColor& delta = p.segmentDelta[k];
        p.color.r = from.r + delta.r * t;
        p.color.g = from.g + delta.g * t;
        p.color.b = from.b + delta.b * t;
        p.color.a = from.a + delta.a * t;
        ++i;
    }

    // Emission.
    const bool emits = mInfinite ? (!mFinished && !mPaused) : (mAge != kStopped && !mPaused);
    if (emits) {
        // Limited to what can live at once before it is cut to a whole number: a huge
        // or NaN rate from a file would not convert. NaN gives 0.
        const float needed = std::max(0.0f, std::min(mInfo.nEmission * dt + mResidue, float(kMaxParticles)));
        const int count = static_cast<int>(needed);
        // Only the fraction carries over; particles that find no record below kMaxParticles are
        // lost.
        mResidue = needed - static_cast<float>(count);
        const int size = static_cast<int>(mParticles.size());
        // Growth keeps a spare record and adds at least kGrowth, capped at kMaxParticles. With 0
        // records, 0 live and 2 needed it grows to 64; with 64 records, 63 live and 2 needed it
        // grows to 128.
        if (size <= mLiveCount + count)
            mParticles.resize(static_cast<size_t>(
                std::min(std::max(mLiveCount + count + 1, size + kGrowth), kMaxParticles)));
        for (int i = 0; i < count; ++i) {
            if (mLiveCount >= static_cast<int>(mParticles.size()) || mLiveCount >= kMaxParticles)
                break;
            InitParticle(mParticles[static_cast<size_t>(mLiveCount)]);
            ++mLiveCount;
        }
    }

    // The next step's point emission spreads particles along the path from here to the emitter's
    // new place.
    mPreviousLocation = mInfo.vecLocation;
}

void ParticleSystem::InitParticle(Particle& p)
{
    const TParticleSystemInfo& info = mInfo;
    p.age = 0.0f;
    p.terminalAge = RandomFloat(info.fParticleLifeMin, info.fParticleLifeMax);
    const float life = p.terminalAge;

    switch (info.m_emiterShape) {
    case TParticleSystemInfo::EEmitterShape::Point:
        // Somewhere on the line the emitter moved along since the last step, plus up to 2 pixels
        // of jitter on each axis.
        p.location = mPreviousLocation + (info.vecLocation - mPreviousLocation) * RandomFloat(0.0f, 1.0f);
        p.location.x += RandomFloat(-2.0f, 2.0f);
        p.location.y += RandomFloat(-2.0f, 2.0f);
        break;
    case TParticleSystemInfo::EEmitterShape::Ellipse: {
        p.location = info.vecLocation;
        // Shape positions use the engine's generator, not the shared particle one.
        const float u1 = Engine::RandRange(0.0f, 1.0f);
        const float u2 = Engine::RandRange(0.0f, 1.0f);
        const float angle = Engine::MATH_TWO_PI * u1;
        // m_shapeSizeA and m_shapeSizeB act as the ellipse's semi-axes, and the radius factor u2
        // is uniform.
        p.location.x += info.m_shapeSizeA * u2 * std::cos(angle);
        p.location.y += info.m_shapeSizeB * u2 * std::sin(angle);
        break;
    }
    case TParticleSystemInfo::EEmitterShape::Rectangle: {
        p.location = info.vecLocation;
        const float u1 = Engine::RandRange(0.0f, 1.0f);
        const float u2 = Engine::RandRange(0.0f, 1.0f);
        // Here they act as half-widths: x spans the location plus or minus m_shapeSizeA.
        p.location.x += (2.0f * u1 - 1.0f) * info.m_shapeSizeA;
        p.location.y += (2.0f * u2 - 1.0f) * info.m_shapeSizeB;
        break;
    }
    default:
        p.location = info.vecLocation;
        break;
    }

    const float halfPi = Engine::MATH_PI / 2.0f;
    // A direction of 0 points along (0, -1), and the spread is centred on it, plus or minus
    // fSpread / 2.
    float angle = info.fDirection - halfPi + RandomFloat(0.0f, info.fSpread) - info.fSpread / 2.0f;
    if (info.bRelative)
        angle += (mPreviousLocation - info.vecLocation).Angle() + halfPi;
    p.velocity = ParticleVector(std::cos(angle), std::sin(angle)) * RandomFloat(info.fSpeedMin, info.fSpeedMax);

    p.gravity = RandomFloat(info.fGravityMin, info.fGravityMax);
    p.radialAccel = RandomFloat(info.fRadialAccelMin, info.fRadialAccelMax);
    p.tangentialAccel = RandomFloat(info.fTangentialAccelMin, info.fTangentialAccelMax);

    // The start size lies between fSizeStart and a fraction fSizeVar of the way to fSizeEnd, and
    // the rate reaches fSizeEnd at terminalAge. For example, end 3 and a drawn 1.5 over a life of
    // 2 give 0.75 per second; spin follows the same rule.
    p.size = RandomFloat(info.fSizeStart, info.fSizeStart + (info.fSizeEnd - info.fSizeStart) * info.fSizeVar);
    p.sizeDelta = (info.fSizeEnd - p.size) / life;
    p.spin = RandomFloat(info.fSpinStart, info.fSpinStart + (info.fSpinEnd - info.fSpinStart) * info.fSpinVar);
    p.spinDelta = (info.fSpinEnd - p.spin) / life;

    p.transform = mTransform;

    // Each segment starts near its key and reaches the next key at its end; drawn
    // from the last segment to the first.
    const int keys = ColourKeys(info);
    const ParticleColor* key = info.m_colors;
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < keys - 2; ++i)
        bounds[i + 1] = bounds[i] + (life - bounds[i]) * info.m_colTimePeriods[i];
    for (int j = keys - 2; j >= 0; --j) {
        const float end = j == keys - 2 ? life : bounds[j + 1];
        float start = 0.0f;
        // Recovers the segment's start. With 3 keys, life 2 and period 0.25, segment 1 runs from
        // 0.5 to 2 (span 1.5) and segment 0 runs from 0 to 0.5.
        ColourSegment(end, life, keys, info.m_colTimePeriods, &start);
        ParticleColor& from = p.segmentStart[j];
        // Each channel starts between its key and a fraction fColorVar (fAlphaVar for alpha) of
        // the way toward the next key.
        from.r = RandomFloat(key[j].r, key[j].r + (key[j + 1].r - key[j].r) * info.fColorVar);
        from.g = RandomFloat(key[j].g, key[j].g + (key[j + 1].g - key[j].g) * info.fColorVar);
        from.b = RandomFloat(key[j].b, key[j].b + (key[j + 1].b - key[j].b) * info.fColorVar);
        from.a = RandomFloat(key[j].a, key[j].a + (key[j + 1].a - key[j].a) * info.fAlphaVar);
        const float span = end - start;
        ParticleColor& delta = p.segmentDelta[j];
        // The rate that brings the channel to the next key exactly at the segment's end.
        delta.r = (key[j + 1].r - from.r) / span;
        delta.g = (key[j + 1].g - from.g) / span;
        delta.b = (key[j + 1].b - from.b) / span;
        delta.a = (key[j + 1].a - from.a) / span;
    }
    p.color = p.segmentStart[0];
}

// ---- Drawing -------------------------------------------------------------------------------

void ParticleSystem::Render(Engine::Graphics* g)
{
    if (!g || !mTexture || mLiveCount == 0)
        return;
    g->SetColor(Engine::Color(255, 255, 255, 255));
    g->SetDrawMode(mInfo.mbAdditiveBlend ? 1 : 0);
    g->SetTextFlag(true);
    g->SetBlendEnabled(true);
    g->SetFiltering(true);
    g->SetPixelSnap(false);
    g->SetWrapMode(1);

    std::vector<Engine::SpriteInstance>& instances = SharedInstances();
    // Only ever enlarged, so the shared buffer fits this system's live particles.
    if (instances.size() < static_cast<size_t>(mLiveCount))
        instances.resize(static_cast<size_t>(mLiveCount));

    // Every sprite is the texture's size times the draw scale; the particle size scales it further
    // through the matrix.
    const float width = mDrawScale * mTexture->GetWidth();
    const float height = mDrawScale * mTexture->GetHeight();
    const float alpha = mColor[0];
    const float red = mColor[1];
    const float green = mColor[2];
    const float blue = mColor[3];
    const ParticleVector emitter = mInfo.vecLocation;
    const Particle* particles = mParticles.data();
    Engine::SpriteInstance* out = instances.data();
    for (int i = 0; i < mLiveCount; ++i) {
        const Particle& p = particles[i];
        Engine::SpriteInstance& item = out[i];
        // The particle's colour times the system's, packed 0xAARRGGBB.
        item.mColor = ColourByte(p.color.a * 255.0f * alpha) << 24 | ColourByte(p.color.r * 255.0f * red) << 16 |
                      ColourByte(p.color.g * 255.0f * green) << 8 | ColourByte(p.color.b * 255.0f * blue);
        // Turned, then scaled, then moved to where the particle's transform puts it.
        const float angle = p.transform.mRotation + p.spin * p.age;
        // The sprite turns by the transform's rotation plus spin times age, and is scaled by the
        // particle size times the system scale.
        const float scale = p.size * mScale;
        const float c = std::cos(angle) * scale;
        const float s = std::sin(angle) * scale;
        // Position relative to the emitter, so a particle at the emitter lands on the transform's
        // translation.
        const float lx = p.location.x - emitter.x;
        const float ly = p.location.y - emitter.y;
        const float* m = p.transform.m;
        float* t = item.mTransform.m;
        t[0] = c;
        t[1] = s;
        t[2] = 0.0f;
        t[3] = -s;
        t[4] = c;
        t[5] = 0.0f;
        // The particle's transform applied to the local point (lx, ly, 1), plus the render offset.
        t[6] = mRenderOffsetX + (lx * m[0] + ly * m[3] + m[6]);
        t[7] = mRenderOffsetY + (lx * m[1] + ly * m[4] + m[7]);
        t[8] = 1.0f;
        item.mSource = Engine::FRect(0.0f, 0.0f, 1.0f, 1.0f);
        item.mWidth = width;
        item.mHeight = height;
    }
    g->DrawSpriteInstances(mTexture, out, mLiveCount);
}

}  // namespace Particles
