/*
 * Tests Graphics against a RecordingRenderer that TestHost installs as the render host, with an
 * application size of 640 x 480. Each test builds a fresh Graphics and then compares the
 * renderer's logs with expected values: `calls` holds the setter call strings, `draws` the
 * triangle vertices and `lines` the line strips. FakeFont swaps real text layout for fixed
 * metrics, so string positions can be worked out by hand. InactiveGraphics checks that an inactive
 * Graphics updates its own fields but sends nothing to the renderer.
 */
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "Renderer/Renderer/Graphics.h"
#include "engine/app/core/Font.h"
#include "tests/core/StubFont.h"

using namespace RendererTest;

namespace {

// Every character is 10 wide; ascent 8. Records each draw.
class FakeFont : public CoreTest::StubFont {
public:
    // Fixed metrics, so every expected string position in StringsAreJustifiedAndClipped can be
    // worked out by hand.
    float GetAscent() override { return 8.0f; }
    using StubFont::StringWidth;
    // Each character is 10 wide, so "abcd" measures 40. Centred on x 100 it starts at 80, and
    // ending at 100 it starts at 60.
    float StringWidth(const wchar_t*, int count) override { return 10.0f * count; }
    using StubFont::DrawString;
    void DrawString(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text,
                    int count, const Color& color) override
    {
        // The text is copied up to `count`, not to a terminator. The matrix entry stored is the
        // one that MakeTranslation(-180, -180) fills with -180, as the last string test checks.
        draws.push_back({x, y, std::wstring(text, size_t(count)), color.ToARGB(),
                         matrix ? matrix->m[6] : -1.0f});
    }

    struct Draw {
        float x, y;
        std::wstring text;
        uint32_t color;
        // Holds -1 when DrawString received no matrix. Graphics passes an identity when the caller
        // gives none, so that case shows 0 here.
        float matrixTx;
    };
    std::vector<Draw> draws;
};

// IsActive answers false, so setters on this Graphics still store their values but must send
// nothing to the renderer.
class InactiveGraphics : public Graphics {
public:
    bool IsActive() override { return false; }
};

class GraphicsTest : public ::testing::Test {
protected:
    // Declared before `host`, so it is constructed first and can be handed to TestHost.
    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
    // TestHost installs itself as the render host in its constructor, so any Graphics made in a
    // test body reaches `renderer`. The 640 x 480 size is the default clip rectangle checked in
    // DefaultsAndCopies.
    TestHost host{renderer, 640, 480};
};

// A 2 x 2 opaque white sprite at (x, y) with a unit source rectangle.
SpriteRecord Sprite(float x, float y)
{
    SpriteRecord s;
    s.mX = x;
    s.mY = y;
    s.mWidth = 2;
    s.mHeight = 2;
    s.mSource = FRect(0, 0, 1, 1);
    s.mColor = 0xFFFFFFFF;
    return s;
}

}  // namespace

TEST_F(GraphicsTest, DefaultsAndCopies)
{
    Graphics g;
    EXPECT_EQ(g.GetClipRect(), FRect(0, 0, 640, 480));
    EXPECT_EQ(g.mSrcBlend, 4);
    EXPECT_EQ(g.mDstBlend, 5);
    EXPECT_EQ(g.mWrapMode, 1);
    EXPECT_TRUE(g.mFiltering);
    EXPECT_TRUE(g.mBlendEnabled);
    EXPECT_FALSE(Engine::ColorNotEqual(g.GetColor(), Color(0, 0, 0, 255)));

    g.Translate(3, 4);
    g.PushState();
    // `g` has one pushed state here, so the copy shows that the translation carries over but the
    // state stack does not.
    Graphics copy(g);
    EXPECT_EQ(copy.GetTranslationX(), 3.0f);
    EXPECT_EQ(copy.GetStateDepth(), 0);  // a copy starts with an empty stack
    std::unique_ptr<Graphics> clone(g.Clone());
    EXPECT_EQ(clone->GetTranslationY(), 4.0f);
    EXPECT_EQ(clone->GetStateDepth(), 0);
}

