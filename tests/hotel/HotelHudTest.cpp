// The hotel's heads-up display: texts, goal bars and goblets, backgrounds, the shop
// button and the watch, refreshed from the stage's score, goals and clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/THotelPlayer.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::Level;

// Goals 50 and 90 (or as given), a 10 s shift.
std::string Stage(int goal = 50, int expert = 90, float time = 10.0f)
{
    return "<struct name=\"Level00Cfg\" Time=\"" + std::to_string(time) + "\" GoalPoints=\"" + std::to_string(goal) +
           "\" ExpertPoints=\"" + std::to_string(expert) + "\" Customers=\"1,ClientA\"/>";
}

class HotelHudTest : public HotelTest::HotelFixture {
protected:
    // Opens the stage and gives its "HUD" the display's clips: texts on the fake font,
    // a watch of `watchFrames` cels (none for 0).
    void OpenWithHud(const std::string& stage, bool endless = false, int watchFrames = 12)
    {
        // Opens at level index 0. The assertion returns from this helper only, so a caller goes on
        // with a null hotel if the stage fails to open.
        OpenHotel(Level(stage), 0, endless);
        ASSERT_TRUE(Hotel());
        std::shared_ptr<Engine::Clip> hud = Clip("HUD");
        // Texts use the fake font. Bars and goblets get no content, because the tests read only
        // their scale and visibility.
        hud->CreateChild(Text(), "PointCount");
        hud->CreateChild(nullptr, "GoalBar");
        hud->CreateChild(nullptr, "ExpertGoalBar");
        std::shared_ptr<Engine::Clip> normal = hud->CreateChild(nullptr, "NormalBackground");
        normal->CreateChild(Text(), "StarsCount");
        normal->CreateChild(Text(), "Goal");
        normal->CreateChild(nullptr, "GoalGoblet");
        normal->CreateChild(nullptr, "ExpertGoalGoblet");
        if (watchFrames > 0) {
            // Each clip is built from this shared sheet, so a fixture builds the watch at most
            // once per test.
            mWatchSheet->Animate(watchFrames, 1, 10);
            normal->CreateChild(std::make_shared<Engine::TImageExRenderable>(mWatchSheet), "Watch");
        }
        // The endless background holds its own "Goal" text, separate from the one under the normal
        // background.
        hud->CreateChild(nullptr, "EndlessBackground")->CreateChild(Text(), "Goal");
    }

    std::shared_ptr<Engine::TRenderableString2> Text()
    {
        return std::make_shared<Engine::TRenderableString2>("", &mFont);
    }
    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
    std::string TextOf(const std::string& path) const
    {
        std::shared_ptr<Engine::TRenderableString2> text = Engine::GetClipString(Clip(path));
        // A missing string yields a marker text, so EXPECT_EQ fails with a readable value instead
        // of dereferencing null.
        return text ? Engine::WideToUtf8(text->GetText()) : "<no text>";
    }
    // The bar's fill is read from its horizontal scale.
    float BarScale(const std::string& path) const { return Clip(path)->GetScale().x; }
    bool Shown(const std::string& path) const { return Clip(path)->IsVisible(); }
    int WatchFrame() const { return Engine::GetClipImage(Clip("HUD.NormalBackground.Watch"))->GetCurrentFrame(); }
    // The player's points made `points`.
    void Score(int points)
    {
        THotelPlayer& player = *Hotel()->GetHotelPlayer();
        // Adds the difference to reach an absolute score, which may be negative. For example,
        // going from 25 to -20 adds -45.
        player.AddPoints(points - player.GetPoints());
        // Changing points does not refresh the display by itself; each check needs this call
        // first.
        Hotel()->UpdateHud();
    }

    SceneTest::FakeFont mFont;
    std::shared_ptr<SceneTest::TestImage> mWatchSheet = std::make_shared<SceneTest::TestImage>(240, 20);
};

