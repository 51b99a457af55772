// The menu screens' own behaviour so far: the dialogs that Escape closes close on it
// (and only with the Escape switch on), the exit dialog's "YesButton" quits in the next update,
// the skip-tutorial dialog's answers, the cut-scene screen keeps what the menu
// manager hands it, and the game screen opens the in-game menu on Escape.

#include <gtest/gtest.h>

#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/Scene.h"
#include "menus/MenuScreens.h"
#include "menus/TMenuCutscene.h"
#include "menus/TMenuExitDialog.h"
#include "menus/TMenuSkipTutorialDialog.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

class MenuScreensTest : public MenuTest::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        ResetMenuRegistry();
        RegisterMenuScreens();
    }
};

TEST_F(MenuScreensTest, DialogsCloseOnEscapeScreensDoNot)
{
    // The settings dialog (Enter accepts, Escape cancels) and the create-profile dialog
    // (its edit field takes the keys) have tests of their own; so have the questions
    // that need an answer, the rate prompt and the sign-in dialog (DialogAnswersTest).
    // The briefing and the summary take no keys (their buttons, the hotel level's, close
    // them); the upgrade shop opens the in-game menu on Escape.
    const int dialogs[] = {EMenuId::ID_EXIT_DIALOG, EMenuId::ID_IN_GAME,
                           EMenuId::ID_CONFIRM_DIALOG, EMenuId::ID_CONFIRM_RESET_PROFILE_DIALOG,
                           EMenuId::ID_SKIP_TUTORIAL_DIALOG, EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG};
    menus->SwitchTo(EMenuId::ID_MAIN);
    ASSERT_TRUE(menus->GetTopMenu());
    // The main menu asks to leave.
    menus->GetTopMenu()->KeyDown(27);
    EXPECT_EQ(Stack(), "ID_MAIN ID_EXIT_DIALOG*");
    menus->ShowDialog(EMenuId::ID_BACK);
    for (int index : dialogs) {
        SCOPED_TRACE(FindMenuEntry(index)->mId);
        menus->ShowDialog(index);
        ASSERT_EQ(menus->GetStack().size(), 2u);
        menus->GetTopMenu()->KeyDown(13);
        EXPECT_EQ(menus->GetStack().size(), 2u);
        menus->SetEscapeKeyEnabled(false);
        menus->GetTopMenu()->KeyDown(27);
        EXPECT_EQ(menus->GetStack().size(), 2u);
        menus->SetEscapeKeyEnabled(true);
        menus->GetTopMenu()->KeyDown(27);
        EXPECT_EQ(Stack(), "ID_MAIN");
    }
    for (int index : {EMenuId::ID_BREIFING, EMenuId::ID_SUMMARY}) {
        SCOPED_TRACE(FindMenuEntry(index)->mId);
        menus->ShowDialog(index);
        menus->GetTopMenu()->KeyDown(27);
        EXPECT_EQ(menus->GetStack().size(), 2u);
        menus->ShowDialog(EMenuId::ID_BACK);
    }
    menus->ShowDialog(EMenuId::ID_UPGRADE_DIALOG);
    menus->GetTopMenu()->KeyDown(27);
    EXPECT_EQ(Stack(), "ID_MAIN ID_UPGRADE_DIALOG* ID_IN_GAME*");
}

TEST_F(MenuScreensTest, ExitDialogYesQuitsInTheNextUpdate)
{
    menus->ShowDialog(EMenuId::ID_EXIT_DIALOG);
    auto dialog = menus->GetTopMenuAs<TMenuExitDialog>();
    ASSERT_TRUE(dialog);
    dialog->OnButtonNamed("NoButton");
    dialog->OnButtonNamed("YesButton");
    EXPECT_FALSE(app->IsQuitting());
    app->Update(0.0f);
    EXPECT_TRUE(app->IsQuitting());
}

