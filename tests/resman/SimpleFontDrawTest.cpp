// Drawing with the metric font through the drawing context on the recording renderer:
// one sprite batch per text, where its quads go and what they show, snapping, the
// renderer scale, rotation, the state left behind, line lists, the '_' fallback, and
// the cases that draw nothing.

#include <gtest/gtest.h>

#include "Renderer/Renderer/Color.h"
#include "engine/app/core/Matrix.h"
#include "tests/resman/FontTestSupport.h"

namespace {

using namespace FontTest;
using Engine::Color;
using Engine::Graphics;
using Engine::Matrix3;
using Engine::SpriteRecord;

// Position, size and source rectangle (in pixels of the 64 x 32 image) of a quad.
struct Quad {
    float x, y, width, height;
    float sx, sy, sw, sh;
    bool operator==(const Quad&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Quad& q)
{
    return out << "(" << q.x << ", " << q.y << ", " << q.width << ", " << q.height << " | " << q.sx << ", " << q.sy
               << ", " << q.sw << ", " << q.sh << ")";
}

std::vector<Quad> Quads(const SpriteBatch& batch)
{
    std::vector<Quad> quads;
    for (const SpriteRecord& r : batch.records)
        quads.push_back({r.mX, r.mY, r.mWidth, r.mHeight, r.mSource.x * 64, r.mSource.y * 32, r.mSource.width * 64,
                         r.mSource.height * 32});
    return quads;
}

// The glyphs' quads at a pen position (x on the pen, y at the top of the line).
Quad QuadA(float x, float y, float s = 1) { return {x, y + 2 * s, 12 * s, 16 * s, 0, 0, 12, 16}; }
Quad QuadV(float x, float y, float s = 1) { return {x + s, y + 2 * s, 10 * s, 16 * s, 12, 0, 10, 16}; }
Quad QuadUnderscore(float x, float y) { return {x, y + 16, 8, 2, 24, 0, 8, 2}; }

class SimpleFontDrawTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        host = std::make_unique<RendererTest::TestHost>(sprites, 1024, 768);
        g = Graphics();  // clipped to the application's area
        font = LoadFont(kMetricFont);
        ASSERT_TRUE(font);
        sprites->ClearLogs();
    }
    void TearDown() override
    {
        host.reset();
        FontFixture::TearDown();
    }

    const SpriteBatch& OnlyBatch()
    {
        static const SpriteBatch none;
        EXPECT_EQ(sprites->batches.size(), 1u);
        return sprites->batches.empty() ? none : sprites->batches.back();
    }

    std::unique_ptr<RendererTest::TestHost> host;
    std::shared_ptr<SimpleFont> font;
    Graphics g;
    const Color red{255, 0, 0, 128};
};

TEST_F(SimpleFontDrawTest, OneBatchOfGlyphQuadsAndTheStateItLeaves)
{
    // The context as another draw may leave it.
    g.SetTextFlag(false);
    g.SetWrapMode(0);
    g.SetPixelSnap(true);
    g.SetBlendEnabled(false);
    g.SetDrawMode(1);
    g.Translate(10, 20);
    sprites->SetClipRect(0, 0, 500, 400);
    const FRect clip = sprites->GetClipRect();

    font->DrawString(&g, 100, 50, L"VA", 2, red);
    const SpriteBatch& batch = OnlyBatch();
    EXPECT_EQ(batch.image, font->GetImage().get());
    // The pen starts at the line's start (1, V's left edge) and the line's top
    // (ascent above the baseline); the pair AV pulls A one pixel to the left.
    EXPECT_EQ(Quads(batch), (std::vector<Quad>{QuadV(111, 56), QuadA(121, 56)}));
    for (const SpriteRecord& r : batch.records)
        EXPECT_EQ(r.mColor, 0x80FF0000u);
    EXPECT_EQ(batch.world.m[12], 0.0f);
    EXPECT_EQ(batch.clip, clip);

    // The drawing settings stay as the font set them; the translation, the renderer
    // scale, clip rectangle and world matrix come back.
    EXPECT_TRUE(g.mTextFlag);
    EXPECT_EQ(g.mWrapMode, 1);
    EXPECT_FALSE(g.mPixelSnap);
    EXPECT_TRUE(g.mBlendEnabled);
    EXPECT_EQ(g.mDstBlend, Engine::BlendFactor::InvSrcAlpha);
    EXPECT_FALSE(g.mFiltering);
    EXPECT_EQ(g.GetColor().ToARGB(), red.ToARGB());
    EXPECT_EQ(g.GetTranslationX(), 10.0f);
    EXPECT_EQ(g.GetTranslationY(), 20.0f);
    EXPECT_EQ(sprites->GetScale(), Engine::Vector2(1, 1));
    EXPECT_EQ(sprites->GetClipRect(), clip);

    // The drawing context's own text call reaches the font with the same result.
    sprites->batches.clear();
    g.SetFont(font.get());
    g.SetColor(red);
    g.DrawString(L"VA", 100, 50, 2);
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadV(111, 56), QuadA(121, 56)}));
}

