#include "Game/TLuggage.h"

#include <algorithm>
#include <string>

#include "Game/THotelCustomer.h"
#include "Game/THotelItem.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"

namespace {

constexpr int kLuggageKind = 0;

std::shared_ptr<Engine::Clip> FindNumbered(const std::shared_ptr<Engine::Clip>& clip, const char* format, int index)
{
    return clip ? clip->FindChildByPath(Engine::StrFormat(format, index)) : nullptr;
}

std::shared_ptr<Engine::Clip> CloneOf(const std::shared_ptr<Engine::Clip>& clip)
{
    return clip ? clip->Clone() : nullptr;
}

}  // namespace

std::shared_ptr<TLuggage> TLuggage::Create(const std::shared_ptr<THotelCustomer>& customer,
                                           const std::shared_ptr<Engine::Clip>& luggageClip)
{
    auto luggage = std::make_shared<TLuggage>();
    luggage->mCustomer = customer;
    if (luggageClip) {
        if (std::shared_ptr<Engine::Clip> icon = luggageClip->FindChildByPath("Icon"))
            luggage->mIconClip = icon->Clone();
    }
    const std::shared_ptr<IGame> level = customer ? customer->LockOwner() : nullptr;
    // A guest without a luggage clip brought nothing to carry up.
    if (!luggageClip)
        return luggage;
    if (!luggageClip->FindChildByPath("Items")) {
        TSlot slot;
        slot.mItem = THotelItem::Create(level, luggage, kLuggageKind);
        luggage->mSlots.push_back(std::move(slot));
        return luggage;
    }
    for (int i = 0;; ++i) {
        const std::shared_ptr<Engine::Clip> itemClip = FindNumbered(luggageClip, "Items.Item%02d", i);
        if (!itemClip)
            break;
        TSlot slot;
        slot.mItem = THotelItem::Create(level, luggage, kLuggageKind, itemClip->Clone(),
                                        CloneOf(FindNumbered(luggageClip, "Requests.Item%02d.Request", i)));
        slot.mNormalIcon = FindNumbered(luggage->mIconClip, "Normal.Icon%02d", i);
        slot.mHighlightIcon = FindNumbered(luggage->mIconClip, "Highlight.Icon%02d", i);
        luggage->mSlots.push_back(std::move(slot));
    }
    return luggage;
}

TLuggage::TSlot* TLuggage::FindSlot(const std::shared_ptr<TItem>& item)
{
    if (!item)
        return nullptr;
    for (TSlot& slot : mSlots)
        if (slot.mItem == item)
            return &slot;
    return nullptr;
}

void TLuggage::ShowIcons(TSlot& slot, bool visible)
{
    if (slot.mNormalIcon)
        slot.mNormalIcon->SetVisible(visible);
    if (slot.mHighlightIcon)
        slot.mHighlightIcon->SetVisible(visible);
}

void TLuggage::MarkItemRequested(const std::shared_ptr<TItem>& item)
{
    TSlot* slot = FindSlot(item);
    if (!slot || slot->mServed)
        return;
    slot->mRequested = true;
    ShowIcons(*slot, false);
}

void TLuggage::MarkItemServed(const std::shared_ptr<TItem>& item)
{
    // Only an item the player took can have been delivered.
    if (TSlot* slot = FindSlot(item); slot && slot->mRequested)
        slot->mServed = true;
}

void TLuggage::CancelItemRequest(const std::shared_ptr<TItem>& item)
{
    // A delivered item stays delivered.
    TSlot* slot = FindSlot(item);
    if (!slot || slot->mServed)
        return;
    slot->mRequested = false;
    ShowIcons(*slot, true);
}

bool TLuggage::IsUnrequested(const TSlot& slot)
{
    return !slot.mRequested && !slot.mServed;
}

bool TLuggage::IsRequested(const TSlot& slot)
{
    return slot.mRequested && !slot.mServed;
}

bool TLuggage::IsUnserved(const TSlot& slot)
{
    return !slot.mServed;
}

int TLuggage::CountUnservedItems() const
{
    return static_cast<int>(std::count_if(mSlots.begin(), mSlots.end(), IsUnserved));
}

int TLuggage::CountUnrequestedItems() const
{
    return static_cast<int>(std::count_if(mSlots.begin(), mSlots.end(), IsUnrequested));
}

int TLuggage::CountRequestedItems() const
{
    return static_cast<int>(std::count_if(mSlots.begin(), mSlots.end(), IsRequested));
}

std::shared_ptr<TItem> TLuggage::GetFirstUnrequestedItem() const
{
    const auto slot = std::find_if(mSlots.begin(), mSlots.end(), IsUnrequested);
    return slot != mSlots.end() ? slot->mItem : nullptr;
}

std::shared_ptr<TItem> TLuggage::GetFirstRequestedItem() const
{
    const auto slot = std::find_if(mSlots.begin(), mSlots.end(), IsRequested);
    return slot != mSlots.end() ? slot->mItem : nullptr;
}

int TLuggage::GetSlotCount() const
{
    return static_cast<int>(mSlots.size());
}

std::shared_ptr<TItem> TLuggage::GetSlotItem(int index) const
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return mSlots[static_cast<std::size_t>(index)].mItem;
}

bool TLuggage::HitTest(int, int) const
{
    return false;
}

void TLuggage::SetHighlighted(bool highlighted)
{
    mHighlighted = highlighted;
}
