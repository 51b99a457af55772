// The five packed hotel levels (Game.pak) as the hotel screen builds them: every stage
// 0-9 and the endless stage of every level builds without an error, with the player,
// Igor, one reception desk, one elevator, a tutorial (outside endless play, where it is
// skipped), the stations both tutorial buttons and the HUD the level reads: a watch of
// twelve cels and, in endless play, a health meter of five places; the intruders of
// the stages that have them; and the layer and the template of the queued actions'
// markers; each room's fittings, progress bar, colour-run multiplier and sparkle, and
// each guest's look while held.

#include <gtest/gtest.h>

#include <string>

#include "Common/TPatience.h"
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

INSTANTIATE_TEST_SUITE_P(Levels, HotelLevelDataTest, testing::Range(0, 5));

}  // namespace
