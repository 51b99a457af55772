// PNG files through libpng. Every colour type comes out as 8-bit blue, green, red, alpha
// samples (native pixel order): palettes, grey levels below eight bits and transparency
// chunks are expanded, grey becomes RGB, alpha is 0xFF where the file has none, and
// 16-bit samples are scaled down to 8 bits. Interlaced files are assembled by libpng.
//
// libpng reports errors by jumping back to the set-jump point; the function that takes it
// holds no objects with destructors, so the jump skips nothing, and the caller releases
// the library's structures and the half-filled picture. Its error message becomes the
// reason the decode gives; its warnings are dropped (the picture decodes regardless).
// Neither goes to stderr.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "engine/resources/ImageLib.h"
#include "engine/resources/ImageLibInternal.h"

namespace ImageLib {

namespace {

struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<Image> image;
};

// libpng's last error message, kept without allocating on the way to the jump.
struct PngMessage {
    char text[256] = {};
};

// Keeps libpng's message as the reason and jumps back; it holds nothing to destroy.
[[noreturn]] void KeepError(png_structp png, png_const_charp message) {
    if (auto* kept = static_cast<PngMessage*>(png_get_error_ptr(png)))
        std::snprintf(kept->text, sizeof kept->text, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void DropWarning(png_structp, png_const_charp) {}

void ReadFromSource(png_structp png, png_bytep data, std::size_t length) {
    auto* source = static_cast<ImageSource*>(png_get_io_ptr(png));
    if (source->Read(data, 1, length) != static_cast<std::int64_t>(length)) png_error(png, "Read Error");
}

bool ReadPng(PngDecode& d) {
    if (setjmp(png_jmpbuf(d.png))) return false;

    // Larger files are refused by libpng while it reads the header.
    png_set_user_limits(d.png, kMaxImageSide, kMaxImageSide);
    png_read_info(d.png, d.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlaceType = 0;
    png_get_IHDR(d.png, d.info, &width, &height, &bitDepth, &colourType, &interlaceType, nullptr, nullptr);

    png_set_expand(d.png);
    png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
    png_set_expand(d.png);
    png_set_gray_to_rgb(d.png);
    png_set_bgr(d.png);
    if (bitDepth == 16) png_set_scale_16(d.png);
    const int passes = png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    // Whatever the file held, each row must now be exactly four bytes a pixel.
    if (png_get_rowbytes(d.png, d.info) != std::size_t(width) * 4) return false;

    d.image = Internal::AllocateImage(width, height, false);
    if (!d.image) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep row = reinterpret_cast<png_bytep>(d.image->mPixels + std::size_t(y) * width);
            png_read_rows(d.png, &row, nullptr, 1);
        }
    }
    png_read_end(d.png, nullptr);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodePng(ImageSource& source, std::string* reason) {
    PngDecode d;
    PngMessage message;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, KeepError, DropWarning);
    if (!d.png) return nullptr;
    d.info = png_create_info_struct(d.png);
    if (!d.info) {
        png_destroy_read_struct(&d.png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(d.png, &source, ReadFromSource);
    const bool ok = ReadPng(d);
    png_destroy_read_struct(&d.png, &d.info, nullptr);
    if (!ok) {
        if (reason) *reason = message.text;
        return nullptr;
    }
    return std::move(d.image);
}

std::unique_ptr<Image> DecodePng(const std::string& name) {
    return Internal::DecodeNamed(
        name, [](ImageSource& source, std::string& reason) { return DecodePng(source, &reason); },
        "it is damaged or too large");
}

}  // namespace ImageLib
