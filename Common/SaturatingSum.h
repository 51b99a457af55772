#pragma once
// Point sums of the game modes stop at the limits of an int instead of wrapping round.

#include <algorithm>
#include <climits>

inline int AddSaturating(int sum, long long points)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(sum) + points, INT_MIN, INT_MAX));
}
