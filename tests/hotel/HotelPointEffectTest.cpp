// The hotel's captions: the reason keys, the captions made from the level's library,
// the start signal and the goal captions of play.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Game/THotelPointEffect.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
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
    <clip name="LargeZoomPointEffects"/>
    <clip name="MovableEffects"/>)";

const std::vector<int> kFeedback = {255, 154, 10};
// The colour of a caption's first line.
std::vector<int> Rgb(const std::shared_ptr<Engine::Clip>& caption)
{
    const Engine::Color c = Engine::GetClipString(caption->FindChildByPath("Line00.Text"))->GetColor();
    return {c.GetRed(), c.GetGreen(), c.GetBlue()};
}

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
        // A star that waits hidden until its flight begins.
        std::shared_ptr<Engine::Clip> star = library->CreateChild(nullptr, "CollectStarEffect");
        star->CreateChild(nullptr, "Sparkle");
        star->SetActive(false);
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
    // The texts of the first lines of the captions in a container, in order.
    std::vector<std::wstring> Captions(const std::string& container) const
    {
        std::vector<std::wstring> texts;
        for (const std::shared_ptr<Engine::Clip>& caption : Clip(container)->GetChildren())
            texts.push_back(LineText(caption, 0));
        return texts;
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

TEST_F(HotelPointEffectTest, TheStartSignalZoomsOnceAtTheStartOfPlay)
{
    Open(Level(kStage0, kContainers));
    mApp->SetString("COMMON_GO", L"GO");
    PlayFromBriefing();
    ASSERT_EQ(Captions("LargeZoomPointEffects"), std::vector<std::wstring>{L"GO"});
    const std::shared_ptr<Engine::Clip> go = Clip("LargeZoomPointEffects")->GetChild(0);
    EXPECT_GT(go->GetScale().x, 1.0f);
    EXPECT_EQ(Hotel()->GetPointEffects().size(), 1u);
    // It has grown and faded within a second and is gone with its clip.
    Frame(55);
    EXPECT_TRUE(Clip("LargeZoomPointEffects")->GetChildren().empty());
    EXPECT_TRUE(Hotel()->GetPointEffects().empty());

    // Neither a pause nor the shop shows it again.
    mMenus->ShowDialog(EMenuId::ID_IN_GAME);
    Frame(3);
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Paused);
    CloseDialog();
    Frame(2);
    Hotel()->SetState(EHotelState::Shop);
    Frame(3);
    CloseDialog();
    Frame(4);
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    EXPECT_TRUE(Clip("LargeZoomPointEffects")->GetChildren().empty());
}

TEST_F(HotelPointEffectTest, ARunningTutorialHoldsTheStartSignalBackUntilItEnds)
{
    const std::string buttons = std::string(kStage0) + R"(
    <struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
    <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>)";
    const std::string tutorial = std::string(kContainers) + R"(
    <clip name="Tutorial"><clip name="Hello"><clip name="Next"/></clip></clip>
    <clip name="NextHost" transx="700" transy="600"/>
    <clip name="SkipHost" transx="900" transy="700"/>)";
    UseProfile();
    std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile())
        ->SetAllTutorialFlags(false, true);
    Open(Level(buttons, tutorial));
    std::shared_ptr<TTutorial> steps = Hotel()->GetTutorial();
    ASSERT_TRUE(steps);
    PlayFromBriefing();
    ASSERT_TRUE(steps->IsRunning());
    Frame(10);
    EXPECT_FALSE(Hotel()->IsGoShown());
    EXPECT_TRUE(Clip("LargeZoomPointEffects")->GetChildren().empty());
    steps->Skip();
    Frame();
    EXPECT_TRUE(Hotel()->IsGoShown());
    EXPECT_EQ(Captions("LargeZoomPointEffects"), std::vector<std::wstring>{L"COMMON_GO"});
}

TEST_F(HotelPointEffectTest, WithoutItsContainerTheStartSignalIsPassedOver)
{
    Open(Level(kStage0, R"(<clip name="LargePointEffects"/>)"));
    PlayFromBriefing();
    EXPECT_TRUE(Hotel()->IsGoShown());
    EXPECT_TRUE(Hotel()->GetPointEffects().empty());
    Frame(5);
    EXPECT_TRUE(Hotel()->GetPointEffects().empty());
}

