// The five packed hotel levels (Game.pak) as the hotel screen builds them: every stage
// 0-9 and the endless stage of every level builds without an error, with the player,
// Igor, one reception desk, one elevator, a tutorial (outside endless play, where it is
// skipped), the stations both tutorial buttons and the HUD the level reads: a watch of
// twelve cels and, in endless play, a health meter of five places; the intruders of
// the stages that have them; and the layer and the template of the queued actions'
// markers; each room's fittings, progress bar, colour-run multiplier and sparkle, and
// each guest's look while held; where a click's marker stands, and the guests' hearts
// at the reception.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Common/TPatience.h"
#include "Common/TReception.h"
#include "Common/TReceptionSlot.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelProgressBar.h"
#include "app/TTutorial.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

class HotelLevelDataTest : public HotelTest::HotelFixture, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure())
            return;
        const std::string group = "Level_0" + std::to_string(GetParam());
        ASSERT_TRUE(LoadSampleResources({"Init", "CommonGame", "CommonGameBackgrounds", "CharacterAnimation", group}));
    }

    // Opens the hotel screen on the packed level file of the test's level.
    void OpenPackedStage(int stage)
    {
        OpenLevel(GetParam(), stage, stage == 10);
        if (HasFatalFailure())
            return;
        // The level is built once the screen's resources are in, which load in the
        // background: frames run until then.
        FramesUntil([this] { return Hotel() != nullptr; });
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
};

TEST_P(HotelLevelDataTest, EveryStageAndEndlessBuilds)
{
    for (int stage = 0; stage <= 10; ++stage) {
        SCOPED_TRACE("level " + std::to_string(GetParam()) + ", stage " + std::to_string(stage));
        const bool endless = stage == 10;
        OpenPackedStage(stage);
        ASSERT_TRUE(mHotelScreen);
        EXPECT_EQ(mHotelScreen->GetLevelName(), "Level_0" + std::to_string(GetParam()));
        EXPECT_EQ(mHotelScreen->GetScene()->GetDrawMask(), 1 << stage);
        const std::shared_ptr<THotelImpl> hotel = Hotel();
        ASSERT_TRUE(hotel) << Log();
        EXPECT_TRUE(hotel->GetHotelPlayer());
        EXPECT_TRUE(hotel->GetIgor());
        EXPECT_EQ(hotel->GetReceptions().size(), 1u);
        EXPECT_EQ(hotel->GetElevators().size(), 1u);
        EXPECT_FALSE(hotel->GetCustomerQueue().empty());
        EXPECT_GT(hotel->GetLevelTime(), 0.0f);
        // A stage without a tutorial would never let its guests show a request.
        const std::shared_ptr<TTutorial> tutorial = hotel->GetTutorial();
        ASSERT_TRUE(tutorial);
        EXPECT_FALSE(tutorial->GetSteps().empty());
        EXPECT_EQ(tutorial->IsFinished(), endless);
        // Every stage serves drinks ... and takes laundry and trash.
        for (const char* station : {"Drink", "Food", "Book", "Potion", "Gift", "Laundry", "Trash"}) {
            EXPECT_TRUE(Clip(std::string("Stations.") + station)) << station;
        }
        // The queued actions' markers: their layer and a template with its pictures.
        EXPECT_TRUE(Clip("RequestQueue"));
        for (const char* part : {"Background", "Checked", "Canceled"}) {
            EXPECT_TRUE(Engine::GetClipImage(
                mHotelScreen->GetScene()->FindClip(std::string("_library.RequestQueueTemplate.") + part)))
                << part;
        }
        const auto watch = Engine::GetClipImage(Clip("HUD.NormalBackground.Watch"));
        ASSERT_TRUE(watch);
        EXPECT_EQ(watch->GetFrameCount(), 12);
        if (endless) {
            ASSERT_TRUE(hotel->GetHealth());
            EXPECT_EQ(hotel->GetHealth()->GetIconCount(), 5);
        } else {
            EXPECT_FALSE(hotel->GetHealth());
        }
        // The granny comes from stage 3 on, the huckster from stage 5 on.
        int grannies = 0;
        int hucksters = 0;
        for (const std::shared_ptr<THotelIntruder>& intruder : hotel->GetIntruders()) {
            grannies += std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder) ? 1 : 0;
            hucksters += std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder) ? 1 : 0;
        }
        EXPECT_EQ(grannies, stage >= 3 ? 1 : 0);
        EXPECT_EQ(hucksters, stage >= 5 ? 1 : 0);
        EXPECT_EQ(Hotel()->GetState(), EHotelState::Briefing);
    }
    const std::string log = Log();
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
}

