/*
 * Checks the shop's rules on the fixture's five-item level (C, A, B, D, E on pages of two) with a
 * profile chosen and the screen entered in SetUp. The tests cover scrolling by whole pages,
 * progress text and bar, price ranges, minimum points and draw mask as levels change, the reset
 * button, and buttons ignored outside play and shop. SetLevels assigns levels by shop position,
 * and each test then calls the updates whose results it checks.
 */
#include <climits>

#include "app/TUpgrade.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "tests/boardinghouse/BoardingHouseTestSupport.h"

namespace {

using BoardingHouseTest::HouseFixture;

// Five items (C, A, B, D, E) on pages of two: pages start at 0, 2 and 4.
class ShopDataTest : public HouseFixture {
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        UseProfile();
        Enter();
    }
};

TEST_F(ShopDataTest, ScrollingStaysOnWholePagesInsideTheList)
{
    struct Case {
        int mFrom;
        int mDelta;
        int mTo;
    };
    // From 0 by 2 gives 2. Past the last page (4 by 2, or by 99) stays at 4, and before the first
    // page stays at 0. A delta of 1 from 2 leaves the first item at 2.
    const Case cases[] = {{0, 2, 2}, {2, 2, 4}, {4, 2, 4}, {0, -2, 0}, {4, -2, 2}, {2, 1, 2}, {4, 99, 4}};
    for (const Case& c : cases) {
        // Scrolls to mFrom by its difference from the current first item.
        mHouse->Scroll(c.mFrom - mHouse->GetFirstVisibleItem());
        ASSERT_EQ(mHouse->GetFirstVisibleItem(), c.mFrom);
        mHouse->Scroll(c.mDelta);
        EXPECT_EQ(mHouse->GetFirstVisibleItem(), c.mTo) << c.mFrom << " + " << c.mDelta;
    }
}

TEST_F(ShopDataTest, ProgressPagesAndBarFollowTheLeadingCompletePages)
{
    struct Case {
        std::initializer_list<int> mLevels;
        int mFirstIncomplete;
        const char* mKey;
        float mBar;
    };
    // Levels are in shop order and -1 means not bought. The bar is the share of items bought (two
    // of five gives 0.4), while the text and the first incomplete page count only leading complete
    // pages.
    const Case cases[] = {
        {{-1, -1, -1, -1, -1}, 0, "BH_PROGRESS_TEXT_00", 0.0f},
        {{0, 1, -1, -1, -1}, 2, "BH_PROGRESS_TEXT_01", 0.4f},
        {{-1, -1, 0, 0, -1}, 0, "BH_PROGRESS_TEXT_00", 0.4f},  // a later page alone counts nothing
        {{0, 0, 0, 0, -1}, 4, "BH_PROGRESS_TEXT_02", 0.8f},
        {{0, 0, 0, 1, 0}, 4, "BH_PROGRESS_TEXT_FINAL", 1.0f},
    };
    for (const Case& c : cases) {
        SetLevels(c.mLevels);
        mHouse->ShowFirstIncompletePage();
        mHouse->RefreshProgress();
        EXPECT_EQ(mHouse->GetFirstVisibleItem(), c.mFirstIncomplete) << c.mKey;
        EXPECT_EQ(mHouse->GetProgressTextKey(), c.mKey);
        EXPECT_FLOAT_EQ(Scene()->FindClip("_root.ProgressBar")->GetScale().x, c.mBar) << c.mKey;
        EXPECT_FLOAT_EQ(Scene()->FindClip("_root.ProgressBar")->GetScale().y, 1.0f);
    }
    // The last case leaves all five items bought.
    EXPECT_TRUE(mHouse->AreAllItemsBought());
}

TEST_F(ShopDataTest, PriceRangesLeaveUnsoldKindsOut)
{
    // D sells at one price, 5; A's kinds range from 3 to 6.
    EXPECT_EQ(TBoardingHouseImpl::GetPriceRange(*mHouse->GetItems()[3]), std::make_pair(5, 5));
    EXPECT_EQ(TBoardingHouseImpl::GetPriceRange(*mHouse->GetItems()[1]), std::make_pair(3, 6));
    // An item whose only kind is created with -1 arguments and is not sold gives the empty range
    // INT_MAX to INT_MIN, with the minimum above the maximum.
    TBoardingHouseImpl::Item unsold;
    unsold.mConfig = std::make_shared<TBoardingHouseItemConfig>();
    unsold.mConfig->mSteps.push_back(TUpgrade::Create(-1, -1, "", "", "", nullptr, nullptr));
    EXPECT_EQ(TBoardingHouseImpl::GetPriceRange(unsold), std::make_pair(INT_MAX, INT_MIN));
}

