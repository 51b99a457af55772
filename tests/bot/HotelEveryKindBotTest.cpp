// The diligent scripted player on the sample stages that bring every kind of guest
// and both intruders, headless, through the pointer alone: Level_04 stage 2 (all ten
// kinds, the Wizard's cat, sleepwalkers, songs, wake-up calls, Igor's cleaning),
// Level_03 stage 4 (the yeti's combing and special laundry, the boutique's perfume
// and charms) and Level_00 stage 5 (the granny and the huckster with his traps) end
// at their summaries won, with every guest served and nobody left in the hotel.

#include <gtest/gtest.h>

#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime counts what its allocator hands out.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Common/TItem.h"
#include "Common/TPatience.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelImpl.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelRequest.h"
#include "Game/THotelTrap.h"
#include "app/TApplication.h"
#include "app/TItemKind.h"
#include "engine/scene/Clip.h"
#include "tests/bot/Bot.h"
#include "tests/bot/HotelScriptedPlayer.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"

namespace {

using Style = Bot::HotelScriptedPlayer::Style;

// What a diligent run left behind at its summary.
struct StageRun {
    Bot::Result result;
    std::string blocker;
    std::string top;
    int scheduled = -1;
    int served = -1;
    int lost = -1;
    bool won = false;
    std::size_t guestsLeft = 99;
    std::size_t trapsLeft = 99;
    int trapAndGrannyWishesLeft = -1;
    std::map<int, int> wishes;
    // The guests' templates in the stage's schedule.
    std::set<std::string> kinds;
    int trapsClicked = 0;
    int granniesClicked = 0;

    std::string Describe() const
    {
        std::ostringstream out;
        out << "blocker: " << blocker << "; scheduled " << scheduled << ", served " << served << ", lost " << lost
            << "; wishes served:";
        for (const auto& [kind, count] : wishes) {
            const TItemKind* row = FindItemKind(kind);
            out << " " << (row ? row->mName : std::to_string(kind)) << " x" << count;
        }
        out << "; traps clicked " << trapsClicked << ", grannies clicked " << granniesClicked;
        return out.str();
    }
};

StageRun PlayDiligently(int level, int stage)
{
    Bot::Options options;
    options.prepare = Bot::PrepareStageProfile(level, stage, true);
    StageRun run;
    run.result = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewGameButton");
            Bot::HotelScriptedPlayer player(bot, Style::Diligent);
            const std::shared_ptr<THotelImpl> hotel = player.OpenFromTheMap();
            run.scheduled = static_cast<int>(hotel->GetCustomerQueue().size());
            for (const auto& arrival : hotel->GetCustomerQueue())
                run.kinds.insert(arrival->mTemplate);
            player.PlayStage(hotel);
            run.blocker = player.Blocker();
            run.top = bot.Top();
            run.served = hotel->GetCustomersServed();
            run.lost = hotel->GetCustomersLost();
            run.won = hotel->IsGoalReached();
            run.guestsLeft = hotel->GetCustomers().size();
            run.trapsLeft = 0;
            for (const std::shared_ptr<THotelTrap>& trap : hotel->GetTraps())
                run.trapsLeft += trap && !trap->IsRemoved() ? 1 : 0;
            run.trapAndGrannyWishesLeft = 0;
            for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
                const std::shared_ptr<TRequest> request = guest ? guest->GetCurrentRequest() : nullptr;
                const std::shared_ptr<TItem> item = request && !request->IsFinished() ? request->GetItem() : nullptr;
                const int kind = item ? item->GetKind() : -1;
                run.trapAndGrannyWishesLeft += kind == EItemKind::Trap || kind == EItemKind::Granny ? 1 : 0;
            }
            run.wishes = player.WishesServed();
            run.trapsClicked = player.TrapsClicked();
            run.granniesClicked = player.GranniesClicked();
        },
        options);
    return run;
}

TEST(HotelBotEveryKind, TheDiligentPlayerServesEveryKindOfGuestToTheSummary)
{
    const StageRun run = PlayDiligently(4, 2);
    ASSERT_TRUE(run.result.Finished()) << run.result.failure << "\nscreens: " << run.result.screens;
    EXPECT_EQ(run.blocker, "");
    EXPECT_EQ(run.top, "ID_SUMMARY");
    EXPECT_TRUE(run.won) << run.Describe();
    EXPECT_GT(run.scheduled, 0);
    EXPECT_EQ(run.lost, 0) << run.Describe();
    EXPECT_EQ(run.served, run.scheduled) << run.Describe();
    EXPECT_EQ(run.guestsLeft, 0u);
    for (const int kind : {EItemKind::Luggage, EItemKind::Cash, EItemKind::WakeUp, EItemKind::Elvis, EItemKind::Cat,
                           EItemKind::IgorMess, EItemKind::IgorPool, EItemKind::Sleepwalk})
        EXPECT_GT(run.wishes.count(kind), 0u) << FindItemKind(kind)->mName << "; " << run.Describe();
    // The stage brings every kind (and every guest it brought was served).
    EXPECT_EQ(run.kinds, (std::set<std::string>{"Vampire", "Werewolf", "Zombie", "Wizard", "Headless", "Dracula",
                                                "Frankenstein", "Scientist", "Invisible", "Devil"}));
}