// What the upgrade shop shows and the stage's rooms light: every clip an upgrade step
// names is in the level, and each room has the fittings the room reads, the stars
// beyond the first and the signs hidden until they are earned.
TEST_P(HotelLevelDataTest, UpgradeClipsAndRoomFittingsAreThere)
{
    OpenPackedStage(0);
    ASSERT_TRUE(Hotel()) << Log();
    int clips = 0;
    for (const auto& [name, value] : mHotelScreen->GetScene()->GetVariables()) {
        for (const char* member : {"Upgrades", "GlobalUpgrades"}) {
            std::string steps;
            if (!value || !value->GetMemberString(member, &steps, ""))
                continue;
            for (std::size_t at = steps.find("clip="); at != std::string::npos; at = steps.find("clip=", at + 1)) {
                const std::size_t begin = at + 5;
                const std::string path = steps.substr(begin, steps.find_first_of(",)", begin) - begin);
                EXPECT_TRUE(Clip(path)) << name << ": " << path;
                ++clips;
            }
        }
    }
    EXPECT_GT(clips, 0);
    for (int room = 1; room <= 6; ++room) {
        const std::string name = "Room0" + std::to_string(room);
        SCOPED_TRACE(name);
        for (const char* child : {"Request", "SignDnd", "TrapDeny", "Flowers", "Star00", "Star01", "Star02"}) {
            const auto clip = Clip(name + "." + child);
            ASSERT_TRUE(clip) << child;
            // Stars from served guests lead into the boarding house: the first one shows.
            EXPECT_EQ(clip->IsVisible(), std::string(child) == "Star00") << child;
        }
        // What the guests put into and onto the room: their patience meter, their
        // plates, their laundry and Igor's chores, a second wish, their sleep.
        for (const char* child : {"Health", "Plates.Icon", "Plates.Item", "Plates.Request", "Item", "BackItem",
                                  "SecondRequest", "Particle"})
            EXPECT_TRUE(Clip(name + "." + child)) << child;
        ASSERT_TRUE(Clip(name + ".ZzzParticle"));
        EXPECT_FALSE(Clip(name + ".ZzzParticle")->IsVisible());
        // The progress bar of a wake-up call, hidden until the room runs it.
        const auto bar = Clip(name + ".ProgressBar");
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->IsVisible());
        EXPECT_TRUE(THotelProgressBar::Create({}, bar));
        EXPECT_TRUE(Engine::IsClipAnimating(Clip(name + ".ProgressBar.Icon")));
        // The colour run's multiplier: nothing for no run, then x2 and x3.
        for (const char* step : {"M0", "M1", "M2"})
            EXPECT_TRUE(Clip(name + ".Multipliers." + step)) << step;
        const auto sparkle = mHotelScreen->GetScene()->FindClipContentAs<Engine::TParticleControler>(
            "_root." + name + ".ColorMatchParticle");
        ASSERT_TRUE(sparkle && sparkle->GetSystem());
        EXPECT_TRUE(sparkle->GetSystem()->IsPaused());
    }
    // Every guest has a look for being held by the pointer.
    for (const char* guest : {"Vampire", "Werewolf", "Zombie", "Wizard", "Headless", "Dracula", "Frankenstein",
                              "Scientist", "Invisible", "Devil"}) {
        EXPECT_TRUE(Engine::FindImageClip(
            mHotelScreen->GetScene()->FindClip(std::string("_library.") + guest + ".AnimPick"), false))
            << guest;
    }
}

