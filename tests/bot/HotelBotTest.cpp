// The hotel game screen in the running game: opened from the main menu through its
// registry row, on the packed sample level, past the stage's cut-scene; stage 1 of the
// first level started from the map, whose guests nobody serves; and that stage's
// fixtures, a station and the trash can.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/EHotelState.h"
#include "Game/THotelGame.h"
#include "Game/THotelImpl.h"
#include "app/TMenuEntry.h"
#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TMenuManager.h"
#include "Common/TElevator.h"
#include "Game/TChest.h"
#include "Game/THotelDoor.h"
#include "Game/THotelElevator.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "app/TTutorial.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/bot/Bot.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"

namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool SameColour(const Engine::Color& a, const Engine::Color& b)
{
    return a.GetRed() == b.GetRed() && a.GetGreen() == b.GetGreen() && a.GetBlue() == b.GetBlue() &&
           a.GetAlpha() == b.GetAlpha();
}

// The chest's looks that have slots, and for each whether its first slot shows an item.
std::map<std::string, bool> FirstSlotsFilled(const TChest& chest)
{
    std::map<std::string, bool> looks;
    for (const std::shared_ptr<Engine::Clip>& look : chest.GetClip()->GetChildren()) {
        if (const std::shared_ptr<Engine::Clip> slot = look->FindChildByPath("Slots.Slot00"))
            looks[look->GetName()] = slot->FindChildByPath("Item") != nullptr;
    }
    return looks;
}

TEST(HotelBotTest, TheHotelRowOpensTheHotelScreenOnTheSampleLevel)
{
    std::string trail;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        bot.App().SetCurrentLevel(0);
        bot.App().SetCurrentStage(0);
        bot.App().GetMenuManager()->SwitchToById("ID_HOTEL_GAME");
        // The stage's cut-scene may come first; the hotel screen follows it.
        bot.Until("the cut-scene or the briefing",
                  [&] { return bot.Top() == "ID_CUTSCENE" || bot.Top() == "ID_BREIFING"; });
        if (bot.Top() == "ID_CUTSCENE") {
            bot.WaitUntilLoaded();
            bot.Press("SkipButton");
        }
        bot.WaitForTop("ID_BREIFING");
        const std::shared_ptr<IGame> game = bot.App().GetCurrentGame();
        const auto screen = game ? std::dynamic_pointer_cast<THotelGame>(game->GetGameScreen()) : nullptr;
        ASSERT_TRUE(screen);
        EXPECT_TRUE(HasLine(bot.MenuLines(), "id=ID_HOTEL_GAME;action=enter"));
        EXPECT_EQ(screen->GetLevelName(), "Level_00");
        // Stage 0's mask, then the packed level file.
        EXPECT_EQ(screen->GetScene()->GetDrawMask(), 1);
        EXPECT_TRUE(screen->GetScene()->GetRoot()->FindChildByPath("LuggageStore"));
        ASSERT_TRUE(screen->GetHotel()) << bot.Log();
        trail = bot.Log();
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\n" << run.screens;
    EXPECT_EQ(trail.find("can't be played"), std::string::npos);
}

