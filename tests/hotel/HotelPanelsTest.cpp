// The briefing and summary panels of a hotel stage on the sample layouts: what they
// show, what the summary writes into the profile, where its buttons lead, and what the
// level's teardown leaves in the profile.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Game/THotelPlayer.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;

// The sample resources with every font a fake one, so the layouts' texts are made.
class FakeFontResources : public Engine::ResourceManager {
public:
    // Each font record the manifests name gets a fake font, and loading always reports success.
    // The layouts' text2 clips therefore get a font and are built, so the panels have texts to
    // fill and TextOf can read them.
    bool LoadFont(FontRes* record) override
    {
        record->mFont = std::make_shared<SceneTest::FakeFont>();
        return true;
    }
};

// The briefing layout, where a test writes its own (lower case: it wins over the
// packed one).
const char* const kBriefingFile = "properties/menu/menubriefing.xml";

// A briefing layout with pictures for some stages (one of them no image) and the
// texts the panel fills.
const char* const kPictureBriefing = R"(<scene><root><clip name="Panel">
    <text2 name="LevelStageText" sText="" sFont="FONT_DEFAULT"/>
    <text2 name="BriefingText" sText="" sFont="FONT_DEFAULT"/>
    <clip name="BriefingImages">
      <Image name="Level00Stage00" Path="IMAGE_FRAME_BORDER" visible="false"/>
      <Image name="Level01Stage00" Path="IMAGE_FRAME_BORDER" visible="false"/>
      <Image name="Level02Stage09" Path="IMAGE_FRAME_BORDER" visible="false"/>
      <Image name="Level03Stage00" Path="IMAGE_FRAME_BORDER" visible="false"/>
      <clip name="Level02Stage00" visible="false"/>
    </clip>
    <clip name="GoalPanel">
      <clip name="Goal"><text2 name="Value" sText="" sFont="FONT_DEFAULT"/></clip>
      <clip name="ExpertGoal"><text2 name="Value" sText="" sFont="FONT_DEFAULT"/></clip>
      <clip name="HighestScore"><text2 name="Value" sText="" sFont="FONT_DEFAULT"/></clip>
    </clip>
  </clip></root></scene>)";

// A stage record: 10 s, one guest, the goals given and the three text keys.
std::string Record(int stage, const std::string& goals = R"(GoalPoints="50" ExpertPoints="90")")
{
    // Writes one stage record. For example, Record(3) gives a struct named "Level03Cfg" with
    // BriefingText "BRIEF_3", WinText "WIN_3" and LoseText "LOSE_3". The goals string goes in
    // verbatim, so a caller can replace the default goals of 50 and 90 or add the hard ones. Two
    // records can be joined to put two stages in one level file.
    return Engine::StrFormat(R"(<struct name="Level%02dCfg" Time="10" %s BriefingText="BRIEF_%d" )"
                             R"(WinText="WIN_%d" LoseText="LOSE_%d" Customers="1,ClientA"/>)",
                             stage, goals.c_str(), stage, stage, stage);
}

