#pragma once
// The sample pictures that the image generator writes. Each picture is one drawing
// function; add a picture by writing its function (in a file of its own) and adding a
// row to the table in SampleImages.cpp.

#include "data/tools/Canvas.h"

namespace SampleData {

// The main window's icon: a little hotel at night with a bat across the moon. Drawn
// in 64 x 64 design units.
void DrawMainIcon(Canvas& canvas);

// The test card, 256 x 192: transparent 16 x 16 corners; a grey (0x404040) ground;
// eight 32-pixel colour bars in rows 16-111 (white, yellow, cyan, green, magenta,
// red, blue, black from the left); white at alpha 128 in rows 128-159; a one-pixel
// white frame on the outer rows and columns between the corners.
void DrawTestCard(Canvas& canvas);

// A sprite, 64 x 64: a white disc with a soft alpha edge.
void DrawSprite(Canvas& canvas);

}  // namespace SampleData
