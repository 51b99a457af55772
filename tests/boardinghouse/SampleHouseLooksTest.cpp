// How the packed boarding house looks: its screen buttons stand apart, wholly on the
// screen and still, at play and in the shop, and their labels are plain text; a bought
// kind puts its own piece in the garden, not its shop button; a kind hovered in the
// shop is tried on in full view, its hint card covering neither its piece nor the
// kinds' row; the star of a hint's price stands beside the price, not on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/TBoardingHouseItemConfig.h"
#include "app/TClipSet.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/Vector.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "tests/boardinghouse/BoardingHouseTestSupport.h"

namespace {

using BoardingHouseTest::HouseFixture;

// A screen rectangle in pixels. Meets is true only when two boxes overlap with positive area, so
// [0, 0, 10, 10] and [10, 0, 20, 10], which share an edge, do not meet.
struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const Box&) const = default;
    bool Meets(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Lets gtest print a Box in failure messages as [left, top, right, bottom].
std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "[" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << "]";
}

// Where a picture clip draws: pictures are drawn centred on their clip, through its
// whole world matrix (a turned arrow too).
Box PictureBox(const std::shared_ptr<Engine::Clip>& clip)
{
    // Half the cel size gives the corners around the clip's origin; a 64 x 64 cel spans -32 to 32
    // on each axis.
    const auto picture = Engine::GetClipImage(clip);
    const float w = static_cast<float>(picture->GetCelWidth()) / 2.0f;
    const float h = static_cast<float>(picture->GetCelHeight()) / 2.0f;
    const Engine::Matrix3 world = clip->GetWorldMatrix();
    // The box starts inverted so the first corner sets every edge. The result is the axis-aligned
    // hull of the four transformed corners, so a turned picture gets a box larger than its cel.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Engine::Vector2& corner :
         {Engine::Vector2(-w, -h), Engine::Vector2(w, -h), Engine::Vector2(-w, h), Engine::Vector2(w, h)}) {
        Engine::Vector2 p;
        world.TransformPoint(&p, corner);
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    }
    return box;
}

// A widget's rectangle from its absolute position and size: at (10, 20) with size 100 x 40 it is
// [10, 20, 110, 60].
Box WidgetBox(Engine::Widget& widget)
{
    const Engine::TPoint<int> at = widget.GetAbsPos();
    return Box{static_cast<float>(at.mX), static_cast<float>(at.mY), static_cast<float>(at.mX + widget.GetWidth()),
               static_cast<float>(at.mY + widget.GetHeight())};
}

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
        // The profile gets 20 points before entering. Enter with empty text writes no level file,
        // so the packed sample level is used.
        Profile()->SetSpecialPoints(20);
        Enter("");
        Step();
    }

    // Returns null when the screen has no button of that name; ShownButtons skips such names.
    TBoardingHouse::ButtonPtr Button(const std::string& name) const { return mHouseScreen->FindButton(name); }

    // The screen buttons shown, with their widgets' rectangles.
    std::vector<std::pair<std::string, Box>> ShownButtons() const
    {
        std::vector<std::pair<std::string, Box>> shown;
        for (const char* name :
             {"BackButton", "PlayButton", "ResetButton", "ScrollLeftButton", "ScrollRightButton"}) {
            const auto button = Button(name);
            // Missing and hidden buttons are left out, so the list holds only the buttons on
            // screen, in the fixed name order, which lets two lists be compared with ==.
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
    // The same checks run first at play, then in the shop; clicking the lamp's button from play is
    // what enters state 3.
    for (const bool shop : {false, true}) {
        SCOPED_TRACE(shop ? "in the shop" : "at play");
        if (shop) {
            mHouse->OnButtonClick(Button("ItemLampButton"));
            ASSERT_EQ(mHouse->GetState(), 3);
        }
        // Positions are taken after half a second and compared again after one more second, so a
        // button that still moves fails the last check.
        StepSeconds(0.5f);
        const auto shown = ShownButtons();
        ASSERT_GE(shown.size(), 3u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto& [name, box] = shown[i];
            // Each shown button must lie wholly inside 1024 x 768.
            EXPECT_TRUE(box.left >= 0.0f && box.top >= 0.0f && box.right <= 1024.0f && box.bottom <= 768.0f)
                << name << " at " << box.left << ", " << box.top << " - " << box.right << ", " << box.bottom;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Box& other = shown[j].second;
                // Touching edges are allowed: two buttons are apart when one lies wholly left of,
                // right of, above or below the other.
                const bool apart = box.right <= other.left || other.right <= box.left ||
                                   box.bottom <= other.top || other.bottom <= box.top;
                EXPECT_TRUE(apart) << name << " and " << shown[j].first << " overlap";
            }
            // A label that still holds an ampersand does not count as plain text.
            EXPECT_EQ(Button(name)->GetText().find(L'&'), std::wstring::npos) << name;
        }
        StepSeconds(1.0f);
        EXPECT_EQ(ShownButtons(), shown);
    }
}

