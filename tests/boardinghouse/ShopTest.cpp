#include <climits>

#include "app/TUpgrade.h"
#include "engine/app/core/InputManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/boardinghouse/BoardingHouseTestSupport.h"

namespace {

using BoardingHouseTest::HouseFixture;
using Sounds = std::vector<std::string>;

// Five items in shop order C, A, B, D, E on pages of two; C, A and D cost 3, 3 and 5
// for their first kinds, D's second kind is not sold (-7), B depends on A.
class ShopTest : public HouseFixture {
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        UseProfile();
        // The font for the panels' texts, the icons with their greyed twins.
        ASSERT_TRUE(LoadSampleResources({"Init", "BoardingHouse"}));
        ASSERT_TRUE(mSystem.mResourceManager->LoadManifest("properties/ResourceManifest_fonts.xml"));
        ASSERT_TRUE(mSystem.mResourceManager->LoadResources("Init"));
    }

    void EnterWith(int stars, std::initializer_list<int> levels = {})
    {
        Profile()->SetSpecialPoints(stars);
        int i = 0;
        for (const char* name : {"ItemC", "ItemA", "ItemB", "ItemD", "ItemE"}) {
            if (i < static_cast<int>(levels.size()))
                Profile()->SetInt(std::string("Common.") + name, levels.begin()[i]);
            ++i;
        }
        Enter();
        Step();
    }

    void ShowPage(int first) { mHouse->Scroll(first - mHouse->GetFirstVisibleItem()); }
    TBoardingHouse::ButtonPtr Button(const std::string& name) const { return mHouseScreen->FindButton(name); }
    void Press(const std::string& name) { mHouse->OnButtonClick(Button(name)); }
    // Opens the item's kinds from the item panel (the item must be on the page shown).
    void Open(const std::string& item)
    {
        Press(item + "Button");
        ASSERT_EQ(mHouse->GetState(), 3) << item;
    }
    std::string KindButton(const std::string& item, int kind) const
    {
        char name[64];
        std::snprintf(name, sizeof name, "%sKind%02dButton", item.c_str(), kind);
        return name;
    }
    // The pointer over the middle of a button's widget (none: away from every widget).
    void Hover(const std::string& name)
    {
        Step();
        if (name.empty()) {
            mWidgets->MouseMove(1010, 10);
        } else {
            Engine::Widget& widget = *Button(name)->GetWidget();
            const Engine::TPoint<int> at = widget.GetAbsPos();
            mWidgets->MouseMove(at.mX + widget.GetWidth() / 2, at.mY + widget.GetHeight() / 2);
        }
        Step();
    }
    bool Visible(const std::string& path) const
    {
        const auto clip = Scene()->FindClip("_root." + path);
        return clip && clip->IsVisible();
    }
    std::wstring Text(const std::string& path) const
    {
        return Engine::GetClipString(Scene()->FindClip("_root." + path))->GetText();
    }
    Sounds& Played() { return mHouseScreen->mSounds; }
};

TEST_F(ShopTest, BuyingChargesThePriceOnlyWhenTheBalanceCoversIt)
{
    struct Case {
        int mStars;
        int mLevelBefore;
        int mKind;
        const char* mSound;
        int mLevelAfter;
        int mStarsAfter;
    };
    const Case cases[] = {
        {3, -1, 0, "SOUND_BH_BUY", 0, 0},       // the whole balance
        {2, -1, 0, "SOUND_BH_DENY_BUY", -1, 2},  // one short
        {9, 0, 0, "SOUND_BH_DENY_BUY", 0, 9},    // the kind in the house already
        {9, 0, 1, "SOUND_BH_BUY", 1, 3},         // the next kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mStars * 100 + c.mKind);
        EnterWith(c.mStars, {c.mLevelBefore});
        Open("ItemC");
        Played().clear();
        Press(KindButton("ItemC", c.mKind));
        EXPECT_EQ(Played(), Sounds{c.mSound});
        EXPECT_EQ(ItemAt(0)->GetLevel(), c.mLevelAfter);
        EXPECT_EQ(Profile()->GetSpecialPoints(), c.mStarsAfter);
        EXPECT_EQ(mHouse->GetState(), c.mLevelAfter != c.mLevelBefore ? 2 : 3);
        EXPECT_EQ(Profile()->GetInt("Common.ItemC", -9), c.mLevelAfter);
        Leave();
    }
}

