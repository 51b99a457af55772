#include "Game/THotelElevator.h"

std::shared_ptr<THotelElevator> THotelElevator::Create(const std::shared_ptr<IGame>& level, const std::string& name)
{
    auto elevator = std::make_shared<THotelElevator>();
    elevator->Init(elevator, name, level);
    return elevator;
}
