#pragma once
// Words as a shape, set in the lettering font that the image generator was given.

#include <string>

#include "data/tools/Canvas.h"

namespace SampleData {

// The TrueType font that Lettering sets its words in.
void SetLetteringFont(const std::string& path);
bool HasLetteringFont();

// One line of Latin-1 text, its advance centred on centreX and its baseline at
// baseline, the font sized so that its em is `height` design units. Empty, with the
// reason, when the font cannot be read or lacks a glyph.
Shape Lettering(const std::string& text, float centreX, float baseline, float height, std::string& error);

}  // namespace SampleData
