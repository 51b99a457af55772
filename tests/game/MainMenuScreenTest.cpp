// The title screen: its start sequence (corruption report, the mandatory new profile,
// the difficulty question), the welcome line, new games with and without a profile,
// the buttons of platform services this machine lacks, hover and Escape.

#include <gtest/gtest.h>

#include "menus/TMenuCreateProfileDialog.h"
#include "menus/TMenuMain.h"
#include "tests/game/TitleTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

using TitleTest::TitleFixture;

class MainMenuScreenTest : public TitleFixture {
protected:
    // Dialogs opened by the start sequence sit above the main menu, so the menu is taken from the
    // front of the stack rather than the top. The dynamic_pointer_cast yields null if that entry
    // is not a TMenuMain, which callers assert against.
    std::shared_ptr<TMenuMain> OpenMain()
    {
        menus->SwitchTo(EMenuId::ID_MAIN);
        Settle();
        return std::dynamic_pointer_cast<TMenuMain>(menus->GetStack().front().mMenu);
    }
    // Closes the top dialog as its own answer would.
    void CloseTop()
    {
        // ID_BACK as a dialog closes only the top dialog. Settle then lets the menu open whatever
        // comes next in its start sequence.
        menus->ShowDialog(EMenuId::ID_BACK);
        Settle();
    }
};

TEST_F(MainMenuScreenTest, FirstStartAsksANameThenTheDifficultyThenGreetsThePlayer)
{
    app->SetString("COMMON_WELCOME", L"Welcome, %1!");
    // Slot 0 is damaged before StartProfiles, so the profile manager meets the damaged file when
    // it starts.
    WriteDamagedProfile(0);
    StartProfiles();
    std::shared_ptr<TMenuMain> main = OpenMain();
    ASSERT_TRUE(main);

    // The damaged file is reported first, and kept.
    EXPECT_EQ(Stack(), "ID_MAIN ID_REPORT_PROFILE_CORRUPTION_DIALOG*");
    EXPECT_FALSE(main->IsStartSequenceDone());
    CloseTop();

    // Then the new profile, which can't be cancelled.
    EXPECT_EQ(Stack(), "ID_MAIN ID_CREATE_PROFILE*");
    auto create = menus->GetTopMenuAs<TMenuCreateProfileDialog>();
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->IsMandatory());
    EXPECT_FALSE(create->FindButton("CancelButton")->IsEnabled());
    // CreateProfile reports success. Settle then lets the menu move on to the difficulty question.
    ASSERT_TRUE(create->CreateProfile(L"Ann"));
    Settle();

    // The difficulty question follows the name; the menu is ready once it is answered.
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_DIFFICULTY_DIALOG*");
    EXPECT_FALSE(main->IsStartSequenceDone());
    // The flag is set before closing. The next test shows that closing with it still false opens
    // the question again.
    CurrentGameProfile()->SetDifficultySelected(true);
    CloseTop();
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_TRUE(main->IsStartSequenceDone());
    EXPECT_TRUE(mainLoop->mMenuActive);
    EXPECT_EQ(TextOf(*main, "WelcomeText"), L"Welcome, Ann!");
    EXPECT_EQ(main->FindButton("ProfileNameButton")->GetText(), L"Ann");
    EXPECT_EQ(OnDisk(1, "Name"), L"Ann");
    EXPECT_EQ(OnDisk(0, "Name"), L"<none>");
}

// The difficulty dialog reopens after every close until the profile's flag is set. After that,
// opening and closing the settings dialog returns straight to ID_MAIN without asking.
TEST_F(MainMenuScreenTest, AnUnchosenDifficultyIsAskedAtEveryEnablingUntilItIsChosen)
{
    WriteProfile(0, L"Bo", {{"DifficultySelected", L"0"}});
    StartProfiles();
    std::shared_ptr<TMenuMain> main = OpenMain();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_DIFFICULTY_DIALOG*");
    CloseTop();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_DIFFICULTY_DIALOG*");
    CurrentGameProfile()->SetDifficultySelected(true);
    CloseTop();
    EXPECT_EQ(Stack(), "ID_MAIN");
    menus->ShowDialog(EMenuId::ID_SETTINGS_DIALOG);
    Settle();
    CloseTop();
    EXPECT_EQ(Stack(), "ID_MAIN");
}

