// The game's mouse cursor: an arrow with its tip two pixels in from the top-left
// corner (the manifest's hot spot), pale moonlight yellow in a dark outline.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawGameCursor(Canvas& canvas)
{
    Shape arrow = Polygon({{2.0f, 2.0f}, {2.0f, 24.0f}, {8.0f, 18.5f}, {12.5f, 28.0f}, {16.5f, 26.0f},
                           {12.0f, 17.0f}, {20.0f, 16.5f}});
    canvas.Fill(Grown(arrow, 1.6f), Rgb(0x1B1026));
    canvas.Fill(arrow, Rgb(0xF6E7A1));
    // A shine along the left edge.
    canvas.Fill(Polygon({{3.6f, 6.0f}, {3.6f, 19.0f}, {5.2f, 17.5f}, {5.2f, 7.6f}}), Rgb(0xFFFBE6));
}

}  // namespace SampleData
