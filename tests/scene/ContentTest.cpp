// The drawable contents: images (cels, frame animation, scrolling, pixel snap, end
// callback), rectangles, frames, texts and particle hosts.

#include <map>

#include "engine/app/core/TextUtils.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;

namespace {

class ContentTest : public SceneFixture {
protected:
    // The source rectangle's top-left corner of the n-th quad, in texels of a
    // width x height image.
    Vector2 SourceCorner(size_t n, float width, float height) const
    {
        const auto& v = renderer->draws.at(n).vertices;
        return Vector2(v[0].u * width, v[0].v * height);
    }
    Vector2 Corner(size_t n) const
    {
        const auto& v = renderer->draws.at(n).vertices;
        return Vector2(v[0].x, v[0].y);
    }

    Graphics g;
    Matrix3 identity;
};

TEST_F(ContentTest, CelsFollowTheFrameNumber)
{
    auto image = MakeImage(64, 32);
    image->Animate(4, 2, 10);
    struct Case {
        int startFrame;
        bool reversed;
        float column, row;
    } cases[] = {
        {0, false, 0, 0}, {3, false, 3, 0}, {5, false, 1, 1}, {7, false, 3, 1},
        {0, true, 3, 1},  // 8 frames reversed: cel 0 draws frame 7
        {5, true, 2, 0},  // frame 5 reversed: 8 - 5 - 1 = 2
    };
    for (const Case& c : cases) {
        TImageExRenderable content(image);
        EXPECT_EQ(content.GetFrameCount(), 8);
        content.SetReversed(c.reversed);
        content.SetStartFrame(c.startFrame);
        renderer->ClearLogs();
        content.Draw(&g, identity);
        ASSERT_EQ(renderer->draws.size(), 1u);
        EXPECT_EQ(SourceCorner(0, 64, 32), Vector2(c.column * 16, c.row * 16))
            << c.startFrame << (c.reversed ? " reversed" : "");
    }

    // Time moves the cel: 0.25 s at 10 hundredths a frame is frame 2.
    TImageExRenderable content(image);
    content.ResetAnimation();
    content.Update(0.25f);
    renderer->ClearLogs();
    content.Draw(&g, identity);
    EXPECT_EQ(content.GetCurrentFrame(), 2);
    EXPECT_EQ(SourceCorner(0, 64, 32), Vector2(32, 0));
}

TEST_F(ContentTest, AnimationStartsOnlyWhenAsked)
{
    auto sheet = MakeImage(64, 32);
    sheet->Animate(4, 2, 10);
    TImageExRenderable content(sheet);
    content.Update(1.0f);
    EXPECT_FALSE(content.IsAnimating());
    EXPECT_EQ(content.GetElapsedTime(), 0.0f);
    content.ResetAnimation();
    EXPECT_TRUE(content.IsAnimating());

    TImageExRenderable single(MakeImage(16, 16));
    single.ResetAnimation();
    EXPECT_FALSE(single.IsAnimating());
}

TEST_F(ContentTest, EndCallbackFiresOnEveryDrawPastTheEndUnlessPaused)
{
    auto image = MakeImage(32, 16);
    image->Animate(2, 1, 10, ImageAnimInfo::kOnce);  // total 20 hundredths
    TImageExRenderable content(image);
    int calls = 0;
    content.SetOnAnimationEnd([&calls]() { ++calls; });
    content.ResetAnimation();
    content.Pause();
    content.Update(1.0f);
    content.Draw(&g, identity);
    EXPECT_EQ(content.GetElapsedTime(), 0.0f);
    EXPECT_EQ(calls, 0);

    content.Resume();
    content.Update(0.1f);
    content.Draw(&g, identity);
    EXPECT_EQ(calls, 0);
    content.Update(0.15f);
    content.Draw(&g, identity);
    content.Draw(&g, identity);
    EXPECT_EQ(calls, 2);
    content.SetOnAnimationEnd(nullptr);
    content.Draw(&g, identity);
    EXPECT_EQ(calls, 2);

    // A callback that replaces itself runs to its end (it runs from a copy).
    int replaced = 0;
    content.SetOnAnimationEnd([&content, &replaced]() {
        content.SetOnAnimationEnd([&replaced]() { replaced += 10; });
        ++replaced;
    });
    content.Draw(&g, identity);
    content.Draw(&g, identity);
    EXPECT_EQ(replaced, 11);

    // A callback that lets go of the last hold on the image: the draw under way still
    // ends with that image, the next one has none to draw.
    auto owned = MakeImage(32, 16);
    owned->Animate(2, 1, 10, ImageAnimInfo::kOnce);
    TImageExRenderable dropping(owned);
    dropping.ResetAnimation();
    dropping.Update(1.0f);
    dropping.SetOnAnimationEnd([&owned]() { owned.reset(); });
    renderer->draws.clear();
    dropping.Draw(&g, identity);
    EXPECT_FALSE(owned);
    EXPECT_EQ(renderer->draws.size(), 1u);
    dropping.Draw(&g, identity);
    EXPECT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(dropping.GetImage(), nullptr);
}

TEST_F(ContentTest, ScrollingWrapsWithinOneSourceSize)
{
    struct Case {
        float speed;
        std::vector<float> offsets;
    } cases[] = {
        {30, {30, 60, 26, 56, 22}},
        {-30, {-30, -60, -26}},
    };
    auto image = MakeImage(64, 64);
    for (const Case& c : cases) {
        TImageExRenderable content(image);
        content.SetScrollSpeed(c.speed, 0);
        for (float expected : c.offsets) {
            content.Update(1.0f);
            EXPECT_FLOAT_EQ(content.GetScrollOffset().x, expected) << c.speed;
        }
    }

    // Drawn scrolled only when the texture can repeat.
    TImageExRenderable content(image);
    content.SetScrollSpeed(16, 0);
    content.Update(1.0f);
    content.Draw(&g, identity);
    EXPECT_EQ(SourceCorner(0, 64, 64).x, 0.0f);
    EXPECT_EQ(renderer->stages[0].wrapU.Get(), EWrapMode::Clamp);
    image->SetPowerOfTwo(true);
    content.Draw(&g, identity);
    EXPECT_EQ(SourceCorner(1, 64, 64).x, -16.0f);
    EXPECT_EQ(renderer->stages[0].wrapU.Get(), EWrapMode::Repeat);
}

TEST_F(ContentTest, PixelSnapWhileTheMatrixStandsStill)
{
    auto image = MakeImage(8, 8);
    TImageExRenderable content(image);
    Matrix3 moved;
    Matrix3::MakeTranslation(&moved, 3, 0);
    // Steady from the first draw; a move turns it off; the tenth steady draw after
    // it turns it on again.
    content.Draw(&g, identity);
    EXPECT_TRUE(renderer->pixelSnap);
    content.Draw(&g, moved);
    EXPECT_FALSE(renderer->pixelSnap);
    for (int i = 1; i <= 10; ++i) {
        content.Draw(&g, moved);
        EXPECT_EQ(renderer->pixelSnap, i == 10) << i;
    }
    content.SetSmooth(true);
    content.Draw(&g, moved);
    EXPECT_FALSE(renderer->pixelSnap);
}

TEST_F(ContentTest, CelsLargerThanTheImageStillMakeOneFrame)
{
    // A cel larger than its image, and an image without size: one column, one row,
    // one frame, so drawing, reversing, scrolling and hit tests divide by 1.
    auto tooSmall = MakeImage(10, 10);
    tooSmall->SetCelSize(20, 20);
    auto empty = MakeImage(0, 0);
    empty->SetCelSize(0, 0);
    for (const auto& image : {tooSmall, empty}) {
        TImageExRenderable content(image);
        EXPECT_EQ(content.GetColumns(), 1);
        EXPECT_EQ(content.GetRows(), 1);
        EXPECT_EQ(content.GetFrameCount(), 1);
        content.SetReversed(true);
        content.SetStartFrame(3);
        content.SetScrollSpeed(5, 5);
        content.Update(1.0f);
        content.Draw(&g, identity);
        content.HitTest(0, 0);
    }
}

TEST_F(ContentTest, ImageColoursAndHitTestFromTheCelCentre)
{
    auto image = MakeImage(20, 10);
    image->SetHitMask(2, 1, [](int x, int) { return x == 0; });
    TImageExRenderable content(image);
    EXPECT_TRUE(content.HitTest(-5, 0));
    EXPECT_FALSE(content.HitTest(5, 0));
    EXPECT_EQ(content.SetColor(Color(255, 0, 0, 255)).ToARGB(), 0xFFFF0000u);
    content.SetInheritedColor(Color(255, 255, 255, 128));
    content.Draw(&g, identity);
    EXPECT_EQ(renderer->draws.at(0).vertices[0].color, 0x80FF0000u);

    TImageExRenderable none{std::weak_ptr<Image>()};
    EXPECT_FALSE(none.HitTest(0, 0));
    none.Draw(&g, identity);
    EXPECT_EQ(renderer->draws.size(), 1u);
}

TEST_F(ContentTest, RectanglesAndFrames)
{
    TRectRenderable rect(10, 5);
    rect.Draw(&g, identity);
    ASSERT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(renderer->draws[0].vertices[0].color, 0xAA000000u);
    EXPECT_EQ(Corner(0), Vector2(-5, -2.5f));
    rect.SetInheritedColor(Color(255, 255, 255, 128));
    rect.Draw(&g, identity);
    EXPECT_EQ(renderer->draws[1].vertices[0].color, 0x55000000u);
    rect.SetVisible(false);
    rect.Draw(&g, identity);
    EXPECT_EQ(renderer->draws.size(), 2u);

    // A frame: the fill, four edges of the border's middle half, four corners; edges
    // and corners in white times the inherited colour.
    auto border = MakeImage(16, 4);
    auto corner = MakeImage(4, 4);
    TFrameRenderable frame(100, 50, border.get(), corner.get());
    frame.SetColor(Color(0, 0, 255, 255));
    renderer->ClearLogs();
    frame.Draw(&g, identity);
    ASSERT_EQ(renderer->draws.size(), 9u);
    EXPECT_EQ(renderer->draws[0].vertices[0].color, 0xFF0000FFu);
    for (size_t i = 1; i < 9; ++i)
        EXPECT_EQ(renderer->draws[i].vertices[0].color, 0xFFFFFFFFu) << i;
    // The top edge spans the width at y = -25; its source is x 4..12 of the border.
    EXPECT_NEAR(renderer->draws[3].vertices[0].x, -50.0f, 1e-3);
    EXPECT_NEAR(renderer->draws[3].vertices[0].y, -27.0f, 1e-3);
    EXPECT_FLOAT_EQ(renderer->draws[3].vertices[0].u, 0.25f);
    // The first corner is centred on the top right.
    EXPECT_NEAR(renderer->draws[5].vertices[0].x, 48.0f, 1e-3);
    EXPECT_NEAR(renderer->draws[5].vertices[0].y, -27.0f, 1e-3);

    TFrameRenderable bare(100, 50, nullptr, nullptr);
    renderer->ClearLogs();
    bare.Draw(&g, identity);
    EXPECT_EQ(renderer->draws.size(), 1u);
}

class FakeStringTable : public IStringTable {
public:
    bool LookupString(const std::string& key, std::wstring& out) override
    {
        auto it = texts.find(key);
        if (it == texts.end())
            return false;
        out = it->second;
        return true;
    }
    std::wstring GetString(const std::string& key) override
    {
        std::wstring out;
        return LookupString(key, out) ? out : std::wstring(key.begin(), key.end());
    }
    std::map<std::string, std::wstring> texts;
};

class TextTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        table.texts["HELLO"] = L"Hello\\nworld";
        SetStringTable(&table);
    }
    void TearDown() override { SetStringTable(nullptr); }

    FakeStringTable table;
    FakeFont font;
};

