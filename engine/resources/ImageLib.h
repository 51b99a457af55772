#pragma once
// The image-file library: TGA, JPEG, PNG and GIF files from the archives decoded into
// plain arrays of 32-bit pixels 0xAARRGGBB (alpha in the top byte), rows from top to
// bottom. In memory on a little-endian machine a pixel's bytes are blue, green, red,
// alpha; the front end can rewrite them as red, green, blue, alpha for OpenGL.
//
// Every decoder can also run over a memory buffer (MemoryImageSource), which is what the
// tests and the fuzz targets use. None of these functions keeps state between calls.
//
// Every size read from a file is checked before use: at most kMaxImageSide pixels per
// side and kMaxImagePixels in all (256 MiB of pixels), so width x height x 4 always fits
// in an int. A damaged file gives no image; it never crashes the program or allocates
// without bound.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"

namespace ImageLib {

// Longest side and largest area of a decoded picture; larger ones are taken as damaged
// files.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t(8192) * 8192;

// True when width and height are both between 1 and kMaxImageSide and their product is
// at most kMaxImagePixels.
bool IsSaneImageSize(std::int64_t width, std::int64_t height);

// A decoded picture. The image owns its array; a user that wants to keep the array takes
// it over by copying the pointer and setting mPixels to null before destroying the image.
class Image {
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int mWidth = 0;
    int mHeight = 0;
    std::uint32_t* mPixels = nullptr;  // mWidth x mHeight values, allocated with new[]
};

// Where a decoder reads its file from. Read works like fread: it returns the number of
// whole elements read (0 or less at the end or on an error).
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual std::int64_t Read(void* buffer, std::size_t elementSize, std::size_t count) = 0;
};

// A file of the archive layer, opened by name and closed with the source.
class PakImageSource : public ImageSource {
public:
    explicit PakImageSource(const std::string& name);
    ~PakImageSource() override;
    PakImageSource(const PakImageSource&) = delete;
    PakImageSource& operator=(const PakImageSource&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    std::int64_t Read(void* buffer, std::size_t elementSize, std::size_t count) override;

private:
    Engine::PakFile mFile = nullptr;
};

// A file held in memory; the bytes must outlive the source.
class MemoryImageSource : public ImageSource {
public:
    MemoryImageSource(const void* data, std::size_t size)
        : mData(static_cast<const unsigned char*>(data)), mSize(size) {}
    std::int64_t Read(void* buffer, std::size_t elementSize, std::size_t count) override;

private:
    const unsigned char* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

// Why picture files that are there did not decode. While one lives, each file that a
// decoder on this thread opened by name and could not decode is noted in it with the
// reason, for the caller to report with what the picture was for: the decoders never
// write to stderr. Of nested ones the innermost hears; a file that fails again the same
// way is noted once.
class DecodeFailures {
public:
    struct Failure {
        std::string file;
        std::string reason;
    };

    DecodeFailures();
    ~DecodeFailures();
    DecodeFailures(const DecodeFailures&) = delete;
    DecodeFailures& operator=(const DecodeFailures&) = delete;

    const std::vector<Failure>& Get() const { return mFailures; }

    // Notes a failure in this thread's innermost collector; nothing without one.
    static void Note(const std::string& file, const std::string& reason);

private:
    DecodeFailures* mOuter;
    std::vector<Failure> mFailures;
};

// Splits a file name into base name and extension (dot included). The name has an
// extension only when its last '.' comes after its last '/' or '\'; otherwise the
// extension is empty and the base name is the whole name.
void SplitImageName(const std::string& name, std::string& baseName, std::string& extension);

// Finds a picture by name and decodes it. With an extension only that format is tried
// (".tga", ".jpg", ".png" or ".gif", compared without regard to case); without one the
// base name is tried as TGA, JPEG, PNG and GIF in that order. Null when nothing decodes;
// the files that were there and failed are noted in DecodeFailures only then.
std::unique_ptr<Image> GetImage(const std::string& name);

// The decoders: the full file name, or a source positioned at the file's first byte. A
// named file that is there and does not decode is noted in DecodeFailures. The JPEG and
// PNG decoders give their library's message in `reason` when one stopped them.
std::unique_ptr<Image> DecodeTga(const std::string& name);
std::unique_ptr<Image> DecodeJpeg(const std::string& name);
std::unique_ptr<Image> DecodePng(const std::string& name);
std::unique_ptr<Image> DecodeGif(const std::string& name);
std::unique_ptr<Image> DecodeTga(ImageSource& source);
std::unique_ptr<Image> DecodeJpeg(ImageSource& source, std::string* reason = nullptr);
std::unique_ptr<Image> DecodePng(ImageSource& source, std::string* reason = nullptr);
std::unique_ptr<Image> DecodeGif(ImageSource& source);

}  // namespace ImageLib

namespace Engine {

// Loads a picture for a texture. The extension does not choose the decoder: the base name
// is tried as TGA, JPEG, PNG and GIF in that order. ".bmp" gives false; ".dds" gives true
// with no pixels and size 0 x 0 (the compressed-texture loaders read those). On success
// the caller owns the array (release it with delete[]). With rgbaOrder the bytes of each
// pixel in memory are red, green, blue, alpha instead of blue, green, red, alpha.
bool ReadImagePixels(const char* name, std::uint32_t*& pixels, int& width, int& height, bool rgbaOrder);

// Loads a colour picture and takes its alpha from a second, grey picture of the same size
// (byte 0 of each alpha pixel). Without a colour picture the alpha picture alone is the
// result, its opacity equal to its brightness. The alpha name may be null. Null when
// neither picture loads; the caller owns the array (delete[]).
std::uint32_t* ReadImagePixelsWithAlpha(const char* colourName, const char* alphaName, int& width,
                                        int& height, bool rgbaOrder);

}  // namespace Engine