TEST_F(GraphicsTest, DrawModeChoosesTheBlendPair)
{
    struct Case {
        uint32_t mode;
        int source, destination;
    };
    // Modes 0 and 2 give the same pair as the default. With a top byte of 0xFF and a low byte of
    // 0, the two middle bytes are taken as the pair: 0x01 and 0x05 give 1 and 5. Any other top or
    // low byte falls back to the default pair.
    const Case cases[] = {
        {0, 4, 5},           {1, 4, 1},           {2, 4, 5},
        {0xFF010500u, 1, 5},  // explicit pair
        {0xFF010501u, 4, 5},  // low byte set: not an explicit pair
        {0xFE010500u, 4, 5},
    };
    for (const Case& c : cases) {
        Graphics g;
        // Clearing the log after construction leaves `calls.back()` as this mode's SetBlendFunc.
        renderer->ClearLogs();
        g.SetDrawMode(static_cast<int>(c.mode));
        EXPECT_EQ(g.mSrcBlend, c.source) << std::hex << c.mode;
        EXPECT_EQ(g.mDstBlend, c.destination) << std::hex << c.mode;
        // Even the default pair shows up, because `calls` logs every call, changed or not.
        EXPECT_EQ(renderer->calls.back(), "SetBlendFunc(" + std::to_string(c.source) + "," +
                                              std::to_string(c.destination) + ")");
    }
}

TEST_F(GraphicsTest, SettersReachTheRendererOnlyWhileActive)
{
    Graphics g;
    g.SetFiltering(false);
    g.SetWrapMode(0);
    g.SetPixelSnap(true);
    // SetFiltering sends the mag filter before the min filter, and SetWrapMode sends U before V.
    const std::vector<std::string> expected = {"SetMagFilter(0)", "SetMinFilter(0)",
                                               "SetWrapU(0)",     "SetWrapV(0)",
                                               "SetPixelSnap(1)"};
    EXPECT_EQ(renderer->calls, expected);

    // The four at once send what the four setters send one by one, in their order.
    for (const bool flag : {false, true}) {
        // `g` carries its state over from the previous pass while `batched` starts fresh each
        // pass. The logs still match because `calls` records every setter whether or not its value
        // changed.
        renderer->ClearLogs();
        g.SetDrawMode(flag ? 1 : 0);
        g.SetFiltering(flag);
        g.SetPixelSnap(!flag);
        g.SetWrapMode(flag ? 1 : 0);
        const std::vector<std::string> oneByOne = renderer->calls;
        renderer->ClearLogs();
        Graphics batched;
        batched.SetDrawStates(flag ? 1 : 0, flag, !flag, flag ? 1 : 0);
        EXPECT_EQ(renderer->calls, oneByOne);
        EXPECT_EQ(batched.mSrcBlend, g.mSrcBlend);
        EXPECT_EQ(batched.mDstBlend, g.mDstBlend);
        EXPECT_EQ(batched.mFiltering, flag);
        EXPECT_EQ(batched.mPixelSnap, !flag);
        EXPECT_EQ(batched.mWrapMode, flag ? 1 : 0);
    }

    renderer->ClearLogs();
    InactiveGraphics quiet;
    quiet.SetFiltering(false);
    quiet.SetWrapMode(0);
    quiet.SetDrawMode(1);
    quiet.SetClipRect(1, 2, 3, 4);
    // Runs last, so its values win over the earlier setters: draw mode 1 gives destination 1, and
    // wrap becomes 1 although SetWrapMode(0) came first.
    quiet.SetDrawStates(1, false, true, 1);
    EXPECT_TRUE(renderer->calls.empty());
    EXPECT_FALSE(quiet.mFiltering);
    EXPECT_EQ(quiet.mDstBlend, 1);
    EXPECT_TRUE(quiet.mPixelSnap);
    EXPECT_EQ(quiet.mWrapMode, 1);
    EXPECT_EQ(quiet.GetClipRect(), FRect(1, 2, 3, 4));
}

TEST_F(GraphicsTest, RectanglesUseTranslationAndSkipTransparentColour)
{
    Graphics g;
    g.SetTranslation(100, 200);
    g.SetColor(Color(0, 0, 0, 0));
    // Alpha 0 skips both the fill and the outline, so no vertices and no line strip are recorded.
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    EXPECT_TRUE(renderer->draws.empty());
    EXPECT_TRUE(renderer->lines.empty());

    g.SetColor(Color(1, 2, 3, 4));
    g.FillRect(10, 20, 30, 40);
    ASSERT_EQ(renderer->draws.size(), 1u);
    const auto& v = renderer->draws[0].vertices;
    // v[0] is the top-left corner, (10 + 100, 20 + 200). v[4] is the opposite corner, (10 + 30 +
    // 100, 20 + 40 + 200) = (140, 260).
    EXPECT_EQ(v[0].x, 110.0f);
    EXPECT_EQ(v[0].y, 220.0f);
    EXPECT_EQ(v[4].x, 140.0f);
    EXPECT_EQ(v[4].y, 260.0f);
    EXPECT_EQ(v[0].color, 0x04010203u);

    g.DrawRect(1, 2, 3, 4);
    ASSERT_EQ(renderer->lines.size(), 1u);
    // The outline arrives as a single DrawLines2D strip that starts at the translated corner (1 +
    // 100, 2 + 200).
    EXPECT_EQ(renderer->lines[0][0].x, 101.0f);
    EXPECT_EQ(renderer->lines[0][0].y, 202.0f);
}

