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

// What a run saw of the guests or the traps: each by a weak pointer (which keeps its
// control block, so no later object is mistaken for it), with its clip, its clip's
// name, and the second it left the level's list (-1 while listed).
struct Seen {
    std::weak_ptr<const void> object;
    std::weak_ptr<Engine::Clip> clip;
    std::string name;
    int goneAt = -1;
};

// Adds what the level lists now and was not seen yet; marks what it no longer lists.
template <class T>
void NoteListed(std::vector<Seen>& seen, const std::vector<std::shared_ptr<T>>& listed, int second)
{
    const auto same = [](const Seen& entry, const std::shared_ptr<T>& object) {
        return !entry.object.owner_before(object) && !object.owner_before(entry.object);
    };
    for (Seen& entry : seen) {
        const bool listedNow =
            std::any_of(listed.begin(), listed.end(), [&](const auto& object) { return same(entry, object); });
        if (entry.goneAt < 0 && !listedNow)
            entry.goneAt = second;
    }
    for (const std::shared_ptr<T>& object : listed) {
        if (!object || std::any_of(seen.begin(), seen.end(), [&](const Seen& entry) { return same(entry, object); }))
            continue;
        const std::shared_ptr<Engine::Clip> clip = object->GetClip();
        seen.push_back({object, clip, clip ? clip->GetName() : std::string("?"), -1});
    }
}

// The endless stage of Level_00 with the granny and the huckster about, played for
// five minutes: no error line from the intruders or their traps; every guest that
// left and every trap that was cleared is freed with its clip; and once the hotel
// has filled and guests come and go, the heap at a number of guests stays what it
// was the first time that many were in (allocations made once, caches filled, come
// before that).
TEST(HotelBotEveryKind, TheEndlessStageWithBothIntrudersFreesWhatLeavesAndKeepsTheHeapFlat)
{
    constexpr int kSecond = 60;
    // The hotel fills for about two minutes and a half before the first guest leaves.
    constexpr int kSteadyFrom = 150;
    constexpr int kEnd = 300;
    // The heap is compared over the last minute with what it was at the same number
    // of guests from kSteadyFrom on. Guests who stay keep adding to it (some 200 KB
    // over this run). A guest or a trap kept after it left is caught by its lifetime;
    // the heap catches what leaks beside them, a few hundred KB for each guest who
    // leaves or a steady drift.
    constexpr int kComparedFrom = kEnd - 60;
    constexpr std::ptrdiff_t kSlack = 512 << 10;
    // Time for what a leaving guest or a cleared trap still finishes (a last sound,
    // a last frame of its clip) before it must be freed.
    constexpr int kGrace = 5;
    Bot::Options options;
    options.prepare = Bot::PrepareStageProfile(0, 9, true);
    int stage = -1;
    int played = 0;
    std::vector<std::string> intruders;
    int traps = 0;
    int grannies = 0;
    int departures = 0;
    std::vector<Seen> guests;
    std::vector<Seen> trapsSeen;
    // The heap at the first second with that many guests in the steady part before
    // the last minute, and the growth over it at the seconds of the last minute.
    std::map<std::size_t, std::size_t> firstAt;
    std::vector<std::ptrdiff_t> growth;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewEndlessButton");
            Bot::HotelScriptedPlayer player(bot, Style::Diligent);
            const std::shared_ptr<THotelImpl> hotel = player.OpenFromTheMap();
            stage = bot.App().GetCurrentStage();
            const int start = bot.Frames();
            int departedBefore = 0;
            for (int second = 1; second <= kEnd; ++second) {
                // The stage ends when the hotel's health is gone; the player is not
                // that good, so each minute it is given back.
                if (second % 60 == 1) {
                    if (const std::shared_ptr<TPatience>& health = hotel->GetHealth())
                        health->SetLevel(health->GetIconCount());
                }
                player.PlayFor(hotel, kSecond);
                NoteListed(guests, hotel->GetCustomers(), second);
                NoteListed(trapsSeen, hotel->GetTraps(), second);
                const int departed = hotel->GetCustomersServed() + hotel->GetCustomersLost();
                if (second == kSteadyFrom)
                    departedBefore = departed;
                if (second < kSteadyFrom)
                    continue;
                const std::size_t count = hotel->GetCustomers().size();
                const std::size_t heap = HeapInUse();
                if (second < kComparedFrom)
                    firstAt.emplace(count, heap);
                else if (const auto first = firstAt.find(count); first != firstAt.end())
                    growth.push_back(static_cast<std::ptrdiff_t>(heap) - static_cast<std::ptrdiff_t>(first->second));
                departures = departed - departedBefore;
            }
            played = bot.Frames() - start;
            for (const std::shared_ptr<THotelIntruder>& intruder : hotel->GetIntruders()) {
                if (intruder && intruder->GetClip())
                    intruders.push_back(intruder->GetClip()->GetName());
            }
            traps = player.TrapsClicked();
            grannies = player.GranniesClicked() + player.WishesServed().count(EItemKind::Granny);
            // Held until here: what left was checked while the level still ran.
            for (const std::vector<Seen>* list : {&guests, &trapsSeen}) {
                for (const Seen& entry : *list) {
                    if (entry.goneAt >= 0 && entry.goneAt + kGrace <= kEnd) {
                        EXPECT_TRUE(entry.object.expired()) << entry.name << " left at second " << entry.goneAt
                                                            << " and is still held";
                        EXPECT_TRUE(entry.clip.expired()) << "the clip of " << entry.name << " left at second "
                                                          << entry.goneAt << " and is still held";
                    }
                }
            }
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(stage, 10);
    EXPECT_GE(played, kEnd * kSecond) << "the endless stage ended early";
    EXPECT_NE(std::find(intruders.begin(), intruders.end(), "Granny"), intruders.end());
    EXPECT_NE(std::find(intruders.begin(), intruders.end(), "Huckster"), intruders.end());
    EXPECT_GT(traps, 0);
    EXPECT_GT(grannies, 0);
    const auto left = [](const std::vector<Seen>& list) {
        return std::count_if(list.begin(), list.end(), [](const Seen& entry) { return entry.goneAt >= 0; });
    };
    EXPECT_GT(left(trapsSeen), 0) << "no trap was cleared";
    // Guests came and went while the heap was watched.
    EXPECT_GE(departures, 3);
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(IsIntruderErrorLine(line)) << line;
    ASSERT_FALSE(growth.empty()) << "no second of the last minute had a number of guests seen before";
    std::sort(growth.begin(), growth.end());
    const std::ptrdiff_t median = growth[growth.size() / 2];
    EXPECT_LT(median, kSlack) << "the heap grew by " << median << " bytes (the median of " << growth.size()
                              << " seconds; from " << growth.front() << " to " << growth.back() << ") at the same "
                              << "number of guests, over " << departures << " guests leaving";
}

}  // namespace