TEST_F(MenuScreensTest, SkipTutorialAnswersStoreFlagsCloseAndAccept)
{
    UseProfiles();
    auto profile = std::dynamic_pointer_cast<TGameProfile>(app->GetProfileManager()->GetCurrentProfile());
    ASSERT_TRUE(profile);
    int accepted = 0;
    menus->SwitchTo(EMenuId::ID_MAIN);
    for (const char* button : {"YesButton", "NoButton"}) {
        menus->ShowDialog(EMenuId::ID_SKIP_TUTORIAL_DIALOG);
        auto dialog = menus->GetTopMenuAs<TMenuSkipTutorialDialog>();
        ASSERT_TRUE(dialog);
        dialog->SetTutorialId(button[0] == 'Y' ? "" : "Shop");
        dialog->SetOnAccept([&] { ++accepted; });
        dialog->OnButtonNamed("OtherButton");
        EXPECT_EQ(menus->GetStack().size(), 2u);
        dialog->OnButtonNamed(button);
        EXPECT_EQ(Stack(), "ID_MAIN");
    }
    EXPECT_TRUE(profile->IsAllTutorialsAsked());
    EXPECT_FALSE(profile->IsAllTutorialsSkipped());
    EXPECT_TRUE(profile->IsTutorialAsked("Shop"));
    EXPECT_TRUE(profile->IsTutorialSkipped("Shop"));
    EXPECT_EQ(accepted, 1);
}

TEST_F(MenuScreensTest, CutsceneScreenKeepsTheListAndMode)
{
    ArchiveFixtures::TempDir dir;
    dir.Write("properties/cutscene/Cutscene_01_01.xml", "<scene/>");
    Engine::PakDeinit();
    ASSERT_TRUE(Engine::PakInit(nullptr));
    ASSERT_TRUE(Engine::PakMount(dir.Path().c_str(), nullptr, false));
    // The game mode's screen: a game screen base, for want of the hotel's.
    SetMenuFactory(0x10001, &TGameBase::Create);
    app->mHasProfile = true;
    app->SetCurrentLevel(1);
    app->SetCurrentStage(1);
    menus->SwitchTo(EMenuId::ID_MAIN);
    menus->SwitchTo(0x10001);
    auto cutscene = menus->GetTopMenuAs<TMenuCutscene>();
    ASSERT_TRUE(cutscene);
    EXPECT_EQ(cutscene->GetCutsceneName(), "properties\\cutscene\\Cutscene_01_01.xml");
    EXPECT_EQ(cutscene->GetCutsceneMode(), 1);
    Engine::PakDeinit();

    // The game screen: Escape opens the in-game menu over it; other keys do nothing.
    app->SetCutsceneDone(true);
    menus->SwitchTo(EMenuId::ID_NEXT);
    auto game = menus->GetTopMenuAs<TGameBase>();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->GetLayoutPath().empty());
    game->KeyDown(13);
    EXPECT_EQ(Stack(), "ID_MAIN ID_HOTEL_GAME");
    game->KeyDown(27);
    EXPECT_EQ(Stack(), "ID_MAIN ID_HOTEL_GAME ID_IN_GAME*");
}

}  // namespace

namespace {

// The sample archive as the build packs it: every layout the registry names opens
// through its row's screen and closes again.
TEST_F(MenuScreensTest, EveryLayoutOfTheSampleArchiveOpensAndCloses)
{
    // A profile whose difficulty is chosen: the main menu asks for nothing on its own.
    UseProfiles();
    auto profile = std::dynamic_pointer_cast<TGameProfile>(app->GetProfileManager()->GetCurrentProfile());
    ASSERT_TRUE(profile);
    profile->SetDifficultySelected(true);
    Engine::PakDeinit();
    ASSERT_TRUE(Engine::PakInit(nullptr));
    const std::string archive = std::string(MV_BINARY_DIR) + "/game/Game.pak";
    ASSERT_TRUE(Engine::PakMount(archive.c_str(), nullptr, false)) << archive;
    int layouts = 0;
    for (const TMenuEntry& row : GetMenuRegistry()) {
        if (row.mLayoutPath.empty())
            continue;
        SCOPED_TRACE(row.mId);
        ++layouts;
        menus->ShowDialog(row.mIndex);
        Settle();  // the engine takes the screen, which loads its layout
        auto screen = menus->GetTopMenu();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->IsSetUp());
        EXPECT_TRUE(screen->GetScene()->GetRoot());
        // The upgrade shop's tutorial may have asked its question over the shop.
        for (int closes = 0; closes < 3 && !menus->GetStack().empty(); ++closes) {
            menus->ShowDialog(EMenuId::ID_BACK);
            Settle();
        }
        EXPECT_TRUE(menus->GetStack().empty());
        EXPECT_EQ(app->GetScreenCount(), 0);
    }
    EXPECT_EQ(layouts, 21);
    Engine::PakDeinit();
}

}  // namespace