TEST_F(ShopTest, AKindThatIsNotSoldCostsNothingAndMintsNoStars)
{
    EnterWith(10, {0, 0, 0, 0});
    ShowPage(2);
    Open("ItemD");
    Press(KindButton("ItemD", 1));
    EXPECT_EQ(ItemAt(3)->GetLevel(), 1);
    EXPECT_EQ(Profile()->GetSpecialPoints(), 10);
    Open("ItemD");
    Press(KindButton("ItemD", 0));
    EXPECT_EQ(ItemAt(3)->GetLevel(), 0);
    EXPECT_EQ(Profile()->GetSpecialPoints(), 5);
}

TEST_F(ShopTest, KindSlotsShowTheKindsWithTheirLooks)
{
    EnterWith(4, {0});
    Open("ItemC");  // kinds 3 (owned) and 6 (too dear)
    const auto& slots = mHouse->GetBuyItemSlots();
    ASSERT_EQ(slots.size(), 3u);  // "Item02" has no icon
    EXPECT_TRUE(Visible("BuyPanel"));
    EXPECT_TRUE(Visible("BuyPanel.Item00.Icon.Check"));
    EXPECT_FALSE(Visible("BuyPanel.Item01.Icon.Check"));
    EXPECT_FALSE(Button(KindButton("ItemC", 0))->IsChecked());
    EXPECT_TRUE(Visible("BuyPanel.Item00.Enabled"));
    EXPECT_TRUE(Button(KindButton("ItemC", 1))->IsChecked());
    EXPECT_TRUE(Visible("BuyPanel.Item01.Disabled"));
    EXPECT_FALSE(Visible("BuyPanel.Item01.Enabled"));
    EXPECT_FALSE(Visible("BuyPanel.Item03"));
    EXPECT_TRUE(Button("BackButton")->IsVisible());
    Press("BackButton");
    EXPECT_EQ(mHouse->GetState(), 2);
    EXPECT_FALSE(Button(KindButton("ItemC", 0)));
    EXPECT_FALSE(Visible("BuyPanel"));
    EXPECT_EQ(slots[0]->mKind, -1);
}

TEST_F(ShopTest, ItemButtonsFollowLocksDependenciesAndTheBalance)
{
    EnterWith(2, {0, -1});
    // Page one: C bought (its check shown), A not; both cost 3 against a balance of 2.
    EXPECT_TRUE(Visible("ItemPanel.Item00.Check"));
    EXPECT_FALSE(Visible("ItemPanel.Item01.Check"));
    EXPECT_TRUE(Button("ItemAButton")->IsChecked());
    EXPECT_TRUE(Button("ItemAButton")->IsEnabled());
    EXPECT_FALSE(Button("ScrollLeftButton")->IsEnabled());
    EXPECT_TRUE(Button("ScrollRightButton")->IsEnabled());
    // Page two behind an incomplete page one: locked, and no way further right.
    mHouse->ScrollRight();
    EXPECT_FALSE(Button("ItemCButton"));
    EXPECT_FALSE(Button("ItemBButton")->IsEnabled());
    EXPECT_FALSE(Button("ItemDButton")->IsEnabled());
    EXPECT_FALSE(Button("ScrollRightButton")->IsEnabled());
    EXPECT_TRUE(Button("ScrollLeftButton")->IsEnabled());
    // With A bought page two opens, and B (depending on A) with it.
    ItemAt(1)->SetLevel(0);
    mHouse->AddStars(10);
    EXPECT_TRUE(Button("ItemBButton")->IsEnabled());
    EXPECT_TRUE(Button("ItemDButton")->IsEnabled());
    EXPECT_FALSE(Button("ItemDButton")->IsChecked());
}

