#include "boardinghouse/TBoardingHouseImpl.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Common/TPointEffect.h"
#include "app/TApplication.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TBoardingHouseVisitorConfig.h"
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
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"

namespace {

constexpr int kMaxBusyVisitors = 5;

// A slot of a panel: exactly six characters, "Item" and two characters that read as
// a number ("Item03").
bool IsSlotName(const std::string& name)
{
    if (name.size() != 6 || name.compare(0, 4, "Item") != 0)
        return false;
    int number = 0;
    char rest = 0;
    return std::sscanf(name.c_str() + 4, "%d%c", &number, &rest) == 1;
}

void Show(const std::shared_ptr<Engine::Clip>& clip, bool on)
{
    if (clip)
        clip->SetVisible(on);
}

std::shared_ptr<Engine::Clip> ChildOf(const std::shared_ptr<Engine::Clip>& clip, const std::string& name)
{
    return clip ? clip->FindChildByPath(name) : nullptr;
}

}  // namespace

std::shared_ptr<TBoardingHouse> TBoardingHouse::Create(const std::shared_ptr<TGameBase>& screen)
{
    auto level = std::make_shared<TBoardingHouseImpl>();
    if (!level->Init(level, screen))
        return nullptr;
    return level;
}

TBoardingHouseImpl::~TBoardingHouseImpl()
{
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
    return std::dynamic_pointer_cast<TGameProfile>(profiles ? profiles->GetCurrentProfile() : nullptr);
}

// ---- Set-up ---------------------------------------------------------------------