TEST_F(ShopDataTest, MinimumPointsAndMaskFollowTheKinds)
{
    struct Case {
        std::initializer_list<int> mLevels;
        int mMinimum;
        int mMask;
    };
    // In the first case only ItemA's kind 0 is bought, adding bit 0b10. In the last, everything is
    // bought and the minimum becomes INT_MAX.
    const Case cases[] = {
        // Page 0 incomplete: only its items count.
        {{-1, 0, -1, -1, -1}, 3, 1 | 0b10},
        // Page 0 complete: page 1 counts too (D's next kind is not sold).
        {{1, 1, -1, 0, -1}, 4, 1 | 0b10000 | 0b100 | 0b1000000},
        {{1, 1, 0, 1, 0}, INT_MAX, 0b110110101 | 1},
    };
    for (const Case& c : cases) {
        SetLevels(c.mLevels);
        mHouse->UpdateMinimumPoints();
        mHouse->UpdateSceneMask();
        EXPECT_EQ(Profile()->GetSpecialStageMinimumPoints(), c.mMinimum);
        EXPECT_EQ(Scene()->GetDrawMask(), c.mMask);
    }
}

TEST_F(ShopDataTest, ResetOpensTheHouseToEveryPurchaseAgainAndKeepsTheBalance)
{
    // 40 points are set; then every upgrade record of the config is applied before the reset, so
    // A1 shows and no purchase is left.
    Profile()->SetSpecialPoints(40);
    SetLevels({1, 1, 0, 1, 0});
    for (const auto& [key, record] : mHouse->GetBoardingHouseConfig()->GetUpgradeConfigs())
        record->Apply(std::shared_ptr<IGame>(mHouse));
    mHouse->UpdateSceneMask();
    mHouse->UpdateMinimumPoints();
    ASSERT_EQ(Profile()->GetSpecialStageMinimumPoints(), INT_MAX);
    ASSERT_TRUE(Scene()->FindClip("_root.House.A1")->IsVisible());

    // Reset sets every level back to -1, clears the mask to 1, restores the minimum of 3 and hides
    // A1. The 40 stars stay, and ItemA's stored level becomes -1.
    mHouse->OnButtonClick(mHouseScreen->FindButton("ResetButton"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ItemAt(i)->GetLevel(), -1) << i;
    EXPECT_EQ(Scene()->GetDrawMask(), 1);
    EXPECT_EQ(Profile()->GetSpecialStageMinimumPoints(), 3);
    EXPECT_FALSE(Scene()->FindClip("_root.House.A1")->IsVisible());
    EXPECT_EQ(mHouse->GetStars(), 40);
    EXPECT_EQ(Profile()->GetInt("Common.ItemA", -9), -1);
    EXPECT_EQ(mHouse->GetProgressTextKey(), "BH_PROGRESS_TEXT_00");
}

TEST_F(ShopDataTest, ButtonsDoNothingOutsideThePlayAndShopStates)
{
    // State 0 is neither play (2) nor shop (3), so the Reset click changes no level.
    mHouse->SetState(0);
    SetLevels({1, 1, 0, 1, 0});
    mHouse->OnButtonClick(mHouseScreen->FindButton("ResetButton"));
    EXPECT_EQ(ItemAt(0)->GetLevel(), 1);
    mHouse->SetState(2);
    EXPECT_TRUE(Scene()->FindClip("_root.ItemPanel")->IsVisible());
    // Back in play, toggling the right scroll button moves the first item from 0 to 2.
    mHouse->OnButtonToggle(mHouseScreen->FindButton("ScrollRightButton"));
    EXPECT_EQ(mHouse->GetFirstVisibleItem(), 2);
}

}  // namespace
