#pragma once
// Small file and pixel helpers shared by the image and texture code of every
// renderer: the 24-bit BMP writer (screenshots, texture dumps), raw compressed
// texture files, block copies into atlas buffers, and the little-endian readers of
// the mask reader.

#include <cstdint>
#include <string>

#include "engine/resources/PakFile.h"

namespace Engine {

class ImageTexture;

// Texture kinds (ImageTexture::GetKind).
struct ETextureKind {
    enum Type {
        ARGB8888 = 0,
        ARGB4444 = 2,
        ARGB1555 = 3,
        RGB565 = 4,
        RGB555 = 5,
        RGB888 = 6,
        Intensity8 = 7,
        IntensityAlpha88 = 8,
        RawCompressed = 13,  // a raw compressed file (OpenRawCompressedTexture)
        PVRTC4 = 14,
        PVRTC2 = 15,
    };
};

// The texture kind for a format code of the PVR reader (0-9); any other code gives 0.
int TextureKindFromPvrFormat(int pvrFormat);

// Whether the device takes PVRTC-compressed textures as they are. Set by the
// OpenGL capability probe; read by the OpenGL texture loader.
void SetPvrtcSupported(bool supported);
bool IsPvrtcSupported();

// Opens a raw compressed texture file for reading: skips its 128-byte header, gives
// the size of the data after it, and sets the texture's size to (width, height)
// and its kind to 13. Null (the texture untouched) when the file cannot be opened or
// is shorter than its header. The caller closes the handle.
PakFile OpenRawCompressedTexture(ImageTexture* texture, const std::string& path, int width,
                                 int height, int* dataSize, int* kind);

// Places a block of 32-bit pixels into a larger buffer at (x, y); with rotate the
// block goes in turned 90 degrees clockwise (it then takes srcHeight columns and
// srcWidth rows). False, copying nothing, when the block does not fit.
bool CopyPixelsToBuffer(uint32_t* dst, int dstWidth, int dstHeight, int dstStrideBytes,
                        const uint32_t* src, int srcWidth, int srcHeight, int x, int y,
                        bool rotate);

// Writes a 24-bit BMP: each pixel as the first three bytes of its 32-bit word in
// memory (blue, green, red for an ARGB word), rows padded to a multiple of 4 bytes.
// Rows go out from the first source row to the last, or the other way round with
// flipRows (a top-down source needs flipRows to appear upright). False when the
// size is unusable or the file cannot be written.
bool SaveBmp24(const uint8_t* pixels, int width, int height, int strideBytes,
               const std::string& path, bool flipRows);

// Little-endian reads from an archive file; false on a short read.
bool ReadLE16(PakFile file, uint16_t* value);
bool ReadLE32(PakFile file, uint32_t* value);

}  // namespace Engine