TEST_F(MainMenuScreenTest, WelcomeLineWithoutPlaceholderOrName)
{
    // A welcome line without %1 is shown unchanged. Only the first %1 is replaced, so "Hi %1, %1"
    // with Cy gives "Hi Cy, %1". An empty name is shown as a single space, both in "[ ]" and on
    // the name button.
    struct Case {
        const wchar_t* welcome;
        const wchar_t* name;
        const wchar_t* shown;
    } cases[] = {
        {L"Hello there", L"Cy", L"Hello there"},
        {L"Hi %1, %1", L"Cy", L"Hi Cy, %1"},
        {L"[%1]", L"", L"[ ]"},
    };
    WriteProfile(0, L"Cy");
    StartProfiles();
    std::shared_ptr<TMenuMain> main = OpenMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.welcome);
        app->SetString("COMMON_WELCOME", c.welcome);
        Profiles()->GetCurrentProfile()->SetName(c.name);
        // Both refreshes are called by hand, because the string and the name change after the menu
        // has opened.
        main->UpdateWelcomeText();
        main->UpdateProfileName();
        EXPECT_EQ(TextOf(*main, "WelcomeText"), c.shown);
        EXPECT_EQ(main->FindButton("ProfileNameButton")->GetText(), *c.name ? c.name : L" ");
    }
}

TEST_F(MainMenuScreenTest, NewGamesGoToLevelSelectionOrThroughTheChooser)
{
    WriteProfile(0, L"Di");
    WriteProfile(1, L"Ed");
    StartProfiles();
    // OpenMain switches back to ID_MAIN, which cuts the stack back to it before each button.
    // button[3] is 'E' only for "NewEndlessButton", so only that button must set endless mode.
    for (const char* button : {"NewGameButton", "NewEndlessButton"}) {
        SCOPED_TRACE(button);
        std::shared_ptr<TMenuMain> main = OpenMain();
        Click(*main, button);
        Settle();
        EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL");
        EXPECT_EQ(app->IsEndless(), button[3] == 'E');
        EXPECT_TRUE(app->IsGameInProgress());
    }

    // Without a current profile the chooser comes first: leaving it without one drops
    // the request, choosing one goes on to level selection.
    Profiles()->SelectProfile(L"");
    std::shared_ptr<TMenuMain> main = OpenMain();
    Click(*main, "NewGameButton");
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE*");
    // The request is held while the chooser is open. Closing the chooser with no profile chosen
    // clears it.
    EXPECT_TRUE(main->IsPendingNewGame());
    CloseTop();
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_FALSE(main->IsPendingNewGame());

    Click(*main, "NewGameButton");
    Settle();
    // Profile {1} is selected while the chooser is open, so closing it carries the held request on
    // to level selection.
    Profiles()->SelectProfile(L"{1}");
    CloseTop();
    EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL");
}

// Buttons the sample layout leaves out, on a layout of the test's own.
const char kFixtureLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<scene>
  <root>
    <text2 name="WelcomeText" sText="COMMON_WELCOME" sFont="FONT_DEFAULT"/>
    <clip name="Profile"><clip name="PIVOT_Player_info"><clip name="Player_info"><clip name="PIVOT_MV_player_info">
      <clip name="MV_player_info"><clip name="MV_player_info_hide"/></clip></clip></clip></clip></clip>
    <clip name="Menu"><clip name="Buttons">
      <clip name="AGroup"><clip name="PIVOT_A"><clip name="A"/></clip></clip>
      <clip name="BGroup"><clip name="PIVOT_B"><clip name="B"/></clip></clip>
    </clip></clip>
    <clip name="Count"><clip name="Host"/><clip name="Layout"/></clip>
    <clip name="Other"><clip name="C"/><clip name="D"/><clip name="E"/><clip name="F"/><clip name="G"/>
      <clip name="H"/><clip name="I"/><clip name="J"/><clip name="K"/><clip name="L"/></clip>
  </root>
  <variables>
    <struct name="NewGameButton" clip="Menu.Buttons.AGroup.PIVOT_A.A" width="10" height="10"/>
    <struct name="SequelButton" clip="Menu.Buttons.BGroup.PIVOT_B.B" width="10" height="10"/>
    <struct name="GameCountButton" clip="Count.Host" layout="Count.Layout" width="10" height="10" text="#"/>
    <struct name="MoreGamesButton" clip="Other.C" width="10" height="10"/>
    <struct name="NewsletterButton" clip="Other.D" width="10" height="10"/>
    <struct name="ExtrasButton" clip="Other.E" width="10" height="10"/>
    <struct name="TellAFriendButton" clip="Other.F" width="10" height="10"/>
    <struct name="LeaderboardsButton" clip="Other.G" width="10" height="10"/>
    <struct name="AchievementsButton" clip="Other.H" width="10" height="10"/>
    <struct name="OpenFeintButton" clip="Other.I" width="10" height="10"/>
    <struct name="GameCenterButton" clip="Other.J" width="10" height="10"/>
    <struct name="ProfileButton" clip="Other.K" width="10" height="10"/>
    <struct name="ProfileNameButton" clip="Other.L" width="10" height="10" text="#"/>
  </variables>
</scene>
)";