// Adds to the hotel fixture the sample resources with fake fonts, counting factories for the
// briefing and summary rows, and helpers. The helpers open a stage, drive it to a panel and read
// the top panel's clips, texts and buttons.
class HotelPanelsTest : public HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        // If the base set-up failed fatally, no resources are loaded and no registry rows are
        // touched.
        if (HasFatalFailure())
            return;
        auto resources = std::make_shared<FakeFontResources>();
        // The particle templates go on this manager before any manifest or group is loaded through
        // it.
        Particles::RegisterParticleTemplates(*resources);
        // The application takes its resources from this manager from here on, so the fake fonts
        // apply to every layout opened afterwards.
        mSystem.mResourceManager = resources;
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml"));
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest_fonts.xml"));
        // The three calls run in this order: the general manifest, then the fonts manifest, then
        // the "Init" group. A false from any of them stops the set-up.
        ASSERT_TRUE(resources->LoadResources("Init"));
        // The two panels on their layouts; every other row stays a plain counted screen.
        for (TMenuEntry& row : GetMenuRegistry()) {
            // Only the rows with these two ids are replaced; every other row keeps the factory it
            // already had.
            if (row.mId != "ID_BREIFING" && row.mId != "ID_SUMMARY")
                continue;
            const std::string id = row.mId;
            // The id is captured by value because the loop variable changes. Each build adds one
            // to mOpened under that id, so a test can count how often a panel opened. For example,
            // five briefed cases give 5.
            row.mFactory = [this, id](std::shared_ptr<TApplication> app, const std::string& layout) {
                ++mOpened[id];
                return TMenuBase::Create<TMenuBase>(std::move(app), layout);
            };
        }
        // The caption is this prefix followed by a number. Level 1, stage 0 reads "Stage 11", and
        // an endless level 3 reads "Stage 4".
        mApp->SetString("COMMON_LEVEL", L"Stage ");
        // The continuing cases expect the next menu to still be the hotel mode code whenever no
        // other screen claims it.
        mApp->SetNextMenu(THotelGame::kGameModeCode);
    }

    void TearDown() override
    {
        // The cut-scene hook is process-wide. Clearing it before the base teardown keeps the
        // lambda of one test, which captures that test's locals, from being called in a later
        // test.
        TMenuManager::SetCutsceneSetter(nullptr);
        HotelFixture::TearDown();
    }

    std::shared_ptr<TGameProfile> Profile() const
    {
        // Yields null when no profile is current or when it is not a TGameProfile. Tests call it
        // only after UseProfile or where a null never reaches a dereference.
        return std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile());
    }

    // Opens the hotel on "Level_<level>.xml" (the records given, else the stage's own).
    void OpenStage(int level, int stage, bool endless = false, const std::string& records = "")
    {
        // The level file is named in lower case with a two-digit level. For example, OpenStage(2,
        // 9) writes "properties/level/level_02.xml" holding Record(9) unless records are given.
        WriteFile(Engine::StrFormat("properties/level/level_%02d.xml", level),
                  Level(records.empty() ? Record(stage) : records));
        mApp->SetCurrentLevel(level);
        mApp->SetCurrentStage(stage);
        mApp->SetEndless(endless);
        // The stage's own cut-scene is not what these tests are about.
        mApp->SetCutsceneDone(true);
        mMenus->SwitchTo(THotelGame::kGameModeCode);
        // A failed cast leaves mHotelScreen null. The ASSERT that follows returns only from this
        // helper, and the caller goes on.
        mHotelScreen = std::dynamic_pointer_cast<THotelGame>(mMenus->GetTopMenu());
        ASSERT_TRUE(mHotelScreen);
        // The level's resource groups load behind the loading screen first.
        ASSERT_TRUE(FramesUntil([this] { return Hotel() != nullptr; })) << Log();
    }

    // Runs frames until the dialog is on top and set up (and so filled).
    bool WaitForPanel(const std::string& id)
    {
        // Being on top is not enough: the panel fills its texts during set-up, and reading before
        // IsSetUp would see the empty layout texts.
        return FramesUntil([this, id] { return Top() == id && mMenus->GetTopMenu()->IsSetUp(); });
    }

    // The briefing opens and is filled; it closes and play starts.
    void Brief()
    {
        ASSERT_TRUE(WaitForPanel("ID_BREIFING")) << Log();
    }
    void Play()
    {
        Brief();
        // Closing the briefing and then running six frames is the order that reaches the Playing
        // state; the ASSERT checks that state was reached.
        CloseDialog();
        Frame(6);
        ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    }

    // Ends the shift with the player holding `points` and opens the summary (after the
    // briefing, when play has not started yet).
    void EndWith(int points)
    {
        // A stage still in its briefing is played first. A stage already past it, such as one
        // closed from the shop, goes straight on.
        if (Hotel()->GetState() == EHotelState::Briefing)
            Play();
        THotelPlayer& player = *Hotel()->GetHotelPlayer();
        // Adds the difference, which sets the player's points to exactly `points`. For example, a
        // player at 50 asked for 10 gets AddPoints(-40).
        player.AddPoints(points - player.GetPoints());
        // Entering Summary is what opens the summary panel; the wait then ensures its texts are
        // filled before they are read.
        Hotel()->SetState(EHotelState::Summary);
        ASSERT_TRUE(WaitForPanel("ID_SUMMARY")) << Log();
    }

    std::shared_ptr<Engine::Scene> Panel() const
    {
        std::shared_ptr<TMenuBase> top = mMenus->GetTopMenu();
        // With no top menu the scene is null, and so every path lookup below yields null instead
        // of failing.
        return top ? top->GetScene() : nullptr;
    }
    std::shared_ptr<Engine::Clip> PanelClip(const std::string& path) const
    {
        std::shared_ptr<Engine::Scene> scene = Panel();
        return scene ? scene->FindClip("_root." + path) : nullptr;
    }
    std::string TextOf(const std::string& path) const
    {
        std::shared_ptr<Engine::TRenderableString2> text = Engine::GetClipString(PanelClip(path));
        // "<no text>" marks a clip that is missing or has no string, which keeps it apart from a
        // text that is merely empty.
        return text ? Engine::WideToUtf8(text->GetText()) : "<no text>";
    }
    std::string KeyOf(const std::string& path) const
    {
        std::shared_ptr<Engine::TRenderableString2> text = Engine::GetClipString(PanelClip(path));
        // Reads the key the text was set from, not the shown wording, so a check does not depend
        // on localized strings.
        return text ? text->GetTextKey() : "<no text>";
    }
    bool Shown(const std::string& path) const
    {
        std::shared_ptr<Engine::Clip> clip = PanelClip(path);
        // A missing clip is both reported as a failure and returned as not shown, so the caller's
        // own comparison can still pass or fail on its own terms.
        EXPECT_TRUE(clip) << path;
        return clip && clip->IsVisible();
    }
    // The names of the briefing pictures that are switched on.
    std::vector<std::string> PicturesShown() const
    {
        std::vector<std::string> shown;
        if (std::shared_ptr<Engine::Clip> images = PanelClip("Panel.BriefingImages")) {
            for (const auto& child : images->GetChildren()) {
                // A child counts only when the clip is visible, holds image content, and that
                // image is visible too. The plain "Level02Stage00" clip therefore never appears,
                // even if shown.
                std::shared_ptr<Engine::TImageExRenderable> image = Engine::GetClipImage(child);
                if (child->IsVisible() && image && image->IsVisible())
                    shown.push_back(child->GetName());
            }
        }
        return shown;
    }

    // Presses a button of the top dialog as the pointer would: its press handler runs.
    void Press(const std::string& name)
    {
        std::shared_ptr<TMenuBase> top = mMenus->GetTopMenu();
        std::shared_ptr<Engine::TButton> button = top ? top->FindButton(name) : nullptr;
        ASSERT_TRUE(button && button->GetWidget()) << name;
        // The press goes through the widget's own mouse-down, so whatever the button's press
        // handler does runs exactly as for a pointer.
        button->GetWidget()->MouseDown(0, 0, 0, 1);
    }

    int ParticleCount() const
    {
        std::shared_ptr<Particles::ParticleManager> particles = mHotelScreen->GetScene()->GetParticleManager();
        // Gives -1 when the scene has no particle manager, which keeps that case apart from a
        // manager with no particles.
        return particles ? particles->GetCount() : -1;
    }
};

