// A guest lost in its room leaves its laundry there: the scripted player places the
// first guest of Level_00 stage 1, leaves it without its wish until it is lost, then
// plays on diligently, collects the laundry, and the shift ends at its summary.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelImpl.h"
#include "Game/THotelRoom.h"
#include "app/TItemKind.h"
#include "engine/scene/Clip.h"
#include "tests/bot/Bot.h"
#include "tests/bot/HotelScriptedPlayer.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"

namespace {

using Style = Bot::HotelScriptedPlayer::Style;

TEST(HotelLostGuestBot, TheLaundryOfAGuestLostInItsRoomIsCollectedAndTheShiftEnds)
{
    Bot::Options options;
    options.prepare = Bot::PrepareStageOneProfile;
    // Unserved, a guest at its door runs through all five patience icons.
    options.maxFrames = 60 * 200;
    std::string guestName;
    bool laundryLeft = false;
    bool stayedAfterItsLook = false;
    int lost = -1;
    int laundryServed = -1;
    std::string blocker;
    std::string top;
    std::size_t guestsLeft = 99;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewGameButton");
            Bot::HotelScriptedPlayer player(bot, Style::Diligent);
            const std::shared_ptr<THotelImpl> hotel = player.OpenFromTheMap();

            // The diligent player places the first guest.
            const auto roomed = [&hotel]() -> std::shared_ptr<THotelCustomer> {
                for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
                    if (guest && guest->GetRoom())
                        return guest;
                }
                return nullptr;
            };
            while (!roomed() && player.Blocker().empty())
                player.PlayFor(hotel, 10);
            const std::shared_ptr<THotelCustomer> guest = roomed();
            ASSERT_TRUE(guest) << player.Blocker();
            guestName = guest->GetClip()->GetName();
            const std::shared_ptr<THotelRoom> room = guest->GetRoom();

            // Then nobody serves it: it loses its patience with its room.
            bot.Until("the guest lost", [&] { return guest->GetState() == ECustomerState::Leaving; });
            laundryLeft = guest->GetCurrentRequestKind() == EItemKind::Laundry && guest->GetRoom() == room;
            // Its sad look over, it still waits for its laundry to be collected.
            bot.Step(5 * 60);
            stayedAfterItsLook = !guest->HasLeftRoom() && room->GetGuest() == guest;

            // The player takes up the stage again, to its summary.
            player.PlayStage(hotel);
            blocker = player.Blocker();
            top = bot.Top();
            lost = hotel->GetCustomersLost();
            guestsLeft = hotel->GetCustomers().size();
            const auto served = player.WishesServed().find(EItemKind::Laundry);
            laundryServed = served == player.WishesServed().end() ? 0 : served->second;
            EXPECT_TRUE(guest->HasLeftRoom());
            EXPECT_NE(room->GetGuest(), guest);
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(blocker, "");
    EXPECT_TRUE(laundryLeft) << guestName;
    EXPECT_TRUE(stayedAfterItsLook) << guestName;
    EXPECT_GE(lost, 1);
    EXPECT_GE(laundryServed, 1);
    EXPECT_EQ(top, "ID_SUMMARY");
    EXPECT_EQ(guestsLeft, 0u);
}

}  // namespace
