/*
 * Runs the boarding house's level: in state 2 the player picks an item from a paged panel, and in
 * state 3 picks one of its kinds in a shop panel, paying stars stored in the current profile. Init
 * gathers clips, slots, items and visitors from the loaded scene, then enters state 2. SetState
 * runs the old state's exit and then the new state's entry, and the frame update and button calls
 * are dispatched by mState. Buying or resetting changes an item config's level, which is applied
 * to the scene and feeds the draw mask, the cheapest next price, the page shown and the progress.
 * Visitors are re-placed among depth groups every frame.
 */
#include "boardinghouse/TBoardingHouseImpl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "Common/TPointEffect.h"
#include "Game/THotelPointEffect.h"
#include "app/TApplication.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TBoardingHouseVisitorConfig.h"
#include "app/TClipSet.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "boardinghouse/TBoardingHouseVisitor.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/app/core/Vector.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"

namespace {

// At most this many visitors may be busy at once; CanActivateVisitor counts the ones that are not
// free.
constexpr int kMaxBusyVisitors = 5;

// A slot of a panel: exactly six characters, "Item" and two characters that read as
// a number ("Item03").
bool IsSlotName(const std::string& name)
{
    if (name.size() != 6 || name.compare(0, 4, "Item") != 0)
        return false;
    int number = 0;
    char rest = 0;
    // "%d%c" must convert exactly one value. "Item03" gives 1 and passes, while "Item3a" gives 2
    // and "ItemAB" gives 0, so both fail.
    return std::sscanf(name.c_str() + 4, "%d%c", &number, &rest) == 1;
}

void Show(const std::shared_ptr<Engine::Clip>& clip, bool on)
{
    if (clip)
        clip->SetVisible(on);
}

std::shared_ptr<Engine::Clip> ChildOf(const std::shared_ptr<Engine::Clip>& clip, const std::string& name)
{
    // A null clip gives null instead of a lookup.
    return clip ? clip->FindChildByPath(name) : nullptr;
}

}  // namespace

std::shared_ptr<TBoardingHouse> TBoardingHouse::Create(const std::shared_ptr<TGameBase>& screen)
{
    auto level = std::make_shared<TBoardingHouseImpl>();
    // Init receives the owning pointer, so it can keep a weak self and hand the level out as IGame
    // to configs, visitors and the tutorial.
    if (!level->Init(level, screen))
        return nullptr;
    return level;
}

TBoardingHouseImpl::~TBoardingHouseImpl()
{
    // Leaving through state 0 runs the current state's exit. That removes the shop's kind buttons
    // and hides the panels before the members go.
    SetState(0);
    mCommandManager.reset();
    mConfig.reset();
}

std::shared_ptr<TGameBase> TBoardingHouseImpl::GetGameScreen()
{
    return mGameScreen.lock();
}

std::shared_ptr<TConfig> TBoardingHouseImpl::GetConfig()
{
    return mConfig;
}

std::shared_ptr<Engine::Scene> TBoardingHouseImpl::GetScene() const
{
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    return screen ? screen->GetScene() : nullptr;
}

TBoardingHouseImpl::ClipPtr TBoardingHouseImpl::FindRootClip(const std::string& name) const
{
    const std::shared_ptr<Engine::Scene> scene = GetScene();
    return scene && scene->GetRoot() ? scene->GetRoot()->FindChildByPath(name) : nullptr;
}

std::shared_ptr<TGameProfile> TBoardingHouseImpl::GetProfile() const
{
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    const std::shared_ptr<TApplication> app = screen ? screen->GetApplication() : nullptr;
    const std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    // A missing link anywhere in screen, application, profile manager or current profile gives
    // null, as does a profile that is not a TGameProfile.
    return std::dynamic_pointer_cast<TGameProfile>(profiles ? profiles->GetCurrentProfile() : nullptr);
}

// ---- Set-up ---------------------------------------------------------------------

