// The main window's icon: the archive picture first, then the application's icon value.

#include "engine/app/WindowIcon.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/app/core/IApplication.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/IconFile.h"
#include "platform/Window.h"

namespace Engine {

namespace {

// Values below this are icon resource numbers; the others are addresses of paths.
constexpr std::uintptr_t kFirstIconPathValue = 0x8000;

// Both icon sources go through this check: no image, no pixels, a zero side or a side above
// kMaxIconSide all reject the picture, so an oversized archive picture falls back to the icon
// value.
bool IsUsableIcon(const std::unique_ptr<ImageLib::Image>& image)
{
    return image && image->mPixels != nullptr && image->mWidth >= 1 && image->mHeight >= 1 &&
           image->mWidth <= ImageLib::kMaxIconSide && image->mHeight <= ImageLib::kMaxIconSide;
}

}  // namespace

WindowIcon LoadWindowIcon(std::intptr_t iconResource, const std::string& executableDir)
{
    WindowIcon icon;
    std::unique_ptr<ImageLib::Image> image = ImageLib::GetImage(kMainIconName);
    if (IsUsableIcon(image)) {
        icon.mImage = std::move(image);
        icon.mSource = EWindowIconSource::Archive;
        return icon;
    }

    // A resource number gives no icon here. For example, 101 returns the empty icon and the window
    // keeps the default one.
    if (static_cast<std::uintptr_t>(iconResource) < kFirstIconPathValue)
        return icon;
    // A value at or above the threshold is read as the address of a NUL-terminated path, and an
    // empty path gives no icon.
    std::string path = reinterpret_cast<const char*>(iconResource);
    if (path.empty())
        return icon;
    // The path may be written with either separator.
    std::replace(path.begin(), path.end(), '\\', '/');
    // With the separators turned to '/', a relative path is joined to the executable's folder, so
    // "icons\game.ico" under "C:/Game" becomes "C:/Game/icons/game.ico". When the folder is empty,
    // the path stays relative.
    std::filesystem::path file(path);
    if (file.is_relative() && !executableDir.empty())
        file = std::filesystem::path(executableDir) / file;
    image = ImageLib::ReadIcoFile(file.string());
    if (IsUsableIcon(image)) {
        icon.mImage = std::move(image);
        icon.mSource = EWindowIconSource::IconFile;
    }
    return icon;
}

EWindowIconSource::Type SetMainWindowIcon(Platform::WindowHandle window, IApplication& app)
{
    // Every exception from loading or setting the icon is traced here and ends in None, which
    // keeps the promise that this function never throws.
    try {
        WindowIcon icon = LoadWindowIcon(app.GetIconResource(), WideToUtf8(GetExecutableDir()));
        if (!icon.mImage) {
            Trace("No window icon found");
            return EWindowIconSource::None;
        }
        Platform::SetWindowIcon(window, icon.mImage->mPixels, icon.mImage->mWidth, icon.mImage->mHeight);
        return icon.mSource;
    } catch (const std::exception& e) {
        Trace("The window icon could not be loaded: %s", e.what());
    } catch (...) {
        Trace("The window icon could not be loaded");
    }
    return EWindowIconSource::None;
}

}  // namespace Engine