// A click's numbered pin stands over what was clicked: its head (the round top of the
// "Background" pin, 21 units across its middle) lies over the clicked station or room
// and over no other, for every station and room of the level, the ones at the screen's
// right edge (whose marker the game keeps on the screen) too. The marker's corner is
// where the game puts it, the top right corner of the clicked button.
TEST_P(HotelLevelDataTest, AMarkersPinHeadStandsOverTheClickedStationOrRoom)
{
    // Endless play opens every room.
    OpenPackedStage(10);
    const std::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel) << Log();
    struct Target {
        std::string name;
        std::shared_ptr<Engine::TButton> button;
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
    };
    std::vector<Target> targets;
    for (const char* name : {"Drink", "Food", "Book", "Potion", "Gift", "Laundry", "Trash", "Perfume", "Charm",
                             "Room01", "Room02", "Room03", "Room04", "Room05", "Room06"}) {
        const std::shared_ptr<Engine::TButton> button = mHotelScreen->FindButton(std::string(name) + "Def");
        if (!button || !button->GetWidget() || !button->GetClip())
            continue;
        const Engine::Vector2 middle = button->GetClip()->GetWorldPosition() + button->GetWidgetOffset();
        const float width = static_cast<float>(button->GetWidget()->GetWidth());
        const float height = static_cast<float>(button->GetWidget()->GetHeight());
        targets.push_back({std::string(name) + "Def", button, middle.x - width / 2.0f, middle.y - height / 2.0f,
                           middle.x + width / 2.0f});
    }
    ASSERT_GE(targets.size(), 13u);
    for (const Target& target : targets)
        hotel->QueueAction(target.name, target.button, nullptr);
    ASSERT_EQ(hotel->GetActions()->size(), targets.size());
    for (const std::shared_ptr<THotelImpl::TAction>& action : *hotel->GetActions()) {
        SCOPED_TRACE(action->mName);
        const auto clicked = std::find_if(targets.begin(), targets.end(),
                                          [&](const Target& target) { return target.name == action->mName; });
        ASSERT_NE(clicked, targets.end());
        // A picture's clip stands at the picture's middle, its alignment folded in.
        const std::shared_ptr<Engine::Clip> pin = action->mMarker->FindChildByPath("Background");
        ASSERT_TRUE(pin);
        const float head = pin->GetWorldPosition().x;
        EXPECT_GE(head - 10.5f, clicked->left);
        EXPECT_LE(head + 10.5f, clicked->right);
        for (const Target& other : targets) {
            if (&other != &*clicked && std::abs(other.top - clicked->top) < 1.0f) {
                EXPECT_TRUE(head + 10.5f <= other.left || head - 10.5f >= other.right) << other.name;
            }
        }
    }
}

// Guests standing side by side at the reception show their patience apart: the hearts
// of the meter of one kind at a place and of another at the next place never meet.
TEST_P(HotelLevelDataTest, TheHeartsOfGuestsSideBySideAtTheReceptionStandApart)
{
    OpenPackedStage(10);
    const std::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel) << Log();
    ASSERT_EQ(hotel->GetReceptions().size(), 1u);
    std::vector<float> places;
    for (const auto& slot : hotel->GetReceptions().front()->GetSlots())
        places.push_back(slot->mNode->mX);
    ASSERT_GE(places.size(), 2u);
    std::sort(places.begin(), places.end());
    float nearest = places[1] - places[0];
    for (std::size_t i = 2; i < places.size(); ++i)
        nearest = std::min(nearest, places[i] - places[i - 1]);
    // Each kind's meter: how far its hearts reach left and right of the guest's feet.
    float left = 0.0f;
    float right = 0.0f;
    for (const char* guest : {"Vampire", "Werewolf", "Zombie", "Wizard", "Headless", "Dracula", "Frankenstein",
                              "Scientist", "Invisible", "Devil", "Yeti"}) {
        SCOPED_TRACE(guest);
        const std::shared_ptr<Engine::Clip> meter =
            mHotelScreen->GetScene()->FindClip(std::string("_library.") + guest + ".Health");
        ASSERT_TRUE(meter);
        ASSERT_EQ(meter->GetChildCount(), 5);
        for (int i = 0; i < meter->GetChildCount(); ++i) {
            const std::shared_ptr<Engine::Clip> place = meter->GetChild(i);
            const std::shared_ptr<Engine::Clip> heart = place->FindChildByPath("Icon.Image");
            ASSERT_TRUE(heart);
            const auto picture = Engine::GetClipImage(heart);
            ASSERT_TRUE(picture);
            const float half = static_cast<float>(picture->GetCelWidth()) * heart->GetScale().x / 2.0f;
            const float x = meter->GetPosition().x + place->GetPosition().x;
            left = std::min(left, x - half);
            right = std::max(right, x + half);
        }
    }
    EXPECT_GE(nearest - (right - left), 6.0f) << "places " << nearest << " apart, meters " << right - left << " wide";
}

INSTANTIATE_TEST_SUITE_P(Levels, HotelLevelDataTest, testing::Range(0, 5));

}  // namespace