TEST(HotelBotEveryKind, TheDiligentPlayerCombsTheYetiAndServesTheBoutiquesWishes)
{
    const StageRun run = PlayDiligently(3, 4);
    ASSERT_TRUE(run.result.Finished()) << run.result.failure << "\nscreens: " << run.result.screens;
    EXPECT_EQ(run.blocker, "");
    EXPECT_EQ(run.top, "ID_SUMMARY");
    EXPECT_TRUE(run.won) << run.Describe();
    EXPECT_EQ(run.lost, 0) << run.Describe();
    EXPECT_EQ(run.served, run.scheduled) << run.Describe();
    EXPECT_EQ(run.guestsLeft, 0u);
    EXPECT_EQ(run.kinds.count("Yeti"), 1u);
    for (const int kind : {EItemKind::Yeti, EItemKind::LaundrySpecial, EItemKind::Perfume, EItemKind::Charm})
        EXPECT_GT(run.wishes.count(kind), 0u) << FindItemKind(kind)->mName << "; " << run.Describe();
}

TEST(HotelBotEveryKind, TheDiligentPlayerClearsEveryTrapAndDrivesTheGrannyAway)
{
    const StageRun run = PlayDiligently(0, 5);
    ASSERT_TRUE(run.result.Finished()) << run.result.failure << "\nscreens: " << run.result.screens;
    EXPECT_EQ(run.blocker, "");
    EXPECT_EQ(run.top, "ID_SUMMARY");
    EXPECT_TRUE(run.won) << run.Describe();
    EXPECT_EQ(run.guestsLeft, 0u);
    EXPECT_GT(run.trapsClicked, 0) << run.Describe();
    EXPECT_GT(run.granniesClicked + run.wishes.count(EItemKind::Granny), 0u) << run.Describe();
    EXPECT_EQ(run.trapsLeft, 0u);
    EXPECT_EQ(run.trapAndGrannyWishesLeft, 0);
}

// Bytes the process's heap holds in use.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

bool IsIntruderErrorLine(const std::string& line)
{
    if (line.find(":E:") == std::string::npos)
        return false;
    for (const char* source : {"THotelIntruder", "THotelGrannyIntruder", "THotelHucksterIntruder", "THotelTrap",
                               "THotelCatIntruder", "Trap:"}) {
        if (line.find(source) != std::string::npos)
            return true;
    }
    return false;
}

// Ten minutes of Level_00's endless stage with the granny and the huckster about: no
// error line from the intruders or their traps, and the heap after the first minute
// stays where it was.
TEST(HotelBotEveryKind, TenMinutesOfTheEndlessStageWithBothIntrudersKeepTheHeapFlat)
{
    constexpr int kMinute = 60 * 60;
    // What the heap may grow by from the first minute to the tenth: a leak of a guest,
    // its clips and pictures per arrival would pass it many times over.
    constexpr std::size_t kSlack = 4u << 20;
    Bot::Options options;
    options.prepare = Bot::PrepareStageProfile(0, 9, true);
    std::size_t afterAMinute = 0;
    std::size_t afterTen = 0;
    int stage = -1;
    std::vector<std::string> intruders;
    int played = 0;
    int traps = 0;
    int grannies = 0;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewEndlessButton");
            Bot::HotelScriptedPlayer player(bot, Style::Diligent);
            const std::shared_ptr<THotelImpl> hotel = player.OpenFromTheMap();
            stage = bot.App().GetCurrentStage();
            const int start = bot.Frames();
            // The stage ends when the hotel's health is gone; the player is not that
            // good, so each minute it is given back.
            for (int minute = 1; minute <= 10; ++minute) {
                if (const std::shared_ptr<TPatience>& health = hotel->GetHealth())
                    health->SetLevel(health->GetIconCount());
                player.PlayFor(hotel, kMinute);
                if (minute == 1)
                    afterAMinute = HeapInUse();
            }
            afterTen = HeapInUse();
            played = bot.Frames() - start;
            for (const std::shared_ptr<THotelIntruder>& intruder : hotel->GetIntruders()) {
                if (intruder && intruder->GetClip())
                    intruders.push_back(intruder->GetClip()->GetName());
            }
            traps = player.TrapsClicked();
            grannies = player.GranniesClicked() + player.WishesServed().count(EItemKind::Granny);
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(stage, 10);
    EXPECT_GE(played, 10 * kMinute) << "the endless stage ended early";
    EXPECT_NE(std::find(intruders.begin(), intruders.end(), "Granny"), intruders.end());
    EXPECT_NE(std::find(intruders.begin(), intruders.end(), "Huckster"), intruders.end());
    EXPECT_GT(traps, 0);
    EXPECT_GT(grannies, 0);
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(IsIntruderErrorLine(line)) << line;
    EXPECT_LT(afterTen, afterAMinute + kSlack) << "after a minute " << afterAMinute << " bytes, after ten " << afterTen;
}

}  // namespace