TEST_F(GraphicsTest, ImagesDrawEvenWithTransparentColour)
{
    Graphics g;
    FakeImage image(20, 10);
    // Unlike rectangles, images are drawn with alpha 0, and the colour keeps that 0 alpha in its
    // top byte.
    g.SetColor(Color(255, 255, 255, 0));
    g.SetBlendEnabled(false);
    g.SetTranslation(5, 5);
    g.DrawImage(&image, 1, 2);
    ASSERT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(renderer->draws[0].vertices[0].x, 6.0f);
    EXPECT_EQ(renderer->draws[0].vertices[0].color, 0x00FFFFFFu);
    EXPECT_EQ(renderer->blendEnabled.Get(), false);  // the blend switch is passed on
    g.DrawImage(nullptr, 0, 0);
    EXPECT_EQ(renderer->draws.size(), 1u);

    // A region: the quad has the region's size, centred on the point.
    Matrix3 identity;
    g.SetBlendEnabled(true);
    // The 10 x 10 region centred on (10, 10) spans 5..15. Adding the translation of 5 gives x from
    // 10 to 20, and u runs from 10 / 20 = 0.5 to 20 / 20 = 1.
    g.DrawImageRegionTransformed(&image, identity, FRect(10, 0, 10, 10), 10, 10);
    ASSERT_EQ(renderer->draws.size(), 2u);
    const auto& v = renderer->draws[1].vertices;
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[0].y, 10.0f);
    EXPECT_EQ(v[4].x, 20.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[4].u, 1.0f);

    // The point is one of the matrix's space: with a scale of 2 the offset doubles,
    // and the translation is added on the screen: centre (5 x 2 + 5, 5).
    Matrix3 doubled;
    Matrix3::MakeScale(&doubled, 2, 2);
    // The region's half size of 5 scales to 10 around the centre (15, 5), giving the corner (5,
    // -5).
    g.DrawImageRegionTransformed(&image, doubled, FRect(0, 0, 10, 10), 5, 0);
    // The whole 20 x 10 image has half sizes 10 and 5, which double to 20 and 10. Around (15, 5)
    // the corner is (-5, -5).
    g.DrawImageTransformed(&image, doubled, 5, 0);
    ASSERT_EQ(renderer->draws.size(), 4u);
    EXPECT_EQ(renderer->draws[2].vertices[0].x, 5.0f);
    EXPECT_EQ(renderer->draws[2].vertices[0].y, -5.0f);
    EXPECT_EQ(renderer->draws[3].vertices[0].x, -5.0f);  // the whole 20 x 10 image: 40 x 20
    EXPECT_EQ(renderer->draws[3].vertices[0].y, -5.0f);
}

TEST_F(GraphicsTest, ClipRectNarrowsAndCanEmpty)
{
    Graphics g;
    g.SetTranslation(10, 10);
    // The rectangle is shifted by the translation, then narrowed against the current clip, which
    // at first is the 640 x 480 screen.
    g.ClipRect(0, 0, 100, 100);
    EXPECT_EQ(g.GetClipRect(), FRect(10, 10, 100, 100));
    EXPECT_TRUE(renderer->IsClipping());

    // Outside the current clip: a rectangle of zero size, and clipping stays on.
    g.ClipRect(500, 500, 10, 10);
    EXPECT_EQ(g.GetClipRect(), FRect(0, 0, 0, 0));
    EXPECT_EQ(renderer->GetClipRect(), FRect(0, 0, 0, 0));
    EXPECT_TRUE(renderer->IsClipping());
    g.SetColor(Color(255, 255, 255, 255));
    // With a zero-sized clip, even an opaque fill inside the old area produces no draw.
    g.FillRect(0, 0, 50, 50);
    EXPECT_TRUE(renderer->draws.empty());
}

