#pragma once
// The boarding house's level object: the play state (a page of items, visitors
// strolling) and the shop state (the kinds of one item), the per-frame update with
// its command queue and point effects, the star balance (the current profile's
// special points), the item list and its paging, the scene's draw mask made from the
// bought kinds, the progress display with its fireworks, and the depth bands that
// decide in front of which scenery a visitor is drawn.
//
// States: 0 none, 1 unused, 2 play, 3 shop. Main thread only.

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boardinghouse/TBoardingHouse.h"

class TBoardingHouseConfig;
class TBoardingHouseItemConfig;
class TBoardingHouseVisitor;
class TGameProfile;
class TPointEffect;
class TUpgrade;

namespace Engine {
class Clip;
class Scene;
class TCommandManager;
struct Vector2;
}  // namespace Engine

class TBoardingHouseImpl : public TBoardingHouse {
public:
    using ClipPtr = std::shared_ptr<Engine::Clip>;

    struct Item {
        int mIndex = 0;
        std::shared_ptr<TBoardingHouseItemConfig> mConfig;
    };
    struct ItemSlot {
        ClipPtr mClip;
        ClipPtr mButtonClip;
        ClipPtr mCheckClip;
        ButtonPtr mButton;
    };
    struct BuyItemSlot {
        ClipPtr mClip;
        ClipPtr mIcon;
        ClipPtr mEnabledClip;
        ClipPtr mDisabledClip;
        ClipPtr mIconButtonClip;
        ClipPtr mIconCheckClip;
        ButtonPtr mButton;
        int mKind = -1;
        std::shared_ptr<TBoardingHouseItemConfig> mItemConfig;
        std::shared_ptr<TUpgrade> mKindStep;
    };
    struct Group {
        std::vector<std::shared_ptr<Group>> mChildren;
        ClipPtr mClip;
        ClipPtr mPointA;
        ClipPtr mPointB;
    };

    TBoardingHouseImpl() = default;
    ~TBoardingHouseImpl() override;

    // IGame.
    std::shared_ptr<TGameBase> GetGameScreen() override;
    std::shared_ptr<TConfig> GetConfig() override;
    std::shared_ptr<TPlayerCharacter> GetPlayer() override { return nullptr; }
    std::shared_ptr<TTutorial> GetTutorial() override { return mTutorial; }
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() override { return mCommandManager; }
    std::shared_ptr<TElevator> GetElevator(int) override { return nullptr; }
    void RegisterRequest(const std::string&, std::shared_ptr<TRequest>) override {}
    void ExtensionHook1(std::shared_ptr<void>) override {}
    void OpenInGameMenu() override {}
    void Retry() override {}
    // The in-game menu over the boarding house shows its retry button disabled.
    bool IsRetryEnabled() override { return false; }
    void AddPlayerPoints(int) override {}
    // Points earned here become stars.
    void AddPoints(int points) override { AddStars(points); }
    void ExtensionHook2() override {}
    void ExtensionHook3() override {}