TEST_F(HotelPointEffectTest, TheGoalAndTheExpertGoalAreCaptionedOnceEachAFrameApart)
{
    Open(Level(kStage0, kContainers));
    PlayFromBriefing();
    // Both goals (50 and 90) met at once.
    Hotel()->AddPlayerPoints(100);
    Frame();
    EXPECT_EQ(Captions("LargePointEffects"), std::vector<std::wstring>{L"COMMON_GOAL_REACHED_POINTS"});
    Frame();
    EXPECT_EQ(Captions("LargePointEffects"),
              (std::vector<std::wstring>{L"COMMON_GOAL_REACHED_POINTS", L"COMMON_EXPERT_REACHED_POINTS"}));
    const std::shared_ptr<Engine::Clip> goal = Clip("LargePointEffects")->GetChild(0);
    EXPECT_NEAR(goal->GetWorldPosition().x, 512.0f, 1.0f);
    EXPECT_EQ(Rgb(goal), kFeedback);
    // Rising captions: about two seconds later both are gone, and none followed.
    Frame(100);
    EXPECT_TRUE(Clip("LargePointEffects")->GetChildren().empty());
    EXPECT_TRUE(Hotel()->GetPointEffects().empty());
}

TEST_F(HotelPointEffectTest, StarsFlyToTheStarCountAQuarterSecondApartAndLeaveTheScene)
{
    Open(Level(kStage0, kContainers));
    // Four lit stars over a room: three fly.
    std::vector<std::shared_ptr<Engine::Clip>> stars;
    for (int i = 0; i < 4; ++i) {
        stars.push_back(Clip("MovableEffects")->GetParent()->CreateChild(nullptr, "Star0" + std::to_string(i)));
        stars.back()->SetWorldPosition(200.0f + 20.0f * i, 300.0f);
    }
    Hotel()->AddStarEffect(stars);
    const std::shared_ptr<Engine::Clip> container = Clip("MovableEffects");
    ASSERT_EQ(container->GetChildCount(), 3);
    std::vector<std::shared_ptr<Engine::Clip>> flying = container->GetChildren();
    // Numbered on for the whole run.
    const int first = std::stoi(flying[0]->GetName().substr(std::string("MovableEffect").size()));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(flying[i]->GetName(), "MovableEffect" + std::to_string(first + i));
        EXPECT_FALSE(flying[i]->IsVisible());
    }

    // The level's commands run in every state; one frame starts the first star.
    Frame();
    EXPECT_TRUE(flying[0]->IsVisible());
    EXPECT_FALSE(flying[1]->IsVisible());
    Frame(15);  // 0.27 s
    EXPECT_TRUE(flying[1]->IsVisible());
    EXPECT_FALSE(flying[2]->IsVisible());
    EXPECT_EQ(flying[1]->GetWorldPosition(), stars[1]->GetWorldPosition());
    Frame(20);  // 0.6 s: the first star is on its way
    const Engine::Vector2 between = flying[0]->GetWorldPosition();
    EXPECT_GT(between.x, 200.0f);
    EXPECT_LT(between.x, 730.0f);
    EXPECT_NEAR((between.y - 300.0f) / (718.0f - 300.0f), (between.x - 200.0f) / (730.0f - 200.0f), 1e-3f);

    Frame(30);  // 1.1 s: the first has arrived, hidden and gone
    EXPECT_EQ(container->GetChildCount(), 2);
    EXPECT_EQ(flying[0]->GetParent(), nullptr);
    EXPECT_EQ(flying[0]->GetChildCount(), 0);
    EXPECT_NEAR(flying[0]->GetWorldPosition().x, 730.0f, 0.01f);
    EXPECT_NEAR(flying[0]->GetWorldPosition().y, 718.0f, 0.01f);
    Frame(60);  // 2.1 s: every star has landed and left
    EXPECT_EQ(container->GetChildCount(), 0);
    for (const std::shared_ptr<Engine::Clip>& star : flying) {
        EXPECT_FALSE(star->IsVisible());
        EXPECT_NEAR(star->GetWorldPosition().x, 730.0f, 0.01f);
        EXPECT_NEAR(star->GetWorldPosition().y, 718.0f, 0.01f);
    }
}

TEST_F(HotelPointEffectTest, MovableEffectsNeedTheirTemplateAndContainerAndTime)
{
    Open(Level(kStage0, R"(<clip name="Other"/>)"));
    const std::shared_ptr<Engine::Clip> star = Clip("Other");
    const size_t commands = Hotel()->GetCommandManager()->GetCommands().size();
    Hotel()->AddStarEffect({star});
    Hotel()->AddMovableEffect("NoSuchEffect", {0, 0}, {1, 1}, 0.0f, 1.0f);
    EXPECT_EQ(Hotel()->GetCommandManager()->GetCommands().size(), commands);

    // A move without time to take puts the clip at its target at once.
    for (float duration : {0.0f, -1.0f}) {
        Hotel()->MoveClip(star, {10, 20}, {30, 40}, duration);
        EXPECT_EQ(star->GetWorldPosition(), Engine::Vector2(30, 40)) << duration;
    }
    EXPECT_EQ(Hotel()->GetCommandManager()->GetCommands().size(), commands);
}

}  // namespace
