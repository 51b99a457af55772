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
