// Drawing: one batch of sprite instances per system, the drawing state it sets, and
// the colour and transform of each particle's instance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Renderer/Renderer/Graphics.h"
#include "tests/particles/ParticleTestSupport.h"

namespace {

using namespace ParticleTest;
using Particles::ParticleSystem;
using Particles::TParticleSystemInfo;

constexpr float kStep = ParticleSystem::kStepTime;

// Every test gets a 16 by 8 texture and its own Graphics. The fixture's spriteRenderer logs the
// batches, images and calls that drawing produces.
class ParticleRender : public ParticleFixture {
protected:
    std::shared_ptr<RendererTest::FakeImage> texture = std::make_shared<RendererTest::FakeImage>(16, 8);
    Engine::Graphics graphics;
};

TEST_F(ParticleRender, OneBatchWithTheStateColoursAndTransformsOfTheParticles)
{
    TParticleSystemInfo info = PlainInfo();
    info.mbAdditiveBlend = true;
    info.vecLocation = {10.0f, 0.0f};
    info.fSpinStart = info.fSpinEnd = 1.0f;
    info.fSizeStart = info.fSizeEnd = 1.5f;
    info.m_colors[0] = {0.5f, 0.25f, 1.0f, 1.0f};
    info.m_colors[1] = info.m_colors[0];
    std::shared_ptr<ParticleSystem> system = MakeSystem(info);

    // Without a texture nothing is drawn, though the particles live.
    system->StartAt(100.0f, 200.0f, 0.0f);
    system->Update(3 * kStep);
    system->Render(&graphics);
    EXPECT_TRUE(spriteRenderer->batches.empty());

    system->SetTexture(texture);
    // Width and height are the texture size times the draw scale: 16 and 8 by 0.5 give 8 and 4.
    // SetScale multiplies the particle size instead, so 1.5 by 2 gives 3 in the transform.
    system->SetScale(2.0f);
    system->SetDrawScale(0.5f);
    system->SetRenderOffset(1.0f, 2.0f);
    // The system colour's alpha 0 goes into each instance. The graphics colour still reads opaque
    // white after drawing.
    system->SetColor(255, 255, 255, 0);
    // Clearing the logs leaves only this render's calls and batches.
    spriteRenderer->ClearLogs();
    system->Render(&graphics);
    ASSERT_EQ(spriteRenderer->batches.size(), 1u);
    EXPECT_EQ(spriteRenderer->images[0], texture.get());
    const std::vector<Engine::SpriteInstance>& batch = spriteRenderer->batches[0];
    ASSERT_EQ(batch.size(), size_t(system->GetLiveCount()));
    ASSERT_EQ(batch.size(), 4u);

    // Additive blending, clamped wrapping, filtering on, blending on.
    const std::vector<std::string>& calls = spriteRenderer->calls;
    auto called = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    EXPECT_TRUE(called("SetBlendFunc(" + std::to_string(Engine::BlendFactor::SrcAlpha) + "," +
                       std::to_string(Engine::BlendFactor::One) + ")"));
    EXPECT_TRUE(called(RendererTest::RecordingRenderer::Arg("SetWrapU", Engine::EWrapMode::Clamp)));
    EXPECT_TRUE(called(RendererTest::RecordingRenderer::Arg("SetPixelSnap", 0)));
    EXPECT_TRUE(graphics.mTextFlag);
    EXPECT_TRUE(graphics.mFiltering);
    EXPECT_EQ(graphics.GetColor().ToARGB(), 0xFFFFFFFFu);

    for (size_t i = 0; i < batch.size(); ++i) {
        const Particles::Particle& p = system->GetParticles()[i];
        const Engine::SpriteInstance& item = batch[i];
        // 0.5 and 0.25 of 255 are 127.5 and 63.75, packed as 0x7F and 0x3F, so channels are
        // truncated, not rounded.
        EXPECT_EQ(item.mColor, 0x007F3FFFu) << i;  // the system's alpha 0; 0.5, 0.25 and 1 of 255
        EXPECT_EQ(item.mWidth, 8.0f);
        EXPECT_EQ(item.mHeight, 4.0f);
        EXPECT_EQ(item.mSource, Engine::FRect(0.0f, 0.0f, 1.0f, 1.0f));
        // Turned by spin x age, scaled by size x scale, at the offset plus the
        // particle's place relative to the emitter, moved by the system.
        const float angle = p.spin * p.age;
        const float scale = 1.5f * 2.0f;
        EXPECT_NEAR(item.mTransform.m[0], std::cos(angle) * scale, 1e-5f);
        EXPECT_NEAR(item.mTransform.m[1], std::sin(angle) * scale, 1e-5f);
        EXPECT_NEAR(item.mTransform.m[3], -std::sin(angle) * scale, 1e-5f);
        // x adds the render offset 1, the start 100 and the particle's x, then takes away the
        // info's location 10. y has no such term because vecLocation.y is 0.
        EXPECT_NEAR(item.mTransform.m[6], 1.0f + 100.0f + p.location.x - 10.0f, 1e-4f);
        EXPECT_NEAR(item.mTransform.m[7], 2.0f + 200.0f + p.location.y, 1e-4f);
    }

    // Normal blending; a paused system still draws.
    TParticleSystemInfo normal = info;
    normal.mbAdditiveBlend = false;
    std::shared_ptr<ParticleSystem> other = MakeSystem(normal);
    other->SetTexture(texture);
    other->Start();
    other->Update(kStep);
    // The second Update runs while the system is paused, yet Render still adds a second batch.
    other->SetPaused(true);
    other->Update(kStep);
    other->Render(&graphics);
    ASSERT_EQ(spriteRenderer->batches.size(), 2u);
    // Normal blending shows as InvSrcAlpha for the destination.
    EXPECT_EQ(graphics.mDstBlend, Engine::BlendFactor::InvSrcAlpha);
}

TEST_F(ParticleRender, ColoursOutsideTheirRangeDoNotBleedIntoTheirNeighbours)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each channel is clamped on its own, so none can carry into the next byte. In the first case,
    // red 2 becomes 255, green -1 becomes 0, blue 0.5 becomes 0x7F and alpha stays 255, giving
    // 0xFFFF007F.
    const struct {
        Particles::ParticleColor key;
        int inheritedAlpha;
        uint32_t packed;
    } cases[] = {
        {{2.0f, -1.0f, 0.5f, 1.0f}, 255, 0xFFFF007Fu},   // keys of a file outside 0..1
        {{1.0f, 1.0f, 1.0f, 1.0f}, 1000, 0xFFFFFFFFu},   // an unclamped inherited colour
        {{nan, 0.0f, 1.0f, nan}, 255, 0x000000FFu},      // NaN gives 0
    };
    for (const auto& c : cases) {
        TParticleSystemInfo info = PlainInfo();
        info.m_colors[0] = info.m_colors[1] = c.key;
        std::shared_ptr<ParticleSystem> system = MakeSystem(info);
        system->SetTexture(texture);
        // In the second case, the inherited alpha of 1000 is clamped to 255 before it goes into
        // the packed colour.
        system->SetInheritedColor(255, 255, 255, c.inheritedAlpha);
        system->Start();
        system->Update(kStep);
        // Clearing first makes batches[0] this case's batch.
        spriteRenderer->batches.clear();
        system->Render(&graphics);
        ASSERT_EQ(spriteRenderer->batches.size(), 1u);
        EXPECT_EQ(spriteRenderer->batches[0][0].mColor, c.packed) << std::hex << c.packed;
    }
}

}  // namespace
