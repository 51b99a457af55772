// The layout check of every screen the game shows (tests/bot/ScreenLayout.h), run on
// the running game headless at 1024 x 768 with the game's archives and fonts: the
// menus and dialogs of a first start (the widest player name there is, eight W), the
// profile chooser full, the cut-scenes slide by slide, every stage of every hotel level
// (briefing, upgrade shop, the stage in play, the in-game menu; the summary of each
// level's first stage) and the boarding house with its shop open. Each test fails with
// every fault it found, one line each; the faults that are meant are listed below with
// their reasons. The check itself is shown first, on a small layout with one fault of
// each kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/EHotelState.h"
#include "Game/THotelGame.h"
#include "Game/THotelImpl.h"
#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "boardinghouse/TBoardingHouseImpl.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "menus/TMenuCutscene.h"
#include "tests/bot/GameTestScreen.h"
#include "tests/bot/ScreenLayout.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

// Faults that are meant: the file (or its beginning), the clip path, a piece of the
// message and the reason.
const std::vector<Bot::LayoutException> kMeant = {
    {"MenuCredits.xml", "Credits.PIVOT_Roll.Roll.", "leaves its panel", "the credits roll up through the screen"},
    {"level\\Level_0", "LargeZoomPointEffects.", "", "the stage's captions zoom over the whole stage"},
    {"level\\Level_0", "LargePointEffects.", "", "the stage's captions zoom over the whole stage"},
};

// The faults seen over a run, each once, and the screens looked at.
struct Findings {
    void Look(TMenuBase& screen, const std::string& file)
    {
        looked.insert(file);
        for (const std::string& fault : Bot::CheckScreenLayout(screen, file, kMeant)) {
            if (seen.insert(fault).second)
                faults.push_back(fault);
        }
    }
    // The top screen, named by its layout file.
    void LookAtTop(Bot::Player& bot)
    {
        bot.Until("the top screen set up", [&] { return bot.TopMenu() && bot.TopMenu()->IsSetUp(); });
        const std::shared_ptr<TMenuBase> top = bot.TopMenu();
        Look(*top, top->GetLayoutPath().empty() ? bot.Top() : top->GetLayoutPath());
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& fault : faults)
            all += fault + "\n";
        return all;
    }

    std::vector<std::string> faults;
    std::set<std::string> seen;
    std::set<std::string> looked;
};

// Lets a screen that has just come up run its opening animations.
void Settle(Bot::Player& bot)
{
    bot.Step(45);
}

// Opens the dialog over the current screen, looks at it and closes it again.
void LookAtDialog(Bot::Player& bot, Findings& findings, const std::string& id)
{
    const std::string below = bot.Top();
    bot.App().GetMenuManager()->ShowDialogById(id);
    bot.WaitForTop(id);
    if (id == "ID_SIGN_IN")
        bot.Until("the sign-in failure panel", [&] { return bot.IsShown("OkButton"); });
    Settle(bot);
    findings.LookAtTop(bot);
    bot.App().GetMenuManager()->ShowDialog(EMenuId::ID_BACK);
    bot.WaitForTop(below);
}

// ---- The check on a small layout ------------------------------------------------------

const char* const kFixtureScene = "properties/level/LayoutFixture.xml";

