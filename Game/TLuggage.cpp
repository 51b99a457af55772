#include "Game/TLuggage.h"

#include <cstdio>
#include <string>

#include "Game/THotelCustomer.h"
#include "Game/THotelItem.h"
#include "engine/scene/Clip.h"

namespace {

constexpr int kLuggageKind = 0;

std::shared_ptr<Engine::Clip> FindNumbered(const std::shared_ptr<Engine::Clip>& clip, const char* format, int index)
{
    if (!clip)
        return nullptr;
    char path[64];
    std::snprintf(path, sizeof path, format, index);
    return clip->FindChildByPath(path);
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

int TLuggage::CountUnservedItems() const
{
    int count = 0;
    for (const TSlot& slot : mSlots)
        count += slot.mServed ? 0 : 1;
    return count;
}

int TLuggage::CountUnrequestedItems() const
{
    int count = 0;
    for (const TSlot& slot : mSlots)
        count += !slot.mRequested && !slot.mServed ? 1 : 0;
    return count;
}

int TLuggage::CountRequestedItems() const
{
    int count = 0;
    for (const TSlot& slot : mSlots)
        count += slot.mRequested && !slot.mServed ? 1 : 0;
    return count;
}

std::shared_ptr<TItem> TLuggage::GetFirstUnrequestedItem() const
{
    for (const TSlot& slot : mSlots)
        if (!slot.mRequested && !slot.mServed)
            return slot.mItem;
    return nullptr;
}

std::shared_ptr<TItem> TLuggage::GetFirstRequestedItem() const
{
    for (const TSlot& slot : mSlots)
        if (slot.mRequested && !slot.mServed)
            return slot.mItem;
    return nullptr;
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
