// The image-file library's dispatcher and front end: finding a picture by its base name,
// the byte order for OpenGL, and alpha taken from a companion grey picture.

#include "engine/resources/ImageLib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/core/OSFunctions.h"

namespace ImageLib {

// Each side is checked before the product, and && stops at the first failure, so the
// multiplication only sees values up to 16384 and cannot overflow. Example: 16384 x 4096 passes at
// exactly 8192 x 8192 pixels, while 16384 x 16384 fails only on area.
bool IsSaneImageSize(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

Image::~Image() { delete[] mPixels; }

// When the name is not found, mFile stays null, IsOpen is false and Read returns -1.
PakImageSource::PakImageSource(const std::string& name) : mFile(Engine::PakOpen(name.c_str())) {}

PakImageSource::~PakImageSource() {
    if (mFile) Engine::PakClose(mFile);
}

std::int64_t PakImageSource::Read(void* buffer, std::size_t elementSize, std::size_t count) {
    if (!mFile) return -1;
    return Engine::PakRead(buffer, elementSize, count, mFile);
}

namespace {

// The innermost collector of failures on this thread.
thread_local DecodeFailures* tFailures = nullptr;

}  // namespace

// Each collector pushes itself onto this thread's chain and the destructor pops it, so collectors
// must end in reverse order of creation, as scoped locals do.
DecodeFailures::DecodeFailures() : mOuter(tFailures) { tFailures = this; }

DecodeFailures::~DecodeFailures() { tFailures = mOuter; }

// Note is static and writes to the thread's innermost collector, whichever object that is. The
// duplicate check is a linear scan over what it already holds.
void DecodeFailures::Note(const std::string& file, const std::string& reason) {
    if (!tFailures) return;
    for (const Failure& noted : tFailures->mFailures)
        if (noted.file == file && noted.reason == reason) return;
    tFailures->mFailures.push_back({file, reason});
}

std::int64_t MemoryImageSource::Read(void* buffer, std::size_t elementSize, std::size_t count) {
    // This return also keeps the division below from dividing by zero.
    if (elementSize == 0 || count == 0) return 0;
    // Only whole elements are copied. Example: mSize 10, mPos 4, elementSize 4 gives available 1,
    // so 4 bytes are copied, mPos becomes 8, and the last 2 bytes can never be read as a partial
    // element.
    const std::size_t available = (mSize - mPos) / elementSize;
    const std::size_t n = count < available ? count : available;
    if (n) std::memcpy(buffer, mData + mPos, n * elementSize);
    mPos += n * elementSize;
    return static_cast<std::int64_t>(n);
}

void SplitImageName(const std::string& name, std::string& baseName, std::string& extension) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    const std::size_t backslash = name.rfind('\\');
    // npos stands for "none": -1 in signed terms, so compare as signed positions.
    const auto pos = [](std::size_t p) { return p == std::string::npos ? -1L : long(p); };
    // Example: in "dir.v1/file" the dot at 3 is not after the slash at 6, so there is no
    // extension. In "a.tga" the dot at 1 beats -1 for no separator, so the extension is ".tga".
    const long separator = std::max(pos(slash), pos(backslash));
    if (pos(dot) > separator) {
        baseName = name.substr(0, dot);
        extension = name.substr(dot);
    } else {
        baseName = name;
        extension.clear();
    }
}

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        // Only `a` is folded, so `b` must already be lowercase, as every table entry is.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Image> GetImage(const std::string& name) {
    std::string base;
    std::string extension;
    SplitImageName(name, base, extension);
    struct Format {
        const char* extension;
        std::unique_ptr<Image> (*decode)(const std::string&);
    };
    static const Format formats[] = {
        {".tga", static_cast<std::unique_ptr<Image> (*)(const std::string&)>(DecodeTga)},
        {".jpg", static_cast<std::unique_ptr<Image> (*)(const std::string&)>(DecodeJpeg)},
        {".png", static_cast<std::unique_ptr<Image> (*)(const std::string&)>(DecodePng)},
        {".gif", static_cast<std::unique_ptr<Image> (*)(const std::string&)>(DecodeGif)},
    };
    // A file of one format that fails is told only when no other format makes up for it.
    std::vector<DecodeFailures::Failure> failed;
    {
        // Failures collect here while formats are tried. If any format decodes, the return below
        // drops them all.
        DecodeFailures attempts;
        for (const Format& format : formats) {
            // An extension that matches none of the four formats skips every decoder, so the
            // result is null and nothing is noted.
            if (!extension.empty() && !EqualsIgnoreCase(extension, format.extension)) continue;
            // The decoder gets the base plus the table's lowercase extension, so "X.TGA" opens
            // "X.tga".
            if (auto image = format.decode(base + format.extension)) return image;
        }
        // The failures are copied out before the inner collector ends, then noted again at 116
        // into whatever collector encloses the caller.
        failed = attempts.Get();
    }
    for (const DecodeFailures::Failure& failure : failed) DecodeFailures::Note(failure.file, failure.reason);
    return nullptr;
}

}  // namespace ImageLib

