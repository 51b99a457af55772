// The briefing and the summary keep the game beneath animating: one update of the game
// screen per frame, with the dialog's time step.

#include <gtest/gtest.h>

#include "menus/TMenuSummaryDialog.h"
#include "tests/ingame/InGameFixture.h"

namespace {

class SummaryDialogTest : public InGameTest::InGameFixture {};

TEST_F(SummaryDialogTest, TheGameScreenBeneathGetsOneUpdatePerFrameWithTheDialogsStep)
{
    ASSERT_TRUE(OpenLevel("ShopLevel.xml"));
    for (int row : {5, 6}) {
        SCOPED_TRACE(row);
        auto dialog = OpenDialog<TMenuSummaryDialog>(row);
        ASSERT_TRUE(dialog);
        mRecording->mUpdates.clear();
        Step(3);
        EXPECT_EQ(mRecording->mUpdates, (std::vector<float>{GameplayTest::kFrame, GameplayTest::kFrame,
                                                            GameplayTest::kFrame}));
        dialog->UpdateF(0.25f);
        EXPECT_FLOAT_EQ(mRecording->mUpdates.back(), 0.25f);
        mMenus->ShowDialog(-2);
        Settle();
    }
}

TEST_F(SummaryDialogTest, WithoutAGameOnlyTheDialogUpdates)
{
    ASSERT_TRUE(OpenLevel("ShopLevel.xml"));
    mApp->SetCurrentGame(nullptr);
    auto dialog = OpenDialog<TMenuSummaryDialog>(6);
    ASSERT_TRUE(dialog);
    Step(3);
    EXPECT_TRUE(mRecording->mUpdates.empty());
}

}  // namespace
