// The upgrade shop over the stub game's small level (ShopLevel.xml) with a small layout
// (Shop.xml): its buttons, prices, previews, popups, purchases, reset, Escape and the
// shop tutorial.

#include <gtest/gtest.h>

#include "app/TConfig.h"
#include "app/TGameProfile.h"
#include "app/TTutorial.h"
#include "app/TUpgradeConfig.h"
#include "engine/app/core/InputManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "menus/TMenuInGame.h"
#include "menus/TMenuUpgradeDialog.h"
#include "tests/ingame/InGameFixture.h"

namespace {

constexpr int kShop = 13;
constexpr const char* kTutorialKey = "UpgradeDialog.Tutorial.Enable";

class UpgradeDialogTest : public InGameTest::InGameFixture {
protected:
    void SetUp() override
    {
        InGameFixture::SetUp();
        // Texts are made only with their font.
        ASSERT_TRUE(LoadSampleResources({"Init"}));
        ASSERT_TRUE(mSystem.mResourceManager->LoadManifest("properties/ResourceManifest_fonts.xml"));
        ASSERT_TRUE(mSystem.mResourceManager->LoadResources("Init"));
        UseProfile();
        // The player answered the general tutorial question: tutorials play unasked.
        Profile()->SetAllTutorialFlags(false, true);
        Profile()->SetBool(kTutorialKey, false);
        ASSERT_TRUE(OpenLevel("ShopLevel.xml"));
    }
    void TearDown() override
    {
        mShop.reset();
        InGameFixture::TearDown();
    }

    std::shared_ptr<TGameProfile> Profile() const
    {
        return std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile());
    }
    std::shared_ptr<TUpgradeConfig> Upgrade(const std::string& name) const
    {
        return Config()->GetUpgradeConfigs().at(name);
    }
    std::shared_ptr<Engine::Clip> LevelClip(const std::string& path) const
    {
        return Scene()->GetRoot()->FindChildByPath(path);
    }
    std::shared_ptr<Engine::Clip> ShopClip(const std::string& path) const
    {
        return mShop->GetScene()->GetRoot()->FindChildByPath(path);
    }
    int Alpha(const std::string& levelPath) const
    {
        return Engine::GetClipImage(LevelClip(levelPath))->GetColor().GetAlpha();
    }
    std::vector<std::string> ButtonNames() const
    {
        std::vector<std::string> names;
        for (const auto& button : mShop->GetUpgradeButtons())
            names.push_back(button->GetName());
        return names;
    }
    // The shown hint popup's name; empty when none shows.
    std::string ShownPopup() const
    {
        std::string shown;
        for (const char* name : {"UpgradeEnabled", "UpgradeDisabled", "UpgradeTapEnabled", "UpgradeTapDisabled"})
            if (ShopClip(name)->IsVisible())
                shown += name;
        return shown;
    }
    void OpenShop(int points)
    {
        Profile()->SetCurrentLevelPoints(points);
        mShop = OpenDialog<TMenuUpgradeDialog>(kShop, "Shop.xml");
        ASSERT_TRUE(mShop);
    }
    void UseTouch()
    {
        auto input = std::make_shared<Engine::InputManager>();
        input->Init(input, true, true);
        input->SetTouchMode(1);
        mSystem.mInputManager = input;
    }
    // The pointer onto the middle of the button's widget (or away), then one frame.
    void PointAt(const std::string& button)
    {
        auto widget = mShop->FindButton(button)->GetWidget();
        const auto at = widget->GetAbsPos();
        mWidgets->MouseMove(at.mX + widget->GetWidth() / 2, at.mY + widget->GetHeight() / 2);
        Step(1);
    }
    void PointAway()
    {
        mWidgets->MouseMove(1, 1);
        Step(1);
    }
    void Press(const std::string& button) { mShop->HandleButton(mShop->FindButton(button)); }

    std::shared_ptr<TMenuUpgradeDialog> mShop;
};

TEST_F(UpgradeDialogTest, ButtonsFollowTheUpgradeOrderWithTheirLevelSuffix)
{
    struct Case {
        int bedsLevel;
        int artLevel;
        std::vector<std::string> names;
        const char* bedsText;
        bool bedsEnabled;
    };
    const Case cases[] = {
        {-1, -1, {"Art", "Beds", "Sofa"}, "UPG_BEDS (0/3)", true},
        {0, -1, {"Art", "Beds", "Sofa"}, "UPG_BEDS (1/3)", true},
        {1, -1, {"Art", "Beds", "Sofa"}, "UPG_BEDS (2/3)", true},
        // Fully bought: Beds has a check picture and stays, disabled; Art has none and goes.
        {2, 0, {"Beds", "Sofa"}, "UPG_BEDS (3/3)", false},
    };
    OpenShop(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bedsText);
        Upgrade("Beds")->SetLevel(c.bedsLevel);
        Upgrade("Art")->SetLevel(c.artLevel);
        mShop->SetDisabled(true);
        mShop->SetDisabled(false);
        EXPECT_EQ(ButtonNames(), c.names);
        auto beds = mShop->FindButton("Beds");
        ASSERT_TRUE(beds);
        EXPECT_EQ(beds->GetTextId(""), c.bedsText);
        EXPECT_EQ(beds->IsEnabled(), c.bedsEnabled);
        EXPECT_EQ(!c.bedsEnabled || mShop->FindButton("Art") != nullptr, true);
    }
    EXPECT_FALSE(mShop->FindButton("Attic")) << "its clip is not in the level";
    // Hosts for Art, Beds and Sofa; none for Attic.
    EXPECT_EQ(ShopClip("Buttons")->GetChildCount(), 3);
}

