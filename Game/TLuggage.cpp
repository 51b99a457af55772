/*
 * Builds a guest's luggage from the guest's character clip and tracks each of its items from the
 * shelf to the room. Init takes the luggage clip's "Icon" child as mIconClip, then walks the
 * numbered item pictures and makes one slot per item. Each slot pairs a THotelItem with that
 * item's normal and highlight pictures on mIconClip. RequestSlot, ServeItem and CancelItemRequest
 * move a slot's two flags, and the file-local predicates read those flags to answer the first-item
 * and count queries in slot order. HitTest places the icon's rectangle at the guest's luggage
 * store place.
 */
#include "Game/TLuggage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/TLuggageSlot.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelItem.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"

namespace {

// The kind every slot's item is created with in Init.
constexpr int kLuggageKind = 0;

// Builds the child path from a printf-style format and an index, e.g. "Items.Item%02d" with 3
// gives "Items.Item03". A null clip answers null, and so does a missing child, which is what ends
// Init's loop.
std::shared_ptr<Engine::Clip> FindNumbered(const std::shared_ptr<Engine::Clip>& clip, const char* format, int index)
{
    return clip ? clip->FindChildByPath(Engine::StrFormat(format, index)) : nullptr;
}

// Either picture may be null; each one present is set on its own.
void ShowIcons(TLuggage::TSlot& slot, bool visible)
{
    if (slot.normalIcon)
        slot.normalIcon->SetVisible(visible);
    if (slot.highlightIcon)
        slot.highlightIcon->SetVisible(visible);
}

// IsUnserved covers both the shelf slots and the taken ones, and IsUnrequested and IsRequested
// split those two groups. ServeItem leaves requested set, so a served slot fails all three tests.
bool IsUnserved(const TLuggage::TSlot& slot)
{
    return !slot.served;
}

bool IsUnrequested(const TLuggage::TSlot& slot)
{
    return !slot.requested && !slot.served;
}

bool IsRequested(const TLuggage::TSlot& slot)
{
    return slot.requested && !slot.served;
}

// Used only to name the guest in log lines.
std::string NameOf(const std::shared_ptr<THotelCustomer>& guest)
{
    const std::shared_ptr<Engine::Clip> clip = guest ? guest->GetClip() : nullptr;
    return clip ? clip->GetName() : std::string("<unnamed>");
}

}  // namespace

// Init gets the shared pointer so the luggage can keep a weak self and pass itself as its items'
// source; a failed Init drops the half-built object.
std::shared_ptr<TLuggage> TLuggage::Create(const std::shared_ptr<IGame>& level,
                                           const std::shared_ptr<THotelCustomer>& guest)
{
    auto luggage = std::make_shared<TLuggage>();
    if (!luggage->Init(luggage, level, guest))
        return nullptr;
    return luggage;
}

