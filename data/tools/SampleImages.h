#pragma once
// The sample pictures that the image generator writes. Each picture is one drawing
// function; add a picture by writing its function (in a file of its own) and adding a
// row to the table in SampleImages.cpp.

#include "data/tools/Canvas.h"

namespace SampleData {

// The main window's icon: a little hotel at night with a bat across the moon. Drawn
// in 64 x 64 design units.
void DrawMainIcon(Canvas& canvas);

}  // namespace SampleData
