#include "Common/EDirection.h"

std::string DirectionToString(int direction)
{
    switch (direction) {
    case EDirection::Right:
        return "Right";
    case EDirection::Left:
        return "Left";
    case EDirection::Up:
        return "Up";
    case EDirection::UpRight:
        return "UpRight";
    case EDirection::UpLeft:
        return "UpLeft";
    case EDirection::Down:
        return "Down";
    case EDirection::DownRight:
        return "DownRight";
    case EDirection::DownLeft:
        return "DownLeft";
    default:
        return {};
    }
}
