// Fuzz target: raw compressed texture files (".dds": a 128-byte header, then S3TC blocks
// sized by the caller's texture size), loaded as the OpenGL texture loads an atlas
// texture - before any upload, so no device is needed - and read back as the renderer
// reads texture pixels, which decodes the blocks. The first two bytes choose the size
// the caller asks for; the rest is the file, in a private folder that the archive
// layer has mounted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Renderer/Renderer/GlTexture.h"
#include "Renderer/Renderer/TextureBlocks.h"
#include "Renderer/Renderer/TextureFiles.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 128;
    const int height = 1 + data[1] % 128;
    FuzzSupport::WriteInput(folder / "fuzz.dds", data + 2, size - 2);

    int dataSize = -1;
    int kind = 0;
    if (Engine::PakFile file = Engine::OpenRawCompressedTexture(nullptr, "fuzz.dds", width, height, &dataSize, &kind)) {
        if (dataSize < 0 || static_cast<std::size_t>(dataSize) + 128 != size - 2 ||
            kind != Engine::ETextureKind::RawCompressed)
            __builtin_trap();
        Engine::PakClose(file);
    }

    auto texture = std::make_shared<Engine::GlTexture>();
    texture->SetSelf(texture);
    if (!texture->LoadCompressed("fuzz", width, height))
        return 0;
    if (texture->GetWidth() != width || texture->GetHeight() != height)
        __builtin_trap();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    texture->ReadPixels(0, 0, width, height, pixels.data());
    texture->ReadPixels(width / 3, height / 2, width - width / 3, height - height / 2, pixels.data());
    return 0;
}
