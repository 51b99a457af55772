/*
 * Maps an animation state number to the name its clips carry, by indexing a table laid out in enum
 * order.
 */
#include "Common/EAnimationState.h"

#include <array>

std::string AnimationStateToString(int state)
{
    // The index is the state, so this order must match the enum's values from 0 to 18.
    static const std::array<const char*, 19> names = {
        "None",       "Idle", "Walk",  "Deny",    "Clean",      "Hit",  "Reception", "Pick",   "Joy", "Sorrow",
        "Wheelchair", "Room", "GoOut", "Special", "SpecialEnd", "Ring", "Wash",      "GetOut", "Bad"};
    if (state < 0 || state >= static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(state)];
}
