#pragma once
// The engine's colour value: four ints red, green, blue, alpha, each meant to lie in
// 0-255 (nothing clamps them). The renderer takes colours packed into one 32-bit
// word 0xAARRGGBB.

#include <cstdint>

namespace Engine {

class Color {
public:
    // Opaque black.
    constexpr Color() = default;
    // From a packed 0xAARRGGBB word. There is no default alpha: 0x00RRGGBB is
    // fully transparent.
    constexpr explicit Color(uint32_t argb)
        : mRed(static_cast<int>((argb >> 16) & 0xFF)),
          mGreen(static_cast<int>((argb >> 8) & 0xFF)),
          mBlue(static_cast<int>(argb & 0xFF)),
          mAlpha(static_cast<int>(argb >> 24))
    {
    }
    constexpr Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue) {}
    constexpr Color(int red, int green, int blue, int alpha)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha)
    {
    }

    constexpr int GetRed() const { return mRed; }
    constexpr int GetGreen() const { return mGreen; }
    constexpr int GetBlue() const { return mBlue; }
    constexpr int GetAlpha() const { return mAlpha; }

    // The packed 0xAARRGGBB word. Each component is cut to its low 8 bits, so a
    // component outside 0-255 cannot spill into its neighbours.
    constexpr uint32_t ToARGB() const
    {
        return (static_cast<uint32_t>(mAlpha) & 0xFF) << 24 |
               (static_cast<uint32_t>(mRed) & 0xFF) << 16 |
               (static_cast<uint32_t>(mGreen) & 0xFF) << 8 |
               (static_cast<uint32_t>(mBlue) & 0xFF);
    }

    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;
};

inline constexpr Color ColorWhite{255, 255, 255, 255};

// ColorMultiply's work component by component.
Color ColorMultiplyComponents(const Color& a, const Color& b);

// True when every component is 255.
constexpr bool IsWhite(const Color& c)
{
    return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255;
}

// True when every component is in 0-255.
constexpr bool IsInByteRange(const Color& c)
{
    return ((c.mRed | c.mGreen | c.mBlue | c.mAlpha) & ~255) == 0;
}

// Tints a by b, per component, alpha included: truncate((a / 255) x (b / 255) x 255),
// which for components in 0-255 is floor(a x b / 255). Inline for the usual tint,
// white, which leaves the other colour as it is (as the formula does for components
// in 0-255): clip trees push colours down to every clip.
inline Color ColorMultiply(const Color& a, const Color& b)
{
    if (IsWhite(b) && IsInByteRange(a))
        return a;
    if (IsWhite(a) && IsInByteRange(b))
        return b;
    return ColorMultiplyComponents(a, b);
}

// True when any of red, green, blue, alpha differ.
bool ColorNotEqual(const Color& a, const Color& b);

}  // namespace Engine