// ---- Briefing -----------------------------------------------------------------------------

TEST_F(HotelPanelsTest, TheBriefingShowsTheStageItsPictureGoalsAndText)
{
    struct Case {
        int level;
        int stage;
        bool endless;
        const char* caption;
        std::vector<std::string> pictures;
    };
    // The non-endless captions follow level × 10 + stage + 1: (0,0) gives 1, (1,0) gives 11 and
    // (2,9) gives 30. The endless case reads level + 1 and shows no picture, even though
    // "Level03Stage00" is an image.
    const Case cases[] = {
        {0, 0, false, "Stage 1", {"Level00Stage00"}},
        {1, 0, false, "Stage 11", {"Level01Stage00"}},
        {2, 9, false, "Stage 30", {"Level02Stage09"}},
        {2, 0, false, "Stage 21", {}},  // its clip is no image
        {3, 0, true, "Stage 4", {}},
    };
    // Written once before the loop, so every case is briefed on this layout instead of the packed
    // one.
    WriteFile(kBriefingFile, kPictureBriefing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        OpenStage(c.level, c.stage, c.endless);
        Brief();
        EXPECT_EQ(TextOf("Panel.LevelStageText"), c.caption);
        EXPECT_EQ(KeyOf("Panel.BriefingText"), "BRIEF_" + std::to_string(c.stage));
        EXPECT_EQ(PicturesShown(), c.pictures);
        EXPECT_EQ(Shown("Panel.GoalPanel"), !c.endless);
        // The goal values are filled even for the endless stage; only the goal panel is hidden
        // there.
        EXPECT_EQ(TextOf("Panel.GoalPanel.Goal.Value"), "50");
        EXPECT_EQ(TextOf("Panel.GoalPanel.ExpertGoal.Value"), "90");
        // No profile: no best score.
        EXPECT_EQ(TextOf("Panel.GoalPanel.HighestScore.Value"), "0");
        CloseDialog();
    }
    // One briefing is built per case, and none is rebuilt while it stays open.
    EXPECT_EQ(mOpened["ID_BREIFING"], 5);
}

TEST_F(HotelPanelsTest, ExpertModeBriefsWithTheHardGoalsAndTheExpertBest)
{
    UseProfile();
    // Recorded before expert mode is switched on, so 120 goes under the normal key and 345 under
    // the ".Expert" one.
    Profile()->SetStagePoints(120, 0, 0);
    Profile()->SetExpertMode(true);
    Profile()->SetStagePoints(345, 0, 0);  // under the ".Expert" key
    OpenStage(0, 0, false,
              Record(0, R"(GoalPoints="50" ExpertPoints="90" HardGoalPoints="1500.9" HardExpertPoints="2400.2")"));
    Brief();
    // The hard goals replace the normal ones in expert mode and are shown without their fractions:
    // 1500.9 reads "1500" and 2400.2 reads "2400".
    EXPECT_EQ(TextOf("Panel.GoalPanel.Goal.Value"), "1500");
    EXPECT_EQ(TextOf("Panel.GoalPanel.ExpertGoal.Value"), "2400");
    EXPECT_EQ(TextOf("Panel.GoalPanel.HighestScore.Value"), "345");
    CloseDialog();

    Profile()->SetExpertMode(false);
    OpenStage(0, 0);
    Brief();
    // Back in normal mode the best score is read from the normal key again.
    EXPECT_EQ(TextOf("Panel.GoalPanel.HighestScore.Value"), "120");
}

TEST_F(HotelPanelsTest, ABriefingLayoutWithoutItsPartsIsFilledAsFarAsItGoes)
{
    // The stage's picture is not an image, there is no goal panel and no caption text.
    WriteFile(kBriefingFile, R"(<scene><root><clip name="Panel">
        <clip name="BriefingImages"><clip name="Level00Stage00" visible="false"/></clip>
        <text2 name="BriefingText" sText="" sFont="FONT_DEFAULT"/>
      </clip></root></scene>)");
    // An empty prefix together with the layout's missing caption, goal panel and image picture
    // must not stop the filling of the parts that remain.
    mApp->SetString("COMMON_LEVEL", L"");
    OpenStage(0, 0);
    Brief();
    EXPECT_TRUE(PicturesShown().empty());
    EXPECT_EQ(KeyOf("Panel.BriefingText"), "BRIEF_0");
    // The stage stays in its briefing, so a thin layout changes nothing but what is shown.
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Briefing);
}

