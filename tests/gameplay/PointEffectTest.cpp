// Point captions on tests/gameplay/data/PointEffects.xml with a reason table of the
// test's: rising and zooming motion, removal after the lifetime, texts and colours of
// the lines, lines beyond the clip's, keeping the text block on screen, and the
// refusals that add nothing; then the sample library's captions in the packed level.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/TPointEffect.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/core/StubFont.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

const Engine::Color kGold(255, 200, 40, 255);

// Every character 10 wide, a line 8 high.
class TenWideFont : public CoreTest::StubFont {
public:
    using StubFont::MeasureString;
    Engine::FRect MeasureString(const wchar_t*, int count) override
    {
        return Engine::FRect(0.0f, -8.0f, 10.0f * static_cast<float>(count), 8.0f);
    }
};

class TestPointEffect : public TPointEffect {
public:
    std::string GetReasonTextKey(int reason) override
    {
        return reason == 1 ? "TEST_REASON_SERVED" : "TEST_REASON_OTHER";
    }
    float TimeLeft() const { return mTimeLeft; }
    int LineCount() const { return mLineCount; }
    const std::shared_ptr<Engine::Clip>& Clip() const { return mClip; }
};

int CountClips(const std::shared_ptr<Engine::Clip>& clip)
{
    int count = 1;
    for (const std::shared_ptr<Engine::Clip>& child : clip->GetChildren())
        count += CountClips(child);
    return count;
}

class PointEffectTest : public GameplayTest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        // Text clips are made only with their font: FONT_DEFAULT of the start-up group.
        ASSERT_TRUE(LoadSampleResources({}));
        ASSERT_TRUE(mSystem.mResourceManager->LoadManifest("properties/ResourceManifest_fonts.xml"));
        ASSERT_TRUE(mSystem.mResourceManager->LoadResources("Init"));
        ASSERT_TRUE(Open("PointEffects.xml"));
        mApp->SetString("TEST_REASON_SERVED", L"Served");
        mApp->SetString("TEST_WIDE", L"twenty characters...");
    }

    // An effect made as its create function makes one; empty when Init refuses. The
    // lines of the copy measure with the test's font.
    std::shared_ptr<TestPointEffect> Make(float x, float y, const std::string& name, int zoom = 0)
    {
        auto effect = std::make_shared<TestPointEffect>();
        if (!effect->Init(effect, mGame, x, y, name, zoom))
            return nullptr;
        for (int i = 0; i < 4; ++i)
            if (auto text = Engine::GetClipString(LineOf(*effect, i)))
                text->SetFont(&mFont);
        return effect;
    }
    static std::shared_ptr<Engine::Clip> LineOf(const TestPointEffect& effect, int i)
    {
        return effect.Clip()->FindChildByPath("Line0" + std::to_string(i) + ".Text");
    }
    static std::wstring TextOf(const TestPointEffect& effect, int i)
    {
        return Engine::GetClipString(LineOf(effect, i))->GetText();
    }
    std::shared_ptr<Engine::Clip> Root() const { return Scene()->GetRoot(); }

    TenWideFont mFont;
};

TEST_F(PointEffectTest, RisingEffectDriftsUpAndLeavesOnTheSixteenthStep)
{
    auto effect = Make(500, 400, "Caption");
    ASSERT_TRUE(effect);
    const auto container = Root()->FindChildByPath("Captions");
    ASSERT_EQ(container->GetChildCount(), 1);
    const std::shared_ptr<Engine::Clip> clip = container->GetChild(0);
    EXPECT_EQ(clip, effect->Clip());
    EXPECT_EQ(effect->TimeLeft(), 1.48f);

    effect->Update(0.1f);
    EXPECT_FLOAT_EQ(clip->GetWorldPosition().y, 400 - 3.5f);
    EXPECT_EQ(clip->GetWorldPosition().x, 500);
    EXPECT_EQ(clip->GetScale().x, 1);
    for (int step = 2; step <= 15; ++step) {
        effect->Update(0.1f);
        ASSERT_TRUE(effect->IsAlive()) << step;
        ASSERT_EQ(container->GetChildCount(), 1) << step;
    }
    EXPECT_LT(effect->TimeLeft(), 0);
    const float lastY = clip->GetWorldPosition().y;
    EXPECT_NEAR(lastY, 400 - 15 * 3.5f, 0.01);

    effect->Update(0.1f);  // the sixteenth step
    EXPECT_FALSE(effect->IsAlive());
    EXPECT_EQ(container->GetChildCount(), 0);
    EXPECT_FALSE(clip->GetParent());
    EXPECT_FALSE(effect->Clip());

    // Updates after its death leave the released clip where it was.
    effect->Update(0.1f);
    EXPECT_EQ(clip->GetWorldPosition().y, lastY);
    EXPECT_FALSE(effect->IsAlive());
}

