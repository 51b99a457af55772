// A tiling texture, 64 x 64: diagonal stripes and dots whose pattern repeats every 16
// (stripes) and 32 (dots) units, so copies side by side meet without a seam.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawTileTexture(Canvas& canvas)
{
    canvas.Fill(Rectangle(0.0f, 0.0f, 64.0f, 64.0f), Rgb(0x3B2F5C));
    const Shape stripes = [](float x, float y) { return std::fmod(x + y, 16.0f) < 5.0f; };
    canvas.Fill(stripes, Rgb(0x4E3F7A));
    // Dots on a 32-unit grid, whole ones inside the picture and halves at the edges
    // that the next copy completes.
    const Shape dots = [](float x, float y) {
        const float u = std::fmod(x, 32.0f) - 16.0f;
        const float v = std::fmod(y, 32.0f) - 16.0f;
        return u * u + v * v < 16.0f;
    };
    canvas.Fill(dots, Rgb(0xE8D9A8));
}

}  // namespace SampleData