TEST_F(HotelPanelsTest, TheSampleLayoutsHoldEveryPartThePanelsFill)
{
    // No briefing file is written here, so the packed sample layouts are the ones checked.
    OpenStage(0, 0);
    Brief();
    for (const char* path : {"Panel.LevelStageText", "Panel.BriefingText", "Panel.GoalPanel.Goal.Value",
                             "Panel.GoalPanel.ExpertGoal.Value", "Panel.GoalPanel.HighestScore.Value"})
        EXPECT_NE(TextOf(path), "<no text>") << path;
    // The sample holds a stage-0 picture for each of levels 0 to 4.
    for (int level = 0; level <= 4; ++level) {
        const std::string picture = Engine::StrFormat("Panel.BriefingImages.Level%02dStage00", level);
        EXPECT_TRUE(PanelClip(picture)) << picture;
    }
    EXPECT_TRUE(mMenus->GetTopMenu()->FindButton("PlayButton"));
    CloseDialog();
    // After the briefing closes, six frames bring the stage into play before the summary is
    // forced.
    Frame(6);

    Hotel()->SetState(EHotelState::Summary);
    ASSERT_TRUE(WaitForPanel("ID_SUMMARY"));
    for (const char* path :
         {"Panel.LevelStageText", "Panel.MotivationText", "Panel.MotivationTextExpert",
          "Panel.Stats.CustomersHealed.Value", "Panel.Stats.CustomersMoved.Value", "Panel.Stats.StartsCollected.Value",
          "Panel.Stats.BestCombo.Value", "Panel.Stats.LostPoints.Value", "Panel.Stats.Score.Value",
          "Panel.Stats.Goal.Value", "Panel.Stats.ExpertGoal.Value"})
        EXPECT_NE(TextOf(path), "<no text>") << path;
    for (const char* path : {"Panel.WinImage", "Panel.FailImage", "Panel.WinButtons", "Panel.FailButtons",
                             "Panel.Stats.Goal", "Panel.Stats.ExpertGoal"})
        EXPECT_TRUE(PanelClip(path)) << path;
    std::shared_ptr<TMenuBase> summary = mMenus->GetTopMenu();
    for (const char* name : {"ContinueButton", "RetryButton", "Retry2Button", "MapButton"})
        EXPECT_TRUE(summary->FindButton(name)) << name;
    // Both retry buttons build the stage again on a new game screen.
    EXPECT_EQ(summary->FindButton("RetryButton")->GetNext(), "ID_HOTEL_GAME");
    EXPECT_EQ(summary->FindButton("Retry2Button")->GetNext(), "ID_HOTEL_GAME");
}

// ---- Summary ------------------------------------------------------------------------------