TEST_F(UpgradeDialogTest, APriceWithinThePointsCanBeBoughtOneAboveCannot)
{
    struct Case {
        int price;
        const char* popup;
        bool checked;
        int pointsAfter;
        int levelAfter;
    };
    const Case cases[] = {{100, "UpgradeEnabled", false, 0, 0}, {101, "UpgradeDisabled", true, 100, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        Upgrade("Beds")->SetLevel(-1);
        Upgrade("Beds")->mSteps[0]->mCost = c.price;
        OpenShop(100);
        EXPECT_EQ(mShop->FindButton("Beds")->IsChecked(), c.checked);
        PointAt("Beds");
        EXPECT_EQ(ShownPopup(), c.popup);
        Press("Beds");
        EXPECT_EQ(Profile()->GetCurrentLevelPoints(), c.pointsAfter);
        EXPECT_EQ(Upgrade("Beds")->GetLevel(), c.levelAfter);
        mMenus->ShowDialog(-2);
        Settle();
        mShop.reset();
    }
}

TEST_F(UpgradeDialogTest, APurchasePaysShowsTheStepAndCelebrates)
{
    OpenShop(250);
    EXPECT_FALSE(LevelClip("Beds.One")->IsVisible() && Alpha("Beds.One") == 255);
    Press("Beds");
    EXPECT_EQ(Profile()->GetCurrentLevelPoints(), 150);
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), 0);
    EXPECT_TRUE(LevelClip("Beds.One")->IsVisible());
    EXPECT_EQ(Alpha("Beds.One"), 255);
    EXPECT_EQ(mRecording->mSounds, std::vector<std::string>{"SOUND_H_BUY_UPGRADE"});
    ASSERT_EQ(mRecording->mEffects.size(), 1u);
    EXPECT_EQ(mRecording->mEffects[0].mName, "PARTICLE_H_BUY_UPGRADE");
    EXPECT_EQ(mRecording->mEffects[0].mScene, mShop->GetScene());
    EXPECT_FLOAT_EQ(mRecording->mEffects[0].mAt.x, 400.0f);
    EXPECT_FLOAT_EQ(mRecording->mEffects[0].mAt.y, 300.0f);
    EXPECT_EQ(mShop->FindButton("Beds")->GetTextId(""), "UPG_BEDS (1/3)");
    EXPECT_EQ(Engine::GetClipString(ShopClip("PointCount"))->GetText(), L"150");

    // The second step replaces the first in the level.
    Press("Beds");
    EXPECT_EQ(Profile()->GetCurrentLevelPoints(), 50);
    EXPECT_FALSE(LevelClip("Beds.One")->IsVisible());
    EXPECT_TRUE(LevelClip("Beds.Two")->IsVisible());
    // Not enough for the third: only the buttons are rebuilt.
    Press("Beds");
    EXPECT_EQ(Profile()->GetCurrentLevelPoints(), 50);
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), 1);
    EXPECT_EQ(mRecording->mSounds.size(), 2u);
}

TEST_F(UpgradeDialogTest, ResetKeepsThePointsAndOwnsAFreeFirstStep)
{
    Upgrade("Sofa")->SetLevel(1);
    OpenShop(300);
    Press("Beds");
    ASSERT_EQ(Profile()->GetCurrentLevelPoints(), 200);
    Press("ResetButton");
    EXPECT_EQ(Profile()->GetCurrentLevelPoints(), 200);
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), -1);
    EXPECT_EQ(Upgrade("Sofa")->GetLevel(), 0);
    EXPECT_TRUE(LevelClip("Sofa.Old")->IsVisible());
    EXPECT_FALSE(LevelClip("Sofa.New")->IsVisible());
    EXPECT_FALSE(LevelClip("Beds.One")->IsVisible());
    EXPECT_EQ(mShop->FindButton("Beds")->GetTextId(""), "UPG_BEDS (0/3)");
}

