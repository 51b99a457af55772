// A sleepwalker in the packed sample hotel, clicked as a player clicks it: anywhere on
// its visible body while it walks along its floor, in front of the rooms or past
// them. Each click queues one walk to it, and the player then catches it.

#include <gtest/gtest.h>

#include <string>

#include "Game/ECustomerState.h"
#include "Game/EHotelState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelRoom.h"
#include "app/TItemKind.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

class HotelSleepwalkerDataTest : public HotelTest::HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Stage 1: rooms 01 and 02 on the first floor, no intruders.
        OpenSampleStage(1);
        if (HasFatalFailure())
            return;
        // From the briefing through the upgrade shop that opens before the stage.
        Frame();
        ASSERT_EQ(Top(), "ID_BREIFING");
        CloseDialog();
        Frame(7);
        if (Top() == "ID_UPGRADE_DIALOG")
            CloseDialog();
        ASSERT_TRUE(FramesUntil([this] { return Hotel()->GetState() == EHotelState::Playing; })) << Top();
    }

    // The stage's first guest, taken to room 01, whose first wish there is to
    // sleepwalk; returns once it walks along its floor.
    void StartSleepwalking(std::shared_ptr<THotelCustomer>& guest)
    {
        ASSERT_TRUE(FramesUntil([&] { return !Hotel()->GetCustomers().empty(); }, 3000)) << Log();
        guest = Hotel()->GetCustomers().front();
        ASSERT_EQ(Hotel()->GetRooms().count(1), 1u);
        const std::shared_ptr<THotelRoom> room = Hotel()->GetRooms().at(1);
        guest->PushFrontRequest(EItemKind::Sleepwalk, 0.1f);
        guest->AssignRoom(room);
        room->SetGuest(guest);
        guest->MoveToRoom();
        ASSERT_TRUE(
            FramesUntil([&] { return guest->GetState() == ECustomerState::Special && guest->IsWalking(); }, 6000))
            << Log();
    }

    // A left click through the widgets, as the pointer gives it (the level's buttons
    // read the pointer from the zoom manager).
    void ClickAt(int x, int y)
    {
        const std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
        zoom->Update();
        zoom->SetMousePos(static_cast<float>(x), static_cast<float>(y));
        mWidgets->MouseMove(x, y);
        mWidgets->MouseDown(x, y, 1);
        // A hand holds the button for a few frames while the guest walks on.
        Frame(6);
        mWidgets->MouseUp(x, y, 1);
    }
};

TEST_F(HotelSleepwalkerDataTest, OneClickAnywhereOnAWalkingSleepwalkersBodyQueuesTheCatch)
{
    std::shared_ptr<THotelCustomer> guest;
    ASSERT_NO_FATAL_FAILURE(StartSleepwalking(guest));

    // Points of the visible figure (64 x 96, standing on its feet), from its feet.
    struct Probe {
        const char* part;
        int dx;
        int dy;
    };
    const Probe probes[] = {{"head", 0, -84}, {"chest", 0, -62}, {"belly", -6, -40}, {"legs", 4, -14},
                            {"left arm", -20, -55}, {"right arm", 20, -55}};
    for (int round = 0; round < 4; ++round) {
        for (const Probe& probe : probes) {
            Frame(20);
            ASSERT_EQ(guest->GetState(), ECustomerState::Special);
            const Engine::Vector2 feet = guest->GetClip()->GetWorldPosition();
            const int x = static_cast<int>(feet.x) + probe.dx;
            const int y = static_cast<int>(feet.y) + probe.dy;
            SCOPED_TRACE(std::string(probe.part) + " at " + std::to_string(x) + ", " + std::to_string(y) +
                         (guest->IsWalking() ? ", walking" : ", standing"));
            ClickAt(x, y);
            ASSERT_EQ(Hotel()->GetActions()->size(), 1u);
            EXPECT_EQ(Hotel()->GetActions()->front()->mName.rfind("CustomerAt", 0), 0u)
                << Hotel()->GetActions()->front()->mName;
            // Taken back, so that the next click starts from an empty queue.
            Hotel()->ClearActions(true);
            Frame();
        }
    }

    // One click more, and the player catches it.
    const Engine::Vector2 feet = guest->GetClip()->GetWorldPosition();
    ClickAt(static_cast<int>(feet.x), static_cast<int>(feet.y) - 50);
    ASSERT_EQ(Hotel()->GetActions()->size(), 1u);
    EXPECT_TRUE(FramesUntil([&] { return guest->GetCurrentRequestKind() != EItemKind::Sleepwalk; }, 6000)) << Log();
}

// The catch's marker stands above the sleepwalker's head, off its body: clicks on the
// head while it walks on queue the catch again rather than hit the marker, which would
// cancel the catch.
TEST_F(HotelSleepwalkerDataTest, TheCatchMarkerStandsOffTheBodyAndAClickOnTheHeadKeepsTheCatch)
{
    std::shared_ptr<THotelCustomer> guest;
    ASSERT_NO_FATAL_FAILURE(StartSleepwalking(guest));

    const auto head = [&] {
        const Engine::Vector2 feet = guest->GetClip()->GetWorldPosition();
        return std::pair<int, int>(static_cast<int>(feet.x), static_cast<int>(feet.y) - 84);
    };
    ClickAt(head().first, head().second);
    ASSERT_EQ(Hotel()->GetActions()->size(), 1u);
    const std::shared_ptr<THotelImpl::TAction> catchIt = Hotel()->GetActions()->front();
    const std::shared_ptr<Engine::Clip> marker = catchIt->mMarker;
    ASSERT_TRUE(marker && marker->IsVisible());
    const auto background = Engine::GetClipImage(marker->FindChildByPath("Background"));
    ASSERT_TRUE(background);
    const float markerBottom = marker->GetWorldPosition().y + static_cast<float>(background->GetCelHeight());
    const float feetLine = guest->GetClip()->GetWorldPosition().y;
    EXPECT_LE(markerBottom, feetLine - guest->GetHeight() + 1.0f)
        << "marker bottom " << markerBottom << ", feet " << feetLine << ", figure height " << guest->GetHeight();

    for (int click = 0; click < 3 && guest->GetState() == ECustomerState::Special; ++click) {
        Frame(10);
        const auto [x, y] = head();
        ClickAt(x, y);
        if (guest->GetState() != ECustomerState::Special)
            break;
        SCOPED_TRACE("click " + std::to_string(click + 2) + " at " + std::to_string(x) + ", " + std::to_string(y));
        EXPECT_FALSE(catchIt->mCancelled);
    }
    EXPECT_TRUE(FramesUntil([&] { return guest->GetCurrentRequestKind() != EItemKind::Sleepwalk; }, 6000)) << Log();
}

}  // namespace
