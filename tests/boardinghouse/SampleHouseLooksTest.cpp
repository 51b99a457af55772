// How the packed boarding house looks: its screen buttons stand apart, wholly on the
// screen and still, at play and in the shop, and their labels are plain text; a bought
// kind puts its own piece in the garden, not its shop button; the star of a hint's
// price stands beside the price, not on it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/TClipSet.h"
#include "app/TUpgrade.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "tests/boardinghouse/BoardingHouseTestSupport.h"

namespace {

using BoardingHouseTest::HouseFixture;

struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const Box&) const = default;
};

class SampleHouseLooksTest : public HouseFixture {
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        UseProfile();
        // The screen's pictures and fonts give the buttons and the texts their sizes.
        ASSERT_TRUE(LoadSampleResources({"Init", "BoardingHouse", "CommonGame"}));
        ASSERT_TRUE(mSystem.mResourceManager->LoadManifest("properties/ResourceManifest_fonts.xml"));
        ASSERT_TRUE(mSystem.mResourceManager->LoadResources("Init"));
        Profile()->SetSpecialPoints(20);
        Enter("");
        Step();
    }

    TBoardingHouse::ButtonPtr Button(const std::string& name) const { return mHouseScreen->FindButton(name); }

    // The screen buttons shown, with their widgets' rectangles.
    std::vector<std::pair<std::string, Box>> ShownButtons() const
    {
        std::vector<std::pair<std::string, Box>> shown;
        for (const char* name :
             {"BackButton", "PlayButton", "ResetButton", "ScrollLeftButton", "ScrollRightButton"}) {
            const auto button = Button(name);
            if (!button || !button->IsVisible())
                continue;
            Engine::Widget& widget = *button->GetWidget();
            const Engine::TPoint<int> at = widget.GetAbsPos();
            shown.emplace_back(name, Box{static_cast<float>(at.mX), static_cast<float>(at.mY),
                                         static_cast<float>(at.mX + widget.GetWidth()),
                                         static_cast<float>(at.mY + widget.GetHeight())});
        }
        return shown;
    }
};

TEST_F(SampleHouseLooksTest, TheScreenButtonsStandApartWhollyOnTheScreenAndStayPut)
{
    for (const bool shop : {false, true}) {
        SCOPED_TRACE(shop ? "in the shop" : "at play");
        if (shop) {
            mHouse->OnButtonClick(Button("ItemLampButton"));
            ASSERT_EQ(mHouse->GetState(), 3);
        }
        StepSeconds(0.5f);
        const auto shown = ShownButtons();
        ASSERT_GE(shown.size(), 3u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto& [name, box] = shown[i];
            EXPECT_TRUE(box.left >= 0.0f && box.top >= 0.0f && box.right <= 1024.0f && box.bottom <= 768.0f)
                << name << " at " << box.left << ", " << box.top << " - " << box.right << ", " << box.bottom;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Box& other = shown[j].second;
                const bool apart = box.right <= other.left || other.right <= box.left ||
                                   box.bottom <= other.top || other.bottom <= box.top;
                EXPECT_TRUE(apart) << name << " and " << shown[j].first << " overlap";
            }
            EXPECT_EQ(Button(name)->GetText().find(L'&'), std::wstring::npos) << name;
        }
        StepSeconds(1.0f);
        EXPECT_EQ(ShownButtons(), shown);
    }
}

TEST_F(SampleHouseLooksTest, EveryKindPutsItsOwnPieceInTheGardenNotItsShopButton)
{
    int kinds = 0;
    for (const auto& item : mHouse->GetItems()) {
        for (const auto& kind : item->mConfig->mSteps) {
            ASSERT_TRUE(kind->GetClips());
            for (const std::string& path : kind->GetClips()->mClipPaths) {
                const auto picture = Engine::GetClipImage(
                    Engine::FindImageClip(mHouseScreen->GetScene()->GetRoot()->FindChildByPath(path), false));
                ASSERT_TRUE(picture) << path;
                EXPECT_NE(picture->GetImageId(), kind->mIcon) << path;
                EXPECT_NE(picture->GetImageId(), kind->mIcon + "_DISABLED") << path;
                ++kinds;
            }
        }
    }
    EXPECT_EQ(kinds, 15);
}

TEST_F(SampleHouseLooksTest, TheStarOfAHintsPriceStandsLeftOfThePriceOnItsLine)
{
    // The lamp's hint names its price range.
    Step();
    Engine::Widget& widget = *Button("ItemLampButton")->GetWidget();
    const Engine::TPoint<int> at = widget.GetAbsPos();
    mWidgets->MouseMove(at.mX + widget.GetWidth() / 2, at.mY + widget.GetHeight() / 2);
    Step();
    int seen = 0;
    for (const char* price : {"Price", "PriceMedium", "PriceHigh"}) {
        const auto clip = mHouseScreen->GetScene()->FindClip(std::string("_root.ItemHintPanel.") + price);
        if (!clip || !clip->IsVisible())
            continue;
        ++seen;
        const auto text = clip->FindChildByPath("Text");
        const auto star = Engine::FindImageClip(clip->FindChildByPath("Star"), false);
        ASSERT_TRUE(text && star);
        const auto picture = Engine::GetClipImage(star);
        // Pictures are drawn centred on their clip, texts of this panel too.
        const float starRight =
            star->GetWorldPosition().x + picture->GetCelWidth() * star->GetWorldMatrix().m[0] / 2.0f;
        const float textLeft =
            text->GetWorldPosition().x - Engine::GetClipTextWidth(text) * text->GetWorldMatrix().m[0] / 2.0f;
        EXPECT_LE(starRight, textLeft) << price;
    }
    EXPECT_EQ(seen, 1);
}

}  // namespace
