#include "Game/THotelHucksterIntruder.h"

#include "Game/THotelTrap.h"

std::shared_ptr<THotelHucksterIntruder> THotelHucksterIntruder::Create(const std::shared_ptr<IGame>& level,
                                                                 const ClipHandle& clip, bool)
{
    auto intruder = std::make_shared<THotelHucksterIntruder>();
    if (!intruder->Init(intruder, level, clip, nullptr))
        return nullptr;
    return intruder;
}

void THotelHucksterIntruder::SetTrapArmed(bool armed)
{
    mTrapArmed = armed;
    if (mTrap)
        mTrap->SetArmed(armed);
}