TEST_F(PointEffectTest, ZoomingEffectGrowsToSixAndFadesOutInAbout082Seconds)
{
    auto effect = Make(512, 384, "Caption", 1);
    ASSERT_TRUE(effect);
    effect->AddPointsLine(50, kGold);
    const auto text = Engine::GetClipString(LineOf(*effect, 0));
    int frames = 0;
    while (effect->TimeLeft() >= 0 && frames < 1000) {
        effect->Update(GameplayTest::kFrame);
        ++frames;
        if (frames == 25) {  // about halfway
            EXPECT_NEAR(effect->Clip()->GetScale().x, 3.5f, 0.2f);
            EXPECT_NEAR(text->GetColor().mAlpha, 128, 12);
        }
    }
    EXPECT_NEAR(frames * GameplayTest::kFrame, 1.48 / 1.8, GameplayTest::kFrame);
    EXPECT_NEAR(effect->Clip()->GetScale().x, 6.0f, 0.1f);
    EXPECT_EQ(effect->Clip()->GetScale().y, effect->Clip()->GetScale().x);
    EXPECT_EQ(text->GetColor().mAlpha, 0);
    EXPECT_EQ(effect->Clip()->GetWorldPosition(), Engine::Vector2(512, 384));
    EXPECT_TRUE(effect->IsAlive());

    effect->Update(GameplayTest::kFrame);
    EXPECT_FALSE(effect->IsAlive());
    EXPECT_EQ(Root()->FindChildByPath("Captions")->GetChildCount(), 0);
}

TEST_F(PointEffectTest, LinesFillInOrderWithPointsTextsAndColour)
{
    auto effect = Make(500, 400, "Caption");
    ASSERT_TRUE(effect);
    effect->AddPointsLine(20, kGold);
    effect->AddPointsLine(0, Engine::Color(0, 0, 255, 255));
    effect->AddPointsLine(-100, kGold);
    effect->AddReasonLine(1, kGold);
    EXPECT_EQ(TextOf(*effect, 0), L"+20");
    EXPECT_EQ(TextOf(*effect, 1), L"0");
    EXPECT_EQ(TextOf(*effect, 2), L"-100");
    EXPECT_EQ(TextOf(*effect, 3), L"Served");  // looked up in the string table
    EXPECT_EQ(Engine::GetClipString(LineOf(*effect, 0))->GetColor().ToARGB(), kGold.ToARGB());
    EXPECT_EQ(Engine::GetClipString(LineOf(*effect, 1))->GetColor().ToARGB(), 0xFF0000FFu);

    // Two-line forms on a fresh caption: points and reason, points and counted reason.
    auto pair = Make(500, 400, "Caption");
    ASSERT_TRUE(pair);
    pair->AddPointsReasonLines(30, 1, kGold);
    pair->AddPointsCountLines(-40, 3, 2, kGold);
    EXPECT_EQ(pair->LineCount(), 4);
    EXPECT_EQ(TextOf(*pair, 0), L"+30");
    EXPECT_EQ(TextOf(*pair, 1), L"Served");
    EXPECT_EQ(TextOf(*pair, 2), L"-40");
    // A key the table lacks reads as itself, as the string table answers it.
    EXPECT_EQ(TextOf(*pair, 3), L"TEST_REASON_OTHER x 3");
    // Two captions at once: each its own clip under its own name.
    EXPECT_EQ(Root()->FindChildByPath("Captions")->GetChildCount(), 2);
    EXPECT_NE(effect->Clip()->GetName(), pair->Clip()->GetName());
}

TEST_F(PointEffectTest, LinesBeyondTheClipsOwnStillCountButShowNothing)
{
    auto effect = Make(500, 400, "ShortCaption");
    ASSERT_TRUE(effect);
    effect->AddPointsCountLines(20, 2, 1, kGold);
    const int clips = CountClips(effect->Clip());
    effect->AddPointsLine(5, kGold);         // a third line: the clip has none
    effect->AddTextLine("TEST_WIDE", kGold);  // a fourth
    EXPECT_EQ(effect->LineCount(), 4);
    EXPECT_EQ(TextOf(*effect, 0), L"+20");
    EXPECT_EQ(TextOf(*effect, 1), L"Served x 2");
    EXPECT_EQ(CountClips(effect->Clip()), clips);
}

