#include "Game/TLuggage.h"

#include "engine/scene/Clip.h"

std::shared_ptr<TLuggage> TLuggage::Create(const std::shared_ptr<THotelCustomer>& customer,
                                           const std::shared_ptr<Engine::Clip>& luggageClip)
{
    auto luggage = std::make_shared<TLuggage>();
    luggage->mCustomer = customer;
    if (luggageClip) {
        if (std::shared_ptr<Engine::Clip> icon = luggageClip->FindChildByPath("Icon"))
            luggage->mIconClip = icon->Clone();
    }
    return luggage;
}

void TLuggage::MarkItemRequested(const std::shared_ptr<TItem>&) {}

void TLuggage::MarkItemServed(const std::shared_ptr<TItem>&) {}

void TLuggage::CancelItemRequest(const std::shared_ptr<TItem>&) {}

int TLuggage::CountUnservedItems() const
{
    return 0;
}

int TLuggage::CountUnrequestedItems() const
{
    return 0;
}

int TLuggage::CountRequestedItems() const
{
    return 0;
}

std::shared_ptr<TItem> TLuggage::GetFirstUnrequestedItem() const
{
    return nullptr;
}

std::shared_ptr<TItem> TLuggage::GetFirstRequestedItem() const
{
    return nullptr;
}

int TLuggage::GetSlotCount() const
{
    return 0;
}

std::shared_ptr<TItem> TLuggage::GetSlotItem(int) const
{
    return nullptr;
}