    // TBoardingHouse.
    void Update(float dt) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonToggle(ButtonPtr button) override;
    void OnMouseDown(int, int, int, int) override {}
    void OnMouseUp(int, int, int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnKey(int) override {}
    void OnKeyUp(int) override {}

    // Set-up: configuration, shop, visitors, tutorial, the next menu, the play state.
    bool Init(const std::shared_ptr<TBoardingHouseImpl>& self, const std::shared_ptr<TGameBase>& screen);
    std::shared_ptr<TBoardingHouse> LockSelf() const { return mWeakSelf.lock(); }

    void SetState(int state);
    int GetState() const { return mState; }
    // Fewer than five visitors are on their way or on stage.
    bool CanActivateVisitor() const;

    // Star balance: the current profile's special points (0 without a profile).
    int GetStars() const;
    void SetStars(int stars);
    void AddStars(int delta);
    void UpdateStarsText();

    // Items and paging.
    int GetPurchasableCount() const { return static_cast<int>(mItems.size()); }
    static bool CompareItems(const std::shared_ptr<Item>& a, const std::shared_ptr<Item>& b);
    static std::pair<int, int> GetPriceRange(const Item& item);
    // The page size: the number of item slots.
    int GetPageSize() const { return static_cast<int>(mItemSlots.size()); }
    void Scroll(int delta);
    void ScrollLeft() { Scroll(-GetPageSize()); }
    void ScrollRight() { Scroll(GetPageSize()); }
    void ShowFirstIncompletePage();
    void UpdateMinimumPoints();
    void UpdateSceneMask();
    // Rebuilds the item buttons of the page shown, with their locks and looks.
    void UpdateItemSlots();

    // Buttons, hints and the try-on of kinds.
    ButtonPtr CreateKindButton(const std::string& name, const std::string& image, const ClipPtr& place);
    ButtonPtr CreateItemButton(const Item& item, const ItemSlot& slot);
    void RemoveKindButton(const ButtonPtr& button);
    void UpdateItemHover();
    void UpdateKindHover();
    void ShowKindHint(const std::shared_ptr<BuyItemSlot>& slot);
    // Price modes: 0 affordable, 1 partly affordable, 2 not affordable. Arrow sides:
    // 0 bottom, 1 left, 2 right.
    void ShowHintPanel(const Engine::Vector2& anchor, const std::string& title, const std::string& hint,
                       const std::string& priceText, int priceMode, int arrowSide, bool owned);
    static void SetPriceText(const ClipPtr& price, const std::string& text);
    void Highlight(const std::shared_ptr<TUpgrade>& kind);
    void UpdateHighlightPulse(float dt);

    // A page whose last item got its first kind: a caption and two fireworks.
    void CelebratePage();
    std::shared_ptr<TPointEffect> CreateZoomEffect(float x, float y);

    // Progress display and fireworks.
    void RefreshProgress();
    std::string GetProgressTextKey() const;
    void Fireworks(float x, float y, bool withSound);
    void Celebrate();

    // Depth bands.
    static std::shared_ptr<Group> CreateGroup(const ClipPtr& clip);
    static bool IsInGroupBand(const Engine::Vector2& p, const Group& group);
    bool PlaceInGroups(const ClipPtr& clip, const std::vector<std::shared_ptr<Group>>& groups);
    void PlaceByDepth(const ClipPtr& clip);
    void UpdateVisitors(float dt);

    // Read access for the game's tests and tools.
    const std::vector<std::shared_ptr<Item>>& GetItems() const { return mItems; }
    const std::vector<std::shared_ptr<TBoardingHouseVisitor>>& GetVisitors() const { return mVisitors; }
    const std::vector<std::shared_ptr<Group>>& GetGroups() const { return mGroups; }
    const std::list<std::shared_ptr<TPointEffect>>& GetEffects() const { return mEffects; }
    void AddEffect(const std::shared_ptr<TPointEffect>& effect) { mEffects.push_back(effect); }
    int GetFirstVisibleItem() const { return mFirstVisibleItem; }
    const std::vector<std::shared_ptr<ItemSlot>>& GetItemSlots() const { return mItemSlots; }
    const std::vector<std::shared_ptr<BuyItemSlot>>& GetBuyItemSlots() const { return mBuyItemSlots; }
    std::shared_ptr<Item> GetSelectedItem() const { return mSelectedItem; }
    const std::vector<ClipPtr>& GetHighlightClips() const { return mHighlightClips; }
    ButtonPtr GetTappedButton() const { return mTappedButton; }
    bool IsTouchInput() const { return mTouchInput; }
    bool AreAllItemsBought() const { return mAllItemsBought; }
    std::shared_ptr<TBoardingHouseConfig> GetBoardingHouseConfig() const { return mConfig; }

private:
    std::shared_ptr<Engine::Scene> GetScene() const;
    ClipPtr FindRootClip(const std::string& name) const;
    std::shared_ptr<TGameProfile> GetProfile() const;
    // An item has a kind when its level is that of one of its kinds.
    static bool HasKind(const Item& item);
    // The end of the leading run of complete pages (the page walk of the progress
    // text and of the first incomplete page); P must be above 0.
    int CountCompletePages() const;
    void ApplyTutorialRule();
    // A running tutorial without a pending step takes only the press it waits for; a
    // press it takes is reported to it. False when the press is to be ignored.
    bool PassTutorialGate(const ButtonPtr& pressed);
    bool IsPageComplete() const;
    void Buy(const ButtonPtr& button);
    void SaveLevels();

    void EnterPlay();
    void UpdatePlay(float dt);
    void ExitPlay();
    void EnterShop();
    void UpdateShop(float dt);
    void ExitShop();
    void OnPlayButton(ButtonPtr button);
    void OnShopButton(ButtonPtr button);

    std::weak_ptr<TGameBase> mGameScreen;
    std::shared_ptr<TBoardingHouseConfig> mConfig;
    int mState = 0;
    std::shared_ptr<TTutorial> mTutorial;
    std::list<std::shared_ptr<TPointEffect>> mEffects;
    ButtonPtr mBuyButton;
    ButtonPtr mBackButton;
    ButtonPtr mPlayButton;
    ButtonPtr mResetButton;
    std::vector<std::shared_ptr<Group>> mGroups;
    ClipPtr mItemPanel;
    ClipPtr mItemHintPanel;
    ClipPtr mItemTapHintPanel;
    std::shared_ptr<TUpgrade> mHighlightedKind;
    std::vector<ClipPtr> mHighlightClips;
    float mHighlightTime = 0.0f;
    ButtonPtr mScrollLeftButton;
    ButtonPtr mScrollRightButton;
    std::vector<std::shared_ptr<ItemSlot>> mItemSlots;
    std::vector<std::shared_ptr<Item>> mItems;
    int mFirstVisibleItem = 0;
    ClipPtr mBuyPanel;
    std::shared_ptr<Item> mSelectedItem;
    std::vector<std::shared_ptr<BuyItemSlot>> mBuyItemSlots;
    std::vector<std::shared_ptr<TBoardingHouseVisitor>> mVisitors;
    bool mTouchInput = false;
    ButtonPtr mTappedButton;
    std::shared_ptr<Engine::TCommandManager> mCommandManager;
    bool mAllItemsBought = false;
};