TEST_F(ShopTest, ItemHintShowsThePriceRangeByWhatTheBalanceCovers)
{
    struct Case {
        int mStars;
        const char* mShown;
        bool mHighTitle;
    };
    // Item A's kinds cost 3 and 6.
    const Case cases[] = {{2, "PriceHigh", true}, {4, "PriceMedium", false}, {6, "Price", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mStars);
        EnterWith(c.mStars);
        Hover("ItemAButton");
        EXPECT_TRUE(Visible("ItemHintPanel"));
        for (const char* price : {"Price", "PriceMedium", "PriceHigh"})
            EXPECT_EQ(Visible(std::string("ItemHintPanel.") + price), std::string(price) == c.mShown) << price;
        EXPECT_EQ(Text(std::string("ItemHintPanel.") + c.mShown + ".Text"), L"3 - 6");
        EXPECT_EQ(Visible("ItemHintPanel.TitleHigh"), c.mHighTitle);
        EXPECT_EQ(Visible("ItemHintPanel.Title"), !c.mHighTitle);
        // The bottom arrow's tip lands half a button above the slot.
        const auto slot = Scene()->FindClip("_root.ItemPanel.Item01");
        const auto tip = Scene()->FindClip("_root.ItemHintPanel.BottomArrow.Pivot")->GetWorldPosition();
        EXPECT_NEAR(tip.x, slot->GetWorldPosition().x, 0.01f);
        EXPECT_NEAR(tip.y, slot->GetWorldPosition().y - Button("ItemAButton")->GetHeight() / 2.0f, 0.01f);
        EXPECT_FLOAT_EQ(slot->GetScale().x, 1.07f);
        Hover("");
        EXPECT_FALSE(Visible("ItemHintPanel"));
        EXPECT_FLOAT_EQ(slot->GetScale().x, 1.0f);
        Leave();
    }
}

TEST_F(ShopTest, AHoveredKindIsTriedOnAndGlowsUntilThePointerLeaves)
{
    // A owns its first kind (clip A0, group 10, in the mask); its second (A1) is tried on.
    EnterWith(20, {0, 0});
    ShowPage(0);
    Open("ItemA");
    Hover(KindButton("ItemA", 1));
    EXPECT_TRUE(Scene()->FindClip("_root.House.A1")->IsVisible());
    EXPECT_FALSE(Scene()->FindClip("_root.House.A0")->IsVisible());
    EXPECT_TRUE(mHouse->GetHighlightClips().empty());  // A1's group is not in the mask yet
    Hover(KindButton("ItemA", 0));
    EXPECT_TRUE(Scene()->FindClip("_root.House.A0")->IsVisible());
    EXPECT_FALSE(Scene()->FindClip("_root.House.A1")->IsVisible());
    ASSERT_EQ(mHouse->GetHighlightClips().size(), 1u);
    const auto glow = mHouse->GetHighlightClips().front();
    EXPECT_EQ(glow->GetName(), "__A0Highlighted");
    const auto& siblings = glow->GetParent()->GetChildren();
    EXPECT_EQ(std::find(siblings.begin(), siblings.end(), glow) - siblings.begin(), 1);  // right after A0
    // The glow pulses between alpha 0 and 127.
    int lowest = 255;
    int highest = 0;
    const auto label = Engine::GetClipString(glow->FindChildByPath("Label"));
    ASSERT_TRUE(label);
    for (int i = 0; i < 60; ++i) {
        Step();
        lowest = std::min(lowest, label->GetColor().mAlpha);
        highest = std::max(highest, label->GetColor().mAlpha);
    }
    EXPECT_LE(lowest, 5);
    EXPECT_GE(highest, 120);
    EXPECT_LE(highest, 127);
    // The hint tells the owned kind; the balance covers it.
    EXPECT_TRUE(Visible("ItemHintPanel.Price"));
    Hover("");
    EXPECT_TRUE(mHouse->GetHighlightClips().empty());
    EXPECT_FALSE(glow->GetParent());
    Press("BackButton");
    Step();
    EXPECT_TRUE(Scene()->FindClip("_root.House.A0")->IsVisible());
    EXPECT_FALSE(Scene()->FindClip("_root.House.A1")->IsVisible());
}

TEST_F(ShopTest, AnUnboughtHoveredItemShowsItsFirstKindInTheHouse)
{
    EnterWith(20);
    EXPECT_FALSE(Scene()->FindClip("_root.House.A0")->IsVisible());
    Hover("ItemAButton");
    EXPECT_TRUE(Scene()->FindClip("_root.House.A0")->IsVisible());
    Hover("");
    EXPECT_FALSE(Scene()->FindClip("_root.House.A0")->IsVisible());
}

