#pragma once
// A guest's luggage: the icon the luggage store shows on its shelf while it keeps the
// luggage, and its items (kind "Luggage", this luggage as their source) that the
// player carries up to the guest's room one by one. Each item is unrequested while it
// waits on the shelf, requested once the player has taken it, and served once it has
// been delivered; a delivery given up takes a requested item back to the shelf.

#include <memory>
#include <vector>

#include "Common/ILuggage.h"
#include "Common/TItemSource.h"

class THotelCustomer;
class TItem;

namespace Engine {
class Clip;
}  // namespace Engine

class TLuggage : public TItemSource, public ILuggage {
public:
    // From the guest's "Luggage" clip: its icon is a copy of that clip's "Icon" child
    // (none when either is missing: the luggage is kept but not shown), one item per
    // item picture "Items.Item00", "Items.Item01" ... (pictured in the request bubble by
    // "Requests.ItemNN.Request" when there is one) and on the icon "Normal.IconNN" and
    // "Highlight.IconNN", hidden while the item is off the shelf. A luggage clip without
    // "Items" gives a single item with the library's pictures; no luggage clip, no items.
    static std::shared_ptr<TLuggage> Create(const std::shared_ptr<THotelCustomer>& customer,
                                            const std::shared_ptr<Engine::Clip>& luggageClip);

    std::shared_ptr<Engine::Clip> GetIconClip() const override { return mIconClip; }
    std::shared_ptr<THotelCustomer> GetCustomer() const { return mCustomer.lock(); }

    // The luggage's items, each with its requested and served flags: an item is served
    // only when it was requested, and a request is withdrawn only while not served.
    void MarkItemRequested(const std::shared_ptr<TItem>& item);
    void MarkItemServed(const std::shared_ptr<TItem>& item);
    void CancelItemRequest(const std::shared_ptr<TItem>& item);
    int CountUnservedItems() const;
    int CountUnrequestedItems() const;
    // Requested and not served.
    int CountRequestedItems() const;
    std::shared_ptr<TItem> GetFirstUnrequestedItem() const;
    std::shared_ptr<TItem> GetFirstRequestedItem() const;
    // The point (game coordinates) lies on the icon, while the guest keeps a place in
    // the luggage store and the icon stands in it.
    bool HitTest(int x, int y) const;
    // Shows the icon's "Highlight" look instead of its "Normal" one.
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mHighlighted; }
    int GetSlotCount() const;
    std::shared_ptr<TItem> GetSlotItem(int index) const;

private:
    struct TSlot {
        bool mRequested = false;
        bool mServed = false;
        std::shared_ptr<TItem> mItem;
        std::shared_ptr<Engine::Clip> mNormalIcon;
        std::shared_ptr<Engine::Clip> mHighlightIcon;
    };

    TSlot* FindSlot(const std::shared_ptr<TItem>& item);
    static void ShowIcons(TSlot& slot, bool visible);
    // On the shelf; taken and not delivered yet; not delivered yet.
    static bool IsUnrequested(const TSlot& slot);
    static bool IsRequested(const TSlot& slot);
    static bool IsUnserved(const TSlot& slot);

    std::vector<TSlot> mSlots;
    std::weak_ptr<THotelCustomer> mCustomer;
    std::shared_ptr<Engine::Clip> mIconClip;
    bool mHighlighted = false;
};
