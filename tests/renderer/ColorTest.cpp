#include <gtest/gtest.h>

#include "Renderer/Renderer/Color.h"

using Engine::Color;

namespace {

void ExpectColor(const Color& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.GetRed(), r);
    EXPECT_EQ(c.GetGreen(), g);
    EXPECT_EQ(c.GetBlue(), b);
    EXPECT_EQ(c.GetAlpha(), a);
}

}  // namespace

TEST(ColorTest, ConstructorsAndPackedForm)
{
    ExpectColor(Color(), 0, 0, 0, 255);
    ExpectColor(Color(1, 2, 3), 1, 2, 3, 255);
    ExpectColor(Color(1, 2, 3, 4), 1, 2, 3, 4);
    ExpectColor(Color(0xFF102030u), 16, 32, 48, 255);
    // No default alpha: 0x00RRGGBB is fully transparent.
    ExpectColor(Color(0x00102030u), 16, 32, 48, 0);
    EXPECT_EQ(Color(0x80102030u).ToARGB(), 0x80102030u);
}

TEST(ColorTest, PackingKeepsEachComponentInItsByte)
{
    // Out-of-range components are cut to 8 bits instead of spilling into the
    // neighbouring byte.
    EXPECT_EQ(Color(256, 0, 0, 255).ToARGB(), 0xFF000000u);
    EXPECT_EQ(Color(0, -1, 0, 0).ToARGB(), 0x0000FF00u);
    EXPECT_EQ(Color(0, 0, 300, 256).ToARGB(), 0x0000002Cu);
}

TEST(ColorTest, MultiplyIsFloorOfProductOver255)
{
    const Color white(255, 255, 255, 255);
    const Color some(12, 200, 99, 37);
    ExpectColor(Engine::ColorMultiply(white, some), 12, 200, 99, 37);
    ExpectColor(Engine::ColorMultiply(Color(128, 128, 128, 128), Color(128, 128, 128, 128)), 64,
                64, 64, 64);
    ExpectColor(Engine::ColorMultiply(Color(255, 128, 7, 0), Color(128, 255, 0, 255)), 128, 128,
                0, 0);
    // Every pair of components agrees with the integer formula.
    for (int a = 0; a <= 255; ++a)
        for (int b = 0; b <= 255; b += 5)
            ASSERT_EQ(Engine::ColorMultiply(Color(a, 0, 0, 0), Color(b, 0, 0, 0)).mRed, a * b / 255)
                << a << " x " << b;
}

TEST(ColorTest, MultiplyByWhiteIsTheComponentFormulaAlsoOutOfRange)
{
    // White on either side is taken as a shortcut; out-of-range components (and a
    // colour white in all but one component) go through the formula all the same.
    const Color white(255, 255, 255, 255);
    const Color cases[] = {white,
                           Color(0, 0, 0, 0),
                           Color(12, 200, 99, 37),
                           Color(255, 255, 255, 254),
                           Color(300, 255, 255, 255),
                           Color(255, -5, 255, 255),
                           Color(511, 767, 255, 1023),
                           Color(-1, 128, 256, 255)};
    for (const Color& other : cases) {
        for (const bool whiteFirst : {true, false}) {
            const Color& a = whiteFirst ? white : other;
            const Color& b = whiteFirst ? other : white;
            const Color expected = Engine::ColorMultiplyComponents(a, b);
            const Color product = Engine::ColorMultiply(a, b);
            EXPECT_FALSE(Engine::ColorNotEqual(product, expected))
                << other.mRed << "," << other.mGreen << "," << other.mBlue << "," << other.mAlpha
                << (whiteFirst ? " after white" : " before white") << ": " << product.mRed << ","
                << product.mGreen << "," << product.mBlue << "," << product.mAlpha;
        }
    }
    // In range, white leaves the other colour as it is.
    ExpectColor(Engine::ColorMultiply(Color(7, 8, 9, 10), white), 7, 8, 9, 10);
}

TEST(ColorTest, NotEqualLooksAtEveryComponent)
{
    EXPECT_FALSE(Engine::ColorNotEqual(Color(1, 2, 3, 4), Color(1, 2, 3, 4)));
    EXPECT_TRUE(Engine::ColorNotEqual(Color(1, 2, 3, 4), Color(1, 2, 3, 5)));
    EXPECT_TRUE(Engine::ColorNotEqual(Color(0, 2, 3, 4), Color(1, 2, 3, 4)));
}
