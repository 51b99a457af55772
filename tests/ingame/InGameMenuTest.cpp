// The pause menu: the music is paused while it exists, retry follows the game, Escape
// closes it.

#include <gtest/gtest.h>

#include "engine/widgets/Button.h"
#include "menus/TMenuInGame.h"
#include "tests/ingame/InGameFixture.h"

namespace {

// Each test opens the stub level, then the in-game menu from registry row 4.
class InGameMenuTest : public InGameTest::InGameFixture {};

// A stub game that refuses retry, so the menu's retry button must come up disabled.
class NoRetryGame : public GameplayTest::StubGame {
public:
    bool IsRetryEnabled() override { return false; }
};

TEST_F(InGameMenuTest, MutesWhileItExistsAndEscapeClosesIt)
{
    ASSERT_TRUE(OpenLevel("ShopLevel.xml"));
    ASSERT_FALSE(mApp->IsMuted());
    auto menu = OpenDialog<TMenuInGame>(4);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(mApp->IsMuted());

    // With the Escape key switched off, key 27 leaves the menu on top.
    mMenus->SetEscapeKeyEnabled(false);
    menu->OnKey(27);
    Settle();
    EXPECT_EQ(mMenus->GetTopMenu(), menu);

    mMenus->SetEscapeKeyEnabled(true);
    // Only Escape closes the menu: Enter (13) leaves it on top even with Escape enabled.
    menu->OnKey(13);
    Settle();
    EXPECT_EQ(mMenus->GetTopMenu(), menu);
    menu->OnKey(27);
    Settle();
    EXPECT_NE(mMenus->GetTopMenu(), menu);
    // The music stays paused until the last reference to the menu is dropped.
    menu.reset();
    EXPECT_FALSE(mApp->IsMuted());
}

TEST_F(InGameMenuTest, RetryFollowsTheRunningGame)
{
    ASSERT_TRUE(OpenLevel("ShopLevel.xml"));
    auto menu = OpenDialog<TMenuInGame>(4);
    ASSERT_TRUE(menu);
    auto retry = menu->FindButton("RetryButton");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->IsEnabled());
    // The retry click reaches the running stub game once; Resume adds no retry.
    menu->OnButtonClick(retry);
    EXPECT_EQ(mGame->mRetries, 1);
    menu->OnButtonClick(menu->FindButton("ResumeButton"));
    EXPECT_EQ(mGame->mRetries, 1);
    mMenus->ShowDialog(-2);
    Settle();
    menu.reset();

    // A game that allows no retry, and no game at all: the button is disabled.
    auto noRetry = std::make_shared<NoRetryGame>();
    // The no-retry game shares the stub's screen, so the menu opens over the same level.
    noRetry->mScreen = mScreen;
    mApp->SetCurrentGame(noRetry);
    menu = OpenDialog<TMenuInGame>(4);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->FindButton("RetryButton")->IsEnabled());
    mMenus->ShowDialog(-2);
    Settle();
    menu.reset();

    noRetry.reset();
    menu = OpenDialog<TMenuInGame>(4);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->FindButton("RetryButton")->IsEnabled());
    // A disabled retry click leaves the stub game's count at 1.
    menu->OnButtonClick(menu->FindButton("RetryButton"));
    EXPECT_EQ(mGame->mRetries, 1);
}

}  // namespace