TEST_F(HotelHudTest, TheScoreAgainstTheGoals)
{
    OpenWithHud(Stage(50, 90));
    struct Case {
        int score;
        float goalBar;  // -1: hidden
        float expertBar;
        bool goalGoblet;
        const char* target;
    };
    // Goal bar = score/50 clamped to [0,1], so 25 gives 0.5. From 50 up, the expert bar =
    // (score-50)/(90-50), so 70 gives 0.5 and 200 clamps to 1.
    const Case cases[] = {
        {-20, 0.0f, -1.0f, true, "50"},  // points lost: an empty bar
        {0, 0.0f, -1.0f, true, "50"},
        {25, 0.5f, -1.0f, true, "50"},
        {50, -1.0f, 0.0f, false, "90"},  // the goal reached: the expert bar starts
        {70, -1.0f, 0.5f, false, "90"},
        {200, -1.0f, 1.0f, false, "90"},
    };
    // The cases share one opened stage and run in order; each Score sets the total rather than
    // adding to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Score(c.score);
        EXPECT_EQ(TextOf("HUD.PointCount"), std::to_string(c.score));
        EXPECT_EQ(Shown("HUD.GoalBar"), c.goalBar >= 0.0f);
        if (c.goalBar >= 0.0f) {
            EXPECT_FLOAT_EQ(BarScale("HUD.GoalBar"), c.goalBar);
        }
        EXPECT_EQ(Shown("HUD.ExpertGoalBar"), c.expertBar >= 0.0f);
        if (c.expertBar >= 0.0f) {
            EXPECT_FLOAT_EQ(BarScale("HUD.ExpertGoalBar"), c.expertBar);
        }
        EXPECT_EQ(Shown("HUD.NormalBackground.GoalGoblet"), c.goalGoblet);
        EXPECT_EQ(Shown("HUD.NormalBackground.ExpertGoalGoblet"), !c.goalGoblet);
        EXPECT_EQ(TextOf("HUD.NormalBackground.Goal"), c.target);
        // The endless goal text tracks the score even on a normal stage, where its background is
        // hidden.
        EXPECT_EQ(TextOf("HUD.EndlessBackground.Goal"), std::to_string(c.score));
    }
    EXPECT_TRUE(Shown("HUD.NormalBackground"));
    EXPECT_FALSE(Shown("HUD.EndlessBackground"));
    // Outside endless stages the shop opens only after the briefing.
    EXPECT_FALSE(mHotelScreen->FindButton("ShopButton")->IsVisible());
    // These are stars, a count kept apart from the player's points shown in PointCount.
    Hotel()->AddPoints(2);
    Hotel()->UpdateHud();
    EXPECT_EQ(TextOf("HUD.NormalBackground.StarsCount"), "2");
}

TEST_F(HotelHudTest, AnExpertGoalNoHigherThanTheGoalIsReachedWithIt)
{
    // With equal goals the expert span is zero. Reaching the goal then shows a full expert bar
    // rather than dividing by zero.
    OpenWithHud(Stage(50, 50));
    Score(50);
    EXPECT_TRUE(Shown("HUD.ExpertGoalBar"));
    EXPECT_FLOAT_EQ(BarScale("HUD.ExpertGoalBar"), 1.0f);
}

TEST_F(HotelHudTest, TheWatchFollowsTheClockWithinItsFaces)
{
    OpenWithHud(Stage());
    struct Case {
        float timeLeft;
        int frame;
    };
    // 12 faces: 11 steps over the shift; half the time gives 5 (5.5 truncated).
    const Case cases[] = {{10.0f, 0}, {5.0f, 5}, {0.0f, 11}, {-4.0f, 11}, {-1e9f, 11}, {25.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        Hotel()->SetTimeLeft(c.timeLeft);
        Hotel()->UpdateHud();
        EXPECT_EQ(WatchFrame(), c.frame);
        // The HUD pauses the watch so that the clock, not the animation's own playback, picks the
        // face.
        EXPECT_TRUE(Engine::GetClipImage(Clip("HUD.NormalBackground.Watch"))->IsPaused());
    }
}

TEST_F(HotelHudTest, AWatchWithoutFacesOrAShiftWithoutTimeIsLeftAlone)
{
    // A shift of 0 s leaves nothing to divide by, so the watch keeps its initial frame and keeps
    // playing.
    OpenWithHud(Stage(50, 90, 0.0f));
    Hotel()->SetTimeLeft(-2.0f);
    Hotel()->UpdateHud();
    std::shared_ptr<Engine::TImageExRenderable> watch = Engine::GetClipImage(Clip("HUD.NormalBackground.Watch"));
    EXPECT_EQ(watch->GetCurrentFrame(), 0);
    EXPECT_FALSE(watch->IsPaused());
}

TEST_F(HotelHudTest, AnEndlessStageShowsItsOwnBackgroundAndTheShopButton)
{
    // The third argument makes the stage endless.
    OpenWithHud(Stage(50, 90), true);
    Score(70);
    EXPECT_FALSE(Shown("HUD.GoalBar"));
    EXPECT_FALSE(Shown("HUD.ExpertGoalBar"));
    EXPECT_FALSE(Shown("HUD.NormalBackground"));
    EXPECT_TRUE(Shown("HUD.EndlessBackground"));
    EXPECT_EQ(TextOf("HUD.EndlessBackground.Goal"), "70");
    // The profile's points of the level and the player's.
    EXPECT_EQ(TextOf("HUD.PointCount"), "70");
    std::shared_ptr<Engine::TButton> shop = mHotelScreen->FindButton("ShopButton");
    EXPECT_TRUE(shop->IsVisible());
    // The button is shown but disabled while nothing is for sale.
    EXPECT_FALSE(shop->IsEnabled());  // nothing to buy
    // Entering the shop state hides the button again.
    Hotel()->SetState(EHotelState::Shop);
    EXPECT_FALSE(shop->IsVisible());
    // The watch is not the endless stage's.
    EXPECT_EQ(WatchFrame(), 0);
    EXPECT_FALSE(Engine::GetClipImage(Clip("HUD.NormalBackground.Watch"))->IsPaused());
}

}  // namespace