TEST_F(HotelPanelsTest, TheSummaryShowsTheResult)
{
    struct Case {
        const char* name;
        int points;
        bool endless;
        bool win;
        bool fail;
        bool expert;
        const char* motivation;
    };
    // The goal is 50 and the expert goal 90. 49 fails, 50 wins, and 90 wins as expert and swaps
    // which motivation text shows. An endless run of 500 is neither won nor failed, yet it carries
    // the LOSE key.
    const Case cases[] = {
        {"one below the goal", 49, false, false, true, false, "LOSE_0"},
        {"the goal", 50, false, true, false, false, "WIN_0"},
        {"the expert goal", 90, false, true, false, true, "WIN_0"},
        {"endless", 500, true, false, false, false, "LOSE_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStage(1, 0, c.endless);
        Play();
        // The stats expected below follow from these calls. AddPoints(3) gives 3 collected. One
        // lost guest gives 1 moved and -100 lost points. Two CountService calls with 2 give a best
        // combo of 2. No guest is healed.
        Hotel()->AddPoints(3);
        Hotel()->OnCustomerLost(nullptr);
        Hotel()->CountService(2, -1);
        Hotel()->CountService(2, -1);
        EndWith(c.points);
        // The endless caption reads level + 1 ("Stage 2" for level 1), while a normal stage reads
        // "Stage 11".
        EXPECT_EQ(TextOf("Panel.LevelStageText"), c.endless ? "Stage 2" : "Stage 11");
        EXPECT_EQ(Shown("Panel.WinImage"), c.win);
        EXPECT_EQ(Shown("Panel.FailImage"), c.fail);
        EXPECT_EQ(Shown("Panel.WinButtons"), c.win);
        EXPECT_EQ(Shown("Panel.FailButtons"), !c.win);
        EXPECT_EQ(Shown("Panel.MotivationText"), !c.expert);
        EXPECT_EQ(Shown("Panel.MotivationTextExpert"), c.expert);
        EXPECT_EQ(KeyOf("Panel.MotivationText"), c.motivation);
        EXPECT_EQ(Shown("Panel.Stats.Goal"), !c.endless);
        EXPECT_EQ(Shown("Panel.Stats.ExpertGoal"), !c.endless);
        EXPECT_EQ(TextOf("Panel.Stats.CustomersHealed.Value"), "0");
        EXPECT_EQ(TextOf("Panel.Stats.CustomersMoved.Value"), "1");
        EXPECT_EQ(TextOf("Panel.Stats.StartsCollected.Value"), "3");
        EXPECT_EQ(TextOf("Panel.Stats.BestCombo.Value"), "2");
        EXPECT_EQ(TextOf("Panel.Stats.LostPoints.Value"), "-100");
        EXPECT_EQ(TextOf("Panel.Stats.Score.Value"), std::to_string(c.points));
        EXPECT_EQ(TextOf("Panel.Stats.Goal.Value"), "50");
        EXPECT_EQ(TextOf("Panel.Stats.ExpertGoal.Value"), "90");
        // Only a won stage sets off the goal's particles.
        EXPECT_EQ(ParticleCount() > 0, c.win);
        CloseDialog();
    }
}

TEST_F(HotelPanelsTest, AWonStageIsRecordedAndUnlocksWhatComesNext)
{
    struct Case {
        int level;
        int stage;
        int reachedStage;  // of the level, after
        int reachedLevel;  // after
    };
    // The reached stage is the next one (3 gives 4) unless the level's last stage was won. Then
    // the level counter moves on instead (level 0 gives 1), except after level 4, where it stays
    // at 0.
    const Case cases[] = {
        {0, 3, 4, 0},
        {0, 9, 2, 1},  // the stage counter of the level stays as it was
        {4, 9, 2, 0},  // the last level unlocks nothing further
    };
    UseProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(Engine::StrFormat("level %d stage %d", c.level, c.stage));
        // Each case starts from level stage 2, level 0, 1000 level points and 1 special point, so
        // the results below can be compared with those values.
        Profile()->SetLevelStage(c.level, 2);
        Profile()->SetLevel(0);
        Profile()->SetLevelPoints(1000, c.level);
        Profile()->SetSpecialPoints(1);
        OpenStage(c.level, c.stage);
        Play();
        Hotel()->AddPoints(2);
        EndWith(60);
        TGameProfile& profile = *Profile();
        EXPECT_TRUE(profile.GetBool(Engine::StrFormat("Level%dStage%dComplete", c.level, c.stage), false));
        EXPECT_EQ(profile.GetLevelStage(c.level), c.reachedStage);
        EXPECT_EQ(profile.GetLevel(), c.reachedLevel);
        EXPECT_EQ(profile.GetStagePoints(c.level, c.stage), 60);
        // 1000 plus the 60 scored gives 1060. The special points are 1 plus the 2 added during
        // play, and 60 is below the expert goal of 90.
        EXPECT_EQ(profile.GetLevelPoints(c.level), 1060);
        EXPECT_EQ(profile.GetSpecialPoints(), 3);
        EXPECT_FALSE(profile.IsStageExpert(c.level, c.stage));
        CloseDialog();
    }
}

TEST_F(HotelPanelsTest, TheBestScoreAndTheTotalGrowOnlyByAnImprovement)
{
    UseProfile();
    struct Run {
        int points;
        int best;
        int total;
    };
    // Won 70, then lower (60), then higher (85); a loss (40) changes nothing either.
    const Run runs[] = {{70, 70, 70}, {60, 70, 70}, {85, 85, 85}, {40, 85, 85}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.points);
        OpenStage(0, 0);
        EndWith(run.points);
        EXPECT_EQ(Profile()->GetStagePoints(0, 0), run.best);
        EXPECT_EQ(Profile()->GetTotalPoints(), run.total);
        CloseDialog();
    }
    // A lost stage records neither completion nor points.
    Profile()->SetLevelPoints(0, 0);
    OpenStage(0, 1);
    EndWith(40);
    EXPECT_FALSE(Profile()->GetBool("Level0Stage1Complete", false));
    EXPECT_EQ(Profile()->GetLevelPoints(0), 0);
}

TEST_F(HotelPanelsTest, ExpertModeKeepsItsOwnBestAndTotalAndTheExpertGoalIsMarkedEitherWay)
{
    UseProfile();
    Profile()->SetExpertMode(true);
    // In expert mode the hard goals of 60 and 80 apply, and 80 reaches the expert one.
    OpenStage(0, 0, false, Record(0, R"(HardGoalPoints="60" HardExpertPoints="80")"));
    EndWith(80);
    TGameProfile& profile = *Profile();
    // Expert results go under keys ending in ".Expert", and the normal keys stay at 0.
    EXPECT_EQ(profile.GetInt("Level_00.Stage00.PointCount.Expert", 0), 80);
    EXPECT_EQ(profile.GetInt("TotalPointCount.Expert", 0), 80);
    EXPECT_EQ(profile.GetInt("Level_00.Stage00.PointCount", 0), 0);
    EXPECT_EQ(profile.GetInt("TotalPointCount", 0), 0);
    EXPECT_TRUE(profile.IsStageExpert(0, 0));
    CloseDialog();

    profile.SetExpertMode(false);
    OpenStage(0, 1);
    EndWith(95);
    // In normal mode the default expert goal of 90 is met by 95, so stage 1 is marked expert too
    // and the normal total holds 95.
    EXPECT_TRUE(profile.IsStageExpert(0, 1));
    EXPECT_EQ(profile.GetInt("TotalPointCount", 0), 95);
}

