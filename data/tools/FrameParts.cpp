// The parts of a frame drawn around a panel. The border is a strip whose middle half
// is stretched along each side, its top row outside: a dark outline, a gold band and
// a thin inner line, the same in every column. The corner is the top-right corner
// piece (turned for the others): a gold stud with a dark ring.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawFrameBorder(Canvas& canvas)
{
    const float w = 32.0f;
    canvas.Fill(Rectangle(0.0f, 0.0f, w, 2.0f), Rgb(0x2A1A10));
    canvas.Fill(Rectangle(0.0f, 2.0f, w, 8.0f), Rgb(0xC9962E));
    canvas.Fill(Rectangle(0.0f, 4.0f, w, 5.0f), Rgb(0xF0C860));
    canvas.Fill(Rectangle(0.0f, 8.0f, w, 10.0f), Rgb(0x2A1A10));
    canvas.Fill(Rectangle(0.0f, 10.0f, w, 12.0f), Rgb(0x2A1A10, 96));
}

void DrawFrameCorner(Canvas& canvas)
{
    canvas.Fill(Circle(8.0f, 8.0f, 7.5f), Rgb(0x2A1A10));
    canvas.Fill(Circle(8.0f, 8.0f, 6.0f), Rgb(0xC9962E));
    canvas.Fill(Circle(7.0f, 7.0f, 3.0f), Rgb(0xF6DE8A));
}

}  // namespace SampleData