TEST_F(SampleHouseLooksTest, EveryKindPutsItsOwnPieceInTheGardenNotItsShopButton)
{
    // Counts every clip path of every kind of every item; the sample has 15.
    int kinds = 0;
    for (const auto& item : mHouse->GetItems()) {
        for (const auto& kind : item->mConfig->mSteps) {
            ASSERT_TRUE(kind->GetClips());
            for (const std::string& path : kind->GetClips()->mClipPaths) {
                // The picture drawn at each kind's clip path must be neither the kind's shop icon
                // nor that icon's _DISABLED variant.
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

TEST_F(SampleHouseLooksTest, AHoveredKindIsTriedOnInViewBesideItsHintCard)
{
    if (mHouse->GetTutorial())
        mHouse->GetTutorial()->Skip();
    const auto& items = mHouse->GetItems();
    const int pageSize = mHouse->GetPageSize();
    ASSERT_GT(pageSize, 0);
    int kinds = 0;
    for (int index = 0; index < static_cast<int>(items.size()); ++index) {
        const auto item = items[static_cast<std::size_t>(index)]->mConfig;
        SCOPED_TRACE(item->mName);
        // The pages before the item's complete, so that its page can be shown; the item
        // itself and its page not bought.
        for (int other = 0; other < static_cast<int>(items.size()); ++other)
            items[static_cast<std::size_t>(other)]->mConfig->SetLevel(other < index - index % pageSize ? 0 : -1);
        // With page size 3 and index 4, items 0 to 2 get level 0 and items 3 onward get -1; the
        // mask is then rebuilt from these levels.
        mHouse->UpdateSceneMask();
        // The screen goes back to play, and the list scrolls by the distance from the first
        // visible item to this item before the item's button is clicked.
        mHouse->SetState(2);
        mHouse->Scroll(index - mHouse->GetFirstVisibleItem());
        mHouse->OnButtonClick(Button(item->mName + "Button"));
        ASSERT_EQ(mHouse->GetState(), 3);
        Step();
        // The kind buttons are named item, Kind0 and k, then Button, so kind 0 of ItemLamp is
        // ItemLampKind00Button.
        std::vector<Box> row;
        for (std::size_t k = 0; k < item->mSteps.size(); ++k)
            row.push_back(WidgetBox(*Button(item->mName + "Kind0" + std::to_string(k) + "Button")->GetWidget()));
        for (std::size_t k = 0; k < item->mSteps.size(); ++k) {
            SCOPED_TRACE("kind " + std::to_string(k));
            const Box& hovered = row[k];
            // The mouse moves to the centre of kind k's button, which must show the hint card and
            // the kind's piece.
            mWidgets->MouseMove(static_cast<int>((hovered.left + hovered.right) / 2.0f),
                                static_cast<int>((hovered.top + hovered.bottom) / 2.0f));
            Step();
            const auto card = mHouseScreen->GetScene()->FindClip("_root.ItemHintPanel");
            ASSERT_TRUE(card && card->IsVisible());
            // The card draws its back plus the image of whichever arrow is visible; exactly one
            // visible arrow gives the two boxes checked.
            std::vector<Box> drawn{PictureBox(card->FindChildByPath("Back"))};
            for (const char* arrow : {"BottomArrow", "LeftArrow", "RightArrow"})
                if (const auto clip = card->FindChildByPath(arrow); clip->IsVisible())
                    drawn.push_back(PictureBox(clip->FindChildByPath("Image")));
            ASSERT_EQ(drawn.size(), 2u);
            // The piece is the picture under the kind's first clip path.
            const auto piece = Engine::FindImageClip(
                mHouseScreen->GetScene()->GetRoot()->FindChildByPath(item->mSteps[k]->GetClips()->mClipPaths.front()),
                false);
            ASSERT_TRUE(piece);
            const int mask = mHouseScreen->GetScene()->GetDrawMask();
            // Every clip from the piece up to the root must be visible and share a bit with the
            // scene's draw mask; otherwise the piece is not drawn.
            for (auto clip = piece; clip; clip = clip->GetParent())
                EXPECT_TRUE(clip->IsVisible() && (clip->GetMask() & mask) != 0) << clip->GetName() << " is not drawn";
            const Box tried = PictureBox(piece);
            // Each part of the card must lie on the 1024 x 768 screen and meet neither the piece
            // nor any kind button.
            for (const Box& part : drawn) {
                EXPECT_TRUE(part.left >= 0.0f && part.top >= 0.0f && part.right <= 1024.0f && part.bottom <= 768.0f)
                    << part;
                EXPECT_FALSE(part.Meets(tried)) << "the card " << part << " covers the piece " << tried;
                for (const Box& slot : row)
                    EXPECT_FALSE(part.Meets(slot)) << "the card " << part << " covers a kind at " << slot;
            }
            // The row of kind buttons must not cover the piece either.
            for (const Box& slot : row)
                EXPECT_FALSE(slot.Meets(tried)) << "a kind at " << slot << " covers the piece " << tried;
            ++kinds;
        }
    }
    // All 15 kinds of the sample are hovered in turn.
    EXPECT_EQ(kinds, 15);
}

TEST_F(SampleHouseLooksTest, TheStarOfAHintsPriceStandsLeftOfThePriceOnItsLine)
{
    // The lamp's hint names its price range.
    Step();
    // Hovering over the centre of the lamp's shop button shows its hint card.
    Engine::Widget& widget = *Button("ItemLampButton")->GetWidget();
    const Engine::TPoint<int> at = widget.GetAbsPos();
    mWidgets->MouseMove(at.mX + widget.GetWidth() / 2, at.mY + widget.GetHeight() / 2);
    Step();
    int seen = 0;
    // Hidden or missing price clips are skipped; exactly one of the three must be shown.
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
        // m[0] of the world matrix serves as the x scale. A star 40 wide at world x 100 with scale
        // 1 ends at 120, and the text's left edge is its x less half its width times its own
        // scale.
        const float textLeft =
            text->GetWorldPosition().x - Engine::GetClipTextWidth(text) * text->GetWorldMatrix().m[0] / 2.0f;
        EXPECT_LE(starRight, textLeft) << price;
    }
    EXPECT_EQ(seen, 1);
}

}  // namespace
