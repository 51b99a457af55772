// The hotel's background, 1024 x 768: three floors of striped violet wallpaper with
// wooden floor boards between them, skirting and a lift shaft at the left.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawHotelBackground(Canvas& canvas)
{
    const float width = 1024.0f;
    // Floors from the top: wall from top to floor line, boards below it.
    const float floorLines[3] = {230.0f, 460.0f, 690.0f};
    float top = 0.0f;
    for (int floor = 0; floor < 3; ++floor) {
        const float bottom = floorLines[floor];
        for (float x = 0.0f; x < width; x += 32.0f) {
            const bool dark = static_cast<int>(x / 32.0f) % 2 == 1;
            canvas.FillWithin(Rectangle(x, top, x + 32.0f, bottom), dark ? Rgb(0x5A4A72) : Rgb(0x65547F), x, top,
                              x + 32.0f, bottom);
        }
        canvas.FillWithin(Rectangle(0.0f, bottom - 14.0f, width, bottom), Rgb(0x2E2140), 0.0f, bottom - 14.0f, width,
                          bottom);
        canvas.FillWithin(Rectangle(0.0f, bottom, width, bottom + 24.0f), Rgb(0x7A5233), 0.0f, bottom, width,
                          bottom + 24.0f);
        for (float x = 0.0f; x < width; x += 96.0f)
            canvas.FillWithin(Rectangle(x, bottom, x + 2.0f, bottom + 24.0f), Rgb(0x5C3C24), x, bottom, x + 2.0f,
                              bottom + 24.0f);
        top = bottom + 24.0f;
    }
    canvas.FillWithin(Rectangle(0.0f, top, width, 768.0f), Rgb(0x5C3C24), 0.0f, top, width, 768.0f);
    // The lift shaft: a darker column with rails.
    canvas.FillWithin(Rectangle(40.0f, 0.0f, 120.0f, 714.0f), Rgb(0x2B2038), 40.0f, 0.0f, 120.0f, 714.0f);
    for (float x : {48.0f, 108.0f})
        canvas.FillWithin(Rectangle(x, 0.0f, x + 4.0f, 714.0f), Rgb(0x8C8C9C), x, 0.0f, x + 4.0f, 714.0f);
}

}  // namespace SampleData