// Every field is reset first, so a second Init on the same object starts over rather than adding
// slots to the old ones.
bool TLuggage::Init(const std::shared_ptr<TLuggage>& self, const std::shared_ptr<IGame>& level,
                    const std::shared_ptr<THotelCustomer>& guest)
{
    mSelf = self;
    mOwner = level;
    mCustomer = guest;
    mSlots.clear();
    mIconClip.reset();
    mHitWidth = 0.0f;
    mHitHeight = 0.0f;
    mHighlighted = false;

    const std::shared_ptr<Engine::Clip> guestClip = guest ? guest->GetClip() : nullptr;
    const std::shared_ptr<Engine::Clip> luggageClip = guestClip ? guestClip->FindChildByPath("Luggage") : nullptr;
    if (!luggageClip) {
        MV_LOG(Engine::ELogLevel::Debug, "%s brings no luggage (no \"Luggage\" clip)", NameOf(guest).c_str());
        return false;
    }
    const std::shared_ptr<Engine::Clip> icon = luggageClip->FindChildByPath("Icon");
    if (!icon) {
        MV_LOG(Engine::ELogLevel::Error, "%s: the luggage has no \"Icon\" clip", NameOf(guest).c_str());
        return false;
    }
    // The slot pictures below are looked up under this clone, not under the guest's luggage clip.
    mIconClip = icon->Clone();

    // The index runs 0, 1, 2 ... and stops at the first missing item picture. With Item00 and
    // Item01 present and Item02 absent there are two slots. With Item00 and Item02 there is one,
    // since the gap ends the walk. An existing item whose icon pictures are missing fails the
    // whole Init.
    for (int i = 0;; ++i) {
        const std::shared_ptr<Engine::Clip> itemClip = FindNumbered(luggageClip, "Items.Item%02d", i);
        if (!itemClip)
            break;
        auto slot = std::make_shared<TSlot>();
        slot->normalIcon = FindNumbered(mIconClip, "Normal.Icon%02d", i);
        slot->highlightIcon = FindNumbered(mIconClip, "Highlight.Icon%02d", i);
        if (!slot->normalIcon || !slot->highlightIcon) {
            MV_LOG(Engine::ELogLevel::Error,
                   "%s: the luggage icon has no \"Normal.Icon%02d\" or \"Highlight.Icon%02d\"", NameOf(guest).c_str(),
                   i, i);
            return false;
        }
        // The request picture is optional; without it the item is created with a null one.
        const std::shared_ptr<Engine::Clip> requestClip = FindNumbered(luggageClip, "Requests.Item%02d.Request", i);
        // The luggage itself is passed as the item's source, so the item can be traced back to it.
        slot->item = THotelItem::Create(level, self, kLuggageKind, itemClip->Clone(),
                                        requestClip ? requestClip->Clone() : nullptr);
        mSlots.push_back(std::move(slot));
    }

    // The icon is hit by its rectangle, the size a hit map of its first picture covers
    // (one cel of a sheet). The size is taken from the picture itself, so a renderer
    // that cannot read pixels back still gives the shelf its hit area.
    if (!Engine::GetClipPictureSize(mIconClip, &mHitWidth, &mHitHeight)) {
        // Its items still have to reach the room: the luggage is kept, only never hit.
        MV_LOG(Engine::ELogLevel::Warning, "%s: the luggage icon has no picture to be clicked on",
               NameOf(guest).c_str());
    }
    // Also reached when the icon has no picture: the size then stays 0 x 0 and HitTest never hits.
    return true;
}

int TLuggage::GetSlotCount() const
{
    return static_cast<int>(mSlots.size());
}

// Same bounds rule as RequestSlot: a negative index or one at or past the count gives null.
std::shared_ptr<TItem> TLuggage::GetSlotItem(int index) const
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return mSlots[static_cast<std::size_t>(index)]->item;
}

// A linear search by pointer equality that returns the first match. A null item is refused up
// front, so it never matches a slot whose item is null.
TLuggage::TSlot* TLuggage::FindSlot(const std::shared_ptr<TItem>& item) const
{
    if (!item)
        return nullptr;
    for (const std::shared_ptr<TSlot>& slot : mSlots) {
        if (slot->item == item)
            return slot.get();
    }
    return nullptr;
}

// Shared by the three first-item getters; "first" means the earliest slot in mSlots that passes
// the test.
std::shared_ptr<TItem> TLuggage::FirstItemWhere(bool (*test)(const TSlot&)) const
{
    for (const std::shared_ptr<TSlot>& slot : mSlots) {
        if (test(*slot))
            return slot->item;
    }
    return nullptr;
}

int TLuggage::CountWhere(bool (*test)(const TSlot&)) const
{
    return static_cast<int>(std::count_if(mSlots.begin(), mSlots.end(),
                                          [test](const std::shared_ptr<TSlot>& slot) { return test(*slot); }));
}

std::shared_ptr<TItem> TLuggage::GetFirstUnservedItem() const
{
    return FirstItemWhere(IsUnserved);
}