TEST(HotelBotTest, StageOneFromTheMapLosesItsUnservedGuestsThenShowsTheSummary)
{
    Bot::Options options;
    options.prepare = Bot::PrepareStageOneProfile;
    // A guest left waiting at the desk loses its patience icon by icon: the clock runs
    // through every icon before the guest goes.
    options.maxFrames = 60 * 200;
    std::vector<std::string> lines;
    int stage = -1;
    int scheduled = -1;
    int lost = -1;
    int inHotel = -1;
    int summaryAfter = -1;
    bool readyShown = false;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewGameButton");
            bot.WaitForTop("ID_SELECT_LEVEL");
            bot.Step();
            bot.Press("PlayButton");
            bot.WaitForTop("ID_BREIFING");
            stage = bot.App().GetCurrentStage();
            const std::shared_ptr<IGame> game = bot.App().GetCurrentGame();
            const auto screen = game ? std::dynamic_pointer_cast<THotelGame>(game->GetGameScreen()) : nullptr;
            ASSERT_TRUE(screen && screen->GetHotel());
            const auto hotel = std::static_pointer_cast<THotelImpl>(screen->GetHotel());
            scheduled = static_cast<int>(hotel->GetCustomerQueue().size());
            // The briefing's own buttons come with pointer play: the panel is closed as
            // its back button would.
            bot.App().GetMenuManager()->ShowDialog(EMenuId::ID_BACK);
            // A profile with points enough for an upgrade is offered the shop first.
            bot.Until("play or the shop", [&] {
                return hotel->GetState() == EHotelState::Playing || bot.Top() == "ID_UPGRADE_DIALOG";
            });
            if (bot.Top() == "ID_UPGRADE_DIALOG") {
                bot.App().GetMenuManager()->ShowDialog(EMenuId::ID_BACK);
                bot.Until("play", [&] { return hotel->GetState() == EHotelState::Playing; });
            }
            // The stage's only tutorial step greets the shift and goes by itself.
            const std::shared_ptr<Engine::Clip> ready =
                screen->GetScene()->GetRoot()->FindChildByPath("Tutorial.Ready");
            bot.Until("the Ready step", [&] { return ready && ready->IsVisible(); });
            readyShown = true;
            bot.Until("the tutorial's end", [&] { return hotel->GetTutorial() && hotel->GetTutorial()->IsFinished(); });
            bot.Until("a guest at the desk",
                      [&] { return bot.Log().find("In reception at slot") != std::string::npos; });
            // Nobody serves them: each is lost in turn.
            for (int i = 1; i <= scheduled; ++i)
                bot.Until("guest " + std::to_string(i) + " lost", [&] { return hotel->GetCustomersLost() >= i; });
            bot.Until("the last guest gone", [&] { return hotel->GetCustomers().empty(); });
            const int lastGone = bot.Frames();
            bot.WaitForTop("ID_SUMMARY");
            summaryAfter = bot.Frames() - lastGone;
            lost = hotel->GetCustomersLost();
            inHotel = static_cast<int>(hotel->GetCustomers().size());
            lines = bot.MenuLines();
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\n" << run.screens;
    EXPECT_EQ(stage, 1);
    EXPECT_TRUE(readyShown);
    // Level_00 stage 1 schedules five guests.
    EXPECT_EQ(scheduled, 5);
    EXPECT_EQ(lost, 5);
    EXPECT_EQ(inHotel, 0);
    // 2.5 s after the last guest has gone (150 frames), and the frame that opens it.
    EXPECT_GE(summaryAfter, 150);
    EXPECT_LE(summaryAfter, 153);
    const auto enter = std::find(lines.begin(), lines.end(), "id=ID_HOTEL_GAME;action=enter");
    ASSERT_NE(enter, lines.end());
    const auto briefing = std::find_if(enter, lines.end(), [](const std::string& line) {
        return line.rfind("id=ID_BREIFING", 0) == 0;
    });
    ASSERT_NE(briefing, lines.end());
    EXPECT_NE(std::find_if(briefing, lines.end(),
                           [](const std::string& line) { return line.rfind("id=ID_SUMMARY;action=enter", 0) == 0; }),
              lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(run.log.find(":E:"), std::string::npos) << run.log;
}

TEST(HotelBotTest, AClickOnTheDrinkStationFetchesADrinkUnderAMarkerAndTheTrashCanTakesIt)
{
    Bot::Options options;
    options.prepare = Bot::PrepareStageOneProfile;
    std::string marker;
    bool markerShown = false;
    bool walked = false;
    std::string arrivedAt;
    std::size_t markersLeft = 99;
    bool drinkTaken = false;
    bool handsEmptied = false;
    std::string chestName;
    std::map<std::string, bool> slotsWithDrink;
    std::map<std::string, bool> slotsAfterTrash;
    std::vector<std::string> rooms;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            const std::shared_ptr<THotelImpl> hotel = Bot::ToStageOnePlay(bot);
            bot.WaitForTop("ID_HOTEL_GAME");

            // The stage's fixtures: rooms behind closed doors tinted in their colour with
            // their signs down, the elevator's hotel door, Igor, and the host with the
            // first chest.
            for (const auto& [number, room] : hotel->GetRooms()) {
                const std::shared_ptr<THotelDoor> door = room->GetDoor();
                const std::shared_ptr<Engine::Clip> frame = room->GetClip()->FindChildByPath("Frame");
                std::string line = room->GetClip()->GetName();
                line += door && door->GetState() == TDoorBase::EDoorState::Closed ? " closed" : " open";
                if (frame && room->GetColorTag().Get() != 0 &&
                    SameColour(frame->GetInheritedColor(), room->GetColorTag().GetColor()))
                    line += " tinted";
                if (room->IsDoNotDisturbShown() || room->IsTrapDenyShown())
                    line += " signs";
                rooms.push_back(line);
            }
            ASSERT_FALSE(hotel->GetElevators().empty());
            const auto& floors = hotel->GetElevators()[0]->GetFloors();
            ASSERT_FALSE(floors.empty());
            EXPECT_TRUE(std::dynamic_pointer_cast<THotelDoor>(floors[0].mLeftDoor));
            EXPECT_TRUE(hotel->GetIgor());
            const std::shared_ptr<TChest> chest = hotel->GetHotelPlayer()->GetChest();
            ASSERT_TRUE(chest);
            chestName = chest->GetClip()->GetName();

            bot.Press("DrinkDef");
            const std::shared_ptr<Engine::Clip> markers =
                bot.TopMenu()->GetScene()->GetRoot()->FindChildByPath("RequestQueue");
            ASSERT_TRUE(markers);
            ASSERT_EQ(markers->GetChildCount(), 1);
            markerShown = markers->GetChild(0)->IsVisible();
            if (auto number = Engine::GetClipString(markers->GetChild(0)->FindChildByPath("Number")))
                marker = Engine::WideToUtf8(number->GetText());
            const std::shared_ptr<THotelPlayer> player = hotel->GetHotelPlayer();
            walked = player->IsWalking();
            bot.Until("the drink station reached", [&] { return hotel->GetActions()->empty(); });
            if (std::shared_ptr<Engine::TGraphNode> node = player->GetCurrentNode())
                arrivedAt = node->mId;
            markersLeft = static_cast<std::size_t>(markers->GetChildCount());
            drinkTaken = player->HasKind(2);
            slotsWithDrink = FirstSlotsFilled(*chest);

            // The trash can takes what the hands carry.
            bot.Press("TrashDef");
            bot.Until("the trash can reached", [&] { return hotel->GetActions()->empty(); });
            handsEmptied = !player->HasDeliverable();
            slotsAfterTrash = FirstSlotsFilled(*chest);
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\n" << run.screens;
    EXPECT_EQ(marker, "1");
    EXPECT_TRUE(markerShown);
    EXPECT_TRUE(walked);
    EXPECT_EQ(arrivedAt, "DrinkDef");
    EXPECT_EQ(markersLeft, 0u);
    EXPECT_TRUE(drinkTaken);
    EXPECT_TRUE(handsEmptied);
    EXPECT_EQ(chestName, "Chest0");
    // Every look of the chest shows what the hands hold, and nothing once trashed.
    EXPECT_EQ(slotsWithDrink, (std::map<std::string, bool>{{"Eat", true}, {"Idle", true}, {"Move", true}}));
    EXPECT_EQ(slotsAfterTrash, (std::map<std::string, bool>{{"Eat", false}, {"Idle", false}, {"Move", false}}));
    ASSERT_FALSE(rooms.empty());
    for (const std::string& room : rooms)
        EXPECT_NE(room.find(" closed tinted"), std::string::npos) << room;
    EXPECT_EQ(std::count_if(rooms.begin(), rooms.end(),
                            [](const std::string& room) { return room.find("signs") != std::string::npos; }),
              0);
    EXPECT_EQ(run.log.find(":E:"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("show no marker"), std::string::npos) << run.log;
}

}  // namespace
