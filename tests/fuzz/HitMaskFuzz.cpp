// Fuzz target: the hit masks of images ("_mask.bmp" beside a picture, 1 bit a pixel).
// The input is the mask, in a private folder that the archive layer has mounted; an
// image loads it as it does beside its picture and is hit-tested across and around
// its area. A mask that loads must answer every point without reading outside itself.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    static Engine::NullRenderer renderer;
    FuzzSupport::WriteInput(folder / "picture_mask.bmp", data, size);
    std::shared_ptr<Engine::Image> image = renderer.CreateImage();
    if (!image->LoadHitMap(Engine::Image::MaskPathFor("picture.png")))
        return 0;
    if (!image->HasHitMap())
        __builtin_trap();
    const float width = image->GetWidth();
    const float height = image->GetHeight();
    int hits = 0;
    for (int row = -2; row <= 18; ++row) {
        for (int column = -2; column <= 18; ++column)
            hits += image->HitTest(width * static_cast<float>(column) / 16.0f,
                                   height * static_cast<float>(row) / 16.0f);
    }
    volatile int sink = hits;
    (void)sink;
    return 0;
}
