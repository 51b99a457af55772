/*
 * Runs the mode on the packed sample level, reached with Enter(""), and checks its shop of six
 * items on pages of three, its visitors, groups and buttons. It also checks that chosen kinds
 * survive leaving and entering again, and that the bench's visitor spot opens with either bench
 * kind. Each test chooses a profile first, since levels are stored in it.
 */
#include "app/TUpgrade.h"
#include "boardinghouse/TBoardingHouseVisitor.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "tests/boardinghouse/BoardingHouseTestSupport.h"

namespace {

using BoardingHouseTest::HouseFixture;

class SampleHouseTest : public HouseFixture {};

TEST_F(SampleHouseTest, TheSampleHouseOpensWithItsShopVisitorsAndBands)
{
    UseProfile();
    Profile()->SetSpecialPoints(3);
    Enter("");
    const char* names[] = {"ItemLamp", "ItemBench", "ItemBed", "ItemRug", "ItemClock", "ItemOrgan"};
    ASSERT_EQ(mHouse->GetItems().size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(ItemAt(i)->mName.find(names[i]), std::string::npos) << i;
    EXPECT_EQ(mHouse->GetPageSize(), 3);
    EXPECT_EQ(mHouse->GetVisitors().size(), 3u);
    EXPECT_EQ(mHouse->GetGroups().size(), 2u);
    EXPECT_EQ(Profile()->GetSpecialStageMinimumPoints(), 3);
    EXPECT_EQ(mHouse->GetProgressTextKey(), "BH_PROGRESS_TEXT_00");
    for (const char* button : {"PlayButton", "ResetButton", "ScrollLeftButton", "ScrollRightButton", "BackButton",
                               "BuyButton"})
        EXPECT_TRUE(mHouseScreen->FindButton(button)) << button;
    // Every kind's clip exists and carries its group.
    for (const auto& item : mHouse->GetItems())
        for (const auto& kind : item->mConfig->mSteps)
            ASSERT_TRUE(kind->GetClips()) << item->mConfig->mName;
    // After a minute of frames, at least one visitor must be busy rather than free.
    StepSeconds(60.0f);
    int onStage = 0;
    for (const auto& visitor : mHouse->GetVisitors())
        onStage += visitor->IsFree() ? 0 : 1;
    EXPECT_GT(onStage, 0);
}

TEST_F(SampleHouseTest, TheHouseShowsTheSameKindsAfterARestart)
{
    UseProfile();
    Enter("");
    // Levels set before Leave are read back on the next Enter; ItemLamp, left untouched, stays at
    // -1.
    ItemAt(1)->SetLevel(0);
    ItemAt(4)->SetLevel(1);
    Leave();
    Enter("");
    EXPECT_EQ(ItemAt(0)->GetLevel(), -1);
    EXPECT_EQ(ItemAt(1)->GetLevel(), 0);
    EXPECT_EQ(ItemAt(4)->GetLevel(), 1);
    // Bench kind 0 adds bit 0b10000 and clock kind 1 adds bit 0b1000000000000 to the base 1; only
    // Bench's kind-0 clip is visible.
    EXPECT_EQ(Scene()->GetDrawMask(), 1 | 0b10000 | 0b1000000000000);
    EXPECT_TRUE(Scene()->FindClip("_root.House.Bench.0")->IsVisible());
    EXPECT_FALSE(Scene()->FindClip("_root.House.Bench.1")->IsVisible());
}

// Visitors sit on the bench whichever of its kinds stands in the garden: its spot
// shares a bit with the mask of each.
TEST_F(SampleHouseTest, TheBenchSpotIsOpenWithEitherKindOfBench)
{
    UseProfile();
    Enter("");
    std::shared_ptr<Engine::TGraphNode> spot;
    // The spot is the first node named SpotBench found across the scene's graphs.
    for (const TGraph& graph : Scene()->GetGraphs())
        if (!spot)
            spot = graph.FindNode("SpotBench");
    ASSERT_TRUE(spot);
    // While no bench is bought, the spot's mask shares no bit with the draw mask.
    EXPECT_EQ(spot->mMask & Scene()->GetDrawMask(), 0) << "no bench yet";
    for (int kind : {0, 1}) {
        // Each bench kind is set in turn, and UpdateSceneMask rebuilds the draw mask from the new
        // level before the check.
        ItemAt(1)->SetLevel(kind);
        mHouse->UpdateSceneMask();
        EXPECT_NE(spot->mMask & Scene()->GetDrawMask(), 0) << "bench kind " << kind;
    }
}

}  // namespace
