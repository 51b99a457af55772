// Hit maps: the grid under a point, the threshold, the alpha test switch, and maps that
// were never built.

#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/ImageHitMap.h"

namespace {

using Engine::cImageHitMap;

// Stands in for a renderer image: a texture of ARGB words drawn at a display size.
struct FakeImage {
    int width = 0;
    int height = 0;
    bool hasTexture = true;
    bool readable = true;
    float displayWidth = 0;
    float displayHeight = 0;
    std::vector<std::uint32_t> pixels;

    bool GetLoadedSize(int* w, int* h) const {
        *w = hasTexture ? width : 0;
        *h = hasTexture ? height : 0;
        return hasTexture;
    }
    bool ReadPixels(std::uint32_t* out, int capacityBytes) const {
        if (!readable || capacityBytes < width * height * 4) return false;
        std::copy(pixels.begin(), pixels.end(), out);
        return true;
    }
    float GetWidth() const { return displayWidth; }
    float GetHeight() const { return displayHeight; }
};

// A 64 x 32 texture drawn at 128 x 64, with alpha = column + 64 x (row & 1).
FakeImage Texture64x32() {
    FakeImage image;
    image.width = 64;
    image.height = 32;
    image.displayWidth = 128;
    image.displayHeight = 64;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) image.pixels.push_back((std::uint32_t(x + 64 * (y & 1)) << 24) | 0x00FFFFFF);
    return image;
}

TEST(ImageHitMap, PointsMapToTheCellUnderThemAtTheDisplaySize) {
    FakeImage image = Texture64x32();
    cImageHitMap map;
    ASSERT_TRUE(map.CreateFromImage(&image));
    EXPECT_EQ(map.GetColumns(), 64);
    EXPECT_EQ(map.GetRows(), 32);
    // (127, 63) is column 63, row 31: alpha 63 + 64 = 127.
    EXPECT_TRUE(map.HitTest(127, 63, 126));
    EXPECT_FALSE(map.HitTest(127, 63, 127));
    // (2, 0) is column 1 of row 0: alpha 1.
    EXPECT_TRUE(map.HitTest(2, 0, 0));
    EXPECT_FALSE(map.HitTest(2, 0, 1));
    EXPECT_FALSE(map.HitTest(128, 0, 0));
    EXPECT_FALSE(map.HitTest(0, 64, 0));
}

TEST(ImageHitMap, TruncationTowardZeroKeepsPointsJustOutsideInCellZero) {
    std::vector<std::uint8_t> alpha(128, 255);
    cImageHitMap map;
    map.Create(alpha.data(), 128, 1, 64, 1, 1);
    EXPECT_TRUE(map.IsHit(-1, 0));  // -1/128 x 64 = -0.5: column 0
    EXPECT_FALSE(map.IsHit(-2, 0));
    map.Create(alpha.data(), 128, 1, 128, 1, 1);
    EXPECT_FALSE(map.IsHit(-1, 0));  // -1/128 x 128 = -1: outside
}

TEST(ImageHitMap, DefaultThresholdIs48Exclusive) {
    const std::uint8_t alpha[] = {48, 49};
    cImageHitMap map;
    map.Create(alpha, 2, 1, 2, 1, 1);
    EXPECT_FALSE(map.IsHit(0, 0));
    EXPECT_TRUE(map.IsHit(1, 0));
    map.SetAlphaThreshold(0);
    EXPECT_TRUE(map.IsHit(0, 0));
}

TEST(ImageHitMap, WithoutTheAlphaTestEveryPointInsideHits) {
    const std::uint8_t alpha[] = {0, 0, 0, 0};
    cImageHitMap map;
    map.Create(alpha, 20, 20, 2, 2, 1);
    EXPECT_FALSE(map.IsHit(5, 5));
    map.SetAlphaTest(false);
    EXPECT_TRUE(map.IsHit(5, 5));
    EXPECT_TRUE(map.IsHit(19, 19));
    EXPECT_FALSE(map.IsHit(20, 5));
    EXPECT_FALSE(map.IsHit(5, -11));
}

TEST(ImageHitMap, StepAndStrideSelectTheBytes) {
    // Two rows of 3 cells, taking every second byte, rows 8 bytes apart.
    const std::uint8_t bytes[] = {100, 0, 0, 0, 100, 0, 0, 0, /**/ 0, 0, 100, 0, 0, 0, 0, 0};
    cImageHitMap map;
    map.Create(bytes, 30, 20, 3, 2, 2, 8);
    const bool expected[2][3] = {{true, false, true}, {false, true, false}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(map.IsHit(c * 10 + 5, r * 10 + 5), expected[r][c]) << r << ", " << c;
}

TEST(ImageHitMap, MapsNeverBuiltHitNothing) {
    cImageHitMap never;
    EXPECT_FALSE(never.IsHit(0, 0));
    never.SetAlphaTest(false);  // no size to divide by, even without the alpha test
    EXPECT_FALSE(never.IsHit(0, 0));

    const std::uint8_t alpha[] = {255};
    cImageHitMap map;
    map.Create(alpha, 10, 10, 1, 1, 1);
    ASSERT_TRUE(map.IsHit(1, 1));
    map.Create(nullptr, 10, 10, 1, 1, 1);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.IsHit(1, 1));
    map.SetAlphaTest(false);
    EXPECT_FALSE(map.IsHit(1, 1));

    // A zero display size would divide by zero.
    map.Create(alpha, 0, 0, 1, 1, 1);
    EXPECT_FALSE(map.IsHit(0, 0));
}

TEST(ImageHitMap, ImagesWithoutPixelsLeaveTheMapEmpty) {
    FakeImage image = Texture64x32();
    cImageHitMap map;
    ASSERT_TRUE(map.CreateFromImage(&image));

    FakeImage noTexture = image;
    noTexture.hasTexture = false;
    EXPECT_FALSE(map.CreateFromImage(&noTexture));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.IsHit(127, 63));

    ASSERT_TRUE(map.CreateFromImage(&image));
    FakeImage unreadable = image;
    unreadable.readable = false;
    EXPECT_FALSE(map.CreateFromImage(&unreadable));
    EXPECT_TRUE(map.IsEmpty());

    EXPECT_FALSE(map.CreateFromImage(nullptr));
    FakeImage* none = nullptr;
    EXPECT_FALSE(map.CreateFromImage(none));
}

}  // namespace