TEST_F(ShopTest, ResetTakesBackKindsMaskAndMinimumButKeepsTheStars)
{
    EnterWith(7, {1, 1, 0, 0, 0});
    ASSERT_EQ(Profile()->GetSpecialStageMinimumPoints(), INT_MAX);
    ASSERT_NE(Scene()->GetDrawMask(), 1);
    Press("ResetButton");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ItemAt(i)->GetLevel(), -1) << i;
    EXPECT_EQ(Scene()->GetDrawMask(), 1);
    EXPECT_EQ(Profile()->GetSpecialStageMinimumPoints(), 3);
    EXPECT_EQ(Profile()->GetSpecialPoints(), 7);
    EXPECT_FALSE(Scene()->FindClip("_root.House.A1")->IsVisible());
    EXPECT_EQ(Profile()->GetInt("Common.ItemA", -9), -1);
    EXPECT_FALSE(mHouse->AreAllItemsBought());
    // The page shown stays; behind the incomplete pages its item locks again.
    EXPECT_EQ(mHouse->GetFirstVisibleItem(), 4);
    EXPECT_FALSE(Button("ItemEButton")->IsEnabled());
}

TEST_F(ShopTest, CompletingAPageCelebratesItAndTheLastPurchaseTheHouse)
{
    EnterWith(100, {0, -1, 0, 0, 0});
    Open("ItemA");
    mHouseScreen->mEffects.clear();
    Press(KindButton("ItemA", 0));
    // Page one complete: a firework with its sound now, another 0.4 s later; the house
    // complete as well: five more from 1.4 s on.
    ASSERT_EQ(mHouseScreen->mEffects.size(), 1u);
    EXPECT_FLOAT_EQ(mHouseScreen->mEffects[0].mX, 876.0f);
    // The caption names the page now worked on: the house is full.
    ASSERT_EQ(mHouse->GetEffects().size(), 1u);
    const auto caption = Scene()->FindClip("_root.LargeZoomPointEffects")->GetChild(0);
    ASSERT_TRUE(caption);
    EXPECT_EQ(Engine::GetClipString(caption->FindChildByPath("Line00.Text"))->GetText(), L"BH_PROGRESS_TEXT_FINAL");
    EXPECT_EQ(Played(), (Sounds{"SOUND_BH_BUY", "SOUND_MV_FIREWORKS"}));
    EXPECT_TRUE(mHouse->AreAllItemsBought());
    StepSeconds(3.5f);
    ASSERT_EQ(mHouseScreen->mEffects.size(), 7u);
    EXPECT_FLOAT_EQ(mHouseScreen->mEffects[1].mX, 240.0f);
    for (std::size_t i = 1; i < 7; ++i)
        EXPECT_EQ(mHouseScreen->mEffects[i].mName, "PARTICLE_H_FIREWORKS");
    EXPECT_EQ(std::count(Played().begin(), Played().end(), "SOUND_MV_FIREWORKS"), 2);
    // Another kind for an item that had one celebrates nothing.
    mHouseScreen->mEffects.clear();
    ShowPage(0);
    Open("ItemA");
    Press(KindButton("ItemA", 1));
    StepSeconds(4.0f);
    EXPECT_TRUE(mHouseScreen->mEffects.empty());
}

TEST_F(ShopTest, TouchModeSelectsByTapAndBuysByTheBuyButton)
{
    auto touch = std::make_shared<Engine::InputManager>();
    ASSERT_TRUE(touch->Init(touch, true, true));
    touch->SetTouchMode(1);
    mSystem.mInputManager = touch;
    EnterWith(20);
    ASSERT_TRUE(mHouse->IsTouchInput());
    // Right after opening, the buy button takes the first kind.
    Open("ItemC");
    EXPECT_EQ(mHouse->GetTappedButton(), Button(KindButton("ItemC", 0)));
    Press("BuyButton");
    EXPECT_EQ(ItemAt(0)->GetLevel(), 0);
    EXPECT_EQ(Profile()->GetSpecialPoints(), 17);
    // A tap only selects: an affordable kind not owned shows the tap hint.
    Open("ItemC");
    Press(KindButton("ItemC", 1));
    EXPECT_EQ(ItemAt(0)->GetLevel(), 0);
    EXPECT_EQ(mHouse->GetTappedButton(), Button(KindButton("ItemC", 1)));
    EXPECT_TRUE(Visible("ItemTapHintPanel"));
    EXPECT_FALSE(Visible("ItemHintPanel"));
    // The owned kind shows the item hint.
    Press(KindButton("ItemC", 0));
    EXPECT_TRUE(Visible("ItemHintPanel"));
    EXPECT_FALSE(Visible("ItemTapHintPanel"));
    Press(KindButton("ItemC", 1));
    Press("BuyButton");
    EXPECT_EQ(ItemAt(0)->GetLevel(), 1);
    EXPECT_EQ(Profile()->GetSpecialPoints(), 11);
}

}  // namespace
