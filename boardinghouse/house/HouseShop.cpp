// The boarding house's shop: the tutorial gate, the shop's buttons, buying, the
// stars, the items and paging through them.

#include "boardinghouse/TBoardingHouseImpl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "boardinghouse/house/HouseShared.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"

using namespace HouseShared;

// Returns true to let a press through, and false to block it. Any press passes when there is no
// tutorial, when it is not running, or while a step is pending. Otherwise only the button the
// current step names passes, and passing reports the step as done through OnAction(nullptr).
bool TBoardingHouseImpl::PassTutorialGate(const ButtonPtr& pressed)
{
    if (!mTutorial || !mTutorial->IsRunning() || mTutorial->IsStepPending())
        return true;
    const std::string action = mTutorial->GetCurrentAction();
    bool matches = false;
    // On touch in the shop, a kind is picked by a first tap and confirmed with the buy button. So
    // the step names the tapped kind button, and it matches only when the buy button is pressed
    // after that tap.
    if (mState == 3 && mTouchInput)
        matches = mTappedButton && pressed == mBuyButton && action == mTappedButton->GetName();
    else
        matches = pressed && action == pressed->GetName();
    if (!matches)
        return false;
    mTutorial->OnAction(nullptr);
    return true;
}

// Routes shop presses that pass the tutorial gate: back returns to play, buying goes to Buy, and
// on touch any other kind button only selects.
void TBoardingHouseImpl::OnShopButton(ButtonPtr button)
{
    if (!button || !PassTutorialGate(button))
        return;
    // With a mouse every press counts as buying, so pressing a kind button buys it at once. On
    // touch only the buy button buys.
    const bool buying = !mTouchInput || button == mBuyButton;
    // Tested before the buy branch because with a mouse `buying` is also true for the back button.
    if (button == mBackButton) {
        SetState(2);
        return;
    }
    if (buying) {
        Buy(mTouchInput ? mTappedButton : button);
        return;
    }
    // A first tap on touch shows the kind's hint and remembers the button, so the next buy press
    // and the tutorial gate know which kind is meant.
    for (const std::shared_ptr<BuyItemSlot>& slot : mBuyItemSlots) {
        if (slot->mButton && slot->mButton == button) {
            ShowKindHint(slot);
            mTappedButton = button;
            return;
        }
    }
}

