// The boarding house's frame and states: play and the shop, entering and leaving
// them, the tutorial's rule and the buttons of play.

#include "boardinghouse/TBoardingHouseImpl.h"

#include <cstdio>
#include <initializer_list>

#include "Common/TPointEffect.h"
#include "app/TApplication.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "boardinghouse/house/HouseShared.h"
#include "engine/scene/Commands.h"
#include "engine/widgets/Button.h"

using namespace HouseShared;

// ---- Frame and states ---------------------------------------------------------------

void TBoardingHouseImpl::Update(float dt)
{
    // Commands and effects advance in every state, but only states 2 and 3 have per-frame work.
    if (mCommandManager)
        mCommandManager->Update(dt);
    TPointEffect::UpdateAll(mEffects, dt);
    if (mState == 0)
        return;
    if (mState == 1)
        return;
    if (mState == 2)
        UpdatePlay(dt);
    else if (mState == 3)
        UpdateShop(dt);
}

// Always leaves the old state before entering the new one, even when they are the same. So Buy's
// SetState(2) from the shop runs ExitShop and then EnterPlay.
void TBoardingHouseImpl::SetState(int state)
{
    if (mState == 2)
        ExitPlay();
    else if (mState == 3)
        ExitShop();
    mState = state;
    if (mState == 2)
        EnterPlay();
    else if (mState == 3)
        EnterShop();
}

void TBoardingHouseImpl::ApplyTutorialRule()
{
    // Play and back are disabled while a tutorial runs.
    const bool enabled = !mTutorial || !mTutorial->IsRunning();
    if (mPlayButton)
        mPlayButton->SetEnabled(enabled);
    if (mBackButton)
        mBackButton->SetEnabled(enabled);
}

void TBoardingHouseImpl::EnterPlay()
{
    Show(mItemPanel, true);
    Show(mItemHintPanel, false);
    Show(mItemTapHintPanel, false);
    if (mPlayButton)
        mPlayButton->SetVisible(true);
    if (mBackButton)
        mBackButton->SetVisible(false);
    if (mResetButton)
        mResetButton->SetVisible(true);
    ApplyTutorialRule();
    UpdateItemSlots();
    UpdateStarsText();
}

void TBoardingHouseImpl::UpdatePlay(float dt)
{
    ApplyTutorialRule();
    UpdateItemHover();
    UpdateVisitors(dt);
    UpdateHighlightPulse(dt);
}

void TBoardingHouseImpl::ExitPlay()
{
    Show(mItemPanel, false);
    Show(mItemHintPanel, false);
    Show(mItemTapHintPanel, false);
    for (const ButtonPtr& button : {mPlayButton, mBackButton, mResetButton})
        if (button)
            button->SetVisible(false);
    ApplyTutorialRule();
}

void TBoardingHouseImpl::EnterShop()
{
    Show(mBuyPanel, true);
    if (mBackButton)
        mBackButton->SetVisible(true);
    ApplyTutorialRule();
    // Without a selected item, the shop shows only its panel and the back button.
    if (!mSelectedItem || !mSelectedItem->mConfig)
        return;
    const int stars = GetStars();
    const std::shared_ptr<TBoardingHouseItemConfig> item = mSelectedItem->mConfig;
    const int level = item->GetLevel();
    const std::vector<std::shared_ptr<TUpgrade>>& kinds = item->mSteps;
    // One buy slot per kind, by index. Slots past the number of kinds, or with null kinds, are
    // hidden.
    for (std::size_t k = 0; k < mBuyItemSlots.size(); ++k) {
        const std::shared_ptr<BuyItemSlot>& slot = mBuyItemSlots[k];
        if (k >= kinds.size() || !kinds[k]) {
            Show(slot->mClip, false);
            continue;
        }
        const std::shared_ptr<TUpgrade>& kind = kinds[k];
        Show(slot->mClip, true);
        slot->mKind = static_cast<int>(k);
        char name[256];
        // Names such as "<item>Kind03Button", with the index padded to two digits.
        std::snprintf(name, sizeof name, "%sKind%02dButton", item->mName.c_str(), static_cast<int>(k));
        slot->mButton = CreateKindButton(name, kind->mIcon, slot->mIconButtonClip);
        slot->mItemConfig = item;
        slot->mKindStep = kind;
        bool checked = false;
        // Unaffordable kinds show checked, with the disabled clip in place of the enabled one.
        if (slot->mButton && kind->mCost > stars) {
            slot->mButton->ShowChecked();
            checked = true;
        }
        Show(slot->mIconCheckClip, static_cast<int>(k) == level);
        Show(slot->mEnabledClip, !checked);
        Show(slot->mDisabledClip, checked);
    }
    UpdateStarsText();
    // On touch the first kind is preselected, so the buy button works without a tap. With a mouse
    // the hint follows hover.
    if (mTouchInput && !mBuyItemSlots.empty()) {
        ShowKindHint(mBuyItemSlots.front());
        mTappedButton = mBuyItemSlots.front()->mButton;
    } else {
        UpdateKindHover();
    }
}

