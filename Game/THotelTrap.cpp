#include "Game/THotelTrap.h"

void THotelTrap::Start(std::function<void()>) {}

void THotelTrap::Stop(std::function<void()>, std::function<void()>) {}

void THotelTrap::Update(float) {}

void THotelTrap::AddGoneHandler(std::function<void()> handler)
{
    if (handler)
        mGoneHandlers.push_back(std::move(handler));
}

bool THotelTrap::IsAnimating() const
{
    return false;
}

bool THotelTrap::HitTest(int, int) const
{
    return false;
}
