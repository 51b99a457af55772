// The hotel's captions: the reason keys, the captions made from the level's library,
// the start signal and the goal captions of play.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "Game/THotelPointEffect.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::kStage0;
using HotelTest::Level;

const char* const kContainers = R"(
    <clip name="PointEffects"/>
    <clip name="LargePointEffects"/>
    <clip name="LargeZoomPointEffects"/>)";

TEST(HotelPointEffectKeys, ReasonsNameTheirTextKeys)
{
    THotelPointEffect effect;
    const struct {
        int reason;
        const char* key;
    } cases[] = {
        {0, "COMMON_LUGGAGE_POINTS"},         {1, "COMMON_MEALS_POINTS"},
        {9, "COMMON_FAST_SERVICE_POINTS"},    {10, "COMMON_COLOR_MACHING_POINTS"},
        {18, "COMMON_TIP_POINTS"},            {19, "COMMON_GOAL_REACHED_POINTS"},
        {20, "COMMON_EXPERT_REACHED_POINTS"}, {21, "COMMON_CUSTOMER_LOST_POINTS"},
        {22, "COMMON_GO"},                    {23, "COMMON_CAT"},
        {24, "UNKNOWN"},                      {-1, "UNKNOWN"},
        {INT_MIN, "UNKNOWN"},                 {INT_MAX, "UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effect.GetReasonTextKey(c.reason), c.key) << c.reason;
}

class HotelPointEffectTest : public HotelFixture {
protected:
    // Opens the stage and gives its library the caption templates, two lines each on
    // the fake font.
    void Open(const std::string& level)
    {
        OpenHotel(level);
        ASSERT_TRUE(Hotel());
        std::shared_ptr<Engine::Clip> library = mHotelScreen->GetScene()->GetLibrary();
        for (const char* name : {"PointEffect", "LargePointEffect", "LargeZoomPointEffect"}) {
            std::shared_ptr<Engine::Clip> caption = library->CreateChild(nullptr, name);
            for (const char* line : {"Line00", "Line01"})
                caption->CreateChild(nullptr, line)
                    ->CreateChild(std::make_shared<Engine::TRenderableString2>("", &mFont), "Text");
        }
    }

    // From the briefing into play: the panel closes at once, the delay runs out.
    void PlayFromBriefing()
    {
        Frame();
        ASSERT_EQ(Top(), "ID_BREIFING");
        CloseDialog();
        Frame(6);
        ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
    static std::wstring LineText(const std::shared_ptr<Engine::Clip>& caption, int line)
    {
        const auto text = Engine::GetClipString(caption->FindChildByPath("Line0" + std::to_string(line) + ".Text"));
        return text ? text->GetText() : L"?";
    }

    SceneTest::FakeFont mFont;
};

TEST_F(HotelPointEffectTest, CaptionsAreMadeFromTheLevelsLibraryOrNotAtAll)
{
    Open(Level(kStage0, kContainers));
    mApp->SetString("COMMON_CAT", L"Cat!");

    std::shared_ptr<TPointEffect> small = THotelPointEffect::CreateDefault(Hotel(), 400, 300, 0);
    ASSERT_TRUE(small);
    ASSERT_EQ(Clip("PointEffects")->GetChildCount(), 1);
    const std::shared_ptr<Engine::Clip> clip = Clip("PointEffects")->GetChild(0);
    // A reason's text comes from the string table; a key it lacks shows as itself.
    small->AddReasonLine(23, Engine::Color(1, 2, 3));
    small->AddReasonLine(21, Engine::Color(1, 2, 3));
    EXPECT_EQ(LineText(clip, 0), L"Cat!");
    EXPECT_EQ(LineText(clip, 1), L"COMMON_CUSTOMER_LOST_POINTS");

    const auto large = THotelPointEffect::Create(Hotel(), 512, 250, "LargePointEffect", 0);
    EXPECT_TRUE(large);
    EXPECT_EQ(Clip("LargePointEffects")->GetChildCount(), 1);
    // No such template, or a template without its container: nothing is made.
    EXPECT_FALSE(THotelPointEffect::Create(Hotel(), 512, 250, "NoSuchEffect", 0));
    EXPECT_FALSE(THotelPointEffect::Create(Hotel(), 512, 250, "Vampire", 0));
    EXPECT_FALSE(THotelPointEffect::CreateDefault(nullptr, 0, 0, 0));

    // The caption leaves the scene with its last owner.
    small.reset();
    EXPECT_EQ(Clip("PointEffects")->GetChildCount(), 0);
}

}  // namespace