void TBoardingHouseImpl::UpdateShop(float dt)
{
    ApplyTutorialRule();
    UpdateVisitors(dt);
    if (!mTouchInput)
        UpdateKindHover();
    UpdateHighlightPulse(dt);
}

void TBoardingHouseImpl::ExitShop()
{
    Show(mBuyPanel, false);
    if (mBackButton)
        mBackButton->SetVisible(false);
    ApplyTutorialRule();
    for (const std::shared_ptr<BuyItemSlot>& slot : mBuyItemSlots) {
        // Clearing the index and references leaves ShowKindHint no kind to find.
        slot->mKind = -1;
        if (slot->mButton)
            RemoveKindButton(slot->mButton);
        slot->mButton.reset();
        slot->mItemConfig.reset();
        slot->mKindStep.reset();
    }
}

void TBoardingHouseImpl::OnButtonClick(ButtonPtr button)
{
    if (mState == 2)
        OnPlayButton(button);
    else if (mState == 3)
        OnShopButton(button);
}

void TBoardingHouseImpl::OnButtonToggle(ButtonPtr button)
{
    // Flips the checked look, then handles the press as a click.
    if (button)
        button->ToggleChecked();
    OnButtonClick(button);
}

void TBoardingHouseImpl::OnPlayButton(ButtonPtr button)
{
    if (!button || !PassTutorialGate(button))
        return;
    if (button == mPlayButton) {
        const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
        const std::shared_ptr<TApplication> app = screen ? screen->GetApplication() : nullptr;
        if (const std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr)
            menus->SwitchTo(EMenuId::ID_NEXT);
    } else if (button == mScrollLeftButton) {
        ScrollLeft();
    } else if (button == mScrollRightButton) {
        ScrollRight();
    } else if (button == mResetButton) {
        // Resets every config's level and reverts each of its steps.
        const std::shared_ptr<TBoardingHouse> self = LockSelf();
        if (mConfig) {
            for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
                record->ResetLevel();
                for (const std::shared_ptr<TUpgrade>& step : record->mSteps)
                    if (step)
                        step->Revert(self);
            }
        }
        // A reset opens the house to every purchase again: the mask loses the reset
        // kinds' clips and spots, and the hotel learns the new cheapest kind.
        UpdateSceneMask();
        UpdateMinimumPoints();
        UpdateItemSlots();
        RefreshProgress();
        SaveLevels();
    } else {
        for (std::size_t k = 0; k < mItemSlots.size(); ++k) {
            if (!mItemSlots[k]->mButton || mItemSlots[k]->mButton != button)
                continue;
            // Slot k maps to item mFirstVisibleItem + k, which becomes the selected item for the
            // shop.
            const std::size_t index = static_cast<std::size_t>(mFirstVisibleItem) + k;
            if (index >= mItems.size())
                return;
            mSelectedItem = mItems[index];
            SetState(3);
            return;
        }
    }
}