std::shared_ptr<TItem> TLuggage::GetFirstUnrequestedItem() const
{
    return FirstItemWhere(IsUnrequested);
}

std::shared_ptr<TItem> TLuggage::GetFirstRequestedItem() const
{
    return FirstItemWhere(IsRequested);
}

int TLuggage::CountUnservedItems() const
{
    return CountWhere(IsUnserved);
}

int TLuggage::CountUnrequestedItems() const
{
    return CountWhere(IsUnrequested);
}

int TLuggage::CountRequestedItems() const
{
    return CountWhere(IsRequested);
}

// A slot that is already requested passes here again: its pictures are hidden once more and its
// item is returned.
std::shared_ptr<TItem> TLuggage::RequestSlot(int index)
{
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    TSlot& slot = *mSlots[static_cast<std::size_t>(index)];
    if (slot.served)
        return nullptr;
    slot.requested = true;
    ShowIcons(slot, false);
    return slot.item;
}

// The slot is found by pointer and then its index by a second scan, so the request goes through
// RequestSlot and gets its served check and its hiding of the pictures.
void TLuggage::RequestItem(const std::shared_ptr<TItem>& item)
{
    const TSlot* found = FindSlot(item);
    if (!found)
        return;
    for (std::size_t i = 0; i < mSlots.size(); ++i) {
        if (mSlots[i].get() == found) {
            RequestSlot(static_cast<int>(i));
            return;
        }
    }
}

// The pictures are left as they are: they were hidden when the item was requested.
void TLuggage::ServeItem(const std::shared_ptr<TItem>& item)
{
    // Only an item the player took can have been delivered.
    if (TSlot* slot = FindSlot(item); slot && slot->requested)
        slot->served = true;
}

// Puts the slot back on the shelf: requested is cleared and both pictures show again.
void TLuggage::CancelItemRequest(const std::shared_ptr<TItem>& item)
{
    // A delivered item stays delivered.
    TSlot* slot = FindSlot(item);
    if (!slot || slot->served)
        return;
    slot->requested = false;
    ShowIcons(*slot, true);
}

// For example, highlighted true with both looks present shows "Highlight" and hides "Normal".
// Without a "Highlight" child, "Normal" stays shown either way.
void TLuggage::SetHighlighted(bool highlighted)
{
    if (highlighted == mHighlighted)
        return;
    mHighlighted = highlighted;
    const std::shared_ptr<Engine::Clip> normal = mIconClip ? mIconClip->FindChildByPath("Normal") : nullptr;
    const std::shared_ptr<Engine::Clip> highlight = mIconClip ? mIconClip->FindChildByPath("Highlight") : nullptr;
    if (normal)
        normal->SetVisible(!highlight || !mHighlighted);
    if (highlight)
        highlight->SetVisible(mHighlighted);
}

// For example, a place clip at (100, 200) with a 40 x 30 hit size: (120, 210) gives lx 20 and ly
// 10, which hits. (140, 210) gives lx 40, which is not below 40, so it misses. An empty place clip
// means the icon has not been put on the shelf yet.
bool TLuggage::HitTest(int x, int y) const
{
    const std::shared_ptr<THotelCustomer> guest = mCustomer.lock();
    const std::shared_ptr<TLuggageSlot> place = guest ? guest->GetLuggageSlot() : nullptr;
    // Only once the icon stands on the shelf.
    if (!place || !place->mClip || place->mClip->GetChildCount() == 0)
        return false;
    const Engine::Vector2 at = place->mClip->GetWorldPosition();
    const double lx = static_cast<double>(x) - at.x;
    const double ly = static_cast<double>(y) - at.y;
    // Catches a place position that is NaN or infinite, which would make the comparisons below
    // meaningless.
    if (!std::isfinite(lx) || !std::isfinite(ly))
        return false;
    return lx >= 0.0 && ly >= 0.0 && lx < mHitWidth && ly < mHitHeight;
}