TEST_F(SimpleFontDrawTest, UnrotatedTextSnapsToWholePixels)
{
    font->DrawString(&g, 100.6f, 50.7f, L"A", 1, red);
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadA(100, 36)}));
    // A matrix that only moves keeps the snapping.
    sprites->batches.clear();
    Matrix3 move;
    Matrix3::MakeTranslation(&move, 5, 7);
    font->DrawString(&g, 100.6f, 50.7f, &move, L"A", 1, red);
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadA(105, 43)}));
}

TEST_F(SimpleFontDrawTest, RendererScaleTwoGivesQuadsInDevicePixels)
{
    sprites->SetScale(2, 2);
    sprites->SetClipRect(10, 20, 300, 200);
    font->DrawString(&g, 100, 50, L"VA", 2, red);
    const SpriteBatch& batch = OnlyBatch();
    // Twice the position and size; the renderer scale is 1 and the clip rectangle
    // covers the same device area for the call.
    EXPECT_EQ(Quads(batch), (std::vector<Quad>{QuadV(202, 72, 2), QuadA(222, 72, 2)}));
    EXPECT_EQ(batch.scale, Engine::Vector2(1, 1));
    EXPECT_EQ(batch.clip, FRect(20, 40, 600, 400));
    EXPECT_EQ(sprites->GetScale(), Engine::Vector2(2, 2));
    EXPECT_EQ(sprites->GetClipRect(), FRect(10, 20, 300, 200));
}

TEST_F(SimpleFontDrawTest, RotatedTextTurnsAboutItsOrigin)
{
    const Engine::Matrix4x4 world = Engine::Matrix4x4::Translation(3, 4, 0);
    sprites->SetWorldMatrix(world);
    Matrix3 turn;
    Matrix3::MakeRotationDegrees(&turn, 90);
    font->DrawString(&g, 100.5f, 50, &turn, L"A", 1, red);
    const SpriteBatch& batch = OnlyBatch();
    // The matrix turns the text about its own origin, which moves with the world
    // matrix; no snapping.
    const float ox = 100.5f + 3, oy = 50 + 4;
    EXPECT_EQ(Quads(batch), (std::vector<Quad>{QuadA(ox, oy - 14)}));
    auto apply = [&batch](float x, float y) {
        const float* m = batch.world.m;
        return Engine::Vector2(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]);
    };
    const Engine::Vector2 origin = apply(ox, oy);
    const Engine::Vector2 right = apply(ox + 1, oy);
    EXPECT_NEAR(origin.x, ox, 1e-3);
    EXPECT_NEAR(origin.y, oy, 1e-3);
    // A step along the text goes where the matrix turns it.
    EXPECT_NEAR(right.x, ox + turn.m[0], 1e-3);
    EXPECT_NEAR(right.y, oy + turn.m[1], 1e-3);
    EXPECT_NEAR(std::fabs(turn.m[1]), 1.0f, 1e-6);
    // The renderer's world matrix comes back.
    EXPECT_EQ(sprites->GetWorldMatrix().m[12], 3.0f);
    EXPECT_EQ(sprites->GetWorldMatrix().m[0], 1.0f);
}

