#pragma once
// A guest's luggage: the icon the luggage store shows on its shelf while it keeps the
// luggage, and its items (kind "Luggage", this luggage as their source) that the
// player carries up to the guest's room one by one. Each item is unrequested while it
// waits on the shelf, requested once the player has taken it, and served once it has
// been delivered; a delivery given up takes a requested item back to the shelf. A
// served item never changes again.

#include <memory>
#include <vector>

#include "Common/ILuggage.h"
#include "Common/TItemSource.h"

class IGame;
class THotelCustomer;
class TItem;

namespace Engine {
class Clip;
}  // namespace Engine

class TLuggage : public TItemSource, public ILuggage {
public:
    // One item of the luggage with its two small pictures on the icon.
    struct TSlot {
        // Taken out for delivery.
        bool requested = false;
        // Delivered.
        bool served = false;
        std::shared_ptr<TItem> item;
        std::shared_ptr<Engine::Clip> normalIcon;
        std::shared_ptr<Engine::Clip> highlightIcon;
    };

    // The luggage of the guest, from the "Luggage" clip of its character clip; empty
    // when the set-up fails.
    static std::shared_ptr<TLuggage> Create(const std::shared_ptr<IGame>& level,
                                            const std::shared_ptr<THotelCustomer>& guest);

    ~TLuggage() override = default;

    // The icon is a copy of the luggage clip's "Icon" child; one item per item picture
    // "Items.Item00", "Items.Item01" ... up to the first missing number (pictured in
    // the bubble by a copy of "Requests.ItemNN.Request" when there is one), each with
    // its pictures "Normal.IconNN" and "Highlight.IconNN" on the icon. False (with an
    // error line) without a luggage clip, without an icon, or when an item's icon
    // pictures are missing. No item picture at all: a luggage without items.
    virtual bool Init(const std::shared_ptr<TLuggage>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<THotelCustomer>& guest);

    std::shared_ptr<Engine::Clip> GetIconClip() const override { return mIconClip; }
    std::shared_ptr<THotelCustomer> GetCustomer() const { return mCustomer.lock(); }

    // In slot order.
    int GetSlotCount() const;
    // Empty for an index out of range.
    std::shared_ptr<TItem> GetSlotItem(int index) const;
    std::shared_ptr<TItem> GetFirstUnservedItem() const;
    std::shared_ptr<TItem> GetFirstUnrequestedItem() const;
    std::shared_ptr<TItem> GetFirstRequestedItem() const;
    int CountUnservedItems() const;
    int CountUnrequestedItems() const;
    // Requested and not served.
    int CountRequestedItems() const;

    // The player takes the slot's item off the shelf: its pictures hide. Empty, and
    // nothing changes, for an index out of range or a served slot; a requested slot
    // answers its item again.
    std::shared_ptr<TItem> RequestSlot(int index);
    // RequestSlot of the first slot holding the item.
    void RequestItem(const std::shared_ptr<TItem>& item);
    // The item has been delivered: only an item taken off the shelf.
    void ServeItem(const std::shared_ptr<TItem>& item);
    // The delivery is given up: the item is back on the shelf, unless delivered.
    void CancelItemRequest(const std::shared_ptr<TItem>& item);

    // Shows the icon's "Highlight" look instead of its "Normal" one (the "Normal" one
    // when the icon has no "Highlight"). Nothing when unchanged.
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mHighlighted; }
    // The point (game coordinates) lies on the icon's rectangle (its first picture's
    // size, its top-left corner at the store place's position), while the guest keeps
    // a place in the luggage store and the icon has been put into the place's clip.
    bool HitTest(int x, int y) const;

private:
    // The first slot holding the item; null for none.
    TSlot* FindSlot(const std::shared_ptr<TItem>& item) const;
    std::shared_ptr<TItem> FirstItemWhere(bool (*test)(const TSlot&)) const;
    int CountWhere(bool (*test)(const TSlot&)) const;

    std::weak_ptr<TLuggage> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::weak_ptr<THotelCustomer> mCustomer;
    std::vector<std::shared_ptr<TSlot>> mSlots;
    std::shared_ptr<Engine::Clip> mIconClip;
    // The hit area: the size of the icon's first picture (one cel), as a hit map of
    // it would cover; 0 x 0 when the icon has no picture.
    float mHitWidth = 0.0f;
    float mHitHeight = 0.0f;
    bool mHighlighted = false;
};