TEST_F(TextTest, KeysAreLookedUpAndEscapesProcessed)
{
    TRenderableString2 text("HELLO", &font);
    EXPECT_EQ(text.GetText(), L"Hello\nworld");
    text.SetTextKey("MISSING_KEY");
    EXPECT_EQ(text.GetText(), L"MISSING_KEY");
    text.SetTextKey("");
    EXPECT_EQ(text.GetText(), L"MISSING_KEY");
    text.SetTextW(L"a\\\\b  c");
    EXPECT_EQ(text.GetText(), L"a\\b c");
    EXPECT_EQ(text.GetTextKey(), "");
}

TEST_F(TextTest, LayoutFlagsFromTheAlignment)
{
    struct Case {
        int align, valign;
        int flags;
    } cases[] = {
        {-1, 1, 0x11}, {0, 1, 0x10}, {1, 1, 0x12}, {-1, 0, 0x01}, {0, 0, 0x00}, {1, 2, 0x22}, {0, 7, 0x00},
    };
    for (const Case& c : cases) {
        font.layouts.clear();
        TRenderableString2 text("", &font);
        text.SetAlign(c.align);
        text.SetVAlign(c.valign);
        text.SetTextW(L"abc");
        Matrix3 at;
        Matrix3::MakeTranslation(&at, 7, 9);
        text.Draw(&g, at);
        ASSERT_EQ(font.layouts.size(), 1u);
        EXPECT_EQ(font.layouts[0].flags, c.flags) << c.align << "," << c.valign;
        ASSERT_FALSE(font.draws.empty());
        EXPECT_EQ(font.draws.back().flags, c.flags);
        EXPECT_EQ(font.draws.back().tx, 7.0f);
        EXPECT_EQ(font.draws.back().ty, 9.0f);
    }
}

