#pragma once
// What several parts of the level object share: the registry index of the game screen,
// the laundry and station kinds, and small helpers. Only the level's own source files
// include it.

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "app/TTutorial.h"

namespace HotelShared {

// The registry index of the hotel game screen.
inline constexpr int kHotelGameMenu = 0x10001;
// The laundry kinds: laundry in the player's hands keeps the shift open.
inline constexpr int kLaundryKind = 9;
inline constexpr int kLaundrySpecialKind = 10;

// The item stations: the kind of item each one hands out.
struct TStation {
    const char* mName;
    int mKind;
};
inline constexpr TStation kItemStations[] = {
    {"PotionDef", 1}, {"DrinkDef", 2}, {"BookDef", 4}, {"FoodDef", 3},
    {"GiftDef", 6},   {"PerfumeDef", 7}, {"CharmDef", 8},
};

// Goals and scores shown and stored as whole points, truncated toward zero; values
// beyond an int (and NaN, from a damaged record) end at its limits or 0.
inline int WholePoints(float points)
{
    if (std::isnan(points))
        return 0;
    if (points >= 2147483647.0f)
        return INT_MAX;
    if (points <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(points);
}

inline bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A completion the tutorial waits for moves it on a step.
inline void FinishTutorialStep(const std::shared_ptr<TTutorial>& tutorial)
{
    if (tutorial && tutorial->IsRunning() && !tutorial->IsStepPending())
        tutorial->OnAction(nullptr);
}

}  // namespace HotelShared