TEST_F(HotelPanelsTest, AnEndlessStageIsNeverWonButItsPointsCount)
{
    UseProfile();
    OpenStage(2, 10, true);
    Play();
    Hotel()->AddPoints(4);
    EndWith(500);
    mApp->SetEndless(true);
    // Endless points and special points go under their own "Endless" keys. No completion is set,
    // and the total stays 0.
    EXPECT_EQ(Profile()->GetInt("Level_02.Endless.PointCount", 0), 500);
    EXPECT_EQ(Profile()->GetInt("Endless.SpecialPointCount", 0), 4);
    EXPECT_FALSE(Profile()->GetBool("Level2Stage10Complete", false));
    EXPECT_EQ(Profile()->GetTotalPoints(), 0);
}

TEST_F(HotelPanelsTest, WithoutAProfileTheSummaryIsFilledAndNothingIsRecorded)
{
    OpenStage(0, 0);
    EndWith(95);
    EXPECT_TRUE(Shown("Panel.WinImage"));
    EXPECT_EQ(TextOf("Panel.Stats.Score.Value"), "95");
    // Without a profile the panel still shows the win and the score of 95, but the level records
    // nothing.
    EXPECT_FALSE(Hotel()->IsStageRecorded());
}

TEST_F(HotelPanelsTest, TheSummaryRecordsTheStageOnceAndSavesTheProfile)
{
    UseProfile();
    // Saving the profile costs at least this many store saves, so recording the stage must reach
    // at least that count.
    const int cost = ProfileSaveCost();
    OpenStage(0, 0);
    EndWith(70);
    const int saves = mStore->mSaves;
    EXPECT_GE(saves, cost);
    EXPECT_TRUE(Hotel()->IsStageRecorded());
    EXPECT_EQ(Profile()->GetLevelPoints(0), 70);
    // The summary again (and its panel filled again): nothing counts twice.
    CloseDialog();
    // Reopening the summary refills the panel. The recorded flag keeps both the points and the
    // save count where they were.
    Hotel()->SetState(EHotelState::Summary);
    Frame(2);
    ASSERT_EQ(Top(), "ID_SUMMARY");
    EXPECT_EQ(Profile()->GetLevelPoints(0), 70);
    EXPECT_EQ(Profile()->GetTotalPoints(), 70);
    EXPECT_EQ(mStore->mSaves, saves);
}

TEST_F(HotelPanelsTest, PointSumsStopAtTheLargestCount)
{
    UseProfile();
    // Each sum saturates. (INT_MAX − 5) + 100 and (INT_MAX − 10) + 100 both stop at INT_MAX, and
    // so does INT_MAX + 5 special points. The stage's own best is just 100.
    Profile()->SetLevelPoints(INT_MAX - 5, 0);
    Profile()->SetTotalPoints(INT_MAX - 10);
    Profile()->SetSpecialPoints(INT_MAX);
    OpenStage(0, 0);
    Play();
    Hotel()->AddPoints(5);
    EndWith(100);
    EXPECT_EQ(Profile()->GetLevelPoints(0), INT_MAX);
    EXPECT_EQ(Profile()->GetTotalPoints(), INT_MAX);
    EXPECT_EQ(Profile()->GetSpecialPoints(), INT_MAX);
    EXPECT_EQ(Profile()->GetStagePoints(0, 0), 100);
}

// ---- Continuing ---------------------------------------------------------------------------