TEST_F(UpgradeDialogTest, PreviewsFollowThePointer)
{
    OpenShop(1000);
    PointAway();
    // Never bought: a ghost of the first step.
    EXPECT_TRUE(LevelClip("Beds.One")->IsVisible());
    EXPECT_EQ(Alpha("Beds.One"), 160);
    EXPECT_EQ(ShownPopup(), "");
    PointAt("Beds");
    EXPECT_EQ(Alpha("Beds.One"), 255);
    EXPECT_EQ(ShownPopup(), "UpgradeEnabled");
    EXPECT_EQ(Alpha("Art.Frame"), 160);
    PointAway();
    EXPECT_EQ(Alpha("Beds.One"), 160);

    // Owned and next: the next step stands in for the owned one while pointed at.
    EXPECT_TRUE(LevelClip("Sofa.Old")->IsVisible());
    PointAt("Sofa");
    EXPECT_FALSE(LevelClip("Sofa.Old")->IsVisible());
    EXPECT_TRUE(LevelClip("Sofa.New")->IsVisible());
    PointAway();
    EXPECT_TRUE(LevelClip("Sofa.Old")->IsVisible());
    EXPECT_FALSE(LevelClip("Sofa.New")->IsVisible());
}

TEST_F(UpgradeDialogTest, PopupPlacementKeepsInsideTheWindow)
{
    // Popups are 256 x 96 (times the row's scale); the button's widget is 40 x 40; the
    // window 1024 x 768.
    // The popup opens by a tap; whether touch input is active when it is placed decides
    // the push back inside the right and bottom edges.
    struct Case {
        bool touch;
        int bx, by;
        float scale;
        int x, y;
    };
    const Case cases[] = {
        {false, 100, 100, 1.0f, 145, 145},   // room right and below
        {false, 900, 700, 1.0f, 644, 604},   // flipped to the left and above
        {false, 300, 200, 4.0f, 0, 245},     // flipped past the left edge: held at 0
        {false, 300, 500, 8.0f, 0, 0},       // ... and past the top edge
        {false, 1030, 770, 1.0f, 774, 674},  // without touch it may pass the right and bottom
        {true, 100, 100, 1.0f, 145, 145},
        {true, 900, 700, 1.0f, 644, 604},
        {true, 1030, 770, 1.0f, 763, 667},   // with touch it is pushed back inside
    };
    UseTouch();
    auto input = mSystem.mInputManager;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.touch) + " " + std::to_string(c.bx) + "," + std::to_string(c.by));
        input->SetTouchMode(1);
        OpenShop(1000);
        // The picture's size depends on the renderer: the scale makes the popup 256 x 96 times c.scale.
        auto picture = ShopClip("UpgradeTapEnabled")->GetChild(0);
        auto image = Engine::GetClipImage(picture);
        ASSERT_TRUE(image && image->GetCelWidth() > 0 && image->GetCelHeight() > 0);
        picture->SetScale(256.0f * c.scale / static_cast<float>(image->GetCelWidth()),
                          96.0f * c.scale / static_cast<float>(image->GetCelHeight()));
        mShop->FindButton("Beds")->GetWidget()->Engine::Widget::Resize(static_cast<float>(c.bx),
                                                                         static_cast<float>(c.by), 40, 40);
        input->SetTouchMode(c.touch ? 1 : 0);
        Press("Beds");
        EXPECT_EQ(ShownPopup(), "UpgradeTapEnabled");
        const Engine::Vector2 at = ShopClip("UpgradeTapEnabled")->GetWorldPosition();
        EXPECT_FLOAT_EQ(at.x, static_cast<float>(c.x));
        EXPECT_FLOAT_EQ(at.y, static_cast<float>(c.y));
        mMenus->ShowDialog(-2);
        Settle();
        mShop.reset();
    }
}

TEST_F(UpgradeDialogTest, TouchTapOpensThePopupAndBuyBuysTheHintedUpgrade)
{
    UseTouch();
    OpenShop(100);
    Press("Beds");
    EXPECT_TRUE(mShop->IsHintOpenedByTap());
    EXPECT_EQ(ShownPopup(), "UpgradeTapEnabled");
    Step(2);
    EXPECT_EQ(ShownPopup(), "UpgradeTapEnabled") << "a touch popup waits for an answer";
    // Other upgrades wait while the popup is open.
    Press("Art");
    EXPECT_EQ(Upgrade("Art")->GetLevel(), -1);
    Press("Cancel00Button");
    EXPECT_FALSE(mShop->IsHintOpenedByTap());
    EXPECT_EQ(ShownPopup(), "");
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), -1);

    Press("Beds");
    Press("BuyButton");
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), 0);
    EXPECT_EQ(Profile()->GetCurrentLevelPoints(), 0);
    EXPECT_EQ(ShownPopup(), "");
}

