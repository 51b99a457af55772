#pragma once
// The main window's icon.
//
// The executable carries no icon resource on this system; its main icon is a picture
// in the main archive instead: kMainIconName at the archive's root, read through the
// archive layer and the engine's own image decoders. When that picture is missing, or
// does not decode, or is larger than ImageLib::kMaxIconSide a side, the application's
// icon value decides (IApplication::GetIconResource): a value below 0x8000 is an icon
// resource number, for which there is nothing here, so the window keeps the desktop's
// default icon; any other value is the address of the path of an icon file (.ico) on
// disk, relative to the executable's folder unless it is absolute.
//
// A missing or damaged icon never stops the program: the window is simply left without.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/ImageLib.h"
#include "platform/WindowMessage.h"

namespace Engine {

class IApplication;

// The main icon's entry in the archives.
constexpr const char kMainIconName[] = "idi_main_icon.png";

// Where the window's icon came from.
struct EWindowIconSource {
    enum Type { None = 0, Archive = 1, IconFile = 2 };
};

struct WindowIcon {
    std::unique_ptr<ImageLib::Image> mImage;
    EWindowIconSource::Type mSource = EWindowIconSource::None;
};

// Finds the icon for the application's icon value (see above); the executable's folder
// (UTF-8) anchors a relative icon-file path. No image when nothing usable is found.
WindowIcon LoadWindowIcon(std::intptr_t iconResource, const std::string& executableDir);

// Finds the application's icon and gives it to the window. Never throws; returns where
// the icon came from (None: the window keeps the default icon).
EWindowIconSource::Type SetMainWindowIcon(Platform::WindowHandle window, IApplication& app);

}  // namespace Engine