TEST_F(HotelPanelsTest, ContinuingMovesOnToTheNextStageTheMapTheBoardingHouseOrTheEnd)
{
    // The cases tell the next screen apart by the special points and the boarding house visit, and
    // by whether the stage ends its level or the game.
    struct Case {
        const char* name;
        int level;
        int stage;
        int special;      // the profile's special points before the stage
        int visitedMin;   // the boarding house's minimum once visited; -1: never visited
        const char* top;  // the screen that opens
        int nextMenu;     // the application's next menu afterwards
        int newLevel;
        int newStage;
        bool inProgress;
    };
    const int hotel = THotelGame::kGameModeCode;
    // The next-menu value this test expects after the boarding house opens; it is used only as a
    // value to compare.
    const int boarding = 0x10000;
    // Three special points open an unvisited boarding house. Four fall short of a visited minimum
    // of 5. A level's last stage moves to the next level's stage 0, while the game's last stage
    // stays at 4, 9 and ends the game in progress.
    const Case cases[] = {
        {"the next stage", 0, 3, 0, -1, "ID_HOTEL_GAME", hotel, 0, 4, true},
        {"the boarding house before its first visit", 0, 3, 3, -1, "ID_BOARDING_HOUSE_GAME", boarding, 0, 4, true},
        {"too few points for a visited boarding house", 0, 3, 4, 5, "ID_HOTEL_GAME", hotel, 0, 4, true},
        {"a level's last stage", 1, 9, 0, -1, "ID_SELECT_LEVEL", hotel, 2, 0, true},
        {"a level's last stage, then the boarding house", 1, 9, 3, -1, "ID_BOARDING_HOUSE_GAME",
         EMenuId::ID_SELECT_LEVEL, 2, 0, true},
        {"the game's last stage", 4, 9, 0, -1, "ID_MAIN", EMenuId::ID_MAIN, 4, 9, false},
        {"the game's last stage, then the boarding house", 4, 9, 3, -1, "ID_BOARDING_HOUSE_GAME", boarding, 4, 9,
         false},
    };
    UseProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The next stage has its record too, so the new game screen can build it.
        WriteFile(Engine::StrFormat("properties/level/level_%02d.xml", c.newLevel),
                  Level(Record(c.newStage)));
        Profile()->SetSpecialPoints(c.special);
        Profile()->SetSpecialStageVisited(c.visitedMin >= 0);
        Profile()->SetSpecialStageMinimumPoints(c.visitedMin);
        mApp->SetNextMenu(hotel);
        mApp->SetGameInProgress(true);
        mOpened.clear();
        // When the next stage is in the same level, both records go into one file. For example, 0,
        // 3 writes Level03Cfg and Level04Cfg into level_00.xml, because the file written first is
        // then rewritten by OpenStage.
        const bool sameFile = c.level == c.newLevel && c.stage != c.newStage;
        OpenStage(c.level, c.stage, false, sameFile ? Record(c.stage) + Record(c.newStage) : "");
        EndWith(60);
        Frame(2);
        // The sample's ending cut-scene after the last level is not asked for here.
        mApp->SetCutsceneDone(true);
        Press("ContinueButton");
        EXPECT_EQ(Top(), c.top);
        EXPECT_EQ(mApp->GetNextMenu(), c.nextMenu);
        EXPECT_EQ(mApp->GetCurrentLevel(), c.newLevel);
        EXPECT_EQ(mApp->GetCurrentStage(), c.newStage);
        EXPECT_EQ(mApp->IsGameInProgress(), c.inProgress);
        // Pressing continue stops the win's particles at once, before any further frame.
        EXPECT_EQ(ParticleCount(), 0);  // the celebration stops
        std::weak_ptr<THotelImpl> played = Hotel();
        Frame(2);
        // Two frames after leaving, the played level has been destroyed, and only a weak reference
        // to it remains.
        EXPECT_TRUE(played.expired());
        if (std::string(c.top) == "ID_HOTEL_GAME") {
            // (A loading screen may still cover it.)
            std::shared_ptr<THotelGame> next;
            for (const TMenuManager::TStackEntry& entry : mMenus->GetStack())
                next = next ? next : std::dynamic_pointer_cast<THotelGame>(entry.mMenu);
            ASSERT_TRUE(next);
            ASSERT_TRUE(FramesUntil([&next] { return next->GetHotel() != nullptr; })) << Log();
            EXPECT_EQ(std::static_pointer_cast<THotelImpl>(next->GetHotel())->GetStage(), c.newStage);
        }
        // What the summary stored stays after the level is gone.
        EXPECT_EQ(Profile()->GetStagePoints(c.level, c.stage), 60);
        // Going back to the main screen between cases tears the new stage down, so the next case
        // starts from a fresh hotel screen.
        mMenus->SwitchTo(EMenuId::ID_MAIN);
        mHotelScreen.reset();
        Frame();
    }
}

TEST_F(HotelPanelsTest, ContinuingAfterALevelWithAPostStageCutscenePlaysItFirst)
{
    std::string played;
    int mode = 0;
    // The hook records the list and mode it is called with, instead of running a real cut-scene.
    TMenuManager::SetCutsceneSetter([&](const std::shared_ptr<TMenuBase>&, const std::string& list, int m) {
        played = list;
        mode = m;
    });
    // The file is written in lower case, yet the list passed on is the mixed-case path with
    // backslashes.
    WriteFile("properties/cutscene/postcutscene_02_09.xml", "<scene><root/></scene>");
    UseProfile();
    OpenStage(2, 9);
    EndWith(60);
    Press("ContinueButton");
    EXPECT_EQ(Top(), "ID_CUTSCENE");
    EXPECT_EQ(played, "properties\\cutscene\\PostCutscene_02_09.xml");
    EXPECT_EQ(mode, 2);
    // Level 2's last stage has been won, so the current stage is already moved to level 3, stage 0
    // when the cut-scene starts.
    EXPECT_EQ(mApp->GetCurrentLevel(), 3);
    EXPECT_EQ(mApp->GetCurrentStage(), 0);
    // The level select is not forced after the cut-scene.
    EXPECT_EQ(mApp->GetNextMenu(), THotelGame::kGameModeCode);
}