bool TBoardingHouseImpl::Init(const std::shared_ptr<TBoardingHouseImpl>& self,
                              const std::shared_ptr<TGameBase>& screen)
{
    mWeakSelf = self;
    mGameScreen = screen;
    mAllItemsBought = false;
    const std::shared_ptr<IGame> game = self;
    mConfig = TBoardingHouseConfig::Create(game);
    mCommandManager = std::make_shared<Engine::TCommandManager>();
    const std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager();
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
        for (const ClipPtr& child : root->GetChildren())
            if (std::shared_ptr<Group> group = CreateGroup(child))
                mGroups.push_back(group);
    }

    mItemPanel = FindRootClip("ItemPanel");
    if (mItemPanel) {
        mItemPanel->SetVisible(false);
        for (const ClipPtr& child : mItemPanel->GetChildren()) {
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
            if (!child || !IsSlotName(child->GetName()))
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
            std::shared_ptr<TBoardingHouseVisitor> visitor = TBoardingHouseVisitor::Create(self, copy, config);
            if (!visitor) {
                if (const ClipPtr parent = copy->GetParent())
                    parent->RemoveChild(copy);
                continue;
            }
            mVisitors.push_back(visitor);
            PlaceByDepth(copy);
        }
    }

    bool anyBought = false;
    if (mConfig) {
        for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
            // A stored level that names none of the record's kinds reads as none.
            record->SetLevel(record->GetLevel());
            record->Apply(game);
            if (record->GetCurrentStep())
                anyBought = true;
        }
    }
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
    UpdateMinimumPoints();

    mTutorial = TTutorial::Create(game, "", nullptr, nullptr);
    if (mTutorial) {
        const std::shared_ptr<TGameProfile> profile = GetProfile();
        const int minimum = profile ? profile->GetSpecialStageMinimumPoints() : 0;
        if ((app && app->IsEndless()) || anyBought || GetStars() < minimum)
            mTutorial->Skip();
        else
            mTutorial->Advance(nullptr);
    }
    if (const std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetSpecialStageVisited(true);

    if (app) {
        if (!app->IsGameInProgress())
            app->SetNextMenu(EMenuId::ID_MAIN);
        else if (app->GetCurrentStage() == 0)
            app->SetNextMenu(EMenuId::ID_SELECT_LEVEL);
        else
            app->SetNextMenu(0x10001);
    }

    mState = 0;
    SetState(0);
    SetState(2);
    ShowFirstIncompletePage();
    RefreshProgress();
    if (const std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->PlayMusicSet("InGameMenu");
    return true;
}

// ---- Frame and states ---------------------------------------------------------------

void TBoardingHouseImpl::Update(float dt)
{
    if (mCommandManager)
        mCommandManager->Update(dt);
    std::vector<std::shared_ptr<TPointEffect>> dead;
    for (const std::shared_ptr<TPointEffect>& effect : mEffects) {
        effect->Update(dt);
        if (!effect->IsAlive())
            dead.push_back(effect);
    }
    for (const std::shared_ptr<TPointEffect>& effect : dead)
        mEffects.remove(effect);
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
    UpdateVisitors(dt);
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
    UpdateStarsText();
}

void TBoardingHouseImpl::UpdateShop(float dt)
{
    ApplyTutorialRule();
    UpdateVisitors(dt);
}

void TBoardingHouseImpl::ExitShop()
{
    Show(mBuyPanel, false);
    if (mBackButton)
        mBackButton->SetVisible(false);
    ApplyTutorialRule();
    for (const std::shared_ptr<BuyItemSlot>& slot : mBuyItemSlots) {
        slot->mKind = -1;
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
    if (button)
        button->ToggleChecked();
    OnButtonClick(button);
}

void TBoardingHouseImpl::OnPlayButton(ButtonPtr button)
{
    if (!button)
        return;
    if (mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending()) {
        if (mTutorial->GetCurrentAction() != button->GetName())
            return;
        mTutorial->OnAction(nullptr);
    }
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
        const std::shared_ptr<TBoardingHouse> self = LockSelf();
        if (mConfig) {
            for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
                record->ResetLevel();
                for (const std::shared_ptr<TUpgrade>& step : record->mSteps)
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
            const std::size_t index = static_cast<std::size_t>(mFirstVisibleItem) + k;
            if (index >= mItems.size())
                return;
            mSelectedItem = mItems[index];
            SetState(3);
            return;
        }
    }
}

void TBoardingHouseImpl::OnShopButton(ButtonPtr button)
{
    if (!button)
        return;
    if (button == mBackButton)
        SetState(2);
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
    return busy < kMaxBusyVisitors;
}

// ---- Stars, items and paging ---------------------------------------------------------

int TBoardingHouseImpl::GetStars() const
{
    const std::shared_ptr<TGameProfile> profile = GetProfile();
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
    return a->mIndex < b->mIndex;
}

bool TBoardingHouseImpl::HasKind(const Item& item)
{
    return item.mConfig && item.mConfig->GetLevel() >= 0;
}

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

void TBoardingHouseImpl::Scroll(int delta)
{
    const int pageSize = GetPageSize();
    if (pageSize == 0 || delta == 0)
        return;
    const int limit = GetPurchasableCount();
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
    if (pageSize == 0) {
        mFirstVisibleItem = 0;
        UpdateItemSlots();
        return;
    }
    const int limit = GetPurchasableCount();
    int page = CountCompletePages();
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
}

// ---- Progress and fireworks -----------------------------------------------------------

void TBoardingHouseImpl::RefreshProgress()
{
    if (const ClipPtr bar = FindRootClip("ProgressBar")) {
        int bought = 0;
        for (const std::shared_ptr<Item>& item : mItems)
            if (HasKind(*item))
                ++bought;
        const float fraction =
            mItems.empty() ? 0.0f : static_cast<float>(bought) / static_cast<float>(mItems.size());
        bar->SetScale(fraction, 1.0f);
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
    static constexpr Shot kShots[] = {
        {1.4f, 240, 200, true}, {2.3f, 340, 300, false}, {2.7f, 740, 200, false},
        {3.0f, 240, 400, false}, {3.2f, 640, 400, false}};
    // The commands die with the level's queue, so they may hold the level weakly.
    const std::weak_ptr<TBoardingHouse> weak = mWeakSelf;
    for (const Shot& shot : kShots) {
        mCommandManager->AddCommand(
            [weak, shot] {
                if (auto level = std::dynamic_pointer_cast<TBoardingHouseImpl>(weak.lock()))
                    level->Fireworks(shot.mX, shot.mY, shot.mSound);
            },
            0.0f, shot.mDelay);
    }
}

// ---- Depth bands and visitors ----------------------------------------------------------

std::shared_ptr<TBoardingHouseImpl::Group> TBoardingHouseImpl::CreateGroup(const ClipPtr& clip)
{
    if (!clip)
        return nullptr;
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
    if (oldParent != parent && !clip->GetName().empty()) {
        for (const std::shared_ptr<Engine::Clip>& child : parent->GetChildren())
            if (child && child != clip && child->GetName() == clip->GetName())
                return false;
    }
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
    for (const std::shared_ptr<Group>& group : groups) {
        if (IsInGroupBand(p, *group)) {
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
        visitor->Update(dt);
        if (const ClipPtr clip = visitor->GetClip())
            order.emplace_back(clip->GetWorldPosition().y, visitor);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [y, visitor] : order)
        PlaceByDepth(visitor->GetClip());
}
