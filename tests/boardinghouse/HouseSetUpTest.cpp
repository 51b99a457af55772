/*
 * Checks what entering the boarding-house mode sets up from the fixture's House.xml level: the
 * shop's item order and page size, the visitors, the draw mask and panels, the profile's minimum
 * points, and the next menu. UseProfile is called, or deliberately not called, before Enter,
 * because stars and stored levels are read from the current profile and written back to it. Leave
 * tears the screen down, so a second Enter reads the stored state again.
 */
#include <climits>

#include "app/TApplication.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TMenuEntry.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/boardinghouse/BoardingHouseTestSupport.h"

namespace {

using BoardingHouseTest::HouseFixture;

class HouseSetUpTest : public HouseFixture {};

TEST_F(HouseSetUpTest, ItemsInFileOrderPanelsHiddenPlayStateOpen)
{
    UseProfile();
    Enter();
    // State 2 is play; the other tests reach the shop state, 3, by clicking an item's button from
    // here.
    EXPECT_EQ(mHouse->GetState(), 2);
    ASSERT_EQ(mHouse->GetItems().size(), 5u);
    // Items keep the level file's order, so ItemC leads. Names are matched with find, so mName
    // only has to contain the struct name.
    const char* names[] = {"ItemC", "ItemA", "ItemB", "ItemD", "ItemE"};
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(ItemAt(i)->mName.find(names[i]), std::string::npos) << i;
    EXPECT_EQ(mHouse->GetPageSize(), 2);  // "Itemxy" and "Item001" are no slots
    EXPECT_EQ(mHouse->GetVisitors().size(), 7u);  // the record without a template adds none
    // Mask 1 alone means no kind is bought; each bought kind adds its own bit, as the masks in the
    // later tests show.
    EXPECT_EQ(Scene()->GetDrawMask(), 1);
    EXPECT_FALSE(Scene()->FindClip("_root.ItemHintPanel")->IsVisible());
    EXPECT_TRUE(Scene()->FindClip("_root.ItemPanel")->IsVisible());
    EXPECT_EQ(Profile()->GetSpecialStageMinimumPoints(), 3);
    EXPECT_TRUE(Profile()->IsSpecialStageVisited());
    EXPECT_FALSE(mHouse->IsRetryEnabled());
    EXPECT_EQ(mApp->GetNextMenu(), EMenuId::ID_MAIN);
}

}  // namespace

namespace {

TEST_F(HouseSetUpTest, NextMenuFollowsTheGameInProgressAndTheScreenLeavesForTheHotel)
{
    struct Case {
        bool mInProgress;
        int mStage;
        int mNext;
    };
    // Not in progress gives the main menu, in progress at stage 0 the level select, and in
    // progress at stage 4 the value 0x10001.
    const Case cases[] = {{false, 3, EMenuId::ID_MAIN}, {true, 0, EMenuId::ID_SELECT_LEVEL}, {true, 4, 0x10001}};
    for (const Case& c : cases) {
        mApp->SetGameInProgress(c.mInProgress);
        mApp->SetCurrentStage(c.mStage);
        Enter();
        EXPECT_EQ(mApp->GetNextMenu(), c.mNext) << c.mInProgress << " " << c.mStage;
        // The next menu is set back to main before Leave, so the 0x10001 checked after Leave must
        // come from leaving itself.
        mApp->SetNextMenu(EMenuId::ID_MAIN);
        Leave();
        EXPECT_EQ(mApp->GetNextMenu(), 0x10001);
    }
}

TEST_F(HouseSetUpTest, PointsBecomeStarsOnlyWithAProfile)
{
    // No profile is chosen yet, so the 25 points added leave the stars at zero.
    Enter();
    mHouse->AddPoints(25);
    EXPECT_EQ(mHouse->GetStars(), 0);
    Leave();
    UseProfile();
    Enter();
    // With a profile, stars are the profile's special points: 10 stored plus 25 added gives 35 in
    // both.
    Profile()->SetSpecialPoints(10);
    mHouse->AddPoints(25);
    EXPECT_EQ(mHouse->GetStars(), 35);
    EXPECT_EQ(Profile()->GetSpecialPoints(), 35);
}

TEST_F(HouseSetUpTest, StoredLevelsOutsideTheKindsReadAsNone)
{
    UseProfile();
    // ItemC's stored 1 is a valid level and is read; ItemA's 7 and ItemE's -5 fall outside their
    // kinds and read back as -1, not bought.
    Profile()->SetInt("Common.ItemC", 1);
    Profile()->SetInt("Common.ItemA", 7);
    Profile()->SetInt("Common.ItemE", -5);
    Enter();
    EXPECT_EQ(ItemAt(0)->GetLevel(), 1);  // the key is right: a valid level is read
    EXPECT_EQ(ItemAt(1)->GetLevel(), -1);
    EXPECT_EQ(ItemAt(4)->GetLevel(), -1);
    // Only ItemC's bought kind adds its bit, 0b10000, to the base bit 1.
    EXPECT_EQ(Scene()->GetDrawMask(), 1 | 0b10000);
    mHouse->RefreshProgress();
    // One item of five bought scales the bar to 0.2. The text stays at 00 because page 0 (ItemC,
    // ItemA) is not complete.
    EXPECT_EQ(mHouse->GetProgressTextKey(), "BH_PROGRESS_TEXT_00");
    EXPECT_FLOAT_EQ(Scene()->FindClip("_root.ProgressBar")->GetScale().x, 0.2f);
}

TEST_F(HouseSetUpTest, EndlessPlayKeepsThePurchases)
{
    UseProfile();
    Profile()->SetInt("Common.ItemA", 1);
    // In endless play, the stored level 1 is read on Enter, and after Leave ItemB's new level 0 is
    // stored as well.
    mApp->SetEndless(true);
    Enter();
    EXPECT_EQ(ItemAt(1)->GetLevel(), 1);
    EXPECT_EQ(Scene()->GetDrawMask(), 1 | 0b100);
    ItemAt(2)->SetLevel(0);
    Leave();
    // The default -9 tells a missing key apart from any stored level.
    EXPECT_EQ(Profile()->GetInt("Common.ItemA", -9), 1);
    EXPECT_EQ(Profile()->GetInt("Common.ItemB", -9), 0);
}

}  // namespace