// The fixture layout adds buttons the sample layout lacks. The factory below ignores the requested
// path and always loads that layout for ID_MAIN.
TEST_F(MainMenuScreenTest, PlatformServicesThisMachineLacksStayHiddenAndTheWebButtonsHandOff)
{
    ArchiveFixtures::TempDir dir;
    dir.Write("fixture/MenuMainFixture.xml", kFixtureLayout);
    ASSERT_TRUE(Engine::PakMount(dir.Path().c_str(), nullptr, true));
    SetMenuFactory(EMenuId::ID_MAIN, [](std::shared_ptr<TApplication> a, const std::string&) {
        return TMenuMain::Create(std::move(a), "fixture/MenuMainFixture.xml");
    });
    app->SetString("URL_MORE_GAMES", L"https://example.org/more");
    app->SetString("TELLAFRIEND_SUBJECT", L"Try it");
    app->SetString("TELLAFRIEND_TEXT", L"A hotel & monsters");
    WriteProfile(0, L"Flo");
    StartProfiles();
    std::shared_ptr<TMenuMain> main = OpenMain();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->IsStartSequenceDone());

    // These platform-service buttons must be hidden, while the profile, sequel and newsletter
    // buttons show.
    for (const char* hidden : {"LeaderboardsButton", "AchievementsButton", "OpenFeintButton", "GameCenterButton"})
        EXPECT_FALSE(main->FindButton(hidden)->IsVisible()) << hidden;
    for (const char* shown : {"ProfileButton", "ProfileNameButton", "SequelButton", "NewsletterButton"})
        EXPECT_TRUE(main->FindButton(shown)->IsVisible()) << shown;
    EXPECT_FALSE(ClipVisible(*main, "Profile.PIVOT_Player_info.Player_info.PIVOT_MV_player_info.MV_player_info."
                                    "MV_player_info_hide"));
    // The game count button shows -1, and its "Count.Layout" clip stays hidden.
    EXPECT_EQ(main->FindButton("GameCountButton")->GetText(), L"-1");
    EXPECT_FALSE(ClipVisible(*main, "Count.Layout"));
    EXPECT_TRUE(main->FindButton("MoreGamesButton")->IsEnabled());

    // Rated: the sequel offer goes at the next refresh.
    mainLoop->mRated = true;
    main->RefreshButtons();
    EXPECT_FALSE(main->FindButton("SequelButton")->IsVisible());

    // Of the five clicks, only two open addresses. More games opens its URL string as it stands.
    // Tell-a-friend builds a mailto link with subject and body percent-encoded, a space becoming
    // %20 and & becoming %26. The newsletter click is counted on the main loop. Extras and
    // leaderboards add no address and open no screen.
    Click(*main, "MoreGamesButton");
    Click(*main, "TellAFriendButton");
    Click(*main, "NewsletterButton");
    Click(*main, "ExtrasButton");
    Click(*main, "LeaderboardsButton");
    EXPECT_EQ(urls, (std::vector<std::string>{"https://example.org/more",
                                              "mailto:?subject=Try%20it&body=A%20hotel%20%26%20monsters"}));
    EXPECT_EQ(mainLoop->mNewsletterRequests, 1);
    EXPECT_EQ(Stack(), "ID_MAIN");

    // The hovered button's group is drawn last; a button outside the groups moves nothing.
    std::shared_ptr<Engine::Clip> buttons = main->GetScene()->GetRoot()->FindChildByPath("Menu.Buttons");
    ASSERT_EQ(buttons->GetChildCount(), 2);
    // Hovering moves the hovered button's group to the end of "Menu.Buttons", where it is drawn
    // last. MoreGamesButton lies under "Other", so BGroup stays last.
    main->OnButtonMouseEnter(main->FindButton("NewGameButton"));
    EXPECT_EQ(buttons->GetChildren().back()->GetName(), "AGroup");
    main->OnButtonMouseEnter(main->FindButton("SequelButton"));
    EXPECT_EQ(buttons->GetChildren().back()->GetName(), "BGroup");
    main->OnButtonMouseEnter(main->FindButton("MoreGamesButton"));
    EXPECT_EQ(buttons->GetChildren().back()->GetName(), "BGroup");
}

// 27 is Escape and 13 is Enter. Escape does nothing while the switch is off, and Enter does
// nothing even with it on. Only Escape with the switch on opens the exit dialog.
TEST_F(MainMenuScreenTest, EscapeAsksToLeaveOnlyWithTheEscapeSwitchOn)
{
    WriteProfile(0, L"Gus");
    StartProfiles();
    std::shared_ptr<TMenuMain> main = OpenMain();
    menus->SetEscapeKeyEnabled(false);
    main->KeyDown(27);
    EXPECT_EQ(Stack(), "ID_MAIN");
    menus->SetEscapeKeyEnabled(true);
    main->KeyDown(13);
    EXPECT_EQ(Stack(), "ID_MAIN");
    main->KeyDown(27);
    EXPECT_EQ(Stack(), "ID_MAIN ID_EXIT_DIALOG*");
}

}  // namespace
