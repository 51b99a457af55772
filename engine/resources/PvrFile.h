#pragma once
// Texture files in the legacy PVR container (a 52- or 44-byte header, then the image
// data). Only the top-level image is read. Uncompressed pixel types come back as raw
// bytes with a format code; PVRTC data (2 or 4 bits a pixel) comes back unchanged, or
// decompressed in software into 8-bit red, green, blue, alpha bytes for a device that
// cannot draw PVRTC itself.
//
// Format codes: 0 RGBA 4444, 1 RGBA 5551, 2 RGBA 8888, 3 RGB 565, 4 RGB 555, 5 RGB 888,
// 6 intensity 8, 7 intensity-alpha 88, 8 PVRTC 2 bits a pixel, 9 PVRTC 4 bits a pixel.
// Decompressed PVRTC is reported as code 2.
//
// Sizes are checked against the file: at most 16384 pixels a side and 64 M pixels in
// all, PVRTC only with power-of-two sides and the bits per pixel of its type, and a file
// too short for the data it declares is refused before the data's memory is taken.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resources/PakFile.h"

// The parser's input: Read returns the number of whole elements read.
class PVRRead {
public:
    virtual ~PVRRead() = default;
    virtual std::int64_t Read(void* buffer, std::size_t elementSize, std::size_t count) = 0;
    // Bytes left to read; -1 when the source can't tell.
    virtual std::int64_t Remaining() { return -1; }
};

// Reads an archive file; closes it on destruction when it owns it.
class PVRReadFile : public PVRRead {
public:
    PVRReadFile(Engine::PakFile file, bool ownsFile) : mFile(file), mOwnsFile(ownsFile) {}
    ~PVRReadFile() override;
    PVRReadFile(const PVRReadFile&) = delete;
    PVRReadFile& operator=(const PVRReadFile&) = delete;
    std::int64_t Read(void* buffer, std::size_t elementSize, std::size_t count) override;
    std::int64_t Remaining() override;

private:
    Engine::PakFile mFile;
    bool mOwnsFile;
};

// Reads a file held in memory; the bytes must outlive the reader.
class PVRReadMemory : public PVRRead {
public:
    PVRReadMemory(const void* data, std::size_t size) : mData(static_cast<const unsigned char*>(data)), mSize(size) {}
    std::int64_t Read(void* buffer, std::size_t elementSize, std::size_t count) override;
    std::int64_t Remaining() override { return static_cast<std::int64_t>(mSize - mPos); }

private:
    const unsigned char* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

namespace Engine {

// Opens the path through the archive layer and parses it. False for a file that cannot
// be opened or is refused; the outputs are then left untouched. hasAlpha may be null.
bool ReadPvrFile(const char* path, int& width, int& height, int& format, bool* hasAlpha,
                 std::vector<unsigned char>& data, bool decompress);

bool ParsePvrStream(PVRRead& reader, int& width, int& height, int& format, bool* hasAlpha,
                    std::vector<unsigned char>& data, bool decompress);

}  // namespace Engine

// Bytes of PVRTC data that a texture of this size occupies (its smallest sides are
// padded to two blocks).
std::size_t PvrtcDataSize(bool twoBitMode, int width, int height);

// Position of a block in PVRTC data, counted in blocks: the block counts' common
// power-of-two part in Morton order (row bit below column bit), the rest of the larger
// dimension above it.
unsigned PvrtcBlockIndex(unsigned blocksX, unsigned blocksY, unsigned row, unsigned column);

// Decompresses PvrtcDataSize(twoBitMode, width, height) bytes of data into
// width x height x 4 bytes of red, green, blue, alpha. Width and height must be powers of
// two (anything else would index outside the data): false, and nothing written, when
// they are not.
bool DecompressPvrtc(const unsigned char* data, bool twoBitMode, int width, int height, unsigned char* output);