TEST_F(TextTest, LayoutRunsWhenTextFontOrWrapChange)
{
    TRenderableString2 text("", &font);
    text.Draw(&g, identity);  // no text: nothing
    EXPECT_TRUE(font.draws.empty());
    text.SetTextW(L"one two three");
    text.Draw(&g, identity);
    text.Draw(&g, identity);
    EXPECT_EQ(font.layouts.size(), 1u);
    EXPECT_EQ(font.draws.size(), 2u);

    // Alignment alone waits for the next layout.
    text.SetAlign(1);
    text.Draw(&g, identity);
    EXPECT_EQ(font.draws.back().flags, 0x11);
    text.SetWrapWidth(60);  // 130 wide in one line: wrapped
    text.Draw(&g, identity);
    EXPECT_EQ(font.draws.back().flags, 0x12);
    EXPECT_NE(font.draws.back().text.find(L'\n'), std::wstring::npos);
    EXPECT_EQ(text.GetText(), L"one two three");
    text.SetWrapWidth(60);  // unchanged: no new layout
    text.Draw(&g, identity);
    EXPECT_EQ(font.layouts.size(), 2u);

    // Drawn in own x inherited colour; without a font nothing.
    text.SetColorRGBA(255, 0, 0, 255);
    text.SetInheritedColor(Color(255, 255, 255, 128));
    text.Draw(&g, identity);
    EXPECT_EQ(font.draws.back().color, 0x80FF0000u);
    TRenderableString2 fontless("HELLO", nullptr);
    const size_t before = font.draws.size();
    fontless.Draw(&g, identity);
    EXPECT_EQ(font.draws.size(), before);
}