TEST_F(UpgradeDialogTest, AStaleTapPopupAfterResetNeverTakesThePointsBelowZero)
{
    UseTouch();
    Upgrade("Beds")->mSteps[0]->mCost = 500;
    Upgrade("Beds")->SetLevel(0);
    OpenShop(100);
    // The popup offers the second step (100, affordable) ...
    Press("Beds");
    ASSERT_EQ(ShownPopup(), "UpgradeTapEnabled");
    // ... a reset puts Beds back before its first step (500), the popup stays open ...
    Press("ResetButton");
    ASSERT_TRUE(mShop->IsHintOpenedByTap());
    // ... and buying now pays nothing it cannot afford.
    Press("BuyButton");
    EXPECT_EQ(Profile()->GetCurrentLevelPoints(), 100);
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), -1);
    EXPECT_TRUE(mRecording->mSounds.empty());
    EXPECT_FALSE(mShop->IsHintOpenedByTap());
}

TEST_F(UpgradeDialogTest, EscapeOpensThePauseMenuOverTheShopWhichRebuildsWhenUncovered)
{
    OpenShop(1000);
    mMenus->SetEscapeKeyEnabled(true);
    mShop->OnKey(27);
    Settle();
    ASSERT_TRUE(mMenus->GetTopMenuAs<TMenuInGame>());
    // Bought elsewhere while covered: the shop shows it once it is enabled again.
    Upgrade("Beds")->SetLevel(0);
    mMenus->ShowDialog(-2);
    Settle();
    EXPECT_EQ(mMenus->GetTopMenu(), mShop);
    EXPECT_EQ(mShop->FindButton("Beds")->GetTextId(""), "UPG_BEDS (1/3)");
}

TEST_F(UpgradeDialogTest, WithoutAGameNoButtonsAndWithoutAProfileNothingIsBought)
{
    mApp->SetCurrentGame(nullptr);
    OpenShop(1000);
    EXPECT_TRUE(mShop->GetUpgradeButtons().empty());
    mMenus->ShowDialog(-2);
    Settle();
    mShop.reset();

    mApp->SetCurrentGame(mGame);
    mShop = OpenDialog<TMenuUpgradeDialog>(kShop, "Shop.xml");
    ASSERT_TRUE(mShop);
    mApp->GetProfileManager()->CloseCurrentProfile();
    mMenus->ShowDialog(-2);
    Settle();
    mShop.reset();
    mShop = OpenDialog<TMenuUpgradeDialog>(kShop, "Shop.xml");
    ASSERT_TRUE(mShop);
    ASSERT_FALSE(mShop->GetUpgradeButtons().empty());
    Press("Beds");
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), -1);
}

TEST_F(UpgradeDialogTest, TheTutorialRunsOnceGatesTheButtonsAndHidesBack)
{
    Profile()->SetBool(kTutorialKey, true);
    OpenShop(1000);
    auto tutorial = mShop->GetTutorial();
    ASSERT_TRUE(tutorial);
    ASSERT_TRUE(tutorial->IsRunning());
    EXPECT_FALSE(Profile()->GetBool(kTutorialKey, true)) << "written at once";
    Step(1);
    EXPECT_FALSE(mShop->FindButton("BackButton")->IsVisible());

    // The first step waits for its Next button: Beds neither previews nor sells.
    PointAt("Beds");
    EXPECT_EQ(Alpha("Beds.One"), 160);
    EXPECT_EQ(ShownPopup(), "");
    Press("Beds");
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), -1);

    tutorial->OnAction(nullptr);
    ASSERT_EQ(tutorial->GetCurrentAction(), "Beds");
    Press("Art");
    EXPECT_EQ(Upgrade("Art")->GetLevel(), -1);
    PointAt("Beds");
    EXPECT_EQ(Alpha("Beds.One"), 255);
    Press("Beds");
    EXPECT_EQ(Upgrade("Beds")->GetLevel(), 0);
    EXPECT_TRUE(tutorial->IsFinished());
    Step(1);
    EXPECT_TRUE(mShop->FindButton("BackButton")->IsVisible());
    mMenus->ShowDialog(-2);
    Settle();
    mShop.reset();

    // Never again for this profile.
    OpenShop(1000);
    ASSERT_TRUE(mShop->GetTutorial());
    EXPECT_FALSE(mShop->GetTutorial()->IsRunning());
}

TEST_F(UpgradeDialogTest, EndlessModeSkipsTheTutorialAndKeepsItForLater)
{
    Profile()->SetBool(kTutorialKey, true);
    mApp->SetEndless(true);
    OpenShop(1000);
    ASSERT_TRUE(mShop->GetTutorial());
    EXPECT_TRUE(mShop->GetTutorial()->IsFinished());
    EXPECT_TRUE(Profile()->GetBool(kTutorialKey, false));
}

}  // namespace
