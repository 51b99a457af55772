// A visit to the boarding house in the running game. The hotel's way in after a stage
// is not there yet, so the script opens the mode's registry row from the main menu
// with three stars in the profile. It follows the shop tutorial (the first lamp), then,
// its balance raised in the profile, buys a kind of every item page by page, sees each
// page celebrated and the house's final text with its fireworks, and leaves by the play
// button; a second run of the program on the same profile shows the same kinds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TGameProfile.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "boardinghouse/TBoardingHouseGame.h"
#include "boardinghouse/TBoardingHouseImpl.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/widgets/Button.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

namespace fs = std::filesystem;

const char* const kItems[] = {"ItemLamp", "ItemBench", "ItemBed", "ItemRug", "ItemClock", "ItemOrgan"};

std::shared_ptr<TGameProfile> ProfileOf(Bot::Player& bot)
{
    return std::dynamic_pointer_cast<TGameProfile>(bot.App().GetProfileManager()->GetCurrentProfile());
}

std::shared_ptr<TBoardingHouseGame> HouseScreen(Bot::Player& bot)
{
    const std::shared_ptr<IGame> game = bot.App().GetCurrentGame();
    return game ? std::dynamic_pointer_cast<TBoardingHouseGame>(game->GetGameScreen()) : nullptr;
}

std::shared_ptr<TBoardingHouseImpl> House(Bot::Player& bot)
{
    const std::shared_ptr<IGame> game = bot.App().GetCurrentGame();
    return std::dynamic_pointer_cast<TBoardingHouseImpl>(game);
}

// Opens the mode from a ready main menu and waits until its level object runs.
void EnterTheHouse(Bot::Player& bot)
{
    bot.App().GetMenuManager()->SwitchToById("ID_BOARDING_HOUSE_GAME");
    // A fresh profile is asked about the shop tutorial at once.
    bot.Until("the house or its tutorial question",
              [&] { return bot.Top() == "ID_BOARDING_HOUSE_GAME" || bot.Top() == "ID_SKIP_TUTORIAL_DIALOG"; });
    bot.WaitUntilLoaded();
    bot.Until("the house set up", [&] { return House(bot) != nullptr; });
}

// The particle systems the screen's manager has started, each seen once.
struct ParticleStarts {
    void Look(Bot::Player& bot)
    {
        const auto screen = HouseScreen(bot);
        const auto manager = screen ? screen->GetParticleManager() : nullptr;
        if (!manager)
            return;
        for (int i = 0; i < Particles::ParticleManager::kMaxSystems; ++i) {
            const auto& slot = manager->GetSlot(i);
            if (slot.system && seen.insert(slot.system).second)
                names.push_back(slot.system->GetName());
        }
    }
    // Known by owner, not by address: a new system may take a dropped one's memory,
    // but while a weak pointer holds a control block, no other system gets it.
    std::set<std::weak_ptr<Particles::ParticleSystem>, std::owner_less<>> seen;
    std::vector<std::string> names;
};

bool IsFirework(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("fireworks") != std::string::npos;
}

std::wstring StatusText(Bot::Player& bot)
{
    const auto screen = HouseScreen(bot);
    const auto text = screen ? Engine::GetClipString(screen->GetScene()->FindClip("_root.Status.Text")) : nullptr;
    return text ? text->GetText() : std::wstring();
}

