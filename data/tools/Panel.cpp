// The dialogs' panel, 512 x 384 (scaled by the dialogs that need another size): a
// rounded slab of the night hotel's violet in a dark outline, a thin lighter inner
// line and a darker title band along the top.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawPanel(Canvas& canvas)
{
    const float w = 512.0f;
    const float h = 384.0f;
    canvas.Fill(RoundedRectangle(1.0f, 1.0f, w - 1.0f, h - 1.0f, 26.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(4.0f, 4.0f, w - 4.0f, h - 4.0f, 23.0f), Rgb(0x6A5690));
    canvas.Fill(RoundedRectangle(7.0f, 7.0f, w - 7.0f, h - 7.0f, 20.0f), Rgb(0x40325C));
    canvas.Fill(Difference(RoundedRectangle(7.0f, 7.0f, w - 7.0f, h - 7.0f, 20.0f), Rectangle(0.0f, 64.0f, w, h)),
                Rgb(0x33284A));
    canvas.Fill(Rectangle(24.0f, 64.0f, w - 24.0f, 66.0f), Rgb(0x6A5690));
}

}  // namespace SampleData
