// The elevator's floor door: six 64 x 100 cels side by side, closed in the first and
// open in the last. Two brass-edged leaves slide apart from the middle; behind them the
// opening is left transparent, so the cabin shows through.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawLiftDoor(Canvas& canvas)
{
    for (int cel = 0; cel < 6; ++cel) {
        const float left = 64.0f * static_cast<float>(cel);
        // Each leaf is 28 units wide closed and 4 units open.
        const float leaf = 28.0f - 24.0f * static_cast<float>(cel) / 5.0f;
        canvas.FillWithin(Difference(Rectangle(left + 2.0f, 4.0f, left + 62.0f, 100.0f),
                                     Rectangle(left + 4.0f, 6.0f, left + 60.0f, 100.0f)),
                          Rgb(0x1B1026), left, 0.0f, left + 64.0f, 100.0f);
        for (const float side : {0.0f, 1.0f}) {
            const float from = side == 0.0f ? left + 4.0f : left + 60.0f - leaf;
            const float to = from + leaf;
            canvas.FillWithin(Rectangle(from, 6.0f, to, 100.0f), Rgb(0x8C7A4A), left, 0.0f, left + 64.0f, 100.0f);
            canvas.FillWithin(Rectangle(from + 2.0f, 10.0f, to - 2.0f, 96.0f), Rgb(0xB79E5C), left, 0.0f,
                              left + 64.0f, 100.0f);
        }
    }
}

}  // namespace SampleData