TEST_F(SimpleFontDrawTest, LayoutsAndTheirLineLists)
{
    std::vector<TextLine> lines;
    const FRect rect = font->LayoutString(L"AA\nA", 0x02, lines);
    font->DrawLayout(&g, 100, 50, L"AA\nA", 4, rect, lines, 0x02, red);
    // Right-aligned, centred vertically: the second line one line height lower.
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadA(76, 32), QuadA(88, 32), QuadA(88, 50)}));

    // A list shorter than the text's lines stops at the first break beyond it.
    sprites->batches.clear();
    font->DrawLayout(&g, 100, 50, L"AA\nA", 4, rect, {lines[0]}, 0x02, red);
    EXPECT_EQ(OnlyBatch().records.size(), 2u);

    // Invalid flags draw no glyph but leave the drawing settings as for a text.
    sprites->batches.clear();
    g.SetTextFlag(false);
    g.SetWrapMode(0);
    font->DrawLayout(&g, 100, 50, L"AA\nA", 4, rect, lines, 0x33, red);
    EXPECT_TRUE(sprites->batches.empty());
    EXPECT_TRUE(g.mTextFlag);
    EXPECT_EQ(g.mWrapMode, 1);

    // Aligned drawing lays the whole text out and draws the first characters where
    // they are in it; a count beyond the text stops at its end.
    sprites->batches.clear();
    font->DrawStringAligned(&g, 100, 50, L"AA", 1, 0x42, red);
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadA(76, 36)}));
    sprites->batches.clear();
    font->DrawStringAligned(&g, 100, 50, L"AA", 99, 0x41, red);
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadA(100, 36), QuadA(112, 36)}));
}

TEST_F(SimpleFontDrawTest, CharactersWithoutGlyphsDrawTheUnderscore)
{
    const std::size_t glyphs = font->GetGlyphCount();
    font->DrawString(&g, 100, 50, L"A\nV", 3, red);
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadA(100, 36), QuadUnderscore(112, 36), QuadV(120, 36)}));
    // The line feed keeps the copy: measuring sees it from now on.
    EXPECT_TRUE(font->HasChar(L'\n'));
    EXPECT_EQ(font->GetGlyphCount(), glyphs + 1);
    EXPECT_FLOAT_EQ(font->StringWidth(L"A\nV"), 31.0f);

    // A character beyond 16 bits is drawn with it but never kept.
    sprites->batches.clear();
    font->DrawString(&g, 100, 50, L"A\U0001F600", 2, red);
    EXPECT_EQ(Quads(OnlyBatch()), (std::vector<Quad>{QuadA(100, 36), QuadUnderscore(112, 36)}));
    EXPECT_FALSE(font->HasChar(L'\U0001F600'));
    EXPECT_FALSE(font->HasChar(static_cast<wchar_t>(0xF600)));
    EXPECT_EQ(font->GetGlyphCount(), glyphs + 1);
}

TEST_F(SimpleFontDrawTest, NothingToDrawLeavesTheContextAlone)
{
    g.SetTextFlag(false);
    g.SetWrapMode(0);
    std::vector<TextLine> lines;
    const FRect rect = font->LayoutString(L"A", 0x11, lines);
    SimpleFont empty;  // no image, no glyphs
    sprites->ClearLogs();
    const std::function<void()> draws[] = {
        [&] { font->DrawString(&g, 0, 0, L"A", 0, red); },
        [&] { font->DrawString(&g, 0, 0, L"A", -3, red); },
        [&] { font->DrawString(&g, 0, 0, nullptr, 3, red); },
        [&] { font->DrawString(&g, 0, 0, L"xyz", 3, red); },  // no glyph measured
        [&] { font->DrawString(nullptr, 0, 0, L"A", 1, red); },
        [&] { font->DrawLayout(&g, 0, 0, L"A", 1, rect, {}, 0x11, red); },
        [&] { empty.DrawString(&g, 0, 0, L"A", 1, red); },
        [&] { empty.DrawStringAligned(&g, 0, 0, L"A", 0x11, red); },
    };
    for (const auto& draw : draws)
        draw();
    // Without a renderer (before it exists, after shutdown): nothing either.
    host.reset();
    system.mRenderer.reset();
    font->DrawString(&g, 0, 0, L"A", 1, red);
    font->DrawLayout(&g, 0, 0, L"A", 1, rect, lines, 0x11, red);

    EXPECT_TRUE(sprites->batches.empty());
    EXPECT_FALSE(g.mTextFlag);
    EXPECT_EQ(g.mWrapMode, 0);
    EXPECT_TRUE(sprites->calls.empty()) << sprites->calls.front();
}

}  // namespace