namespace Engine {

namespace {

// How often a picture is tried again while its ".jpg" file exists but does not decode
// (the file may still be arriving); the attempts are 1 ms apart.
constexpr int kJpegRetries = 5;

}  // namespace

bool ReadImagePixels(const char* name, std::uint32_t*& pixels, int& width, int& height, bool rgbaOrder) {
    if (!name) return false;
    std::string base;
    std::string extension;
    ImageLib::SplitImageName(name, base, extension);
    // This comparison is case-sensitive, unlike the extension match in GetImage.
    if (extension == ".bmp") return false;
    if (extension == ".dds") {
        pixels = nullptr;
        width = 0;
        height = 0;
        return true;
    }

    // The extension is dropped here, so all four formats are tried whatever the name said.
    std::unique_ptr<ImageLib::Image> image = ImageLib::GetImage(base);
    const std::string jpegName = base + ".jpg";
    // Retries continue only while the ".jpg" file can be opened, at most 5 more tries.
    for (int attempt = 0; !image && attempt < kJpegRetries; ++attempt) {
        PakFile file = PakOpen(jpegName.c_str());
        if (!file) break;
        PakClose(file);
        SleepMs(1);
        image = ImageLib::GetImage(base);
    }
    if (!image || !image->mPixels) return false;

    if (rgbaOrder) {
        const std::size_t count = std::size_t(image->mWidth) * std::size_t(image->mHeight);
        auto* bytes = reinterpret_cast<unsigned char*>(image->mPixels);
        for (std::size_t i = 0; i < count; ++i, bytes += 4) {
            // The whole value is read before its own four bytes are overwritten. Example:
            // 0x80FF2010 becomes FF 20 10 80, that is red, green, blue, alpha.
            const std::uint32_t value = image->mPixels[i];
            bytes[0] = static_cast<unsigned char>(value >> 16);
            bytes[1] = static_cast<unsigned char>(value >> 8);
            bytes[2] = static_cast<unsigned char>(value);
            bytes[3] = static_cast<unsigned char>(value >> 24);
        }
    }
    pixels = image->mPixels;
    // Nulling mPixels hands the array to the caller, so the Image destructor does not free it.
    image->mPixels = nullptr;
    width = image->mWidth;
    height = image->mHeight;
    return true;
}

std::uint32_t* ReadImagePixelsWithAlpha(const char* colourName, const char* alphaName, int& width, int& height,
                                        bool rgbaOrder) {
    std::uint32_t* colour = nullptr;
    int colourWidth = 0;
    int colourHeight = 0;
    if (ReadImagePixels(colourName, colour, colourWidth, colourHeight, rgbaOrder)) {
        std::uint32_t* alpha = nullptr;
        int alphaWidth = 0;
        int alphaHeight = 0;
        if (alphaName && ReadImagePixels(alphaName, alpha, alphaWidth, alphaHeight, rgbaOrder)) {
            // When the sizes differ, or either array is null (a ".dds" name), the colour picture
            // is returned without the alpha.
            if (colour && alpha && alphaWidth == colourWidth && alphaHeight == colourHeight) {
                const std::size_t count = std::size_t(colourWidth) * std::size_t(colourHeight);
                auto* to = reinterpret_cast<unsigned char*>(colour);
                const auto* from = reinterpret_cast<const unsigned char*>(alpha);
                // Byte 0 of an alpha pixel is blue or red depending on rgbaOrder, and the two are
                // equal in a grey picture. Byte 3 is the alpha byte in either order.
                for (std::size_t i = 0; i < count; ++i) to[i * 4 + 3] = from[i * 4];
            }
            delete[] alpha;
        }
        width = colourWidth;
        height = colourHeight;
        return colour;
    }

    // This path is reached only when the colour picture did not load at all.
    if (!alphaName) return nullptr;
    std::uint32_t* alpha = nullptr;
    int alphaWidth = 0;
    int alphaHeight = 0;
    if (!ReadImagePixels(alphaName, alpha, alphaWidth, alphaHeight, rgbaOrder)) return nullptr;
    if (alpha) {
        const std::size_t count = std::size_t(alphaWidth) * std::size_t(alphaHeight);
        auto* bytes = reinterpret_cast<unsigned char*>(alpha);
        // Each pixel's byte 0 is copied into its alpha byte, so the picture's opacity follows its
        // brightness.
        for (std::size_t i = 0; i < count; ++i) bytes[i * 4 + 3] = bytes[i * 4];
    }
    width = alphaWidth;
    height = alphaHeight;
    return alpha;
}

}  // namespace Engine
