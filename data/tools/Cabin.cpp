// The elevator's cabin, 72 x 104: a dark wood box with a lit ceiling lamp and a brass
// rail, open at the front where its riders stand.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawCabin(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(1.0f, 1.0f, 71.0f, 103.0f, 4.0f), Rgb(0x1B1026));
    canvas.Fill(Rectangle(4.0f, 4.0f, 68.0f, 100.0f), Rgb(0x5A3B2E));
    canvas.Fill(Rectangle(9.0f, 14.0f, 63.0f, 100.0f), Rgb(0x7A5440));
    canvas.Fill(Ellipse(36.0f, 9.0f, 10.0f, 3.0f), Rgb(0xFFF0B0));
    canvas.Fill(Rectangle(9.0f, 62.0f, 63.0f, 65.0f), Rgb(0xD6B360));
}

}  // namespace SampleData