// One fault of each kind, and texts and buttons that are right.
const char kFixture[] = R"(<scene>
  <root>
    <clip name="Dialog" transx="512" transy="384">
      <Image name="Panel" Path="IMAGE_PANEL"/>
      <text2 name="Fits" sText="MENU_OK" sFont="FONT_DEFAULT" width="200" height="40" valign="center"/>
      <clip name="Hit"/>
      <text2 name="Key" sText="NO_SUCH_KEY" sFont="FONT_DEFAULT" transy="-100"/>
      <text2 name="Defined" sText="Yes?" sFont="FONT_DEFAULT" transy="-70"/>
      <text2 name="Entity" sText="" sFont="FONT_DEFAULT" transy="-40"/>
      <text2 name="Narrow" sText="Far too long for its box" sFont="FONT_DEFAULT" width="60" height="40"
             valign="center" transy="40"/>
      <text2 name="Wide" sText="Out over the panel's edge" sFont="FONT_DEFAULT" align="left" transx="180"/>
      <clip name="Step" visible="false">
        <text2 name="Hidden" sText="Hidden, and wider than its box" sFont="FONT_DEFAULT" width="40" height="40"
               valign="center" transy="80"/>
      </clip>
      <text2 name="Covered" sText="Under" sFont="FONT_DEFAULT" valign="center" transx="150" transy="140"/>
      <clip name="A" transx="-150" transy="140"/>
      <clip name="B" transx="-110" transy="140"/>
      <clip name="C" transx="150" transy="140"/>
      <FilledRect name="Ground" width="160" height="40" transx="-190" transy="100" color="0x80000000"/>
      <text2 name="OnGround" sText="Dim" sFont="FONT_DEFAULT" valign="center" transx="-190" transy="100"/>
    </clip>
    <clip name="Edge" transx="1010" transy="700"/>
  </root>
  <variables>
    <struct name="AButton" clip="Dialog.A" normal="IMAGE_SMALL_BUTTON" text="MENU_YES" font="FONT_DEFAULT"/>
    <struct name="BButton" clip="Dialog.B" normal="IMAGE_SMALL_BUTTON" text="MENU_NO" font="FONT_DEFAULT"/>
    <struct name="CButton" clip="Dialog.C" normal="IMAGE_SMALL_BUTTON"/>
    <struct name="HitAreaButton" clip="Dialog.Hit" width="60" height="40"/>
    <struct name="EdgeButton" clip="Edge" width="60" height="40"/>
  </variables>
</scene>)";

TEST(ScreenLayoutBot, TheCheckFindsEachKindOfFault)
{
    ArchiveFixtures::TempDir data;
    data.Write(kFixtureScene, kFixture);
    std::vector<std::string> faults;
    std::vector<std::string> excused;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        ASSERT_TRUE(Engine::PakMount(data.Path().c_str(), nullptr, true)) << Engine::PakLastError();
        const auto screen = Bot::SwitchToGameTestScreen<Bot::GameTestScreen>(bot, kFixtureScene);
        ASSERT_TRUE(screen && screen->mLoaded) << bot.Log();
        // As a text set by code that came from an undecoded attribute.
        const auto entity = Engine::GetClipString(screen->GetScene()->GetRoot()->FindChildByPath("Dialog.Entity"));
        ASSERT_TRUE(entity);
        entity->SetTextW(L"&lt; Back");
        Settle(bot);
        faults = Bot::CheckScreenLayout(*screen, "LayoutFixture.xml");
        excused = Bot::CheckScreenLayout(
            *screen, "LayoutFixture.xml",
            {{"LayoutFixture", "Edge", "leaves the game area", "a button that slides in"},
             {"LayoutFixture", "Dialog.Wide", "", "a caption that flies off"}});
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens << "\n" << run.log;

    // Each expected fault names the file, the clip path and a rectangle, then what.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Dialog.Key [", "shows the raw key \"NO_SUCH_KEY\""},
        {"Dialog.Entity [", "shows the entity &lt; in \"&lt; Back\""},
        {"Dialog.Narrow [", "\"Far too long for its box\" leaves its box ["},
        {"Dialog.Wide [", "\"Out over the panel's edge\" leaves its panel [256, 192, 768, 576]"},
        {"Dialog.Step.Hidden [", "leaves its box"},
        {"Dialog.Covered [", "\"Under\" lies under the button CButton [590, 504, 734, 544]"},
        {"Dialog.A.Button [", "the button AButton overlaps the button BButton"},
        {"Edge.Button [980, 680, 1040, 720]", "the button EdgeButton leaves the game area"},
        {"Dialog.Panel [256, 192, 768, 256]", "the dialog's title band is empty"},
        {"Dialog.Ground [242, 464, 402, 504]", "the panel behind \"Dim\" lets the screen below show through (alpha 128)"},
    };
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_EQ(faults.size(), expected.size()) << all;
    for (const auto& [where, what] : expected) {
        EXPECT_EQ(std::count_if(faults.begin(), faults.end(),
                                [&](const std::string& fault) {
                                    return fault.rfind("LayoutFixture.xml: " + where, 0) == 0 &&
                                           fault.find(what) != std::string::npos;
                                }),
                  1)
            << where << " " << what << "\n" << all;
    }
    // A text of the right size, a text in capitals from the table ("OK"), a text
    // over a button that is only a hit area and the buttons' own labels are no faults.
    for (const char* fine : {"Dialog.Fits", "Dialog.Defined", "HitAreaButton", "Button.Text"})
        EXPECT_EQ(all.find(fine), std::string::npos) << fine;
    // The meant ones are left out, the others kept.
    EXPECT_EQ(excused.size(), faults.size() - 2);
}