// The text block is moved inside 1024 x 768: the widest line (here 200) sets the
// horizontal room; vertically the block spans its first line to its last line's
// foot (Line00 at -10 and Line01 at +10 below the origin, 8 high: 28).
TEST_F(PointEffectTest, KeepOnScreenMovesTheTextBlockInsideTheScreen)
{
    struct Case {
        Engine::Vector2 at;
        Engine::Vector2 expected;
    } cases[] = {
        {{10, 400}, {100, 400}},
        {{1000, 400}, {923, 400}},  // 1024 - 100 - 1
        {{500, 400}, {500, 400}},
        {{500, 770}, {500, 763}},  // block centre 768 - 14 - 1, less the first line's -10
        {{500, 0}, {500, 24}},
    };
    for (const Case& c : cases) {
        auto effect = Make(c.at.x, c.at.y, "Caption");
        ASSERT_TRUE(effect);
        effect->AddTextLine("TEST_WIDE", kGold);
        effect->AddPointsLine(7, kGold);
        EXPECT_EQ(effect->Clip()->GetWorldPosition(), c.expected) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(PointEffectTest, InitAddsNothingWithoutLibraryClipContainerOrCopy)
{
    const int before = CountClips(Root());
    for (const char* name : {"Missing", "Orphan", "BusyCaption"}) {
        auto effect = std::make_shared<TestPointEffect>();
        EXPECT_FALSE(effect->Init(effect, mGame, 500, 400, name, 0)) << name;
        EXPECT_FALSE(effect->IsAlive()) << name;
        // An unusable effect stays still.
        effect->Update(0.1f);
        effect->AddPointsLine(10, kGold);
    }
    EXPECT_EQ(CountClips(Root()), before);
    EXPECT_EQ(Root()->FindChildByPath("BusyCaptions")->GetChild(0)->GetName(), "BusyCaption");

    // Without the game's screen there is no scene to show it in.
    CloseScreen();
    auto effect = std::make_shared<TestPointEffect>();
    EXPECT_FALSE(effect->Init(effect, mGame, 500, 400, "Caption", 0));
}

TEST_F(PointEffectTest, DroppingALiveEffectTakesItsClipOut)
{
    auto effect = Make(500, 400, "Caption");
    ASSERT_TRUE(effect);
    effect.reset();
    EXPECT_EQ(Root()->FindChildByPath("Captions")->GetChildCount(), 0);
}

// The hotel's three captions in the packed sample level, in FONT_DEFAULT.
TEST_F(PointEffectTest, SampleLevelCaptionsShowInTheirContainers)
{
    ASSERT_TRUE(OpenSampleLevel());
    for (const char* name : {"PointEffect", "LargePointEffect", "LargeZoomPointEffect"}) {
        SCOPED_TRACE(name);
        auto effect = std::make_shared<TestPointEffect>();
        ASSERT_TRUE(effect->Init(effect, mGame, 500, 400, name, 0));
        EXPECT_EQ(effect->Clip()->GetParent(), Root()->FindChildByPath(std::string(name) + "s"));
        for (int i = 0; i < 4; ++i) {
            const auto text = Engine::GetClipString(LineOf(*effect, i));
            ASSERT_TRUE(text) << i;
            ASSERT_TRUE(text->GetFont()) << i;
        }
        effect->AddPointsLine(20, kGold);
        EXPECT_EQ(TextOf(*effect, 0), L"+20");
        EXPECT_GT(Engine::GetTextExtent(Engine::GetClipString(LineOf(*effect, 0))->GetFont(), L"+20").x, 0);
        for (int step = 0; step < 16; ++step)
            effect->Update(0.1f);
        EXPECT_FALSE(effect->IsAlive());
        EXPECT_EQ(Root()->FindChildByPath(std::string(name) + "s")->GetChildCount(), 0);
    }
}

// The flying star of a served room and its layer in the packed sample level.
TEST_F(PointEffectTest, SampleLevelHasTheFlyingStarAndItsLayer)
{
    ASSERT_TRUE(OpenSampleLevel());
    EXPECT_TRUE(Root()->FindChildByPath("MovableEffects"));
    const std::shared_ptr<Engine::Clip> star = Scene()->FindClip("_library.CollectStarEffect");
    ASSERT_TRUE(star);
    EXPECT_FALSE(star->IsVisible());
    EXPECT_TRUE(Engine::GetClipImage(star->FindChildByPath("Star")));
    EXPECT_TRUE(star->FindChildByPath("Sparkle"));
}

}  // namespace
