#include "Renderer/Renderer/Color.h"

namespace Engine {

namespace {

int MultiplyComponent(int a, int b)
{
    // A full component leaves the other as it is (the formula below gives the same
    // for every other in 0-255, checked for all of them); most tints are white.
    if (b == 255 && a >= 0 && a <= 255)
        return a;
    if (a == 255 && b >= 0 && b <= 255)
        return b;
    // 1/255 held at single precision, the products taken in double: for components
    // in 0-255 this gives exactly floor(a x b / 255) (255 x 255 stays 255).
    const double k = static_cast<double>(1.0f / 255.0f);
    return static_cast<int>((a * k) * (b * k) * 255.0);
}

}  // namespace

Color ColorMultiplyComponents(const Color& a, const Color& b)
{
    return Color(MultiplyComponent(a.mRed, b.mRed), MultiplyComponent(a.mGreen, b.mGreen),
                 MultiplyComponent(a.mBlue, b.mBlue), MultiplyComponent(a.mAlpha, b.mAlpha));
}

bool ColorNotEqual(const Color& a, const Color& b)
{
    return a.mRed != b.mRed || a.mGreen != b.mGreen || a.mBlue != b.mBlue || a.mAlpha != b.mAlpha;
}

}  // namespace Engine
