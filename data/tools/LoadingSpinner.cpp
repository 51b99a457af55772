// The loading spinner: eight 64 x 64 cels side by side. Each shows a ring of eight
// dots; the bright dot steps one place clockwise from cel to cel, its two followers
// fading behind it.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawLoadingSpinner(Canvas& canvas)
{
    for (int cel = 0; cel < 8; ++cel) {
        const float cx = 32.0f + 64.0f * static_cast<float>(cel);
        const float cy = 32.0f;
        for (int dot = 0; dot < 8; ++dot) {
            const float angle = static_cast<float>(dot) * 3.14159265f / 4.0f - 3.14159265f / 2.0f;
            const float x = cx + 21.0f * std::cos(angle);
            const float y = cy + 21.0f * std::sin(angle);
            const int behind = (cel - dot + 8) % 8;
            const std::uint8_t alpha = behind == 0 ? 255 : behind == 1 ? 170 : behind == 2 ? 110 : 60;
            const float radius = behind == 0 ? 6.5f : 5.0f;
            canvas.FillWithin(Circle(x, y, radius + 1.2f), Rgb(0x1B1026, alpha), x - 9.0f, y - 9.0f, x + 9.0f,
                              y + 9.0f);
            canvas.FillWithin(Circle(x, y, radius), Rgb(0xF6E7A1, alpha), x - 9.0f, y - 9.0f, x + 9.0f, y + 9.0f);
        }
    }
}

}  // namespace SampleData
