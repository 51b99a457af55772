#pragma once
// The layout check of a screen as the running game shows it: its scene (at the
// scene's draw mask) and its buttons, laid out in the 1024 x 768 game area with the
// game's fonts and texts. A fault is one line naming the file, the clip path and the
// rectangle (game units, left, top, right, bottom):
//
// - a text that is a raw key (a key of the text tables, or a string that looks like
//   one: upper-case letters, digits and '_' only) or holds an unresolved entity;
// - a text whose measured lines leave its text clip's box ("width", "height" placed
//   by its alignment), or the panel behind it, or the game area; a shown text that
//   lies under a shown button it is not part of; a frame or filled panel behind a
//   text (smaller than the game area) that is not opaque;
// - two shown buttons that overlap, a shown button not wholly in the game area;
// - a dialog whose panel picture has a title band with no text in it.
//
// Texts are checked as they will look once shown: a text hidden now (a tutorial step,
// a warning) is measured against its box and panel too, with its own clip and the
// clips between it and the panel taken as shown. The panel of a text is the smallest
// picture, frame, filled rectangle or button drawn before it, nearest in the tree,
// that holds the text's origin; a text with none is held by the game area.

#include <memory>
#include <string>
#include <vector>

class TMenuBase;

namespace Bot {

// A fault that is meant, with the reason: faults of a file whose name holds `file`,
// whose clip path begins with `clip` and whose message holds `what` are left out.
struct LayoutException {
    std::string file;
    std::string clip;
    std::string what;
    std::string reason;
};

// The faults of the screen, each "file: clip path [l, t, r, b]: what"; `file` names
// the layout or level file the screen shows. Faults that an exception covers are left
// out.
std::vector<std::string> CheckScreenLayout(TMenuBase& screen, const std::string& file,
                                           const std::vector<LayoutException>& exceptions = {});

}  // namespace Bot
