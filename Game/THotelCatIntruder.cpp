#include "Game/THotelCatIntruder.h"

std::shared_ptr<THotelCatIntruder> THotelCatIntruder::Create(const std::shared_ptr<IGame>& level,
                                                             const ClipHandle& clip, const std::shared_ptr<TItem>& item)
{
    auto cat = std::make_shared<THotelCatIntruder>();
    if (!cat->Init(cat, level, clip, nullptr))
        return nullptr;
    cat->mItem = item;
    return cat;
}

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
