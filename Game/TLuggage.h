#pragma once
// A guest's luggage: the icon the luggage store shows on its shelf while it keeps the
// luggage. It holds no items yet.

#include <memory>

#include "Common/ILuggage.h"
#include "Common/TItemSource.h"

class THotelCustomer;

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

private:
    std::weak_ptr<THotelCustomer> mCustomer;
    std::shared_ptr<Engine::Clip> mIconClip;
};
