/*
 * Converts a 0xAARRGGBB colour to the word whose bytes in memory are red, green, blue, alpha, and
 * fills both colour words of a vertex from one colour.
 */
#include "Renderer/Renderer/RendererTypes.h"

#include <cstring>

namespace Engine {

uint32_t ToRGBAWord(uint32_t argb)
{
    const uint8_t bytes[4] = {
        static_cast<uint8_t>(argb >> 16),  // red
        static_cast<uint8_t>(argb >> 8),   // green
        static_cast<uint8_t>(argb),        // blue
        static_cast<uint8_t>(argb >> 24),  // alpha
    };
    uint32_t word;
    // Copying the bytes keeps that memory order on any host.
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

void ColorVertex::SetColor(uint32_t argb)
{
    color = argb;
    colorRGBA = ToRGBAWord(argb);
}

void TexturedVertex::SetColor(uint32_t argb)
{
    color = argb;
    colorRGBA = ToRGBAWord(argb);
}

}  // namespace Engine