TEST_F(HotelPanelsTest, RetryBuildsTheStageAfreshAndKeepsWhatTheSummaryStored)
{
    UseProfile();
    OpenStage(0, 0);
    Play();
    Hotel()->AddPoints(2);
    Hotel()->OnCustomerLost(nullptr);
    EndWith(70);
    std::weak_ptr<THotelImpl> first = Hotel();
    mApp->SetCutsceneDone(false);
    Press("Retry2Button");
    // The retry press itself marks the cut-scene done, so the rebuilt stage skips its cut-scene.
    EXPECT_TRUE(mApp->IsCutsceneDone());
    // The button's own switch.
    mMenus->SwitchToById(mMenus->GetTopMenu()->FindButton("Retry2Button")->GetNext());
    mHotelScreen = std::dynamic_pointer_cast<THotelGame>(mMenus->GetTopMenu());
    ASSERT_TRUE(mHotelScreen);
    ASSERT_TRUE(FramesUntil([this] { return Hotel() != nullptr; }));
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(WaitForPanel("ID_BREIFING"));
    EXPECT_EQ(Hotel()->GetStage(), 0);
    // The new level starts its counts from zero. The profile keeps the 70 points, the 2 special
    // points and the best of 70 shown as the highest score.
    EXPECT_EQ(Hotel()->GetCustomersLost(), 0);
    EXPECT_EQ(Hotel()->GetCustomersServed(), 0);
    EXPECT_EQ(Hotel()->GetStarCount(), 0);
    EXPECT_EQ(Hotel()->GetScore(), 0.0f);
    EXPECT_EQ(Profile()->GetLevelPoints(0), 70);
    EXPECT_EQ(Profile()->GetSpecialPoints(), 2);
    EXPECT_EQ(Profile()->GetStagePoints(0, 0), 70);
    EXPECT_EQ(TextOf("Panel.GoalPanel.HighestScore.Value"), "70");
}

TEST_F(HotelPanelsTest, TheMapKeepsTheStagesPointsAndOpensTheLevelSelect)
{
    UseProfile();
    Profile()->SetLevelPoints(40, 0);
    OpenStage(0, 0);
    Play();
    Hotel()->AddPlayerPoints(30);
    // Entering the shop banks the player's 30 into the level points, which gives 40 + 30 = 70.
    Hotel()->SetState(EHotelState::Shop);  // banks 30
    Frame();
    CloseDialog();
    Frame(7);
    EndWith(10);  // lost
    Press("MapButton");
    EXPECT_EQ(Top(), "ID_SELECT_LEVEL");
    EXPECT_TRUE(mApp->GetLevelSelectFlag());
    Frame(2);
    EXPECT_FALSE(mHotelScreen->GetHotel());
    // Leaving through the map keeps the banked 30 even though the stage was lost.
    EXPECT_EQ(Profile()->GetLevelPoints(0), 70);
}

// ---- Teardown -----------------------------------------------------------------------------

TEST_F(HotelPanelsTest, LeavingAStageGivesBackOnlyWhatItBankedAndNoSummaryKept)
{
    struct Case {
        const char* name;
        int initial;
        int spent;      // by the shop, after banking 50
        int points;     // the player's at the end of the shift (the banked 50 count too)
        int expected;   // the level's points once the level is gone
    };
    // Lost: 100 + 50 banked − 30 spent = 120, and taking the 50 back gives 70. Never below
    // nothing: 10 + 50 − 55 = 5, and 5 − 50 stops at 0. Won: 120 plus the 60 the summary stored
    // gives 180.
    const Case cases[] = {
        {"lost: the banked points go back, the spending stays", 100, 30, -10, 70},
        {"never below nothing", 10, 55, -10, 0},
        {"won: the summary kept them", 100, 30, 60, 180},
    };
    UseProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile()->SetLevelPoints(c.initial, 0);
        OpenStage(0, 0);
        Play();
        Hotel()->AddPlayerPoints(50);
        Hotel()->SetState(EHotelState::Shop);
        // The shop's spending is stood in for by lowering the level points straight after banking.
        Profile()->SetLevelPoints(Profile()->GetLevelPoints(0) - c.spent, 0);
        Frame();
        CloseDialog();
        Frame(7);
        ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
        EndWith(c.points);
        // Retry: the screen goes without continuing.
        Press("RetryButton");
        mMenus->SwitchTo(EMenuId::ID_MAIN);
        std::weak_ptr<THotelImpl> level = Hotel();
        Frame(2);
        EXPECT_TRUE(level.expired());
        EXPECT_EQ(Profile()->GetLevelPoints(0), c.expected);
    }
}

TEST_F(HotelPanelsTest, TheTeardownRunsOnceWhileTheLevelStillStands)
{
    UseProfile();
    Profile()->SetLevelPoints(100, 0);
    OpenStage(0, 0);
    Play();
    Hotel()->AddPlayerPoints(50);
    Hotel()->SetState(EHotelState::Shop);
    // Banking 50 in the shop raises 100 to 150 before the stage is left.
    ASSERT_EQ(Profile()->GetLevelPoints(0), 150);
    std::shared_ptr<THotelImpl> level = Hotel();
    // The screen ends the stage in the shop: the shop's leave handler runs from the
    // teardown, once, and the banked points go back once.
    mMenus->SwitchTo(EMenuId::ID_MAIN);
    Frame();
    EXPECT_FALSE(mHotelScreen->GetHotel());
    // The switch has already torn the level down: its state is None, no hidden buttons remain, and
    // the banked 50 has gone back.
    EXPECT_EQ(level->GetState(), EHotelState::None);
    EXPECT_TRUE(level->GetHiddenButtons().empty());
    EXPECT_EQ(Profile()->GetLevelPoints(0), 100);
    // A second teardown on the same level takes nothing back again, so the points stay at 100.
    level->Teardown();
    level.reset();
    EXPECT_EQ(Profile()->GetLevelPoints(0), 100);
}

}  // namespace
