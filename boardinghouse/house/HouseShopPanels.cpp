// The boarding house's shop panels: kind and item buttons, hover, the hint panels,
// prices and the highlight of a kind.

#include "boardinghouse/TBoardingHouseImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Renderer/Renderer/Color.h"
#include "app/TBoardingHouseConfig.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TClipSet.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "boardinghouse/house/HouseShared.h"
#include "engine/app/core/Vector.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"

using namespace HouseShared;

// ---- Buttons, hints and highlight ------------------------------------------------------

TBoardingHouse::ButtonPtr TBoardingHouseImpl::CreateKindButton(const std::string& name, const std::string& image,
                                                               const ClipPtr& place)
{
    // Returns null once the game screen is gone. The checked look uses the icon with "_DISABLED"
    // appended, and the disabled look shows the lock icon. The button is placed top-left in the
    // given clip by its full name, or with an empty name when there is no clip.
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    if (!screen)
        return nullptr;
    auto description = std::make_shared<Engine::Variable>();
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
    return screen->CreateButton(description, true);
}

TBoardingHouse::ButtonPtr TBoardingHouseImpl::CreateItemButton(const Item& item, const ItemSlot& slot)
{
    if (!item.mConfig)
        return nullptr;
    // An item with no kind bought yet shows its first kind's icon. An item with no steps gets no
    // button.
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

// Detaches the button's clip from its parent and unregisters the button from the screen. Both
// steps are needed so a rebuilt slot leaves nothing behind in the scene or in input.
void TBoardingHouseImpl::RemoveKindButton(const ButtonPtr& button)
{
    if (!button)
        return;
    if (const ClipPtr clip = button->GetClip())
        if (const ClipPtr parent = clip->GetParent())
            parent->RemoveChild(clip);
    if (const std::shared_ptr<TGameBase> screen = mGameScreen.lock())
        screen->RemoveButton(button);
}

namespace {

// A null button or widget counts as not hovered.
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
        // Slot k shows item mFirstVisibleItem + k. A hovered slot past the end of the item list
        // ends the search with no hover.
        const std::size_t index = static_cast<std::size_t>(mFirstVisibleItem) + k;
        if (index < mItems.size()) {
            hovered = mItemSlots[k];
            item = mItems[index];
        }
        break;
    }
    // Every slot is reset to scale 1 before the hovered one is enlarged, so at most one slot stays
    // enlarged.
    for (const std::shared_ptr<ItemSlot>& slot : mItemSlots)
        if (slot->mClip)
            slot->mClip->SetUniformScale(1.0f);
    if (item && mItemHintPanel) {
        const auto [lowest, highest] = GetPriceRange(*item);
        const int stars = GetStars();
        std::string text;
        int mode = 0;
        // The mode picks the price look in ShowHintPanel: 0 normal, 1 medium, 2 high. With no sold
        // kind the text stays empty. For a 3–8 range with 5 stars, the text is "3 - 8" and the
        // mode is 1.
        if (highest < lowest) {
            mode = 0;
        } else if (lowest == highest) {
            text = std::to_string(lowest);
            mode = stars < lowest ? 2 : 0;
        } else {
            text = std::to_string(lowest) + " - " + std::to_string(highest);
            mode = stars < lowest ? 2 : stars < highest ? 1 : 0;
        }
        // Anchored at the slot's world position, moved up by half the button height. Arrow side 0
        // is the bottom arrow.
        Engine::Vector2 anchor = hovered->mClip ? hovered->mClip->GetWorldPosition() : Engine::Vector2();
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
    // Every config is applied each frame. For a hovered item with no current step, its first kind
    // is also applied and highlighted.
    for (const auto& [key, record] : mConfig->GetUpgradeConfigs()) {
        record->Apply(game);
        if (item && record == item->mConfig && !record->GetCurrentStep() && !record->mSteps.empty() &&
            record->mSteps.front()) {
            record->mSteps.front()->Apply(game);
            Highlight(record->mSteps.front());
        }
    }
}

// Shows the hint for the first hovered kind button; with none hovered, ShowKindHint(nullptr) hides
// the panel.
void TBoardingHouseImpl::UpdateKindHover()
{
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
    // The buy panel is moved to the selected item's mX and mY.
    if (mBuyPanel && selected)
        mBuyPanel->SetWorldPosition(static_cast<float>(selected->mX), static_cast<float>(selected->mY));
    for (const std::shared_ptr<BuyItemSlot>& each : mBuyItemSlots)
        if (each->mClip)
            each->mClip->SetUniformScale(1.0f);
    std::shared_ptr<TUpgrade> kind;
    // mKind indexes the item's steps. A value of -1, which ExitShop sets, or an out-of-range index
    // gives no kind.
    if (slot && slot->mItemConfig && slot->mKind >= 0 &&
        slot->mKind < static_cast<int>(slot->mItemConfig->mSteps.size()))
        kind = slot->mItemConfig->mSteps[static_cast<std::size_t>(slot->mKind)];
    if (kind && mBuyPanel) {
        const std::string align = selected ? selected->mHintAlign : std::string();
        // The hint alignment picks the arrow side. "Right" gives side 2, at the right edge of the
        // last slot with a button. "Bottom" gives side 0, at the middle of this slot's button.
        // Anything else gives side 1, at the vertical middle of the first slot. The side indexes
        // kArrows.
        const int side = align == "Right" ? 2 : align == "Bottom" ? 0 : 1;
        Engine::Vector2 anchor;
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
        // High price look when the stars are below the cost. The kind counts as owned when the
        // item's level equals its index.
        const int mode = GetStars() < kind->mCost ? 2 : 0;
        ShowHintPanel(anchor, kind->mTitle, kind->mHint, std::to_string(kind->mCost), mode, side,
                      slot->mItemConfig->GetLevel() == slot->mKind);
    } else if (!kind && mItemHintPanel) {
        Highlight(nullptr);
        mItemHintPanel->SetVisible(false);
    }
    // All configs are applied, then the shown kind of this item is applied and highlighted and its
    // other kinds reverted, so only one kind of the item is previewed.
    const std::shared_ptr<IGame> game = LockSelf();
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
    // On touch the tap panel is used, unless the price is unaffordable or the kind is owned. Both
    // panels are hidden first, so at most one shows.
    const ClipPtr panel = (!mTouchInput || priceMode == 2 || owned) ? mItemHintPanel : mItemTapHintPanel;
    Show(mItemHintPanel, false);
    Show(mItemTapHintPanel, false);
    if (!panel)
        return;
    panel->SetVisible(true);
    const ClipPtr titleText = ChildOf(panel, "Title.Text");
    const ClipPtr titleHighText = ChildOf(panel, "TitleHigh.Text");
    Show(titleText ? titleText->GetParent() : nullptr, priceMode != 2);
    Show(titleHighText ? titleHighText->GetParent() : nullptr, priceMode == 2);
    if (titleText)
        Engine::SetClipText(titleText, title);
    if (titleHighText)
        Engine::SetClipText(titleHighText, title);
    if (const ClipPtr hintText = ChildOf(panel, "Hint.Text"))
        Engine::SetClipText(hintText, hint);
    static const char* const kPrices[] = {"Price", "PriceMedium", "PriceHigh"};
    // Every price child gets the text, but only the one matching priceMode stays visible.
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
    // Moves the panel so the visible arrow's pivot lands on the anchor. With the panel at
    // (100,50), the pivot at (120,90) and the anchor at (300,200), the panel goes to (280,160).
    if (pivot) {
        const Engine::Vector2 at = panel->GetWorldPosition();
        const Engine::Vector2 tip = pivot->GetWorldPosition();
        panel->SetWorldPosition(anchor.x + at.x - tip.x, anchor.y + at.y - tip.y);
    } else {
        panel->SetWorldPosition(anchor.x, anchor.y);
    }
}

// Puts the text in the price's "Text" child and moves "Star" to the label's x minus half the text
// width, at the same y. Without a label the star is hidden.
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
        star->SetPosition(at.x - Engine::GetClipTextWidth(label) / 2.0f, at.y);
        star->SetVisible(true);
    }
}

// Returns early for the kind already highlighted, so per-frame calls do not rebuild the clones.
void TBoardingHouseImpl::Highlight(const std::shared_ptr<TUpgrade>& kind)
{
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
            // Only clips drawn under the current draw mask are cloned. Each clone goes right after
            // its original and is kept for the pulse.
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
    // Resets the time and applies the pulse at 0, so new clones get their alpha at once.
    mHighlightTime = 0.0f;
    UpdateHighlightPulse(0.0f);
}

void TBoardingHouseImpl::UpdateHighlightPulse(float dt)
{
    const float t = mHighlightTime;
    mHighlightTime += dt;
    if (mHighlightClips.empty())
        return;
    // Alpha runs from 0 to 0.5 once per second, using the time before dt is added. For example, t
    // = 0.25 gives 0.5, so alpha 127.
    const float a = (std::sin(t * 2.0f * 3.1415f) * 0.5f + 0.5f) * 0.5f;
    const Engine::Color color(255, 255, 255, static_cast<int>(a * 255.0f));
    for (const ClipPtr& clip : mHighlightClips)
        Engine::SetClipColorRecursive(clip, color);
}
