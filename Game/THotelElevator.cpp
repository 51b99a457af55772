/*
 * Gives the generic elevator hotel doors: each floor gets at most one, a closed hotel door on its
 * "Door" child.
 */
#include "Game/THotelElevator.h"

#include "Game/THotelDoor.h"
#include "engine/scene/Clip.h"

std::shared_ptr<THotelElevator> THotelElevator::Create(const std::shared_ptr<IGame>& level, const std::string& name)
{
    auto elevator = std::make_shared<THotelElevator>();
    elevator->Init(elevator, name, level);
    return elevator;
}

std::shared_ptr<TDoorBase> THotelElevator::CreateLeftDoor(const std::shared_ptr<Engine::Clip>& floorClip)
{
    // A missing floor clip or a missing "Door" child leaves that floor without a door.
    const std::shared_ptr<Engine::Clip> clip = floorClip ? floorClip->FindChildByPath("Door") : nullptr;
    if (!clip)
        return nullptr;
    return THotelDoor::Create(clip, mOwner, TDoorBase::EDoorState::Closed);
}

std::shared_ptr<TDoorBase> THotelElevator::CreateRightDoor(const std::shared_ptr<Engine::Clip>& /*floorClip*/)
{
    return nullptr;
}
