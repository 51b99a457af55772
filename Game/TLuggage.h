#pragma once
// A guest's luggage: the icon the luggage store shows on its shelf while it keeps the
// luggage. It holds no items yet.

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
    // (none when either is missing: the luggage is kept but not shown).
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
    int GetSlotCount() const;
    std::shared_ptr<TItem> GetSlotItem(int index) const;

private:
    std::weak_ptr<THotelCustomer> mCustomer;
    std::shared_ptr<Engine::Clip> mIconClip;
};