bool TBoardingHouseImpl::Init(const std::shared_ptr<TBoardingHouseImpl>& self,
                              const std::shared_ptr<TGameBase>& screen)
{
    // mWeakSelf is set first: Celebrate and CelebratePage capture it later.
    mWeakSelf = self;
    mGameScreen = screen;
    mAllItemsBought = false;
    const std::shared_ptr<IGame> game = self;
    mConfig = TBoardingHouseConfig::Create(game);
    mCommandManager = std::make_shared<Engine::TCommandManager>();
    const std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager();
    // Touch input is read once, here. For the level's whole life it decides between hover hints
    // and tap-to-select in the shop.
    mTouchInput = input && input->IsTouchActive();
    mHighlightedKind.reset();
    mHighlightClips.clear();
    mHighlightTime = 0.0f;
    const std::shared_ptr<TApplication> app = screen ? screen->GetApplication() : nullptr;
    if (app)
        app->SetCurrentGame(game);

    const std::shared_ptr<Engine::Scene> scene = GetScene();
    const ClipPtr root = scene ? scene->GetRoot() : nullptr;
    if (root) {
        // Only root children with PointA and PointB children become depth groups, with nested
        // groups inside them. This runs before visitors are added, so visitor clips never become
        // groups.
        for (const ClipPtr& child : root->GetChildren())
            if (std::shared_ptr<Group> group = CreateGroup(child))
                mGroups.push_back(group);
    }

    mItemPanel = FindRootClip("ItemPanel");
    if (mItemPanel) {
        // Hidden here; EnterPlay shows it.
        mItemPanel->SetVisible(false);
        for (const ClipPtr& child : mItemPanel->GetChildren()) {
            // Slots keep the panel's child order, and slot k shows item mFirstVisibleItem + k.
            if (!child || !IsSlotName(child->GetName()))
                continue;
            auto slot = std::make_shared<ItemSlot>();
            slot->mClip = child;
            slot->mButtonClip = ChildOf(child, "Button");
            slot->mCheckClip = ChildOf(child, "Check");
            mItemSlots.push_back(slot);
        }
    }
    mItemHintPanel = FindRootClip("ItemHintPanel");
    mItemTapHintPanel = FindRootClip("ItemTapHintPanel");
    Show(mItemHintPanel, false);
    Show(mItemTapHintPanel, false);

    // Items in the order their definitions stand in the level file.
    if (mConfig && scene) {
        const std::vector<std::shared_ptr<Engine::Variable>>& variables = scene->GetAllVariables();
        for (const auto& [key, record] : mConfig->GetLastConfigMap()) {
            auto config = std::dynamic_pointer_cast<TBoardingHouseItemConfig>(record);
            if (!config)
                continue;
            // An item's sort key is the position of its source variable in the scene's variable
            // list. Configs whose source is missing from that list are left out.
            const auto found = std::find(variables.begin(), variables.end(), config->mSource);
            if (found == variables.end() || !config->mSource)
                continue;
            auto item = std::make_shared<Item>();
            item->mIndex = static_cast<int>(found - variables.begin());
            item->mConfig = config;
            mItems.push_back(item);
        }
        std::sort(mItems.begin(), mItems.end(), &TBoardingHouseImpl::CompareItems);
    }
    mFirstVisibleItem = 0;
    // Items are kept even without slots, but they never get a button.
    if (!mItems.empty() && mItemSlots.empty())
        MV_LOG(2, "The boarding house has %d items but its \"ItemPanel\" no item slot: no item is offered",
               static_cast<int>(mItems.size()));

    if (screen) {
        mScrollLeftButton = screen->FindButton("ScrollLeftButton");
        mScrollRightButton = screen->FindButton("ScrollRightButton");
    }

    mBuyPanel = FindRootClip("BuyPanel");
    if (mBuyPanel) {
        mBuyPanel->SetVisible(false);
        for (const ClipPtr& child : mBuyPanel->GetChildren()) {
            // A buy slot needs an Icon child, and its button and check clips are looked up under
            // that icon. mKind -1 means the slot shows no kind until EnterShop.
            if (!child || !IsSlotName(child->GetName()) || !ChildOf(child, "Icon"))
                continue;
            auto slot = std::make_shared<BuyItemSlot>();
            slot->mClip = child;
            slot->mIcon = ChildOf(child, "Icon");
            slot->mEnabledClip = ChildOf(child, "Enabled");
            slot->mDisabledClip = ChildOf(child, "Disabled");
            slot->mIconButtonClip = ChildOf(slot->mIcon, "Button");
            slot->mIconCheckClip = ChildOf(slot->mIcon, "Check");
            slot->mKind = -1;
            mBuyItemSlots.push_back(slot);
        }
    }

    if (mConfig && scene && root) {
        for (const auto& [key, record] : mConfig->GetLastConfigMap()) {
            auto config = std::dynamic_pointer_cast<TBoardingHouseVisitorConfig>(record);
            if (!config)
                continue;
            // A visitor's look is a clone of the "_library." clip named by its template, renamed
            // to the record's name.
            const ClipPtr source = scene->FindClip("_library." + config->mTemplate);
            if (!source)
                continue;
            ClipPtr copy = source->Clone();
            copy->SetName(config->mName);
            // A root child of the record's name already: the copy has no place.
            if (!root->AddChild(copy)) {
                MV_LOG(2, "Visitor %s left out: the house already has a clip of that name", config->mName.c_str());
                continue;
            }
            // If the visitor cannot be made, its clone is taken out of the scene again.
            std::shared_ptr<TBoardingHouseVisitor> visitor = TBoardingHouseVisitor::Create(self, copy, config);
            if (!visitor) {
                if (const ClipPtr parent = copy->GetParent())
                    parent->RemoveChild(copy);
                continue;
            }
            mVisitors.push_back(visitor);
            // The clip is placed among the depth groups at once, so the first frame already draws
            // it at its depth.
            PlaceByDepth(copy);
        }
    }

    bool anyBought = false;
    if (mConfig) {
        // Each stored level is applied to the scene. A single record with a current step is enough
        // to count as an earlier purchase.
        for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
            // A stored level that names none of the record's kinds reads as none.
            record->SetLevel(record->GetLevel());
            record->Apply(game);
            if (record->GetCurrentStep())
                anyBought = true;
        }
    }
    // The mask follows the levels just applied.
    UpdateSceneMask();

    if (screen) {
        mBuyButton = screen->FindButton("BuyButton");
        mBackButton = screen->FindButton("BackButton");
        mPlayButton = screen->FindButton("PlayButton");
        mResetButton = screen->FindButton("ResetButton");
    }
    if (mPlayButton)
        mPlayButton->SetVisible(false);
    if (mResetButton)
        mResetButton->SetVisible(true);
    // This is written before the tutorial check below, which reads the minimum back from the
    // profile.
    UpdateMinimumPoints();

    mTutorial = TTutorial::Create(game, "", nullptr, nullptr);
    if (mTutorial) {
        const std::shared_ptr<TGameProfile> profile = GetProfile();
        const int minimum = profile ? profile->GetSpecialStageMinimumPoints() : 0;
        // The tutorial is skipped in endless play, once anything is bought, or when the stars are
        // below the cheapest next kind. Otherwise it takes its first step.
        if ((app && app->IsEndless()) || anyBought || GetStars() < minimum)
            mTutorial->Skip();
        else
            mTutorial->Advance(nullptr);
    }
    if (const std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetSpecialStageVisited(true);

    if (app) {
        // The next menu is main when no game is in progress, level selection at stage 0, and
        // otherwise 0x10001.
        if (!app->IsGameInProgress())
            app->SetNextMenu(EMenuId::ID_MAIN);
        else if (app->GetCurrentStage() == 0)
            app->SetNextMenu(EMenuId::ID_SELECT_LEVEL);
        else
            app->SetNextMenu(0x10001);
    }

    // mState is set to 0 first, so SetState(0) exits nothing; SetState(2) then runs EnterPlay.
    mState = 0;
    SetState(0);
    SetState(2);
    // Opens on the first page that still has an item without a kind, then sets the bar and the
    // status text.
    ShowFirstIncompletePage();
    RefreshProgress();
    if (const std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->PlayMusicSet("InGameMenu");
    return true;
}

// ---- Frame and states ---------------------------------------------------------------

void TBoardingHouseImpl::Update(float dt)
{
    // The command queue and point effects run in every state; states 0 and 1 stop here.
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

void TBoardingHouseImpl::SetState(int state)
{
    // The old state exits before the new one enters. Passing the current state exits it and enters
    // it again.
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
    // Play and back stay disabled while a tutorial runs. UpdatePlay and UpdateShop repeat this
    // every frame as the tutorial moves on.
    const bool enabled = !mTutorial || !mTutorial->IsRunning();
    if (mPlayButton)
        mPlayButton->SetEnabled(enabled);
    if (mBackButton)
        mBackButton->SetEnabled(enabled);
}

void TBoardingHouseImpl::EnterPlay()
{
    // The item panel and the play and reset buttons belong to state 2; the back button belongs to
    // the shop.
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
    // Rebuilds the item buttons for the current page and star count.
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
    // All three buttons are hidden; EnterShop shows the back button again.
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
    // Without a selected item the shop opens empty: the panel is shown but no kind buttons are
    // made.
    if (!mSelectedItem || !mSelectedItem->mConfig)
        return;
    const int stars = GetStars();
    const std::shared_ptr<TBoardingHouseItemConfig> item = mSelectedItem->mConfig;
    const int level = item->GetLevel();
    const std::vector<std::shared_ptr<TUpgrade>>& kinds = item->mSteps;
    // Buy slot k shows kind k of the selected item. Slots past the item's kinds, or with a null
    // kind, are hidden.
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
        // k = 2 on an item named Bed gives "BedKind02Button".
        std::snprintf(name, sizeof name, "%sKind%02dButton", item->mName.c_str(), static_cast<int>(k));
        slot->mButton = CreateKindButton(name, kind->mIcon, slot->mIconButtonClip);
        slot->mItemConfig = item;
        slot->mKindStep = kind;
        bool checked = false;
        // A kind costing more than the stars shows its checked image (the icon's _DISABLED
        // variant) and the Disabled clip. It is still made, and Buy refuses it.
        if (slot->mButton && kind->mCost > stars) {
            slot->mButton->ShowChecked();
            checked = true;
        }
        // The check mark sits on the kind the item already has.
        Show(slot->mIconCheckClip, static_cast<int>(k) == level);
        Show(slot->mEnabledClip, !checked);
        Show(slot->mDisabledClip, checked);
    }
    UpdateStarsText();
    // On touch the first kind is preselected, so the buy button has a target; with a mouse, the
    // hovered kind gives the hint.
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
    // On touch, hints change only on taps, in OnShopButton.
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
    // Kind buttons are built fresh on each EnterShop. Each exit therefore removes them and clears
    // the slots' links to the item and kind.
    for (const std::shared_ptr<BuyItemSlot>& slot : mBuyItemSlots) {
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
    // Clicks in states 0 and 1 are ignored.
    if (mState == 2)
        OnPlayButton(button);
    else if (mState == 3)
        OnShopButton(button);
}

void TBoardingHouseImpl::OnButtonToggle(ButtonPtr button)
{
    // The button's checked state is flipped, then the toggle is handled the same way as a click.
    if (button)
        button->ToggleChecked();
    OnButtonClick(button);
}

void TBoardingHouseImpl::OnPlayButton(ButtonPtr button)
{
    // The tutorial gate runs before any button's action; a refused press does nothing.
    if (!button || !PassTutorialGate(button))
        return;
    if (button == mPlayButton) {
        const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
        const std::shared_ptr<TApplication> app = screen ? screen->GetApplication() : nullptr;
        // No member is used after the switch.
        if (const std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr)
            menus->SwitchTo(EMenuId::ID_NEXT);
    } else if (button == mScrollLeftButton) {
        ScrollLeft();
    } else if (button == mScrollRightButton) {
        ScrollRight();
    } else if (button == mResetButton) {
        const std::shared_ptr<TBoardingHouse> self = LockSelf();
        if (mConfig) {
            for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
                // Every item config loses its level, and each of its steps is reverted in the
                // scene.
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
        // Saved last, after every view shows the reset.
        SaveLevels();
    } else {
        for (std::size_t k = 0; k < mItemSlots.size(); ++k) {
            if (!mItemSlots[k]->mButton || mItemSlots[k]->mButton != button)
                continue;
            // Slot k stands for item mFirstVisibleItem + k: with the page starting at 4, slot 1
            // selects item 5. A slot past the last item does nothing.
            const std::size_t index = static_cast<std::size_t>(mFirstVisibleItem) + k;
            if (index >= mItems.size())
                return;
            mSelectedItem = mItems[index];
            // Entering the shop builds the kind buttons for mSelectedItem.
            SetState(3);
            return;
        }
    }
}

bool TBoardingHouseImpl::PassTutorialGate(const ButtonPtr& pressed)
{
    // With no tutorial, one that is not running, or a step still pending, every press goes
    // through.
    if (!mTutorial || !mTutorial->IsRunning() || mTutorial->IsStepPending())
        return true;
    const std::string action = mTutorial->GetCurrentAction();
    bool matches = false;
    // In the touch shop, the buy button carries the action of the kind tapped before it.
    // Everywhere else, the pressed button's own name must equal the action.
    if (mState == 3 && mTouchInput)
        matches = mTappedButton && pressed == mBuyButton && action == mTappedButton->GetName();
    else
        matches = pressed && action == pressed->GetName();
    if (!matches)
        return false;
    // A matching press moves the tutorial on and is then handled as usual.
    mTutorial->OnAction(nullptr);
    return true;
}

void TBoardingHouseImpl::OnShopButton(ButtonPtr button)
{
    if (!button || !PassTutorialGate(button))
        return;
    // With a mouse, every kind button buys at once. On touch, a kind button only selects, and the
    // buy button buys the selection.
    const bool buying = !mTouchInput || button == mBuyButton;
    // Back is checked first, so it never reaches Buy.
    if (button == mBackButton) {
        SetState(2);
        return;
    }
    if (buying) {
        Buy(mTouchInput ? mTappedButton : button);
        return;
    }
    for (const std::shared_ptr<BuyItemSlot>& slot : mBuyItemSlots) {
        if (slot->mButton && slot->mButton == button) {
            ShowKindHint(slot);
            mTappedButton = button;
            return;
        }
    }
}

bool TBoardingHouseImpl::IsPageComplete() const
{
    const int count = static_cast<int>(mItems.size());
    // Only the items on the shown page are checked, and only those that exist. An empty page
    // counts as complete.
    for (int i = mFirstVisibleItem; i < mFirstVisibleItem + GetPageSize() && i < count; ++i)
        if (i >= 0 && !HasKind(*mItems[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

void TBoardingHouseImpl::Buy(const ButtonPtr& button)
{
    if (!button)
        return;
    // Taken before buying, so a purchase that completes the page can be told apart.
    const bool wasComplete = IsPageComplete();
    std::shared_ptr<BuyItemSlot> slot;
    for (const std::shared_ptr<BuyItemSlot>& each : mBuyItemSlots) {
        if (each->mButton && each->mButton == button) {
            slot = each;
            break;
        }
    }
    // A button that belongs to no buy slot changes nothing; with a mouse, that includes the buy
    // button.
    if (!slot || !slot->mItemConfig || !slot->mKindStep)
        return;
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    const std::shared_ptr<TBoardingHouseItemConfig> item = slot->mItemConfig;
    const int price = slot->mKindStep->mCost;
    // Buying the kind already owned, or one costing more than the stars, plays the deny sound and
    // changes nothing.
    if (slot->mKind == item->GetLevel() || price > GetStars()) {
        if (screen)
            screen->PlaySound("SOUND_BH_DENY_BUY");
        return;
    }
    // The new level is the kind's index; Apply shows it in the scene.
    item->SetLevel(slot->mKind);
    item->Apply(std::static_pointer_cast<IGame>(LockSelf()));
    // Measured right after the level changes, on the same page as wasComplete.
    const bool nowComplete = IsPageComplete();
    UpdateSceneMask();
    // A kind that is not sold (negative price) costs nothing: charging its price would
    // add stars, and switching kinds back and forth would mint them.
    const int charge = price >= 0 ? price : 0;
    SetStars(GetStars() - charge);
    if (screen)
        screen->PlaySound("SOUND_BH_BUY");
    // Back to choosing an item. ExitShop clears this slot's links, which is why the item and price
    // were copied above.
    SetState(2);
    UpdateMinimumPoints();
    // The view jumps to the first page with an open item only when the shown page was incomplete
    // before the purchase.
    if (!wasComplete)
        ShowFirstIncompletePage();
    // RefreshProgress rewrites mAllItemsBought, so the old value is kept to see whether this
    // purchase finished the house.
    const bool allBoughtBefore = mAllItemsBought;
    RefreshProgress();
    if (!wasComplete && nowComplete)
        CelebratePage();
    // RefreshProgress changes the flag only when the ProgressBar clip exists.
    if (mAllItemsBought != allBoughtBefore)
        Celebrate();
    SaveLevels();
}

void TBoardingHouseImpl::SaveLevels()
{
    if (mConfig)
        mConfig->SaveUpgradeLevelsIfEnabled();
}

bool TBoardingHouseImpl::CanActivateVisitor() const
{
    int busy = 0;
    for (const std::shared_ptr<TBoardingHouseVisitor>& visitor : mVisitors)
        if (!visitor->IsFree())
            ++busy;
    // With five busy visitors this returns false.
    return busy < kMaxBusyVisitors;
}

// ---- Stars, items and paging ---------------------------------------------------------

int TBoardingHouseImpl::GetStars() const
{
    const std::shared_ptr<TGameProfile> profile = GetProfile();
    // Without a profile there are no stars.
    return profile ? profile->GetSpecialPoints() : 0;
}

void TBoardingHouseImpl::SetStars(int stars)
{
    if (const std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetSpecialPoints(stars);
}

void TBoardingHouseImpl::AddStars(int delta)
{
    SetStars(GetStars() + delta);
    // The text and the item slots are refreshed too, since a slot's checked look depends on the
    // star count.
    UpdateStarsText();
    UpdateItemSlots();
}

void TBoardingHouseImpl::UpdateStarsText()
{
    if (const ClipPtr text = FindRootClip("Stars.Value.Text"))
        Engine::SetClipTextUtf8(text, std::to_string(GetStars()));
}

bool TBoardingHouseImpl::CompareItems(const std::shared_ptr<Item>& a, const std::shared_ptr<Item>& b)
{
    // Orders items by their source variable's position in the scene.
    return a->mIndex < b->mIndex;
}

bool TBoardingHouseImpl::HasKind(const Item& item)
{
    // A level of 0 or more means a kind is owned.
    return item.mConfig && item.mConfig->GetLevel() >= 0;
}

std::pair<int, int> TBoardingHouseImpl::GetPriceRange(const Item& item)
{
    // Kinds with a negative cost are not for sale and are left out. Costs 5, 12 and -1 give (5,
    // 12); with no priced kind the pair stays (INT_MAX, INT_MIN), lowest above highest.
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

void TBoardingHouseImpl::Scroll(int delta)
{
    const int pageSize = GetPageSize();
    if (pageSize == 0 || delta == 0)
        return;
    const int limit = GetPurchasableCount();
    // Rounds down to a page start. With page size 4, start 4 and delta +4, the result is 8; with
    // limit 7 that is past the end and falls back to 4. From 0 with delta -4, (-4)/4 = -1 gives
    // -4, which is clamped to 0.
    int first = pageSize * ((mFirstVisibleItem + delta) / pageSize);
    if (first < 0)
        first = 0;
    if (first >= limit)
        first = limit > 0 ? pageSize * ((limit - 1) / pageSize) : 0;
    mFirstVisibleItem = first;
    UpdateItemSlots();
}

int TBoardingHouseImpl::CountCompletePages() const
{
    const int pageSize = GetPageSize();
    int page = 0;
    bool complete = true;
    // Counts whole pages from the front while every item has a kind. The first page with a gap
    // stops the count, and a trailing partial page never counts. With page size 4 and 10 items,
    // the first 8 owned, this gives 2.
    for (int i = 0; i < static_cast<int>(mItems.size()); ++i) {
        if (!HasKind(*mItems[i]))
            complete = false;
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
    // Without slots there is a single view, at item 0.
    if (pageSize == 0) {
        mFirstVisibleItem = 0;
        UpdateItemSlots();
        return;
    }
    const int limit = GetPurchasableCount();
    int page = CountCompletePages();
    // Clamped to the last page that holds a purchasable item: page size 4 and limit 6 allow pages
    // 0 and 1.
    page = std::min(page, limit > 0 ? (limit - 1) / pageSize : 0);
    mFirstVisibleItem = page * pageSize;
    UpdateItemSlots();
}

void TBoardingHouseImpl::UpdateMinimumPoints()
{
    const int pageSize = GetPageSize();
    int minimum = INT_MAX;
    bool incomplete = false;
    int count = 0;
    // Looks at items up to and including the end of the first page that has an item without a
    // kind.
    for (const std::shared_ptr<Item>& item : mItems) {
        if (!HasKind(*item))
            incomplete = true;
        const std::shared_ptr<TUpgrade> next = item->mConfig ? item->mConfig->GetNextStep() : nullptr;
        // The lowest next-step cost among them is stored, ignoring negative costs. With no priced
        // next step, the profile gets INT_MAX.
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

void TBoardingHouseImpl::UpdateSceneMask()
{
    // Bit 1 is always set, and each current step ORs in its group bits: groups 2 and 4 give mask
    // 7. A group of -1 adds nothing.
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
    // A single item without a kind on an earlier page disables every button on this page and the
    // right scroll.
    bool lockedBefore = false;
    for (int i = 0; i < mFirstVisibleItem && i < static_cast<int>(mItems.size()); ++i)
        if (!HasKind(*mItems[static_cast<std::size_t>(i)]))
            lockedBefore = true;
    int i = mFirstVisibleItem;
    for (const std::shared_ptr<ItemSlot>& slot : mItemSlots) {
        // Buttons are rebuilt on each call; the old one is removed first.
        if (slot->mButton) {
            RemoveKindButton(slot->mButton);
            slot->mButton.reset();
        }
        if (i >= 0 && i < static_cast<int>(mItems.size())) {
            const Item& item = *mItems[static_cast<std::size_t>(i)];
            slot->mButton = CreateItemButton(item, *slot);
            if (slot->mButton) {
                // Items at or past GetPurchasableCount() get a disabled button.
                if (lockedBefore || i >= limit)
                    slot->mButton->SetEnabled(false);
                // Shown checked when the stars are below its cheapest kind. With no priced kind
                // the bound is INT_MAX, so the button is checked as well.
                if (stars < GetPriceRange(item).first)
                    slot->mButton->ShowChecked();
            }
            // A slot past the last item keeps no button, and its check clip stays as it was.
            Show(slot->mCheckClip, HasKind(item));
        }
        ++i;
    }
    if (mScrollLeftButton)
        mScrollLeftButton->SetEnabled(mFirstVisibleItem > 0);
    if (mScrollRightButton)
        mScrollRightButton->SetEnabled(!lockedBefore && mFirstVisibleItem + GetPageSize() < limit);
}

// ---- Buttons, hints and highlight ------------------------------------------------------

TBoardingHouse::ButtonPtr TBoardingHouseImpl::CreateKindButton(const std::string& name, const std::string& image,
                                                               const ClipPtr& place)
{
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    if (!screen)
        return nullptr;
    auto description = std::make_shared<Engine::Variable>();
    // The button is described as a Variable with named members that give its clip, alignment,
    // images and sounds. The "check" image is the icon's _DISABLED variant, and the lock icon is
    // the disabled look.
    description->mMembers = std::make_shared<std::vector<Engine::sNamedSubVar>>(std::vector<Engine::sNamedSubVar>{
        {"name", name},
        {"clip", place ? place->GetFullName() : std::string()},
        {"align", "left"},
        {"valign", "top"},
        {"normal", image},
        {"check", image + "_DISABLED"},
        {"disabled", "IMAGE_BH_ICON_LOCK"},
        {"click", "SND_COMMON_CLICK"},
        {"enter", "SND_COMMON_CLICK"},
        {"disable_resize", "true"},
    });
    // Returns null when the screen is gone.
    return screen->CreateButton(description, true);
}

TBoardingHouse::ButtonPtr TBoardingHouseImpl::CreateItemButton(const Item& item, const ItemSlot& slot)
{
    if (!item.mConfig)
        return nullptr;
    // The icon comes from the owned kind, or from the first kind when none is owned. An item
    // without kinds gets no button.
    std::shared_ptr<TUpgrade> kind = item.mConfig->GetCurrentStep();
    if (!kind && !item.mConfig->mSteps.empty())
        kind = item.mConfig->mSteps.front();
    if (!kind)
        return nullptr;
    ButtonPtr button = CreateKindButton(item.mConfig->mName + "Button", kind->mIcon, slot.mButtonClip);
    if (button)
        button->SetEnabled(item.mConfig->IsAvailable(std::static_pointer_cast<IGame>(LockSelf())));
    return button;
}

void TBoardingHouseImpl::RemoveKindButton(const ButtonPtr& button)
{
    if (!button)
        return;
    // The button's clip is detached from the scene before the screen drops the button.
    if (const ClipPtr clip = button->GetClip())
        if (const ClipPtr parent = clip->GetParent())
            parent->RemoveChild(clip);
    if (const std::shared_ptr<TGameBase> screen = mGameScreen.lock())
        screen->RemoveButton(button);
}

namespace {

bool IsHovered(const TBoardingHouse::ButtonPtr& button)
{
    return button && button->GetWidget() && button->GetWidget()->IsOver();
}

}  // namespace

void TBoardingHouseImpl::UpdateItemHover()
{
    std::shared_ptr<ItemSlot> hovered;
    std::shared_ptr<Item> item;
    for (std::size_t k = 0; k < mItemSlots.size(); ++k) {
        if (!IsHovered(mItemSlots[k]->mButton))
            continue;
        // Only the first hovered slot counts; a hovered slot past the last item leaves no item, so
        // the hint is hidden.
        const std::size_t index = static_cast<std::size_t>(mFirstVisibleItem) + k;
        if (index < mItems.size()) {
            hovered = mItemSlots[k];
            item = mItems[index];
        }
        break;
    }
    // Every slot drops to normal size; the hovered one is enlarged to 1.07 below.
    for (const std::shared_ptr<ItemSlot>& slot : mItemSlots)
        if (slot->mClip)
            slot->mClip->SetUniformScale(1.0f);
    if (item && mItemHintPanel) {
        const auto [lowest, highest] = GetPriceRange(*item);
        const int stars = GetStars();
        std::string text;
        int mode = 0;
        // The price mode is 2 when even the cheapest kind is too dear, 1 when only some are
        // affordable, and 0 otherwise or with no price. Stars 8 with range 5 to 12 give "5 - 12"
        // and mode 1.
        if (highest < lowest) {
            mode = 0;
        } else if (lowest == highest) {
            text = std::to_string(lowest);
            mode = stars < lowest ? 2 : 0;
        } else {
            text = std::to_string(lowest) + " - " + std::to_string(highest);
            mode = stars < lowest ? 2 : stars < highest ? 1 : 0;
        }
        Engine::Vector2 anchor = hovered->mClip ? hovered->mClip->GetWorldPosition() : Engine::Vector2();
        // The anchor sits half a button height above the slot's position.
        anchor.y -= hovered->mButton->GetHeight() / 2.0f;
        ShowHintPanel(anchor, item->mConfig->mTitle, item->mConfig->mHint, text, mode, 0, true);
        if (hovered->mClip)
            hovered->mClip->SetUniformScale(1.07f);
    } else if (mItemHintPanel) {
        Highlight(nullptr);
        mItemHintPanel->SetVisible(false);
    }
    if (!mConfig)
        return;
    const std::shared_ptr<IGame> game = LockSelf();
    // Every record is applied at its own level each frame, which undoes any earlier preview. A
    // hovered item with no kind then previews its first kind and highlights it.
    for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
        record->Apply(game);
        if (item && record == item->mConfig && !record->GetCurrentStep() && !record->mSteps.empty() &&
            record->mSteps.front()) {
            record->mSteps.front()->Apply(game);
            Highlight(record->mSteps.front());
        }
    }
}

void TBoardingHouseImpl::UpdateKindHover()
{
    // With no kind button hovered, the hint is cleared.
    for (const std::shared_ptr<BuyItemSlot>& slot : mBuyItemSlots) {
        if (IsHovered(slot->mButton)) {
            ShowKindHint(slot);
            return;
        }
    }
    ShowKindHint(nullptr);
}

void TBoardingHouseImpl::ShowKindHint(const std::shared_ptr<BuyItemSlot>& slot)
{
    const std::shared_ptr<TBoardingHouseItemConfig> selected = mSelectedItem ? mSelectedItem->mConfig : nullptr;
    // The buy panel moves to the selected item's stored position.
    if (mBuyPanel && selected)
        mBuyPanel->SetWorldPosition(static_cast<float>(selected->mX), static_cast<float>(selected->mY));
    for (const std::shared_ptr<BuyItemSlot>& each : mBuyItemSlots)
        if (each->mClip)
            each->mClip->SetUniformScale(1.0f);
    std::shared_ptr<TUpgrade> kind;
    // The kind is looked up again by the slot's index, so a cleared slot (kind -1) shows no hint.
    if (slot && slot->mItemConfig && slot->mKind >= 0 &&
        slot->mKind < static_cast<int>(slot->mItemConfig->mSteps.size()))
        kind = slot->mItemConfig->mSteps[static_cast<std::size_t>(slot->mKind)];
    if (kind && mBuyPanel) {
        const std::string align = selected ? selected->mHintAlign : std::string();
        // "Right" gives side 2, "Bottom" gives 0 and anything else gives 1; these match the order
        // of kArrows in ShowHintPanel.
        const int side = align == "Right" ? 2 : align == "Bottom" ? 0 : 1;
        Engine::Vector2 anchor;
        // Side 1 anchors at the first slot's button, half its height down. Side 2 anchors at the
        // right edge of the last slot that has a button. Side 0 anchors at the middle of the given
        // slot's button.
        if (side == 1) {
            const ButtonPtr first = mBuyItemSlots.empty() ? nullptr : mBuyItemSlots.front()->mButton;
            const ClipPtr clip = first ? first->GetClip() : nullptr;
            if (clip) {
                anchor = clip->GetWorldPosition();
                anchor.y += first->GetHeight() / 2.0f;
            }
        } else if (side == 2) {
            for (auto it = mBuyItemSlots.rbegin(); it != mBuyItemSlots.rend(); ++it) {
                if (!(*it)->mButton)
                    continue;
                if (const ClipPtr clip = (*it)->mButton->GetClip()) {
                    anchor = clip->GetWorldPosition();
                    anchor.x += (*it)->mButton->GetWidth();
                    anchor.y += (*it)->mButton->GetHeight() / 2.0f;
                }
                break;
            }
        } else if (slot->mButton) {
            if (const ClipPtr clip = slot->mButton->GetClip()) {
                anchor = clip->GetWorldPosition();
                anchor.x += slot->mButton->GetWidth() / 2.0f;
            }
        }
        const int mode = GetStars() < kind->mCost ? 2 : 0;
        ShowHintPanel(anchor, kind->mTitle, kind->mHint, std::to_string(kind->mCost), mode, side,
                      slot->mItemConfig->GetLevel() == slot->mKind);
    } else if (!kind && mItemHintPanel) {
        Highlight(nullptr);
        mItemHintPanel->SetVisible(false);
    }
    const std::shared_ptr<IGame> game = LockSelf();
    // All records return to their owned levels. Then the slot's item applies the shown kind and
    // reverts its other kinds, previewing that kind in the scene.
    if (mConfig)
        for (const auto& [key, record] : mConfig->GetUpgradeConfigs())
            record->Apply(game);
    for (const std::shared_ptr<BuyItemSlot>& each : mBuyItemSlots)
        if (each->mClip)
            each->mClip->SetUniformScale(1.0f);
    if (!slot || !slot->mItemConfig)
        return;
    for (const std::shared_ptr<TUpgrade>& each : slot->mItemConfig->mSteps) {
        if (!each)
            continue;
        if (each == kind) {
            each->Apply(game);
            Highlight(each);
        } else {
            each->Revert(game);
        }
    }
    if (slot->mClip)
        slot->mClip->SetUniformScale(1.07f);
}

void TBoardingHouseImpl::ShowHintPanel(const Engine::Vector2& anchor, const std::string& title,
                                       const std::string& hint, const std::string& priceText, int priceMode,
                                       int arrowSide, bool owned)
{
    // On touch, the tap panel is used unless the price cannot be paid or the kind is owned. With a
    // mouse, it is always the plain hint panel.
    const ClipPtr panel = (!mTouchInput || priceMode == 2 || owned) ? mItemHintPanel : mItemTapHintPanel;
    Show(mItemHintPanel, false);
    Show(mItemTapHintPanel, false);
    if (!panel)
        return;
    panel->SetVisible(true);
    const ClipPtr titleText = ChildOf(panel, "Title.Text");
    const ClipPtr titleHighText = ChildOf(panel, "TitleHigh.Text");
    // An unaffordable price switches the title to its TitleHigh variant.
    Show(titleText ? titleText->GetParent() : nullptr, priceMode != 2);
    Show(titleHighText ? titleHighText->GetParent() : nullptr, priceMode == 2);
    if (titleText)
        Engine::SetClipText(titleText, title);
    if (titleHighText)
        Engine::SetClipText(titleHighText, title);
    if (const ClipPtr hintText = ChildOf(panel, "Hint.Text"))
        Engine::SetClipText(hintText, hint);
    static const char* const kPrices[] = {"Price", "PriceMedium", "PriceHigh"};
    // All three price clips get the text, but only the one for the price mode is visible.
    for (int mode = 0; mode < 3; ++mode) {
        if (const ClipPtr price = ChildOf(panel, kPrices[mode])) {
            price->SetVisible(mode == priceMode);
            SetPriceText(price, priceText);
        }
    }
    static const char* const kArrows[] = {"BottomArrow", "LeftArrow", "RightArrow"};
    ClipPtr pivot;
    for (int side = 0; side < 3; ++side) {
        const ClipPtr arrow = ChildOf(panel, kArrows[side]);
        if (!arrow)
            continue;
        arrow->SetVisible(side == arrowSide);
        if (arrow->IsVisible())
            pivot = ChildOf(arrow, "Pivot");
    }
    // The panel moves so the visible arrow's pivot lands on the anchor. Panel at (100, 100), pivot
    // at (120, 150) and anchor (300, 200) put the panel at (280, 150). Without a pivot, the
    // panel's own position becomes the anchor.
    if (pivot) {
        const Engine::Vector2 at = panel->GetWorldPosition();
        const Engine::Vector2 tip = pivot->GetWorldPosition();
        panel->SetWorldPosition(anchor.x + at.x - tip.x, anchor.y + at.y - tip.y);
    } else {
        panel->SetWorldPosition(anchor.x, anchor.y);
    }
}

void TBoardingHouseImpl::SetPriceText(const ClipPtr& price, const std::string& text)
{
    const ClipPtr label = ChildOf(price, "Text");
    const ClipPtr star = ChildOf(price, "Star");
    if (!label) {
        Show(star, false);
        return;
    }
    Engine::SetClipTextUtf8(label, text);
    if (star) {
        const Engine::Vector2 at = label->GetPosition();
        // The star goes half the text's width to the left of the label's position, at the label's
        // height.
        star->SetPosition(at.x - Engine::GetClipTextWidth(label) / 2.0f, at.y);
        star->SetVisible(true);
    }
}

void TBoardingHouseImpl::Highlight(const std::shared_ptr<TUpgrade>& kind)
{
    // Asking for the same kind again keeps its clones and its pulse.
    if (kind == mHighlightedKind)
        return;
    mHighlightedKind = kind;
    for (const ClipPtr& clip : mHighlightClips)
        if (const ClipPtr parent = clip->GetParent())
            parent->RemoveChild(clip);
    mHighlightClips.clear();
    const std::shared_ptr<Engine::Scene> scene = GetScene();
    const ClipPtr root = scene ? scene->GetRoot() : nullptr;
    const std::shared_ptr<TClipSet> clips = kind ? kind->GetClips() : nullptr;
    if (root && clips) {
        for (const std::string& path : clips->mClipPaths) {
            const ClipPtr clip = root->FindChildByPath(path);
            // Only clips drawn under the current mask are copied. Each copy goes right after its
            // original, named "__" + name + "Highlighted".
            if (!clip || (clip->GetMask() & scene->GetDrawMask()) == 0)
                continue;
            const ClipPtr parent = clip->GetParent();
            if (!parent)
                continue;
            ClipPtr clone = clip->Clone();
            if (!clone)
                continue;
            clone->SetName("__" + clip->GetName() + "Highlighted");
            if (!parent->InsertChildAfter(clip, clone))
                continue;
            Engine::SetClipDrawModeRecursive(clone, true);
            mHighlightClips.push_back(clone);
        }
    }
    // Each new highlight restarts the pulse at time 0.
    mHighlightTime = 0.0f;
    UpdateHighlightPulse(0.0f);
}

void TBoardingHouseImpl::UpdateHighlightPulse(float dt)
{
    const float t = mHighlightTime;
    mHighlightTime += dt;
    if (mHighlightClips.empty())
        return;
    // Alpha runs from 0 to half of 255, with a period of about one second. t = 0 gives 0.25, which
    // is 63; t = 0.25 gives 0.5, which is 127. The time before dt is added is used.
    const float a = (std::sin(t * 2.0f * 3.1415f) * 0.5f + 0.5f) * 0.5f;
    const Engine::Color color(255, 255, 255, static_cast<int>(a * 255.0f));
    for (const ClipPtr& clip : mHighlightClips)
        Engine::SetClipColorRecursive(clip, color);
}

// ---- Progress and fireworks -----------------------------------------------------------

void TBoardingHouseImpl::RefreshProgress()
{
    if (const ClipPtr bar = FindRootClip("ProgressBar")) {
        int bought = 0;
        for (const std::shared_ptr<Item>& item : mItems)
            if (HasKind(*item))
                ++bought;
        // 3 of 12 bought scale the bar to 0.25 in x. With no items the bar is 0 and
        // mAllItemsBought becomes true, since 0 equals 0.
        const float fraction =
            mItems.empty() ? 0.0f : static_cast<float>(bought) / static_cast<float>(mItems.size());
        bar->SetScale(fraction, 1.0f);
        // Set only when the scene has a ProgressBar clip.
        mAllItemsBought = bought == static_cast<int>(mItems.size());
    }
    if (const ClipPtr status = FindRootClip("Status.Text"))
        Engine::SetClipText(status, GetProgressTextKey());
}

std::string TBoardingHouseImpl::GetProgressTextKey() const
{
    if (mAllItemsBought)
        return "BH_PROGRESS_TEXT_FINAL";
    const int pageSize = GetPageSize();
    int page = 0;
    // Without item slots there are no pages: the player works on the first.
    if (pageSize > 0 && !mItems.empty()) {
        page = CountCompletePages();
        // Clamped to the last page. Page size 4, 10 items and 8 with a kind give page 2, so the
        // key is BH_PROGRESS_TEXT_02.
        page = std::min(page, (static_cast<int>(mItems.size()) - 1) / pageSize);
    }
    char key[32];
    std::snprintf(key, sizeof key, "BH_PROGRESS_TEXT_%02d", page);
    return key;
}

void TBoardingHouseImpl::Fireworks(float x, float y, bool withSound)
{
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    if (!screen)
        return;
    screen->AddParticleEffect("PARTICLE_H_FIREWORKS", x, y);
    if (withSound)
        screen->PlaySound("SOUND_MV_FIREWORKS");
}

void TBoardingHouseImpl::Celebrate()
{
    if (!mCommandManager)
        return;
    struct Shot {
        float mDelay, mX, mY;
        bool mSound;
    };
    // Five timed shots, and only the first has sound. Each shot's delay, from 1.4 to 3.2, is the
    // last argument to AddCommand.
    static constexpr Shot kShots[] = {
        {1.4f, 240, 200, true}, {2.3f, 340, 300, false}, {2.7f, 740, 200, false},
        {3.0f, 240, 400, false}, {3.2f, 640, 400, false}};
    // The commands die with the level's queue, so they may hold the level weakly.
    const std::weak_ptr<TBoardingHouse> weak = mWeakSelf;
    for (const Shot& shot : kShots) {
        mCommandManager->AddCommand(
            [weak, shot] {
                // The command does nothing once the level is gone.
                if (auto level = std::dynamic_pointer_cast<TBoardingHouseImpl>(weak.lock()))
                    level->Fireworks(shot.mX, shot.mY, shot.mSound);
            },
            0.0f, shot.mDelay);
    }
}

void TBoardingHouseImpl::CelebratePage()
{
    // The zoom text shows the progress key after the purchase, in orange.
    if (const std::shared_ptr<TPointEffect> effect = CreateZoomEffect(512.0f, 200.0f))
        effect->AddTextLine(GetProgressTextKey(), Engine::Color(255, 154, 10, 255));
    if (mCommandManager) {
        const std::weak_ptr<TBoardingHouse> weak = mWeakSelf;
        mCommandManager->AddCommand(
            [weak] {
                if (auto level = std::dynamic_pointer_cast<TBoardingHouseImpl>(weak.lock()))
                    level->Fireworks(240.0f, 200.0f, false);
            },
            0.0f, 0.4f);
    }
    // One burst with sound now, and a silent one at the other side 0.4 later.
    Fireworks(876.0f, 200.0f, true);
}

std::shared_ptr<TPointEffect> TBoardingHouseImpl::CreateZoomEffect(float x, float y)
{
    std::shared_ptr<TPointEffect> effect =
        THotelPointEffect::Create(std::static_pointer_cast<IGame>(LockSelf()), x, y, "LargeZoomPointEffect", 1);
    // Kept in mEffects, which Update advances every frame.
    if (effect)
        mEffects.push_back(effect);
    return effect;
}

// ---- Depth bands and visitors ----------------------------------------------------------

std::shared_ptr<TBoardingHouseImpl::Group> TBoardingHouseImpl::CreateGroup(const ClipPtr& clip)
{
    if (!clip)
        return nullptr;
    // A clip is a depth group only if it has PointA and PointB children. The children of a clip
    // that is not a group are not searched.
    ClipPtr a = clip->FindChildByPath("PointA");
    ClipPtr b = clip->FindChildByPath("PointB");
    if (!a || !b)
        return nullptr;
    auto group = std::make_shared<Group>();
    group->mClip = clip;
    group->mPointA = a;
    group->mPointB = b;
    for (const ClipPtr& child : clip->GetChildren())
        if (std::shared_ptr<Group> inner = CreateGroup(child))
            group->mChildren.push_back(inner);
    return group;
}

bool TBoardingHouseImpl::IsInGroupBand(const Engine::Vector2& p, const Group& group)
{
    const Engine::Vector2 a = group.mPointA->GetWorldPosition();
    const Engine::Vector2 b = group.mPointB->GetWorldPosition();
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float nx = -dy;
    const float ny = dx;
    // (nx, ny) is AB turned a quarter. The point must lie strictly on that side of line AB and
    // project between A and B. With A (0, 0) and B (10, 0), point (5, 3) gives 30 > 0 and t 0.5,
    // so it is in; (5, -3) and (12, 3) are out.
    if (!(p.x * nx + p.y * ny - (a.x * nx + a.y * ny) > 0.0f))
        return false;
    const float length = dx * dx + dy * dy;
    if (length == 0.0f)
        return false;
    const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    return t >= 0.0f && t <= 1.0f;
}

namespace {

// Moves the clip into the parent before or after the anchor, keeping its place in the
// world. Nothing moves when the parent would refuse it (a child of the clip's name
// there already, or the clip being the anchor or one of its ancestors), so the clip
// never ends detached.
bool MoveClipNextTo(const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<Engine::Clip>& parent,
                    const std::shared_ptr<Engine::Clip>& anchor, bool after)
{
    if (!clip || !parent || !anchor || clip == anchor)
        return false;
    if (anchor->IsSelfOrDescendantOf(clip.get()))
        return false;
    const std::shared_ptr<Engine::Clip> oldParent = clip->GetParent();
    // Names are checked only when the parent changes.
    if (oldParent != parent && !clip->GetName().empty()) {
        for (const std::shared_ptr<Engine::Clip>& child : parent->GetChildren())
            if (child && child != clip && child->GetName() == clip->GetName())
                return false;
    }
    // The world position is captured before the move and restored after, so the new parent's
    // transform does not shift the clip.
    const Engine::Vector2 world = clip->GetWorldPosition();
    if (oldParent)
        oldParent->RemoveChild(clip);
    const bool inserted = after ? parent->InsertChildAfter(anchor, clip) : parent->InsertChildBefore(anchor, clip);
    if (!inserted) {
        // Cannot happen after the checks above; put it back rather than lose it.
        if (oldParent)
            oldParent->AddChild(clip);
        return false;
    }
    clip->SetWorldPosition(world.x, world.y);
    return true;
}

}  // namespace

bool TBoardingHouseImpl::PlaceInGroups(const ClipPtr& clip, const std::vector<std::shared_ptr<Group>>& groups)
{
    if (!clip)
        return false;
    const Engine::Vector2 p = clip->GetWorldPosition();
    // Depth first: a group's own band is tested before its inner groups, and the inner groups are
    // searched only when the outer band misses.
    for (const std::shared_ptr<Group>& group : groups) {
        if (IsInGroupBand(p, *group)) {
            // The clip goes just before the group's clip among that clip's siblings. A refused
            // move still counts as placed.
            MoveClipNextTo(clip, group->mClip->GetParent(), group->mClip, false);
            return true;
        }
        if (PlaceInGroups(clip, group->mChildren))
            return true;
    }
    return false;
}

void TBoardingHouseImpl::PlaceByDepth(const ClipPtr& clip)
{
    if (!clip || PlaceInGroups(clip, mGroups))
        return;
    const std::shared_ptr<Engine::Scene> scene = GetScene();
    const ClipPtr root = scene ? scene->GetRoot() : nullptr;
    if (!root)
        return;
    // A clip outside every band goes after the last top-level group, or after the root's last
    // child when there are no groups.
    if (mGroups.empty()) {
        if (!root->GetChildren().empty())
            MoveClipNextTo(clip, root, root->GetChildren().back(), true);
        return;
    }
    MoveClipNextTo(clip, root, mGroups.back()->mClip, true);
}

void TBoardingHouseImpl::UpdateVisitors(float dt)
{
    std::vector<std::pair<float, std::shared_ptr<TBoardingHouseVisitor>>> order;
    order.reserve(mVisitors.size());
    for (const std::shared_ptr<TBoardingHouseVisitor>& visitor : mVisitors) {
        // Every visitor updates, but only those with a clip are placed.
        visitor->Update(dt);
        if (const ClipPtr clip = visitor->GetClip())
            order.emplace_back(clip->GetWorldPosition().y, visitor);
    }
    // Visitors are placed in order of rising world y; the sort is stable, so visitors with equal y
    // keep their list order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [y, visitor] : order)
        PlaceByDepth(visitor->GetClip());
}
