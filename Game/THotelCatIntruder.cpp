#include "Game/THotelCatIntruder.h"

void THotelCatIntruder::Hold()
{
    mHeld = true;
}

void THotelCatIntruder::ReleaseHold()
{
    mHeld = false;
}

void THotelCatIntruder::OnPickedUp()
{
    mCarried = true;
}

void THotelCatIntruder::PutDown(const NodeHandle&)
{
    mCarried = false;
}

std::shared_ptr<TItem> THotelCatIntruder::GetCarriedItem() const
{
    return mCarried ? mItem : nullptr;
}
