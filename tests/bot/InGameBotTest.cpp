// The scripted player on the dialogs over a running hotel stage of the sample level:
// Escape pauses play and the music under the in-game menu and Escape resumes both; and
// with the level's points to spend the shop opens after the briefing, where the player
// buys a room's next star, sees it in the hotel and goes on playing.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/EHotelState.h"
#include "Game/THotelImpl.h"
#include "app/TApplication.h"
#include "app/TClipSet.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"
#include "menus/TMenuUpgradeDialog.h"
#include "tests/bot/Bot.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"

namespace {

// The song the music set plays now, and whether it sounds.
struct MusicState {
    int song = -1;
    bool playing = false;
    bool paused = false;
};

MusicState Music()
{
    MusicState state;
    const std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface();
    if (!music)
        return state;
    state.song = music->GetCurrentSetSong();
    state.playing = music->IsPlaying(state.song);
    const Engine::MusicInterface::TSong* song = music->FindSong(state.song);
    state.paused = song && song->mPaused;
    return state;
}

std::shared_ptr<TGameProfile> CurrentProfile(const Bot::Player& bot)
{
    const std::shared_ptr<TProfileManager> profiles = bot.App().GetProfileManager();
    return profiles ? std::dynamic_pointer_cast<TGameProfile>(profiles->GetCurrentProfile()) : nullptr;
}

std::shared_ptr<Engine::Clip> LevelClip(const std::shared_ptr<THotelImpl>& hotel, const std::string& path)
{
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(hotel);
    return scene && scene->GetRoot() ? scene->GetRoot()->FindChildByPath(path) : nullptr;
}

// The lowest alpha of the pictures in the clip and below it; -1 without a picture.
int LowestAlpha(const std::shared_ptr<Engine::Clip>& clip)
{
    int lowest = -1;
    std::function<void(const std::shared_ptr<Engine::Clip>&)> visit = [&](const std::shared_ptr<Engine::Clip>& at) {
        if (const auto image = Engine::GetClipImage(at)) {
            const int alpha = image->GetColor().GetAlpha();
            lowest = lowest < 0 ? alpha : std::min(lowest, alpha);
        }
        for (const auto& child : at->GetChildren())
            visit(child);
    };
    if (clip)
        visit(clip);
    return lowest;
}

TEST(InGameBot, EscapePausesPlayAndTheMusicAndEscapeResumesThem)
{
    MusicState playing;
    MusicState menuOpen;
    MusicState resumed;
    bool mutedInMenu = false;
    bool mutedAfter = true;
    int stateAfter = -1;
    float clockBefore = -1.0f;
    float clockInMenu = -1.0f;
    float clockAfter = -1.0f;
    std::string menuStack;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        // The player has said no to tutorials: nothing but the menu covers the stage.
        const std::shared_ptr<TGameProfile> profile = CurrentProfile(bot);
        ASSERT_TRUE(profile);
        profile->SetAllTutorialFlags(true, true);
        const std::shared_ptr<THotelImpl> hotel = Bot::ToTheFirstBriefing(bot);
        Bot::FromTheBriefingToPlay(bot, hotel);
        bot.Until("the stage's music", [] { return Music().playing; });
        bot.Step(30);
        ASSERT_FALSE(bot.App().IsMuted());
        playing = Music();

        bot.Escape();
        bot.WaitForTop("ID_IN_GAME");
        menuStack = bot.Stack();
        mutedInMenu = bot.App().IsMuted();
        clockBefore = hotel->GetTimeLeft();
        bot.Step(60);
        clockInMenu = hotel->GetTimeLeft();
        menuOpen = Music();

        bot.Escape();
        bot.WaitForTop("ID_HOTEL_GAME");
        bot.Until("play again", [&] { return hotel->GetState() == EHotelState::Playing; });
        mutedAfter = bot.App().IsMuted();
        resumed = Music();
        bot.Step(60);
        clockAfter = hotel->GetTimeLeft();
        stateAfter = hotel->GetState();
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;

    EXPECT_EQ(menuStack.substr(menuStack.rfind(' ') + 1), "ID_IN_GAME*") << menuStack;
    // The stage's music sounds in play, stands paused under the menu and goes on after.
    ASSERT_GE(playing.song, 0) << "the stage plays a music set";
    EXPECT_TRUE(playing.playing);
    EXPECT_TRUE(mutedInMenu);
    EXPECT_EQ(menuOpen.song, playing.song);
    EXPECT_FALSE(menuOpen.playing);
    EXPECT_TRUE(menuOpen.paused);
    EXPECT_FALSE(mutedAfter);
    EXPECT_EQ(resumed.song, playing.song);
    EXPECT_TRUE(resumed.playing);
    EXPECT_FALSE(resumed.paused);
    // The shift's clock stands while the menu is open and runs again after.
    EXPECT_FLOAT_EQ(clockInMenu, clockBefore);
    EXPECT_EQ(stateAfter, EHotelState::Playing);
    EXPECT_LT(clockAfter, clockInMenu);
}

// What the scripted player saw of one purchase.
struct Purchase {
    std::string upgrade;
    int price = -1;
    std::string textBefore;
    std::string textAfter;
    std::wstring pointCountBefore;
    std::wstring pointCountAfter;
    int profilePointsAfter = -1;
    std::vector<std::string> clips;
    bool clipsHiddenBefore = true;
    bool clipsShownAfter = false;
    int alphaAfter = -1;
};

TEST(InGameBot, TheShopAfterTheBriefingSellsAStarThatStaysInPlay)
{
    // A room's second step is the cheapest upgrade with a sign in the hotel: with its
    // price as the level's points it is the one that can be bought.
    constexpr int kPoints = 200;
    constexpr const char* kStarRoom = "Room01";
    Purchase bought;
    int stateAfterShop = -1;
    int levelPointsAfterShop = -1;
    bool shownInPlay = false;
    std::string stackInShop;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        const std::shared_ptr<TGameProfile> profile = CurrentProfile(bot);
        ASSERT_TRUE(profile);
        profile->SetLevelPoints(kPoints, 0);
        const std::shared_ptr<THotelImpl> hotel = Bot::ToTheFirstBriefing(bot);

        // The room's stars, hidden until bought; pictures stand in for them where the
        // sample building has none yet.
        const std::shared_ptr<Engine::Clip> room = LevelClip(hotel, kStarRoom);
        ASSERT_TRUE(room);
        for (const char* star : {"Star01", "Star02"}) {
            if (!room->FindChildByPath(star))
                room->AddNewChild(std::make_shared<Engine::TImageExRenderable>("IMAGE_MV_STAR"), star)
                    ->SetVisible(false);
        }

        bot.Press("PlayButton");
        // The shop's first visit asks whether to show its tutorial.
        Bot::ThroughTheTutorial(bot, "ID_UPGRADE_DIALOG", [&] { return bot.IsShown("BackButton"); });
        EXPECT_EQ(hotel->GetState(), EHotelState::Shop);
        stackInShop = bot.Stack();

        const auto shop = bot.TopMenuAs<TMenuUpgradeDialog>();
        ASSERT_TRUE(shop);
        const auto pointCount = [&] {
            const auto text = Engine::GetClipString(shop->GetScene()->GetRoot()->FindChildByPath("PointCount"));
            return text ? text->GetText() : std::wstring();
        };
        // The button of the room's upgrade whose next step lights its first star.
        std::shared_ptr<TUpgradeConfig> upgrade;
        for (const auto& [name, record] : hotel->GetConfig()->GetUpgradeConfigs()) {
            const std::shared_ptr<TUpgrade> next = record ? record->GetNextStep() : nullptr;
            const std::shared_ptr<TClipSet> clips = next ? next->GetClips() : nullptr;
            if (clips && !clips->mClipPaths.empty() && clips->mClipPaths.front() == std::string(kStarRoom) + ".Star01") {
                upgrade = record;
                bought.upgrade = name;
                bought.price = next->mCost;
                bought.clips = clips->mClipPaths;
            }
        }
        ASSERT_TRUE(upgrade) << "no upgrade lights " << kStarRoom << ".Star01";
        const std::shared_ptr<Engine::TButton> button = shop->FindButton(bought.upgrade);
        ASSERT_TRUE(button) << bought.upgrade << " has no button in the shop";
        bought.textBefore = button->GetTextId("");
        bought.pointCountBefore = pointCount();
        bought.clipsHiddenBefore = true;
        for (const std::string& path : bought.clips)
            bought.clipsHiddenBefore = bought.clipsHiddenBefore && !LevelClip(hotel, path)->IsVisible();

        bot.Press(bought.upgrade);
        bot.Step();
        bought.textAfter = shop->FindButton(bought.upgrade) ? shop->FindButton(bought.upgrade)->GetTextId("") : "";
        bought.pointCountAfter = pointCount();
        bought.profilePointsAfter = profile->GetLevelPoints(0);
        bought.clipsShownAfter = true;
        for (const std::string& path : bought.clips) {
            const std::shared_ptr<Engine::Clip> clip = LevelClip(hotel, path);
            bought.clipsShownAfter = bought.clipsShownAfter && clip->IsVisible();
            const int alpha = LowestAlpha(clip);
            bought.alphaAfter = bought.alphaAfter < 0 ? alpha : std::min(bought.alphaAfter, alpha);
        }

        bot.Press("BackButton");
        bot.WaitForTop("ID_HOTEL_GAME");
        bot.Until("play after the shop", [&] { return hotel->GetState() == EHotelState::Playing; });
        bot.Step(30);
        stateAfterShop = hotel->GetState();
        levelPointsAfterShop = hotel->GetLevelPointCount();
        shownInPlay = LevelClip(hotel, std::string(kStarRoom) + ".Star01")->IsVisible();
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;

    EXPECT_EQ(stackInShop.substr(stackInShop.rfind(' ') + 1), "ID_UPGRADE_DIALOG*") << stackInShop;
    EXPECT_EQ(bought.price, kPoints) << bought.upgrade;
    EXPECT_EQ(bought.pointCountBefore, std::to_wstring(kPoints));
    EXPECT_EQ(bought.pointCountAfter, std::to_wstring(kPoints - bought.price));
    EXPECT_EQ(bought.profilePointsAfter, kPoints - bought.price);
    EXPECT_EQ(bought.textBefore, "UPG_ROOM_01 (1/3)");
    EXPECT_EQ(bought.textAfter, "UPG_ROOM_01 (2/3)");
    EXPECT_TRUE(bought.clipsHiddenBefore);
    EXPECT_TRUE(bought.clipsShownAfter);
    EXPECT_EQ(bought.alphaAfter, 255);
    // Play goes on with the star lit and the points left.
    EXPECT_EQ(stateAfterShop, EHotelState::Playing);
    EXPECT_EQ(levelPointsAfterShop, kPoints - bought.price);
    EXPECT_TRUE(shownInPlay);
}

}  // namespace
