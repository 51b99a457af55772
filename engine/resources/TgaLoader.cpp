// TGA files: only uncompressed 32-bit pictures with eight alpha bits and the top-left
// origin, which is what the data tools write. Their pixel bytes are already blue, green,
// red, alpha, so the whole array is read in one go.

#include <string>

#include "engine/resources/ImageLib.h"
#include "engine/resources/ImageLibInternal.h"

namespace ImageLib {

using Internal::ReadExact;
using Internal::ReadLe16;

std::unique_ptr<Image> DecodeTga(ImageSource& source) {
    unsigned char header[18];
    if (!ReadExact(source, header, sizeof header)) return nullptr;
    const unsigned idLength = header[0];
    const unsigned width = ReadLe16(header + 12);
    const unsigned height = ReadLe16(header + 14);
    const unsigned pixelDepth = header[16];
    const unsigned descriptor = header[17];
    // Image type and colour-map fields are not examined: the data is taken as raw pixels.
    if (pixelDepth != 32 || descriptor != 0x28) return nullptr;
    if (!IsSaneImageSize(width, height)) return nullptr;

    unsigned char id[255];
    if (!ReadExact(source, id, idLength)) return nullptr;

    auto image = Internal::AllocateImage(width, height, false);
    if (!image) return nullptr;
    const std::size_t count = std::size_t(width) * height;
    // A short file is a damaged file: no half-filled picture.
    if (source.Read(image->mPixels, 4, count) != static_cast<std::int64_t>(count)) return nullptr;
    return image;
}

std::unique_ptr<Image> DecodeTga(const std::string& name) {
    return Internal::DecodeNamed(
        name, [](ImageSource& source, std::string&) { return DecodeTga(source); },
        "it is damaged or not a 32-bit TGA picture with its origin at the top left");
}

}  // namespace ImageLib