// ---- The game's screens ------------------------------------------------------------------

TEST(ScreenLayoutBot, TheMenusAndDialogsOfAFirstStart)
{
    Findings findings;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        bot.Until("the loading screen", [&] { return bot.Top() == "ID_LOADING"; });
        findings.LookAtTop(bot);
        bot.WaitUntilLoaded();
        bot.WaitForTop("ID_INTRO");
        Settle(bot);
        findings.LookAtTop(bot);
        Bot::SkipTheIntro(bot);
        bot.WaitForTop("ID_CREATE_PROFILE");
        Settle(bot);
        bot.Type("WWWWWWWW");
        findings.LookAtTop(bot);
        bot.Press("CreateButton");
        bot.WaitForTop("ID_CHOOSE_DIFFICULTY_DIALOG");
        Settle(bot);
        findings.LookAtTop(bot);
        bot.Press("NormalButton");
        bot.Until("the main menu ready", [&] { return Bot::MainMenuReady(bot); });
        findings.LookAtTop(bot);

        for (const char* id :
             {"ID_SETTINGS_DIALOG", "ID_CHOOSE_PROFILE", "ID_EXIT_DIALOG", "ID_WANT_SEQUEL_DIALOG", "ID_SIGN_IN",
              "ID_CONFIRM_DIALOG", "ID_CONFIRM_RESET_PROFILE_DIALOG", "ID_TRY_EXPERT_MODE_DIALOG",
              "ID_CHOOSE_DIFFICULTY_DIALOG", "ID_REPORT_PROFILE_CORRUPTION_DIALOG", "ID_SKIP_TUTORIAL_DIALOG",
              "ID_CREDITS", "ID_CREATE_PROFILE"})
            LookAtDialog(bot, findings, id);

        bot.Press("NewGameButton");
        bot.WaitForTop("ID_SELECT_LEVEL");
        bot.WaitUntilLoaded();
        Settle(bot);
        findings.LookAtTop(bot);
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(findings.looked.size(), 17u);
    EXPECT_TRUE(findings.faults.empty()) << findings.All();
}

// Eight players, each with the widest name and the longest progress texts.
void PrepareEightProfiles(const std::filesystem::path& folder)
{
    const std::wstring previous = Engine::GetAppDataFolder();
    Engine::SetAppDataFolder(Engine::Utf8ToWide(folder.string() + "/"));
    for (int slot = 0; slot < 8; ++slot) {
        Engine::PlayerProfile profile(1);
        profile.SetName(L"{" + std::to_wstring(slot) + L"}");
        profile.SetWString("Name", L"WWWWWWW" + std::to_wstring(slot));
        profile.SetWString("ProfileKind", L"0");
        profile.SetWString("DifficultySelected", L"1");
        profile.SetInt("PointCount", 9999999);
        profile.SetInt("CurrentLevel", 4);
        profile.SetInt("CurrentStage", 9);
        profile.SetWString("CreationTime", std::to_wstring(static_cast<long long>(std::time(nullptr))));
        Engine::ProfileManager(1).WriteProfileFile(profile, Engine::ProfileManager::SlotBaseName(slot));
    }
    Engine::SetAppDataFolder(previous);
}

TEST(ScreenLayoutBot, TheProfileChooserFull)
{
    Findings findings;
    Bot::Options options;
    options.prepare = PrepareEightProfiles;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            findings.LookAtTop(bot);
            LookAtDialog(bot, findings, "ID_CHOOSE_PROFILE");
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_TRUE(findings.faults.empty()) << findings.All();
}

