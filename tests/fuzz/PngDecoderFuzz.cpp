// Fuzz target: the Png decoder over arbitrary bytes.

#include "DecodedImageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImageDecoder(data, size, [](ImageLib::ImageSource& source) { return ImageLib::DecodePng(source); });
}