TEST(BoardingHouseBot, AVisitBuysEveryItemPageByPageAndTheHouseKeepsThem)
{
    std::vector<int> levels;
    int stars = -1;
    int celebrations = 0;
    int finalFireworks = 0;
    std::wstring finalText;
    std::string leftTo;
    bool retryEnabled = true;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        ProfileOf(bot)->SetSpecialPoints(3);
        EnterTheHouse(bot);
        std::shared_ptr<TBoardingHouseImpl> house = House(bot);
        ASSERT_EQ(house->GetItems().size(), 6u);

        // The shop tutorial: a fresh profile is asked first.
        bot.Until("the tutorial's question or its first step", [&] {
            const auto tutorial = house->GetTutorial();
            return bot.Top() == "ID_SKIP_TUTORIAL_DIALOG" || (tutorial && tutorial->IsRunning());
        });
        if (bot.Top() == "ID_SKIP_TUTORIAL_DIALOG") {
            bot.Press("YesButton");
            bot.WaitForTop("ID_BOARDING_HOUSE_GAME");
        }
        bot.Until("the step that picks the lamp",
                  [&] { return house->GetTutorial()->GetCurrentAction() == "ItemLampButton"; });
        bot.Press("ItemLampButton");
        bot.Until("the step that buys its first kind",
                  [&] { return house->GetTutorial()->GetCurrentAction() == "ItemLampKind00Button"; });
        bot.Press("ItemLampKind00Button");
        bot.Until("the lamp bought", [&] { return house->GetItems()[0]->mConfig->GetLevel() == 0; });
        bot.Until("the tutorial over", [&] { return !house->GetTutorial()->IsRunning(); });
        // Escape: the in-game menu, its retry button disabled; back to the house.
        bot.Escape();
        bot.WaitForTop("ID_IN_GAME");
        bot.WaitUntilLoaded();
        retryEnabled = bot.FindButton("RetryButton") && bot.FindButton("RetryButton")->IsEnabled();
        bot.Press("ResumeButton");
        bot.WaitForTop("ID_BOARDING_HOUSE_GAME");


        // The balance raised, a kind of every item, page by page (an item's dependency
        // before it).
        ProfileOf(bot)->SetSpecialPoints(100);
        ParticleStarts starts;
        for (std::size_t i = 1; i < 6; ++i) {
            const std::string item = kItems[i];
            const bool lastOfPage = i == 2 || i == 5;
            bot.Until("the button of " + item, [&] { return bot.FindButton(item + "Button") != nullptr; });
            bot.Press(item + "Button");
            bot.Until("the kinds of " + item, [&] { return house->GetState() == 3; });
            const std::size_t effectsBefore = starts.names.size();
            bot.Press(item + "Kind00Button");
            bot.Until(item + " bought", [&] { return house->GetItems()[i]->mConfig->GetLevel() == 0; });
            if (lastOfPage) {
                // The page's caption and its two fireworks (the second 0.4 s later).
                bot.Until("the page celebrated", [&] {
                    starts.Look(bot);
                    return starts.names.size() >= effectsBefore + 2;
                });
                ++celebrations;
            }
        }
        // The house complete: its text, and five more fireworks from 1.4 s on.
        const std::size_t beforeFinal = starts.names.size();
        bot.Until("the final fireworks", [&] {
            starts.Look(bot);
            return starts.names.size() >= beforeFinal + 5;
        });
        finalFireworks = static_cast<int>(std::count_if(starts.names.begin() + static_cast<long>(beforeFinal) - 2,
                                                        starts.names.end(), IsFirework));
        finalText = StatusText(bot);
        stars = ProfileOf(bot)->GetSpecialPoints();

        bot.Press("PlayButton");
        bot.Until("the house left", [&] { return bot.Top() != "ID_BOARDING_HOUSE_GAME"; });
        leftTo = bot.Top();
        for (const char* item : kItems)
            levels.push_back(ProfileOf(bot)->GetInt(std::string("Common.") + item, -9));
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\n" << run.screens;
    // The house finds an atlas for every group it loads.
    EXPECT_EQ(run.log.find("Atlas properties/"), std::string::npos) << run.log;
    EXPECT_FALSE(retryEnabled);
    EXPECT_EQ(celebrations, 2);
    EXPECT_GE(finalFireworks, 7);  // the last page's two and the house's five
    EXPECT_EQ(finalText, L"The boarding house is fully furnished!");
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // Three stars for the lamp, then 100 less five kinds at 3.
    EXPECT_EQ(stars, 85);
    EXPECT_EQ(leftTo, "ID_MAIN");

    // The program again, on the same profiles: the house shows the same kinds.
    Bot::Options again;
    const fs::path saved = run.userFolder;
    again.prepare = [&](const fs::path& userFolder) {
        fs::copy(saved, userFolder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    };
    int mask = 0;
    std::vector<bool> shown;
    const Bot::Result second = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            EnterTheHouse(bot);
            const auto screen = HouseScreen(bot);
            mask = screen->GetScene()->GetDrawMask();
            for (const char* furniture : {"Lamp", "Bench", "Bed", "Rug", "Clock", "Organ"}) {
                const auto clip = screen->GetScene()->FindClip(std::string("_root.House.") + furniture + ".0");
                shown.push_back(clip && clip->IsVisible());
            }
        },
        again);
    ASSERT_TRUE(second.Finished()) << second.failure << "\n" << second.screens;
    EXPECT_EQ(shown, std::vector<bool>(6, true));
    // Every item's first kind: the common bit and the six kinds' own bits.
    EXPECT_EQ(mask, 1 | 1 << 1 | 1 << 4 | 1 << 6 | 1 << 9 | 1 << 11 | 1 << 13);
}

}  // namespace