TEST_F(ContentTest, ParticleHostsCopyTheirSystem)
{
    auto system = std::make_shared<Particles::ParticleSystem>();
    system->SetName("PARTICLE_X");
    TParticleControler host(system, true);
    auto copy = std::dynamic_pointer_cast<TParticleControler>(host.CloneContent());
    ASSERT_TRUE(copy && copy->GetSystem());
    EXPECT_NE(copy->GetSystem(), system);
    EXPECT_EQ(copy->GetSystem()->GetName(), "PARTICLE_X");
    EXPECT_TRUE(copy->GetMoveParticles());

    // The clip's operations reach the system: time, the world matrix (with the
    // emitter only or the particles too), the inherited colour and the draw scale.
    host.Update(0.05f);
    EXPECT_FLOAT_EQ(system->GetStepAccumulator(), 0.05f - Particles::ParticleSystem::kStepTime);
    Matrix3 moved;
    Matrix3::MakeScale(&moved, 3, 2);
    moved.SetTranslation(40, 50);
    host.SetTransform(moved);
    EXPECT_EQ(system->GetTransform().GetTranslation(), Vector2(40, 50));
    host.SetInheritedColor(Color(255, 0, 255, 51));
    EXPECT_FLOAT_EQ(system->GetEffectiveColor()[0], 0.2f);  // alpha first
    EXPECT_FLOAT_EQ(system->GetEffectiveColor()[2], 0.0f);
    host.Draw(&g, moved);
    EXPECT_FLOAT_EQ(system->GetDrawScale(), 3.0f);

    TParticleControler empty(nullptr, false);
    auto emptyCopy = std::dynamic_pointer_cast<TParticleControler>(empty.CloneContent());
    ASSERT_TRUE(emptyCopy);
    EXPECT_FALSE(emptyCopy->GetSystem());
    // Without a system every forwarded operation does nothing.
    empty.Update(1.0f);
    empty.SetTransform(identity);
    empty.SetInheritedColor(ColorWhite);
    empty.Draw(&g, identity);
}

}  // namespace
