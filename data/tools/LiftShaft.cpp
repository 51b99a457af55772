// The elevator shaft behind the cabin, 80 x 600: a dim brick column with the cabin's
// two guide rails.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawLiftShaft(Canvas& canvas)
{
    canvas.Fill(Rectangle(0.0f, 0.0f, 80.0f, 600.0f), Rgb(0x2A2238));
    for (int row = 0; row < 40; ++row) {
        const float top = 15.0f * static_cast<float>(row);
        canvas.Fill(Rectangle(0.0f, top, 80.0f, top + 1.0f), Rgb(0x221B2E));
    }
    canvas.Fill(Rectangle(6.0f, 0.0f, 9.0f, 600.0f), Rgb(0x6E6478));
    canvas.Fill(Rectangle(71.0f, 0.0f, 74.0f, 600.0f), Rgb(0x6E6478));
}

}  // namespace SampleData
