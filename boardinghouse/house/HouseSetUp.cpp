// The boarding house's set-up: creating the level object, its accessors, and reading
// the garden, the panels, the items and the visitors from the scene and records.

#include "boardinghouse/TBoardingHouseImpl.h"

#include <algorithm>
#include <cstdio>

#include "app/TApplication.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TBoardingHouseVisitorConfig.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TMenuEntry.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "app/TUpgradeConfig.h"
#include "boardinghouse/TBoardingHouseVisitor.h"
#include "boardinghouse/house/HouseShared.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"

namespace {

// A slot of a panel: exactly six characters, "Item" and two characters that read as
// a number ("Item03").
bool IsSlotName(const std::string& name)
{
    // Accepts only when the number fills the rest. Example: "Item03" reads 3 and leaves no
    // character (one field read, accepted), while "Item3a" also reads 'a' (two fields, rejected).
    if (name.size() != 6 || name.compare(0, 4, "Item") != 0)
        return false;
    int number = 0;
    char rest = 0;
    return std::sscanf(name.c_str() + 4, "%d%c", &number, &rest) == 1;
}

}  // namespace

using namespace HouseShared;

std::shared_ptr<TBoardingHouse> TBoardingHouse::Create(const std::shared_ptr<TGameBase>& screen)
{
    auto level = std::make_shared<TBoardingHouseImpl>();
    // Init receives the finished shared pointer, so the weak self exists before any set-up needs
    // it.
    if (!level->Init(level, screen))
        return nullptr;
    return level;
}

TBoardingHouseImpl::~TBoardingHouseImpl()
{
    // Leaves the current state while the command queue and config still exist.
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
    // Set first: LockSelf and the weak-capturing commands depend on it.
    mWeakSelf = self;
    mGameScreen = screen;
    mAllItemsBought = false;
    const std::shared_ptr<IGame> game = self;
    mConfig = TBoardingHouseConfig::Create(game);
    mCommandManager = std::make_shared<Engine::TCommandManager>();
    const std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager();
    // Read once at set-up; a later change of input is not seen.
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
        // Root children that CreateGroup accepts become depth bands, in root order.
        for (const ClipPtr& child : root->GetChildren())
            if (std::shared_ptr<Group> group = CreateGroup(child))
                mGroups.push_back(group);
    }

    mItemPanel = FindRootClip("ItemPanel");
    if (mItemPanel) {
        // Slots keep the panel's child order, and their count is the page size.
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
            // An item's index is the position of its source among the scene's variables. Example:
            // the third variable gives 2. A null source is rejected even when a null variable
            // matches it.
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
    // Level-2 log; the game goes on with no item on offer.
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
            // A buy slot needs an "Icon" child; mKind -1 marks a slot with no kind yet.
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
            // Each visitor is a clone of the library template "_library.<mTemplate>", renamed to
            // the record's name.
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
            // A visitor that fails set-up takes its clone back out of the scene.
            if (!visitor) {
                if (const ClipPtr parent = copy->GetParent())
                    parent->RemoveChild(copy);
                continue;
            }
            mVisitors.push_back(visitor);
            // Placed only after joining the root, so the depth bands can move it.
            PlaceByDepth(copy);
        }
    }

    bool anyBought = false;
    if (mConfig) {
        for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
            // A stored level that names none of the record's kinds reads as none.
            record->SetLevel(record->GetLevel());
            // Applies each kind to the game; any record with a current step counts as bought for
            // the tutorial rule below.
            record->Apply(game);
            if (record->GetCurrentStep())
                anyBought = true;
        }
    }
    // Built after every kind is applied, so the mask covers the stored purchases.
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
    // Updated before the tutorial check below.
    UpdateMinimumPoints();

    mTutorial = TTutorial::Create(game, "", nullptr, nullptr);
    if (mTutorial) {
        const std::shared_ptr<TGameProfile> profile = GetProfile();
        const int minimum = profile ? profile->GetSpecialStageMinimumPoints() : 0;
        // The tutorial is skipped in endless mode, after any purchase, or when stars fall short of
        // the profile's minimum. Example: minimum 50 and 30 stars skip it. Otherwise it advances
        // to its first step.
        if ((app && app->IsEndless()) || anyBought || GetStars() < minimum)
            mTutorial->Skip();
        else
            mTutorial->Advance(nullptr);
    }
    if (const std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetSpecialStageVisited(true);

    if (app) {
        // Main menu with no game in progress, level select at stage 0, otherwise 0x10001.
        if (!app->IsGameInProgress())
            app->SetNextMenu(EMenuId::ID_MAIN);
        else if (app->GetCurrentStage() == 0)
            app->SetNextMenu(EMenuId::ID_SELECT_LEVEL);
        else
            app->SetNextMenu(0x10001);
    }

    // The state is forced to none, then SetState(0) and SetState(2) enter play from there.
    mState = 0;
    SetState(0);
    SetState(2);
    // The first incomplete page is shown before RefreshProgress sets the all-bought flag that the
    // progress text reads.
    ShowFirstIncompletePage();
    RefreshProgress();
    if (const std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->PlayMusicSet("InGameMenu");
    return true;
}
