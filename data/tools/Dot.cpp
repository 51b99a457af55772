// A dot for the particle effects, 16 x 16: a white disc whose alpha falls off over its
// outer half.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawDot(Canvas& canvas)
{
    for (int ring = 0; ring < 4; ++ring)
        canvas.Fill(Circle(8.0f, 8.0f, 7.5f - 1.0f * ring), Rgb(0xFFFFFF, 64));
    canvas.Fill(Circle(8.0f, 8.0f, 3.5f), Rgb(0xFFFFFF));
}

}  // namespace SampleData