// Checks only the visible page's indices and skips any that are negative or past the end of
// mItems. A page with no items in range counts as complete.
bool TBoardingHouseImpl::IsPageComplete() const
{
    const int count = static_cast<int>(mItems.size());
    for (int i = mFirstVisibleItem; i < mFirstVisibleItem + GetPageSize() && i < count; ++i)
        if (i >= 0 && !HasKind(*mItems[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

void TBoardingHouseImpl::Buy(const ButtonPtr& button)
{
    if (!button)
        return;
    // Taken before the purchase so a page that this purchase completes can be told apart from one
    // that was already complete.
    const bool wasComplete = IsPageComplete();
    std::shared_ptr<BuyItemSlot> slot;
    for (const std::shared_ptr<BuyItemSlot>& each : mBuyItemSlots) {
        if (each->mButton && each->mButton == button) {
            slot = each;
            break;
        }
    }
    if (!slot || !slot->mItemConfig || !slot->mKindStep)
        return;
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    const std::shared_ptr<TBoardingHouseItemConfig> item = slot->mItemConfig;
    const int price = slot->mKindStep->mCost;
    // Denies buying the kind the item already has, or one the stars cannot cover. For example,
    // price 5 with 3 stars plays the deny sound and changes nothing.
    if (slot->mKind == item->GetLevel() || price > GetStars()) {
        if (screen)
            screen->PlaySound("SOUND_BH_DENY_BUY");
        return;
    }
    // The level is set and applied before UpdateSceneMask, so the mask sees the new current step's
    // group.
    item->SetLevel(slot->mKind);
    item->Apply(std::static_pointer_cast<IGame>(LockSelf()));
    const bool nowComplete = IsPageComplete();
    UpdateSceneMask();
    // A kind that is not sold (negative price) costs nothing: charging its price would
    // add stars, and switching kinds back and forth would mint them.
    const int charge = price >= 0 ? price : 0;
    SetStars(GetStars() - charge);
    if (screen)
        screen->PlaySound("SOUND_BH_BUY");
    // Leaves the shop. SetState(2) runs ExitShop, which removes the kind buttons, and EnterPlay
    // rebuilds the item slots.
    SetState(2);
    UpdateMinimumPoints();
    // Jumps pages only when the viewed page was incomplete before the purchase, so buying on a
    // complete page keeps the view.
    if (!wasComplete)
        ShowFirstIncompletePage();
    // RefreshProgress can change mAllItemsBought, so the value is saved first and Celebrate fires
    // only on a change.
    const bool allBoughtBefore = mAllItemsBought;
    RefreshProgress();
    if (!wasComplete && nowComplete)
        CelebratePage();
    if (mAllItemsBought != allBoughtBefore)
        Celebrate();
    SaveLevels();
}

void TBoardingHouseImpl::SaveLevels()
{
    if (mConfig)
        mConfig->SaveUpgradeLevelsIfEnabled();
}

// ---- Stars, items and paging ---------------------------------------------------------

int TBoardingHouseImpl::GetStars() const
{
    // Stars are the profile's special points. With no profile they read as 0.
    const std::shared_ptr<TGameProfile> profile = GetProfile();
    return profile ? profile->GetSpecialPoints() : 0;
}

void TBoardingHouseImpl::SetStars(int stars)
{
    // Without a profile the new value is dropped.
    if (const std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetSpecialPoints(stars);
}

// Also refreshes the slots, because their checked look depends on the star count.
void TBoardingHouseImpl::AddStars(int delta)
{
    SetStars(GetStars() + delta);
    UpdateStarsText();
    UpdateItemSlots();
}

void TBoardingHouseImpl::UpdateStarsText()
{
    if (const ClipPtr text = FindRootClip("Stars.Value.Text"))
        Engine::SetClipTextUtf8(text, std::to_string(GetStars()));
}

// Orders items by ascending mIndex.
bool TBoardingHouseImpl::CompareItems(const std::shared_ptr<Item>& a, const std::shared_ptr<Item>& b)
{
    return a->mIndex < b->mIndex;
}

// An item has a kind once its config level is 0 or more. A missing config counts as no kind.
bool TBoardingHouseImpl::HasKind(const Item& item)
{
    return item.mConfig && item.mConfig->GetLevel() >= 0;
}

// Gives the lowest and highest cost over the sold kinds, skipping null steps and negative costs.
// For costs {3, -1, 8} the result is (3, 8). With no sold kind it stays (INT_MAX, INT_MIN), and
// callers read first > second as no price.
std::pair<int, int> TBoardingHouseImpl::GetPriceRange(const Item& item)
{
    std::pair<int, int> range(INT_MAX, INT_MIN);
    if (!item.mConfig)
        return range;
    for (const std::shared_ptr<TUpgrade>& kind : item.mConfig->mSteps) {
        if (!kind || kind->mCost < 0)
            continue;
        range.first = std::min(range.first, kind->mCost);
        range.second = std::max(range.second, kind->mCost);
    }
    return range;
}

// Moves by delta items and snaps to a page start. With pageSize 4 and first item 4, delta -4 gives
// 0 and delta +4 gives 8. Division truncates toward zero, so from 0 with delta -1 the result stays
// 0.
void TBoardingHouseImpl::Scroll(int delta)
{
    const int pageSize = GetPageSize();
    if (pageSize == 0 || delta == 0)
        return;
    const int limit = GetPurchasableCount();
    int first = pageSize * ((mFirstVisibleItem + delta) / pageSize);
    if (first < 0)
        first = 0;
    // Clamps to the start of the page that holds the last purchasable item: limit 10 with pageSize
    // 4 gives 8. With nothing purchasable the view returns to 0.
    if (first >= limit)
        first = limit > 0 ? pageSize * ((limit - 1) / pageSize) : 0;
    mFirstVisibleItem = first;
    UpdateItemSlots();
}

// Counts the leading full pages whose items all have a kind, stopping at the first incomplete
// page. A trailing partial page is never counted. For example, pageSize 3 with 7 items that all
// have a kind gives 2.
int TBoardingHouseImpl::CountCompletePages() const
{
    const int pageSize = GetPageSize();
    int page = 0;
    bool complete = true;
    for (int i = 0; i < static_cast<int>(mItems.size()); ++i) {
        if (!HasKind(*mItems[i]))
            complete = false;
        // The last index of each page, where that page's completeness is decided.
        if (i % pageSize == pageSize - 1) {
            if (!complete)
                break;
            ++page;
        }
    }
    return page;
}

void TBoardingHouseImpl::ShowFirstIncompletePage()
{
    const int pageSize = GetPageSize();
    if (pageSize == 0) {
        mFirstVisibleItem = 0;
        UpdateItemSlots();
        return;
    }
    const int limit = GetPurchasableCount();
    int page = CountCompletePages();
    // The page after the complete ones, capped at the last page with a purchasable item. For
    // example, 2 complete pages, pageSize 4 and limit 6 give min(2, 5/4 = 1), so 1, and the first
    // visible item is 4.
    page = std::min(page, limit > 0 ? (limit - 1) / pageSize : 0);
    mFirstVisibleItem = page * pageSize;
    UpdateItemSlots();
}

// Finds the cheapest next-step price over the items up to the end of the first page that holds an
// item without a kind. Later pages are ignored. The profile gets INT_MAX when no next step has a
// price of 0 or more.
void TBoardingHouseImpl::UpdateMinimumPoints()
{
    const int pageSize = GetPageSize();
    int minimum = INT_MAX;
    bool incomplete = false;
    int count = 0;
    for (const std::shared_ptr<Item>& item : mItems) {
        if (!HasKind(*item))
            incomplete = true;
        const std::shared_ptr<TUpgrade> next = item->mConfig ? item->mConfig->GetNextStep() : nullptr;
        const int price = next ? next->mCost : -1;
        if (price >= 0)
            minimum = std::min(minimum, price);
        ++count;
        if (pageSize > 0 && count % pageSize == 0 && incomplete)
            break;
    }
    if (const std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetSpecialStageMinimumPoints(minimum);
}

// Builds the draw mask by OR-ing every config's current step group into 1, so bit 1 is always set.
// A group of -1 is skipped because it would set every bit. For example, groups 2 and 8 give mask
// 11.
void TBoardingHouseImpl::UpdateSceneMask()
{
    int mask = 1;
    if (mConfig) {
        for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
            const std::shared_ptr<TUpgrade> current = record->GetCurrentStep();
            if (current && current->mGroup != -1)
                mask |= current->mGroup;
        }
    }
    if (const std::shared_ptr<Engine::Scene> scene = GetScene())
        scene->SetDrawMask(mask);
}

void TBoardingHouseImpl::UpdateItemSlots()
{
    const int stars = GetStars();
    const int limit = GetPurchasableCount();
    // Any earlier item without a kind disables every button on this page and blocks scrolling
    // right.
    bool lockedBefore = false;
    for (int i = 0; i < mFirstVisibleItem && i < static_cast<int>(mItems.size()); ++i)
        if (!HasKind(*mItems[static_cast<std::size_t>(i)]))
            lockedBefore = true;
    int i = mFirstVisibleItem;
    for (const std::shared_ptr<ItemSlot>& slot : mItemSlots) {
        if (slot->mButton) {
            // Old buttons are removed before new ones are made, so each rebuild leaves no stale
            // clip or registered button.
            RemoveKindButton(slot->mButton);
            slot->mButton.reset();
        }
        if (i >= 0 && i < static_cast<int>(mItems.size())) {
            const Item& item = *mItems[static_cast<std::size_t>(i)];
            slot->mButton = CreateItemButton(item, *slot);
            if (slot->mButton) {
                if (lockedBefore || i >= limit)
                    slot->mButton->SetEnabled(false);
                // Marks items whose lowest price is beyond the stars. An item with no sold kind
                // has lowest INT_MAX, so it shows checked as well.
                if (stars < GetPriceRange(item).first)
                    slot->mButton->ShowChecked();
            }
            Show(slot->mCheckClip, HasKind(item));
        }
        ++i;
    }
    if (mScrollLeftButton)
        mScrollLeftButton->SetEnabled(mFirstVisibleItem > 0);
    // Scrolling right needs no locked item before the page and a purchasable item past it.
    if (mScrollRightButton)
        mScrollRightButton->SetEnabled(!lockedBefore && mFirstVisibleItem + GetPageSize() < limit);
}
