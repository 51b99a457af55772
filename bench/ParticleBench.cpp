// Particles stepped and submitted per second: 20 systems of 500 live particles, one
// fixed step of 1/30 s and one drawing per iteration; the items are the particles
// (10 000 an iteration).
//
// Rows:
// - Particles::ParticleManager: Update(1/30) and Render into Engine::Graphics on the
//   null renderer, which takes the sprite instances and draws nothing.
// - plain arrays: the same per-particle work written as one loop over plain records
//   (forces with the fast inverse square root, size, spin, the colour segment, then
//   rotate-scale-translate and colour packing into Engine::SpriteInstance): the
//   physical limit of this work.
// - sf::VertexArray: SFML 2.5 in the manner of its vertex-array particle example: the
//   same motion, an sf::Transform per particle and four vertices of an sf::Quads
//   vertex array (built, not drawn).
// At the end the manager's row is compared with the other two (above 1 = faster).

#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/bench/BenchRenderHost.h"
#include "tests/bench/BenchReport.h"

namespace {

// Every row reports kParticles items per iteration through SetItemsProcessed. The plain and SFML
// rows build exactly this many particles, so all rows count the same work.
constexpr int kSystems = 20;
// Each system's own capacity is used here. The warm-up check in BM_ParticleManager compares each
// system's live count with this value.
constexpr int kParticlesPerSystem = Particles::ParticleSystem::kMaxParticles;
constexpr int kParticles = kSystems * kParticlesPerSystem;
// All three rows advance by exactly this one fixed step per iteration, so they integrate the same
// motion over the same time.
constexpr float kStep = Particles::ParticleSystem::kStepTime;

// A host with a renderer that draws nothing.
class BenchHost : public BenchRenderHost {
public:
    // A NullRenderer behind the host lets Render and CreateImage run without any drawing.
    BenchHost() : BenchRenderHost(std::make_shared<Engine::NullRenderer>()) {}
};

// Four colour keys, every force, particles that outlive the run: the systems stay
// full, so every row does the same work on the same 10 000 particles.
Particles::TParticleSystemInfo BenchInfo()
{
    Particles::TParticleSystemInfo info;
    info.mTextureName = "spark.png";
    // At 20000 per second, one step of 1/30 s is about 667 emissions, more than a system holds.
    // The warm-up Update in BM_ParticleManager then checks that each system is full.
    info.nEmission = 20000.0f;
    info.fLifetime = -1.0f;
    // Lives of 1e6 to 2e6 seconds are far longer than any run, so no particle dies during timing.
    info.fParticleLifeMin = 1000000.0f;
    info.fParticleLifeMax = 2000000.0f;
    // This is 2π, a full circle of launch directions. PlainParticles draws its angles from the
    // same range.
    info.fSpread = 6.2831855f;
    info.fSpeedMin = 0.5f;
    info.fSpeedMax = 2.0f;
    info.fGravityMin = 0.5f;
    info.fGravityMax = 1.0f;
    info.fRadialAccelMin = -0.5f;
    info.fRadialAccelMax = 0.5f;
    info.fTangentialAccelMin = 0.0f;
    info.fTangentialAccelMax = 0.5f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 0.5f;
    info.fSizeVar = 0.5f;
    info.fSpinStart = 0.0f;
    info.fSpinEnd = 1.0f;
    info.fSpinVar = 0.5f;
    info.m_colors[0] = {1.0f, 0.9f, 0.3f, 1.0f};
    info.m_colors[1] = {1.0f, 0.5f, 0.1f, 1.0f};
    info.m_colors[2] = {0.9f, 0.2f, 0.6f, 0.8f};
    info.m_colors[3] = {0.3f, 0.3f, 1.0f, 0.0f};
    // The two periods give the colour segment bounds b1 = life·0.3 and b2 = b1 + (life − b1)·0.5.
    // For life 1e6 that is b1 = 300000 and b2 = 650000. BM_PlainArrays and BM_SfmlVertexArray
    // hard-code the same 0.3 and 0.5.
    info.m_colTimePeriods[0] = 0.3f;
    info.m_colTimePeriods[1] = 0.5f;
    info.m_colorsActive = 4;
    info.fColorVar = 0.2f;
    info.m_emiterShape = Particles::TParticleSystemInfo::EEmitterShape::Ellipse;
    // The emitter ellipse is 40 by 20. PlainParticles draws start positions from the matching box,
    // ±40 by ±20.
    info.m_shapeSizeA = 40.0f;
    info.m_shapeSizeB = 20.0f;
    return info;
}

// ---- The engine ----------------------------------------------------------------------------

void BM_ParticleManager(benchmark::State& state)
{
    BenchHost host;
    // One image, created by the null renderer, is shared by every system.
    std::shared_ptr<Engine::Image> texture = host.GetRenderer()->CreateImage();
    Particles::ParticleManager manager;
    std::vector<std::shared_ptr<Particles::ParticleSystem>> systems;
    for (int i = 0; i < kSystems; ++i) {
        auto system = std::make_shared<Particles::ParticleSystem>();
        system->SetInfo(BenchInfo());
        system->SetTexture(texture);
        // Each system is placed at x = 50·i, y = 300. PlainParticles sets tx and ty to the same
        // values so that the rows draw at the same places.
        manager.AddSystem(system, 50.0f * i, 300.0f);
        systems.push_back(system);
    }
    // This warm-up step runs outside the timed loop, so the systems are already full when timing
    // starts.
    manager.Update(kStep);
    for (const auto& system : systems) {
        // A system below capacity would make the manager row do less work than the others, so the
        // run is marked as an error instead of being reported.
        if (system->GetLiveCount() != kParticlesPerSystem)
            state.SkipWithError("a system is not full");
    }
    Engine::Graphics graphics;
    for (auto _ : state) {
        manager.Update(kStep);
        manager.Render(&graphics);
        // ClobberMemory keeps the compiler from treating the stepped particles and submitted
        // instances as unused.
        benchmark::ClobberMemory();
    }
    // Items per second here means particles stepped and submitted per second.
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleManager)->Name("Particles::ParticleManager")->Unit(benchmark::kMicrosecond);

// ---- The same work on plain arrays ------------------------------------------------------

struct PlainParticle {
    float x, y, vx, vy;
    float gravity, radial, tangential;
    float spin, spinDelta, size, sizeDelta;
    float r, g, b, a;
    // There is one row per colour segment (key k to key k+1). start holds the segment's starting
    // RGBA, and delta holds its change per second of age, which is the key difference divided by
    // the particle's whole life.
    float start[3][4];
    float delta[3][4];
    float age, life;
    float tx, ty, rotation;  // the system transform's translation and angle
};

// Particles drawn the way the engine draws them, from the same description.
std::vector<PlainParticle> PlainParticles()
{
    const Particles::TParticleSystemInfo info = BenchInfo();
    // The fixed seed makes every call return identical particles. BM_SfmlVertexArray builds its
    // particles from this function too, so both rows start from the same state.
    std::mt19937 random(7);
    auto uniform = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<PlainParticle> particles(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        PlainParticle& p = particles[size_t(i)];
        const float angle = uniform(0.0f, 6.2831855f);
        const float speed = uniform(info.fSpeedMin, info.fSpeedMax);
        p.x = uniform(-40.0f, 40.0f);
        p.y = uniform(-20.0f, 20.0f);
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.gravity = uniform(info.fGravityMin, info.fGravityMax);
        p.radial = uniform(info.fRadialAccelMin, info.fRadialAccelMax);
        p.tangential = uniform(info.fTangentialAccelMin, info.fTangentialAccelMax);
        p.life = uniform(info.fParticleLifeMin, info.fParticleLifeMax);
        p.age = 0.0f;
        p.size = uniform(0.5f, 1.0f);
        // Size moves linearly toward fSizeEnd over the life. For example, size 0.8 with end 0.5
        // and life 1e6 gives −3e-7 per second.
        p.sizeDelta = (info.fSizeEnd - p.size) / p.life;
        p.spin = uniform(0.0f, 0.5f);
        p.spinDelta = (info.fSpinEnd - p.spin) / p.life;
        for (int k = 0; k < 3; ++k) {
            const Particles::ParticleColor& from = info.m_colors[k];
            const Particles::ParticleColor& to = info.m_colors[k + 1];
            const float c[4] = {from.r, from.g, from.b, from.a};
            const float d[4] = {to.r - from.r, to.g - from.g, to.b - from.b, to.a - from.a};
            for (int j = 0; j < 4; ++j) {
                p.start[k][j] = c[j];
                p.delta[k][j] = d[j] / p.life;
            }
        }
        // Colours start at the first key, the start of segment 0.
        p.r = p.start[0][0];
        p.g = p.start[0][1];
        p.b = p.start[0][2];
        p.a = p.start[0][3];
        // i / kParticlesPerSystem is the system index, so each block of particles takes its
        // system's 50·index offset.
        p.tx = 50.0f * float(i / kParticlesPerSystem);
        p.ty = 300.0f;
        p.rotation = 0.0f;
    }
    return particles;
}

inline std::uint32_t Byte(float v)
{
    // The value is clamped to 0–255, then truncated: 300 gives 255, −4 gives 0, and 127.9 gives
    // 127.
    return static_cast<std::uint32_t>(std::max(0.0f, std::min(v, 255.0f)));
}

void BM_PlainArrays(benchmark::State& state)
{
    std::vector<PlainParticle> particles = PlainParticles();
    std::vector<Engine::SpriteInstance> instances(kParticles);
    // These periods copy m_colTimePeriods from BenchInfo, and colour is an all-ones tint applied
    // during colour packing.
    const float periods[2] = {0.3f, 0.5f};
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float width = 32.0f;
    const float height = 32.0f;
    for (auto _ : state) {
        // The first pass steps every particle. The second pass below writes the sprite instances,
        // mirroring an update followed by a render.
        for (PlainParticle& p : particles) {
            p.age += kStep;
            const float rx = p.x;
            const float ry = p.y;
            // These lines take the unit direction from the emitter origin. Radial acceleration
            // acts along it, and tangential acceleration acts along its perpendicular (−ny, nx).
            const float inv = Particles::InvSqrt(rx * rx + ry * ry);
            const float nx = rx * inv;
            const float ny = ry * inv;
            p.vx += (nx * p.radial - ny * p.tangential) * kStep;
            p.vy += (ny * p.radial + nx * p.tangential) * kStep;
            p.vy += p.gravity * kStep;
            p.x += p.vx;
            p.y += p.vy;
            p.spin += p.spinDelta * kStep;
            p.size += p.sizeDelta * kStep;
            // Segment choice: with life 1e6, age 1/30 s is far below b1 = 300000, so k = 0 and t =
            // age. Within a run the colour stays in the first segment.
            const float b1 = p.life * periods[0];
            const float b2 = b1 + (p.life - b1) * periods[1];
            const int k = p.age <= b1 ? 0 : (p.age <= b2 ? 1 : 2);
            const float t = p.age - (k == 0 ? 0.0f : (k == 1 ? b1 : b2));
            p.r = p.start[k][0] + p.delta[k][0] * t;
            p.g = p.start[k][1] + p.delta[k][1] * t;
            p.b = p.start[k][2] + p.delta[k][2] * t;
            p.a = p.start[k][3] + p.delta[k][3] * t;
        }
        for (size_t i = 0; i < particles.size(); ++i) {
            const PlainParticle& p = particles[i];
            Engine::SpriteInstance& item = instances[i];
            // Colour is packed as ARGB, with alpha in the top byte.
            item.mColor = Byte(p.a * 255.0f * colour[0]) << 24 | Byte(p.r * 255.0f * colour[1]) << 16 |
                          Byte(p.g * 255.0f * colour[2]) << 8 | Byte(p.b * 255.0f * colour[3]);
            // The angle grows as spin times age, added to the system rotation.
            const float angle = p.rotation + p.spin * p.age;
            const float c = std::cos(angle) * p.size;
            const float s = std::sin(angle) * p.size;
            // The 3×3 matrix holds rotation times size in entries 0, 1, 3 and 4 and the
            // translation in entries 6 and 7. The translation is the particle position plus the
            // system offset.
            float* m = item.mTransform.m;
            m[0] = c;
            m[1] = s;
            m[2] = 0.0f;
            m[3] = -s;
            m[4] = c;
            m[5] = 0.0f;
            m[6] = p.x + p.tx;
            m[7] = p.y + p.ty;
            m[8] = 1.0f;
            item.mSource = Engine::FRect(0.0f, 0.0f, 1.0f, 1.0f);
            item.mWidth = width;
            item.mHeight = height;
        }
        // DoNotOptimize and ClobberMemory keep the instance writes from being dropped as unused.
        benchmark::DoNotOptimize(instances.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainArrays)->Name("plain arrays")->Unit(benchmark::kMicrosecond);

// ---- SFML -----------------------------------------------------------------------------------

struct SfmlParticle {
    sf::Vector2f position;
    sf::Vector2f velocity;
    float gravity, radial, tangential;
    float spin, spinDelta, size, sizeDelta;
    sf::Color color;
    float start[3][4];
    float delta[3][4];
    float age, life;
    // origin is the system translation, copied from tx and ty.
    sf::Vector2f origin;
};

void BM_SfmlVertexArray(benchmark::State& state)
{
    std::vector<SfmlParticle> particles;
    for (const PlainParticle& p : PlainParticles()) {
        SfmlParticle s;
        s.position = {p.x, p.y};
        s.velocity = {p.vx, p.vy};
        s.gravity = p.gravity;
        s.radial = p.radial;
        s.tangential = p.tangential;
        s.spin = p.spin;
        s.spinDelta = p.spinDelta;
        s.size = p.size;
        s.sizeDelta = p.sizeDelta;
        std::copy(&p.start[0][0], &p.start[0][0] + 12, &s.start[0][0]);
        std::copy(&p.delta[0][0], &p.delta[0][0] + 12, &s.delta[0][0]);
        s.age = p.age;
        s.life = p.life;
        s.origin = {p.tx, p.ty};
        particles.push_back(s);
    }
    // Each particle owns four consecutive vertices, at i·4 to i·4+3.
    sf::VertexArray vertices(sf::Quads, particles.size() * 4);
    const float periods[2] = {0.3f, 0.5f};
    // The corners at ±16 make a 32-by-32 quad, the same size as the plain row's width and height.
    // The texture coordinates cover a 32-pixel square.
    const sf::Vector2f corners[4] = {{-16.0f, -16.0f}, {16.0f, -16.0f}, {16.0f, 16.0f}, {-16.0f, 16.0f}};
    const sf::Vector2f texCoords[4] = {{0.0f, 0.0f}, {32.0f, 0.0f}, {32.0f, 32.0f}, {0.0f, 32.0f}};
    for (auto _ : state) {
        for (std::size_t i = 0; i < particles.size(); ++i) {
            SfmlParticle& p = particles[i];
            p.age += kStep;
            // This uses a true square root and a division instead of InvSqrt. At the origin the
            // normal is zero.
            const float length = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
            const sf::Vector2f n = length > 0.0f ? p.position / length : sf::Vector2f();
            p.velocity += (n * p.radial + sf::Vector2f(-n.y, n.x) * p.tangential) * kStep;
            p.velocity.y += p.gravity * kStep;
            p.position += p.velocity;
            p.spin += p.spinDelta * kStep;
            p.size += p.sizeDelta * kStep;
            const float b1 = p.life * periods[0];
            const float b2 = b1 + (p.life - b1) * periods[1];
            const int k = p.age <= b1 ? 0 : (p.age <= b2 ? 1 : 2);
            const float t = p.age - (k == 0 ? 0.0f : (k == 1 ? b1 : b2));
            // The segment choice and clamping match the plain row, but the result is stored as an
            // sf::Color.
            p.color = sf::Color(sf::Uint8(Byte((p.start[k][0] + p.delta[k][0] * t) * 255.0f)),
                                sf::Uint8(Byte((p.start[k][1] + p.delta[k][1] * t) * 255.0f)),
                                sf::Uint8(Byte((p.start[k][2] + p.delta[k][2] * t) * 255.0f)),
                                sf::Uint8(Byte((p.start[k][3] + p.delta[k][3] * t) * 255.0f)));

            sf::Transform transform;
            transform.translate(p.origin + p.position);
            // sf::Transform::rotate takes degrees, and 57.29578 converts the radian angle. Applied
            // to a point, the scale acts first, then the rotation, then the translation.
            transform.rotate(p.spin * p.age * 57.29578f);
            transform.scale(p.size, p.size);
            for (int c = 0; c < 4; ++c) {
                sf::Vertex& vertex = vertices[i * 4 + c];
                vertex.position = transform.transformPoint(corners[c]);
                vertex.color = p.color;
                vertex.texCoords = texCoords[c];
            }
        }
        // This keeps the built vertex array from being dropped as unused.
        benchmark::DoNotOptimize(&vertices[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SfmlVertexArray)->Name("sf::VertexArray")->Unit(benchmark::kMicrosecond);

// Rates in the comparisons are shown in millions of particles per second.
constexpr BenchReport::RateUnit kShown{1e6, 1, "M particles/s"};

}  // namespace

int main(int argc, char** argv)
{
    // Repetitions interleaved in a random order, so that a busy moment of the shared
    // machine weighs on every row alike, compared by their medians. Arguments given
    // on the command line come after and win.
    BenchReport::RateReporter reporter;
    if (BenchReport::RunInterleaved(argc, argv, 5, reporter) != 0)
        return 1;
    // These comparisons read the results the reporter has gathered, so they must follow
    // RunInterleaved. Rows are named by their registered Name strings, so renaming a row needs the
    // same change here.
    BenchReport::Compare(reporter, "Particles::ParticleManager", "plain arrays", 0.7, kShown);
    BenchReport::Compare(reporter, "Particles::ParticleManager", "sf::VertexArray", 1.0, kShown);
    return 0;
}