TEST(ScreenLayoutBot, EverySlideOfTheCutscenes)
{
    Findings findings;
    int slides = 0;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        for (const char* file : {"properties\\cutscene\\Cutscene_00_00.xml", "properties\\cutscene\\PostCutscene_00_09.xml",
                                 "properties\\cutscene\\PostCutscene_04_09.xml"}) {
            TApplication& app = bot.App();
            app.SetNextMenu(EMenuId::ID_MAIN);
            app.SetCutsceneDone(false);
            app.GetMenuManager()->SwitchTo(EMenuId::ID_CUTSCENE);
            auto screen = app.GetMenuManager()->GetTopMenuAs<TMenuCutscene>();
            ASSERT_TRUE(screen);
            screen->SetCutscene(file, 1);
            bot.WaitForTop("ID_CUTSCENE");
            bot.WaitUntilLoaded();
            bot.WaitForTop("ID_CUTSCENE");
            for (int slide = 0;; ++slide) {
                bot.Until("the slide " + std::to_string(slide), [&] { return screen->GetSlideIndex() == slide; });
                Settle(bot);
                findings.Look(*screen, std::string(file) + " slide " + std::to_string(slide));
                ++slides;
                if (slide + 1 >= screen->GetSlideCount())
                    break;
                bot.Press("NextButton");
            }
            app.GetMenuManager()->SwitchTo(EMenuId::ID_MAIN);
            bot.Until("the main menu ready", [&] { return Bot::MainMenuReady(bot); });
        }
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(slides, 6);
    EXPECT_TRUE(findings.faults.empty()) << findings.All();
}

// Every stage of a level and its endless play: the briefing, the upgrade shop (the
// level given points enough to open it) and an upgrade's hint, the stage in play at its stage mask with its
// first tutorial step, and the in-game menu; the first stage also runs out of time to
// its summary.
class ScreenLayoutLevelBot : public ::testing::TestWithParam<int> {};

TEST_P(ScreenLayoutLevelBot, EveryStageItsBriefingShopPlayAndMenus)
{
    const int level = GetParam();
    Findings findings;
    int stages = 0;
    int shops = 0;
    // The shift's end waits for its last guests to give up and leave.
    Bot::Options options;
    options.maxFrames = 5 * 60 * 60;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        for (int stage = 0; stage <= 10; ++stage) {
            TApplication& app = bot.App();
            const std::string where = "Level_0" + std::to_string(level) + " stage " + std::to_string(stage);
            app.SetCurrentLevel(level);
            app.SetCurrentStage(stage == 10 ? 0 : stage);
            app.SetEndless(stage == 10);
            app.SetCutsceneDone(true);
            app.GetMenuManager()->SwitchToById("ID_HOTEL_GAME");
            bot.Until("the briefing of " + where, [&] { return bot.Top() == "ID_BREIFING"; });
            bot.WaitUntilLoaded();
            bot.WaitForTop("ID_BREIFING");
            const std::shared_ptr<THotelImpl> hotel = Bot::RunningHotel(bot);
            ASSERT_TRUE(hotel) << where;
            const auto game = std::dynamic_pointer_cast<THotelGame>(app.GetCurrentGame()->GetGameScreen());
            ASSERT_TRUE(game) << where;
            const std::string levelFile = game->GetLevelFile() + " (" + where + ")";
            Settle(bot);
            findings.Look(*bot.TopMenu(), "properties/menu/MenuBriefing.xml (" + where + ")");
            // Points enough for the shop to open after the briefing.
            hotel->SetLevelPointCount(100000);
            bot.Press("PlayButton");
            // Every question to play a tutorial is answered yes, so that its first step
            // shows: the shop's over the shop, the stage's before play.
            for (bool shopSeen = false;;) {
                bot.Until("play, the shop or a question of " + where, [&] {
                    const std::string top = bot.Top();
                    return top == "ID_UPGRADE_DIALOG" || top == "ID_SKIP_TUTORIAL_DIALOG" ||
                           (top == "ID_HOTEL_GAME" && hotel->GetState() == EHotelState::Playing);
                });
                if (bot.Top() == "ID_SKIP_TUTORIAL_DIALOG") {
                    bot.Press("YesButton");
                    continue;
                }
                if (bot.Top() != "ID_UPGRADE_DIALOG")
                    break;
                if (!shopSeen) {
                    Settle(bot);
                    // The shop's own tutorial question comes up over it.
                    if (bot.Top() != "ID_UPGRADE_DIALOG")
                        continue;
                    findings.Look(*bot.TopMenu(), "properties/menu/MenuUpgradeDialog.xml (" + where + ")");
                    // The hint of the right-hand column's upgrade, which opens to its left.
                    std::shared_ptr<Engine::TButton> room;
                    for (const std::shared_ptr<Engine::TButton>& button : *bot.TopMenu()->GetButtons()) {
                        if (button && button->GetName() == "HotelRoom02")
                            room = button;
                    }
                    ASSERT_TRUE(room && room->GetWidget()) << where;
                    bot.MoveTo(room->GetWidget()->GetX() + room->GetWidget()->GetWidth() / 2.0f,
                               room->GetWidget()->GetY() + room->GetWidget()->GetHeight() / 2.0f);
                    Settle(bot);
                    findings.Look(*bot.TopMenu(), "properties/menu/MenuUpgradeDialog.xml (" + where + ", hint)");
                    ++shops;
                    shopSeen = true;
                }
                bot.App().GetMenuManager()->ShowDialog(EMenuId::ID_BACK);
                bot.Step();
            }
            Settle(bot);
            findings.Look(*game, levelFile);
            ++stages;
            // The first step was looked at; the shift's clock waits for the rest.
            if (hotel->GetTutorial() && hotel->GetTutorial()->IsRunning()) {
                bot.Press("TutorialSkipButton");
                bot.Until("the tutorial skipped", [&] { return hotel->GetTutorial()->IsFinished(); });
            }
            if (stage == 0 || stage == 10) {
                bot.Escape();
                bot.WaitForTop("ID_IN_GAME");
                bot.WaitUntilLoaded();
                Settle(bot);
                findings.LookAtTop(bot);
                bot.Escape();
                bot.WaitForTop("ID_HOTEL_GAME");
            }
            if (stage == 0) {
                hotel->SetTimeLeft(0.0f);
                bot.Until("the summary of " + where, [&] { return bot.Top() == "ID_SUMMARY"; });
                Settle(bot);
                findings.Look(*bot.TopMenu(), "properties/menu/MenuSummary.xml (" + where + ")");
                findings.Look(*game, levelFile + " at its end");
            }
        }
    }, options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(stages, 11);
    EXPECT_EQ(shops, 11);
    EXPECT_TRUE(findings.faults.empty()) << findings.All();
}

