/*
 * Names the facing directions, and builds the list of clip names a directional look may carry,
 * most specific first.
 */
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

std::vector<std::string> DirectionalNames(const std::string& base, int direction)
{
    std::vector<std::string> names{base + DirectionToString(direction)};
    // Masking out the vertical bits leaves the horizontal part: DownLeft (10) & ~12 gives Left
    // (2). A pure Up or Down gives zero and adds nothing.
    if (const int horizontal = direction & ~(EDirection::Up | EDirection::Down); horizontal != 0)
        names.push_back(base + DirectionToString(horizontal));
    // Likewise DownLeft & ~3 gives Down (8). For a one-bit direction such as Right, the same name
    // is added twice and is simply tried again.
    if (const int vertical = direction & ~(EDirection::Right | EDirection::Left); vertical != 0)
        names.push_back(base + DirectionToString(vertical));
    names.push_back(base);
    return names;
}
