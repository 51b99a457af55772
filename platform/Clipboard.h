#pragma once
// The desktop clipboard, as UTF-8 text. Works once the video subsystem runs (the
// main window exists); before that both calls report failure.

#include <string>

namespace Platform {

// False and an empty text when the clipboard holds no text or can't be read.
bool GetClipboardText(std::string& utf8);

// Replaces the clipboard's content; false when the clipboard can't be set.
bool SetClipboardText(const std::string& utf8);

}  // namespace Platform
