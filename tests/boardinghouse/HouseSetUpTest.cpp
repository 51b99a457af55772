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
    EXPECT_EQ(mHouse->GetState(), 2);
    ASSERT_EQ(mHouse->GetItems().size(), 5u);
    const char* names[] = {"ItemC", "ItemA", "ItemB", "ItemD", "ItemE"};
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(ItemAt(i)->mName.find(names[i]), std::string::npos) << i;
    EXPECT_EQ(mHouse->GetPageSize(), 2);  // "Itemxy" and "Item001" are no slots
    EXPECT_EQ(mHouse->GetVisitors().size(), 7u);  // the record without a template adds none
    EXPECT_EQ(Scene()->GetDrawMask(), 1);
    EXPECT_FALSE(Scene()->FindClip("_root.ItemHintPanel")->IsVisible());
    EXPECT_TRUE(Scene()->FindClip("_root.ItemPanel")->IsVisible());
    EXPECT_EQ(Profile()->GetSpecialStageMinimumPoints(), 3);
    EXPECT_TRUE(Profile()->IsSpecialStageVisited());
    EXPECT_FALSE(mHouse->IsRetryEnabled());
    EXPECT_EQ(mApp->GetNextMenu(), EMenuId::ID_MAIN);
}

}  // namespace
