#include "Game/THotelGrannyIntruder.h"

#include "Common/EAnimationState.h"

std::shared_ptr<THotelGrannyIntruder> THotelGrannyIntruder::Create(const std::shared_ptr<IGame>& level,
                                                                 const ClipHandle& clip, bool)
{
    auto intruder = std::make_shared<THotelGrannyIntruder>();
    if (!intruder->Init(intruder, level, clip, nullptr))
        return nullptr;
    return intruder;
}

bool THotelGrannyIntruder::IsInHitState() const
{
    return GetAnimationState() == EAnimationState::Hit;
}

void THotelGrannyIntruder::DriveAway()
{
    if (IsWalking())
        return;
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
}