INSTANTIATE_TEST_SUITE_P(Levels, ScreenLayoutLevelBot, ::testing::Range(0, 5));

TEST(ScreenLayoutBot, TheBoardingHouseWithItsShopOpen)
{
    Findings findings;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        auto profile = std::dynamic_pointer_cast<TGameProfile>(bot.App().GetProfileManager()->GetCurrentProfile());
        ASSERT_TRUE(profile);
        profile->SetSpecialPoints(3);
        bot.App().GetMenuManager()->SwitchToById("ID_BOARDING_HOUSE_GAME");
        bot.Until("the house or its tutorial question", [&] {
            return bot.Top() == "ID_BOARDING_HOUSE_GAME" || bot.Top() == "ID_SKIP_TUTORIAL_DIALOG";
        });
        bot.WaitUntilLoaded();
        if (bot.Top() == "ID_SKIP_TUTORIAL_DIALOG")
            bot.Press("NoButton");
        bot.WaitForTop("ID_BOARDING_HOUSE_GAME");
        const std::string file = "properties/level/BoardingHouse.xml";
        Settle(bot);
        findings.Look(*bot.TopMenu(), file);
        bot.Press("ItemLampButton");
        Settle(bot);
        findings.Look(*bot.TopMenu(), file + " (shop open)");
        const auto kind = bot.FindButton("ItemLampKind00Button");
        ASSERT_TRUE(kind && kind->GetWidget());
        bot.MoveTo(kind->GetWidget()->GetX() + kind->GetWidget()->GetWidth() / 2.0f,
                   kind->GetWidget()->GetY() + kind->GetWidget()->GetHeight() / 2.0f);
        Settle(bot);
        findings.Look(*bot.TopMenu(), file + " (hint)");
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_TRUE(findings.faults.empty()) << findings.All();
}

}  // namespace
