// JPEG files through libjpeg, read from the archive file in 4096-byte chunks. Grey files
// become opaque grey pixels, colour files opaque RGB pixels. A file that ends early
// decodes with the library's warning: an end-of-image code is supplied in its place.
//
// Where the library offers output in the pixels' own byte order with an opaque alpha
// byte (libjpeg-turbo's extended colour spaces), grey, YCbCr and RGB files decode
// straight into the picture's rows, several rows a call: the library then does the
// conversion to pixels in its own vectorised colour converter, and the result is the
// same as converting its RGB or grey samples one by one. Other colour spaces (and
// libraries without the extension) go through one sample row.
//
// libjpeg's fatal errors keep their message and jump back to the set-jump point; the
// function that takes it holds no objects with destructors, and the caller destroys the
// decompressor and the half-filled picture. The process never exits on a bad file. The
// library's messages never go to stderr: the last one is the reason a decode that
// failed gives, and a decode that succeeds drops its warnings.

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>

#include "engine/resources/ImageLib.h"
#include "engine/resources/ImageLibInternal.h"

namespace ImageLib {

namespace {

constexpr std::size_t kChunkSize = 4096;
// Full-image buffers (progressive files) beyond this are refused instead of allocated.
constexpr long kMaxLibraryMemory = 512L * 1024 * 1024;
// Rows handed to the library in one call when it writes the pixels itself; it returns
// at most one row group of its own (up to 16 rows) per call anyway.
constexpr int kRowsPerCall = 16;

#if defined(JCS_ALPHA_EXTENSIONS)
// The pixels' byte order in memory (0xAARRGGBB as a native 32-bit value), alpha 0xFF.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr J_COLOR_SPACE kNativePixels = JCS_EXT_ARGB;
#else
constexpr J_COLOR_SPACE kNativePixels = JCS_EXT_BGRA;
#endif
#endif

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct SourceManager {
    jpeg_source_mgr pub;
    ImageSource* source;
    bool startOfFile;
    JOCTET buffer[kChunkSize];
};

// In place of printing to stderr.
void KeepMessage(j_common_ptr cinfo) {
    (*cinfo->err->format_message)(cinfo, reinterpret_cast<ErrorManager*>(cinfo->err)->message);
}

void ErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<SourceManager*>(cinfo->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    std::int64_t got = src->source->Read(src->buffer, 1, kChunkSize);
    if (got <= 0) {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<std::size_t>(got);
    src->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (static_cast<std::size_t>(count) > src->bytes_in_buffer) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    ErrorManager error{};
    SourceManager source{};
    std::unique_ptr<Image> image;
};

bool ReadJpeg(JpegDecode& d, ImageSource& input) {
    d.cinfo.err = jpeg_std_error(&d.error.pub);
    d.error.pub.error_exit = ErrorExit;
    d.error.pub.output_message = KeepMessage;
    if (setjmp(d.error.jump)) return false;

    jpeg_create_decompress(&d.cinfo);
    d.cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
    d.source.pub.init_source = InitSource;
    d.source.pub.fill_input_buffer = FillInputBuffer;
    d.source.pub.skip_input_data = SkipInputData;
    d.source.pub.resync_to_restart = jpeg_resync_to_restart;
    d.source.pub.term_source = TermSource;
    d.source.pub.bytes_in_buffer = 0;
    d.source.pub.next_input_byte = nullptr;
    d.source.source = &input;
    d.cinfo.src = &d.source.pub;

    jpeg_read_header(&d.cinfo, TRUE);
    if (!IsSaneImageSize(d.cinfo.image_width, d.cinfo.image_height)) return false;
#if defined(JCS_ALPHA_EXTENSIONS)
    // The colour spaces whose default output is grey or RGB.
    const J_COLOR_SPACE fileSpace = d.cinfo.jpeg_color_space;
    const bool direct = fileSpace == JCS_GRAYSCALE || fileSpace == JCS_YCbCr || fileSpace == JCS_RGB;
    if (direct) d.cinfo.out_color_space = kNativePixels;
#else
    const bool direct = false;
#endif
    jpeg_start_decompress(&d.cinfo);
    const JDIMENSION width = d.cinfo.output_width;
    const JDIMENSION height = d.cinfo.output_height;
    const int components = d.cinfo.output_components;
    if (direct) {
        if (components != 4) return false;
        d.image = Internal::AllocateImage(width, height, false);
        if (!d.image) return false;
        JSAMPROW rows[kRowsPerCall];
        while (d.cinfo.output_scanline < height) {
            const JDIMENSION y = d.cinfo.output_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(height - y, kRowsPerCall);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = reinterpret_cast<JSAMPROW>(d.image->mPixels + std::size_t(y + i) * width);
            if (jpeg_read_scanlines(&d.cinfo, rows, count) == 0) return false;
        }
        jpeg_finish_decompress(&d.cinfo);
        return true;
    }
    // Only grey and RGB output have a meaning here (CMYK files would be misread).
    if (components != 1 && components != 3) return false;

    JSAMPARRAY row = (*d.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_IMAGE,
                                                   width * JDIMENSION(components), 1);
    d.image = Internal::AllocateImage(width, height, false);
    if (!d.image) return false;
    while (d.cinfo.output_scanline < height) {
        const JDIMENSION y = d.cinfo.output_scanline;
        if (jpeg_read_scanlines(&d.cinfo, row, 1) != 1) return false;
        std::uint32_t* out = d.image->mPixels + std::size_t(y) * width;
        const JSAMPLE* in = row[0];
        if (components == 1) {
            for (JDIMENSION x = 0; x < width; ++x) out[x] = 0xFF000000u | (std::uint32_t(in[x]) * 0x010101u);
        } else {
            // Four bytes at a time (red, green, blue and the next pixel's red), byte-swapped
            // into place; the last pixel, whose fourth byte lies past the row, by itself.
            JDIMENSION x = 0;
            for (; x + 1 < width; ++x, in += 3) {
                std::uint32_t v;
                std::memcpy(&v, in, 4);
                out[x] = 0xFF000000u | (__builtin_bswap32(v) >> 8);
            }
            out[x] = 0xFF000000u | (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
        }
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodeJpeg(ImageSource& source, std::string* reason) {
    auto d = std::make_unique<JpegDecode>();
    const bool ok = ReadJpeg(*d, source);
    jpeg_destroy_decompress(&d->cinfo);
    if (!ok) {
        if (reason) *reason = d->error.message;
        return nullptr;
    }
    return std::move(d->image);
}

std::unique_ptr<Image> DecodeJpeg(const std::string& name) {
    return Internal::DecodeNamed(
        name, [](ImageSource& source, std::string& reason) { return DecodeJpeg(source, &reason); },
        "it is damaged, too large or not in grey or RGB");
}

}  // namespace ImageLib
