/*
 * Lays pictures out on shelves for an atlas texture. PackAtlas orders slot indices tallest first,
 * runs Shelve at each power-of-two width up to maxSide, and keeps the width whose width times
 * rounded-up height is smallest. Shelve writes mX and mY into the slots on every try, so the
 * chosen width is shelved once more at the end to leave its layout in the slots.
 */
#include "data/tools/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace SampleData {

namespace {

constexpr int kGap = 2;

int PlacedWidth(const AtlasSlot& slot)
{
    return slot.mRotated ? slot.mHeight : slot.mWidth;
}

int PlacedHeight(const AtlasSlot& slot)
{
    return slot.mRotated ? slot.mWidth : slot.mHeight;
}

// Shelves in a texture `width` wide; the height used, or -1 when a picture is wider.
int Shelve(std::vector<AtlasSlot>& slots, const std::vector<std::size_t>& order, int width)
{
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (std::size_t index : order) {
        AtlasSlot& slot = slots[index];
        const int w = PlacedWidth(slot);
        if (w > width)
            return -1;
        // A picture that overflows the row opens a new shelf below the tallest picture so far,
        // plus the gap. For example, at width 8 with pictures 5 and 4 wide, the first ends with x
        // at 7, and 7 + 4 > 8 sends the second to x 0 of the next shelf.
        if (x + w > width) {
            y += shelf + kGap;
            x = 0;
            shelf = 0;
        }
        slot.mX = x;
        slot.mY = y;
        x += w + kGap;
        shelf = std::max(shelf, PlacedHeight(slot));
    }
    return y + shelf;
}

int PowerOfTwoAtLeast(int value)
{
    int side = 1;
    while (side < value)
        side <<= 1;
    return side;
}

}  // namespace

bool PackAtlas(std::vector<AtlasSlot>& slots, int maxSide, int& textureWidth, int& textureHeight)
{
    std::vector<std::size_t> order(slots.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&slots](std::size_t a, std::size_t b) { return PlacedHeight(slots[a]) > PlacedHeight(slots[b]); });
    long long bestArea = -1;
    int bestWidth = 0;
    // Only a strictly smaller area replaces the best, so a tie keeps the narrower width tried
    // earlier.
    for (int width = 1; width <= maxSide; width <<= 1) {
        const int used = Shelve(slots, order, width);
        if (used < 0)
            continue;
        // The max with 1 gives an empty list a height of 1, so no slots yields a 1 x 1 texture.
        const int height = PowerOfTwoAtLeast(std::max(used, 1));
        if (height > maxSide)
            continue;
        const long long area = static_cast<long long>(width) * height;
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            bestWidth = width;
        }
    }
    if (bestArea < 0)
        return false;
    const int used = Shelve(slots, order, bestWidth);
    textureWidth = bestWidth;
    textureHeight = PowerOfTwoAtLeast(std::max(used, 1));
    return true;
}

}  // namespace SampleData
