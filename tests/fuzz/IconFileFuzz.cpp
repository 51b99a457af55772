// Fuzz target: icon files (.ico), from memory and from disk as the window icon is read.
// Whatever the bytes, a picture that comes back has a side of at most the icon limit
// and every pixel readable.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/resources/IconFile.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

void Check(const std::unique_ptr<ImageLib::Image>& image)
{
    if (!image)
        return;
    if (image->mWidth < 1 || image->mHeight < 1 || image->mWidth > ImageLib::kMaxIconSide ||
        image->mHeight > ImageLib::kMaxIconSide || !image->mPixels)
        __builtin_trap();
    std::uint32_t sum = 0;
    const std::size_t count = std::size_t(image->mWidth) * std::size_t(image->mHeight);
    for (std::size_t i = 0; i < count; ++i)
        sum += image->mPixels[i];
    volatile std::uint32_t sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    Check(ImageLib::DecodeIco(data, size));
    const std::filesystem::path file = folder / "Icon.ico";
    FuzzSupport::WriteInput(file, data, size);
    Check(ImageLib::ReadIcoFile(file.string()));
    return 0;
}
