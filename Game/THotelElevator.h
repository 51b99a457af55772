#pragma once
// The hotel's elevator, laid out from its shaft variable like every elevator. Each
// floor has one hotel door, its "Door" child, which plays its image to open and close;
// the hotel's floors have no second door.

#include <memory>
#include <string>

#include "Common/TElevator.h"

class THotelElevator : public TElevator {
public:
    static std::shared_ptr<THotelElevator> Create(const std::shared_ptr<IGame>& level, const std::string& name);

    // A hotel door on the floor's "Door", closed; none without the child.
    std::shared_ptr<TDoorBase> CreateLeftDoor(const std::shared_ptr<Engine::Clip>& floorClip) override;
    // None.
    std::shared_ptr<TDoorBase> CreateRightDoor(const std::shared_ptr<Engine::Clip>& floorClip) override;
};