TEST_F(GraphicsTest, PopStateRestoresAndResendsState)
{
    Graphics g;
    g.PopState();  // empty stack: nothing changes, nothing is sent
    EXPECT_TRUE(renderer->calls.empty());

    // These values are what PushState saves. After the pop they must come back, even though every
    // one of them is changed in between.
    g.SetClipRect(0, 0, 100, 100);
    g.PushState();
    g.SetDrawMode(1);
    g.SetWrapMode(0);
    g.SetFiltering(false);
    g.SetPixelSnap(true);
    g.SetClipRect(5, 5, 5, 5);
    g.Translate(7, 7);
    renderer->ClearLogs();
    // The restored states are sent again in a fixed order: clip, blend pair, wrap U then V, mag
    // then min filter, then pixel snap. The translation returns to 0 without any renderer call.
    g.PopState();
    const std::vector<std::string> expected = {
        "SetClipRect",     "SetBlendFunc(4,5)", "SetWrapU(1)",     "SetWrapV(1)",
        "SetMagFilter(2)", "SetMinFilter(2)",   "SetPixelSnap(0)"};
    EXPECT_EQ(renderer->calls, expected);
    EXPECT_EQ(renderer->GetClipRect(), FRect(0, 0, 100, 100));
    EXPECT_EQ(g.GetTranslationX(), 0.0f);
    EXPECT_EQ(g.mDstBlend, 5);
    EXPECT_EQ(g.GetStateDepth(), 0);
}

TEST_F(GraphicsTest, DrawingTheSameSpritesTwiceGivesTheSamePicture)
{
    Graphics g;
    FakeImage image(4, 4);
    g.SetTranslation(10, 0);
    std::vector<SpriteRecord> sprites = {Sprite(0, 0), Sprite(5, 5)};
    // Both calls must give the same vertices. The translation of 10 is added to each sprite
    // without changing the caller's array.
    g.DrawSprites(&image, sprites.data(), 2);
    g.DrawSprites(&image, sprites.data(), 2);
    ASSERT_EQ(renderer->draws.size(), 2u);
    EXPECT_EQ(renderer->draws[0].vertices[0].x, 10.0f);
    EXPECT_EQ(renderer->draws[1].vertices[0].x, 10.0f);
    // Each sprite takes six vertices, so vertices[6] is the second sprite's first corner: 5 + 10 =
    // 15.
    EXPECT_EQ(renderer->draws[1].vertices[6].x, 15.0f);
    EXPECT_EQ(sprites[0].mX, 0.0f);  // the caller's array is left as it was

    SpriteInstance instance;
    instance.mWidth = 2;
    instance.mHeight = 2;
    instance.mSource = FRect(0, 0, 1, 1);
    g.DrawSpriteInstances(&image, &instance, 1);
    g.DrawSpriteInstances(&image, &instance, 1);
    ASSERT_EQ(renderer->draws.size(), 4u);
    // The 2-wide instance is centred on its transform's origin: -1 + 10 = 9. The second draw gives
    // the same result, and the instance's transform is left unchanged.
    EXPECT_EQ(renderer->draws[2].vertices[0].x, 9.0f);
    EXPECT_EQ(renderer->draws[3].vertices[0].x, 9.0f);
    EXPECT_EQ(instance.mTransform.m[6], 0.0f);
}

TEST_F(GraphicsTest, StringsAreJustifiedAndClipped)
{
    Graphics g;
    FakeFont font;
    g.DrawString(L"abc", 100, 50, 0);  // no font: nothing
    g.SetFont(&font);
    g.SetColor(Color(9, 8, 7, 6));
    g.SetTranslation(1, 1);
    g.DrawString(L"abcd", 100, 50, 0);  // centred
    g.DrawString(L"abcd", 100, 50, 1);  // ends at x
    g.DrawString(L"abcd", 100, 50, 7);  // starts at x
    ASSERT_EQ(font.draws.size(), 3u);
    EXPECT_EQ(font.draws[0].x, 80.0f);
    EXPECT_EQ(font.draws[1].x, 60.0f);
    EXPECT_EQ(font.draws[2].x, 100.0f);
    EXPECT_EQ(font.draws[2].y, 50.0f);  // the font applies the translation itself
    EXPECT_EQ(font.draws[2].text, L"abcd");
    EXPECT_EQ(font.draws[2].color, 0x06090807u);
    EXPECT_EQ(font.draws[2].matrixTx, 0.0f);  // identity when no transform is given

    // Wholly outside the clip rectangle: not drawn at all.
    g.SetClipRect(0, 0, 50, 50);
    // The text starts at 200, 200, wholly outside the 50 x 50 clip, so DrawString drops it before
    // reaching the font.
    g.DrawString(L"ab", 200, 200, 2);
    EXPECT_EQ(font.draws.size(), 3u);
    // A transform that brings the text inside makes it drawn.
    Matrix3 back;
    Matrix3::MakeTranslation(&back, -180, -180);
    g.DrawString(L"ab", 200, 200, 2, &back);
    ASSERT_EQ(font.draws.size(), 4u);
    EXPECT_EQ(font.draws[3].matrixTx, -180.0f);
}
