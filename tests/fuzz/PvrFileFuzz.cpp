// Fuzz target: the PVR parser over arbitrary bytes, with and without PVRTC
// decompression (the first byte chooses). Accepted files must give data of the size
// their format implies.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resources/PvrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool decompress = data[0] & 1;
    PVRReadMemory reader(data + 1, size - 1);
    int width = 0;
    int height = 0;
    int format = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> out;
    if (Engine::ParsePvrStream(reader, width, height, format, &hasAlpha, out, decompress)) {
        if (width < 1 || height < 1 || width > 16384 || height > 16384 || width * height > 8192 * 8192) __builtin_trap();
        if (format == 2 && out.size() != std::size_t(width) * height * 4) __builtin_trap();
        if (format == 8 && out.size() != PvrtcDataSize(true, width, height)) __builtin_trap();
        if (format == 9 && out.size() != PvrtcDataSize(false, width, height)) __builtin_trap();
    }
    return 0;
}
