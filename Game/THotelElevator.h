#pragma once
// The hotel's elevator, laid out from its shaft variable like every elevator. The
// hotel's own doors (one "Door" a floor) come with the hotel's fixtures; until then
// the floors keep the common sliding doors.

#include <memory>
#include <string>

#include "Common/TElevator.h"

class THotelElevator : public TElevator {
public:
    static std::shared_ptr<THotelElevator> Create(const std::shared_ptr<IGame>& level, const std::string& name);
};
