#pragma once
// Packs pictures into one atlas texture for the atlas step of the image generator.

#include <vector>

namespace SampleData {

// One picture to place: its own size, whether it lies turned a quarter clockwise
// (then it takes height x width in the texture), and where it was put.
struct AtlasSlot {
    int mWidth = 0;
    int mHeight = 0;
    bool mRotated = false;
    int mX = 0;
    int mY = 0;
};

// Puts the pictures on shelves, tallest first, two pixels apart, in the smallest
// power-of-two texture whose sides are at most maxSide. False when they don't fit.
bool PackAtlas(std::vector<AtlasSlot>& slots, int maxSide, int& textureWidth, int& textureHeight);

}  // namespace SampleData
