/*
 * Every writer builds a whole file in memory as Bytes and returns it, and WriteFile is the only
 * step that touches the disk. PNG, GIF and PVR files are described first by a layout struct
 * (PngLayout, GifLayout with its GifFrame list, PvrLayout) whose defaults give a valid 1 x 1
 * picture, so a test changes only the fields it cares about. PackBits, Pack16 and
 * GifInterlacedRowOrder prepare the raw rows or indices those layouts hold. PngChunks and
 * FixPngCrc let a test find a chunk in a written PNG, alter it, and make its CRC match again so
 * that only the intended fault remains. Failures inside libpng and failed file writes become
 * std::runtime_error.
 */
#pragma once
// Writers for small picture files of every format the image decoders read, plus a zip
// archive of stored entries, so tests, benchmarks and fuzz seeds make their own data.
// PNG and JPEG files are written by libpng and libjpeg themselves; TGA, GIF (with a real
// LZW encoder), PVR and zip files by hand.

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace ImageTestFiles {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, and only the low 16 bits of v are kept: 0x1234 gives 0x34, 0x12.
inline void PutLe16(Bytes& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Four bytes, low byte first: 0x04034b50 gives 50 4B 03 04.
inline void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// ---- TGA ----

// BGRA bytes (or whatever depth says) after an 18-byte header.
inline Bytes WriteTga(int width, int height, const std::vector<std::uint32_t>& argb, int depth = 32,
                      int descriptor = 0x28, const std::string& id = {}) {
    // Fields follow the TGA header order: ID length, colour map type, image type, five bytes of
    // colour map specification, x and y origin, width, height, depth and descriptor, then the ID
    // text.
    Bytes out;
    out.push_back(std::uint8_t(id.size()));
    out.push_back(0);  // no colour map
    out.push_back(2);  // uncompressed true colour
    // Colour map first entry and length, then below the entry size, all zero because there is no
    // map.
    PutLe16(out, 0);
    PutLe16(out, 0);
    out.push_back(0);
    // X and y origin.
    PutLe16(out, 0);
    PutLe16(out, 0);
    // Width and height keep only their low 16 bits.
    PutLe16(out, unsigned(width));
    PutLe16(out, unsigned(height));
    out.push_back(std::uint8_t(depth));
    out.push_back(std::uint8_t(descriptor));
    out.insert(out.end(), id.begin(), id.end());
    // Each 0xAARRGGBB word goes out as B, G, R, and A follows only at depth 32; every other depth
    // writes three bytes per pixel.
    for (std::uint32_t p : argb) {
        out.push_back(std::uint8_t(p));
        out.push_back(std::uint8_t(p >> 8));
        out.push_back(std::uint8_t(p >> 16));
        if (depth == 32) out.push_back(std::uint8_t(p >> 24));
    }
    return out;
}

// ---- PNG ----

struct PngLayout {
    int width = 1;
    int height = 1;
    // Passed unchecked to png_set_IHDR, so an invalid pairing with bitDepth surfaces as the
    // runtime_error from WritePng.
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    // One entry per picture row, each at least as long as the packed row libpng expects;
    // png_write_image handles the interlace passes, so rows stay in picture order even when
    // interlaced is set.
    std::vector<Bytes> rows;            // packed as the file stores them (16-bit big-endian)
    // Written as PLTE only when non-empty.
    std::vector<png_color> palette;     // palette files
    // One alpha per palette entry from the first; written as tRNS only when non-empty.
    Bytes paletteAlpha;                 // tRNS of a palette file
    bool interlaced = false;
};

// Packs values of 1, 2 or 4 bits, most significant first, as PNG rows do.
inline Bytes PackBits(const std::vector<int>& values, int depth) {
    // Size rounds up to whole bytes: five values at depth 2 are 10 bits, so 2 bytes.
    Bytes out((values.size() * depth + 7) / 8, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t bit = i * depth;
        // Shift places the value below the bits already used in its byte: depth 2, i = 1 gives bit
        // 2 and a shift of 8 - 2 - 2 = 4. Each value must fit in depth bits, or it sets bits
        // belonging to its neighbour.
        out[bit / 8] |= std::uint8_t(values[i] << (8 - depth - bit % 8));
    }
    return out;
}

// Each 16-bit sample, big-endian.
inline Bytes Pack16(const std::vector<unsigned>& samples) {
    // 0x1234 becomes 12 34, the byte order PNG uses for 16-bit samples.
    Bytes out;
    for (unsigned s : samples) {
        out.push_back(std::uint8_t(s >> 8));
        out.push_back(std::uint8_t(s));
    }
    return out;
}

inline Bytes WritePng(const PngLayout& layout) {
    Bytes out;
    // No error callbacks are given, so libpng's default error path longjmps to the jump buffer set
    // just below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns non-zero only when libpng jumps back after an error; the structs are freed
    // there and the jump is turned into an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the test file");
    }
    // Each block libpng emits is appended to out through the io pointer; the flush callback has
    // nothing to do because nothing is buffered here.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, std::size_t length) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + length);
        },
        [](png_structp) {});
    // Tests also write damaged files (palette indices beyond the palette).
    png_set_check_for_invalid_index(png, -1);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS must be set on info before png_write_info, which writes them ahead of the
    // image data.
    if (!layout.palette.empty())
        png_set_PLTE(png, info, const_cast<png_colorp>(layout.palette.data()), int(layout.palette.size()));
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(layout.paletteAlpha.data()), int(layout.paletteAlpha.size()),
                     nullptr);
    // Signature and header chunks; this must come before any rows.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // Pointers into layout.rows without copies, so layout must stay alive until png_write_image
    // returns.
    for (const Bytes& row : layout.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    // Reads height rows, so rows needs at least that many entries.
    png_write_image(png, rows.data());
    // Writes IEND; passing nullptr adds no further chunks.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An RGBA picture (0xAARRGGBB words) as an 8-bit RGBA PNG.
inline Bytes WritePngRgba(int width, int height, const std::vector<std::uint32_t>& argb, bool interlaced = false) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = PNG_COLOR_TYPE_RGBA;
    layout.interlaced = interlaced;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            // argb is row-major with width x height words.
            const std::uint32_t p = argb[std::size_t(y) * width + x];
            // 0xAARRGGBB reorders to R, G, B, A: 0x11223344 gives 22 33 44 11.
            row.insert(row.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)});
        }
        layout.rows.push_back(row);
    }
    return WritePng(layout);
}

// Offsets of a PNG's chunks: (offset of the length field, type).
inline std::vector<std::pair<std::size_t, std::string>> PngChunks(const Bytes& png) {
    std::vector<std::pair<std::size_t, std::string>> chunks;
    // Chunks start after the 8-byte signature; each takes 4 length bytes, 4 type bytes, its data
    // and a 4-byte CRC, hence the 12. The loop stops once fewer than 12 bytes remain, but a chunk
    // whose data runs past the end is still listed.
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        // The length is big-endian.
        const std::uint32_t length = (std::uint32_t(png[pos]) << 24) | (png[pos + 1] << 16) | (png[pos + 2] << 8) |
                                     png[pos + 3];
        chunks.emplace_back(pos, std::string(png.begin() + long(pos) + 4, png.begin() + long(pos) + 8));
        pos += 12 + length;
    }
    return chunks;
}

// Recomputes the CRC of the chunk whose length field is at offset.
inline void FixPngCrc(Bytes& png, std::size_t offset) {
    const std::uint32_t length = (std::uint32_t(png[offset]) << 24) | (png[offset + 1] << 16) |
                                 (png[offset + 2] << 8) | png[offset + 3];
    // The CRC covers the type and data (length + 4 bytes after the length field) and is stored
    // big-endian right after the data, so the chunk must lie wholly inside png.
    const std::uint32_t crc = std::uint32_t(crc32(0, png.data() + offset + 4, uInt(length + 4)));
    for (int i = 0; i < 4; ++i) png[offset + 8 + length + i] = std::uint8_t(crc >> (24 - 8 * i));
}

// ---- JPEG ----

// components 1 (grey bytes) or 3 (RGB bytes).
inline Bytes WriteJpeg(int width, int height, int components, const Bytes& samples, int quality = 100,
                       bool progressive = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // With libjpeg's standard error manager, an encoding error ends the process rather than
    // returning or throwing.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer itself and sets size when compression finishes; it is released with
    // std::free once copied.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // The colour space must be set before jpeg_set_defaults, which reads it to choose its
    // defaults.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // samples holds width x components bytes per row, row-major; one row is passed per call,
        // at the row libpng's next_scanline points to.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes the end marker and sets size.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// ---- GIF ----

// LZW-encodes colour indices as GIF stores them (without the sub-block framing). A clear
// code is sent before the table fills, since the decoder honours no deferred clear.
inline Bytes LzwEncode(const Bytes& indices, int minCodeSize) {
    Bytes out;
    // Codes are packed from the least significant bit up, as GIF requires; bits holds fewer than 8
    // pending bits between calls plus one code of at most 12 bits.
    std::uint32_t bits = 0;
    int bitCount = 0;
    // Codes start one bit wider than the minimum code size.
    int width = minCodeSize + 1;
    const auto emit = [&](int code) {
        bits |= std::uint32_t(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            out.push_back(std::uint8_t(bits));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // clear + 1 is the end code, so the first free code is clear + 2.
    const int clear = 1 << minCodeSize;
    int next = clear + 2;
    // Keys are (prefix code << 8) | next index; indices are bytes and codes stay below 4096, so
    // the key is unique.
    std::unordered_map<std::uint32_t, int> table;
    emit(clear);
    if (!indices.empty()) {
        // current is the code of the longest string matched so far; a single index is its own
        // code.
        int current = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const std::uint32_t key = (std::uint32_t(current) << 8) | indices[i];
            const auto found = table.find(key);
            if (found != table.end()) {
                current = found->second;
                continue;
            }
            // The string can no longer be extended: its code goes out and the extended string gets
            // the next free code.
            emit(current);
            table[key] = next++;
            // Width grows one code later than the decoder adds entries, because the decoder's
            // table runs one step behind: with minCodeSize 2, clear is 4, next starts at 6 with
            // width 3, and after code 8 is assigned next = 9 > 8, so later codes take 4 bits.
            if (next > (1 << width) && width < 12) ++width;
            if (next >= 4095) {
                emit(clear);
                table.clear();
                width = minCodeSize + 1;
                next = clear + 2;
            }
            // The index that failed to extend starts the next string.
            current = indices[i];
        }
        // The last matched string; empty input sends only the clear and end codes.
        emit(current);
    }
    emit(clear + 1);
    // The final partial byte goes out with its high bits zero.
    if (bitCount > 0) out.push_back(std::uint8_t(bits));
    return out;
}

// Splits data into sub-blocks of at most 255 bytes, each after its length byte, then a zero
// terminator: 600 bytes give blocks of 255, 255 and 90. Empty data gives only the terminator.
inline void PutSubBlocks(Bytes& out, const Bytes& data) {
    for (std::size_t pos = 0; pos < data.size(); pos += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - pos);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), data.begin() + long(pos), data.begin() + long(pos + n));
    }
    out.push_back(0);
}

struct GifFrame {
    int width = 1;
    int height = 1;
    // One byte per pixel, so values 0 to 255; WriteGif writes them as given, with no check against
    // width x height.
    Bytes indices;                      // in file order (interlaced files: pass order)
    std::vector<std::uint32_t> localTable;  // 0xRRGGBB; empty: use the global table
    bool interlaced = false;
    // Written as one byte.
    int transparent = -1;               // graphic control block when >= 0
    // Lets a test store a code size that differs from the table.
    int minCodeSize = -1;               // -1: from the table size
};

struct GifLayout {
    // Exactly three characters are copied into the signature.
    const char* version = "89a";
    int screenWidth = 1;
    int screenHeight = 1;
    std::vector<std::uint32_t> globalTable;  // 0xRRGGBB
    bool comment = false;               // a comment block before the first frame
    bool loopBlock = false;             // a NETSCAPE2.0 application block
    std::vector<GifFrame> frames;
};

// Table size field for a table of n entries (at least 2 entries).
inline int GifTableBits(std::size_t n) {
    // Smallest bits with 2 << bits >= n: n = 2 gives 0, n = 3 gives 1 (4 entries), n = 256 gives
    // 7. The field holds three bits, so n must not exceed 256.
    int bits = 0;
    while ((std::size_t(2) << bits) < n) ++bits;
    return bits;
}

inline void PutGifTable(Bytes& out, const std::vector<std::uint32_t>& table) {
    // Pads to the power of two the size field claims, filling with black: 3 colours give 4
    // entries, 12 bytes.
    const std::size_t entries = std::size_t(2) << GifTableBits(table.size());
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint32_t c = i < table.size() ? table[i] : 0;
        out.insert(out.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
}

inline Bytes WriteGif(const GifLayout& layout) {
    Bytes out = {'G', 'I', 'F', std::uint8_t(layout.version[0]), std::uint8_t(layout.version[1]),
                 std::uint8_t(layout.version[2])};
    PutLe16(out, unsigned(layout.screenWidth));
    PutLe16(out, unsigned(layout.screenHeight));
    const bool global = !layout.globalTable.empty();
    // Bit 7 marks a global table and the low three bits give its size; colour resolution and sort
    // bits stay zero.
    out.push_back(std::uint8_t(global ? 0x80 | GifTableBits(layout.globalTable.size()) : 0));
    // Background index and aspect ratio.
    out.push_back(0);
    out.push_back(0);
    if (global) PutGifTable(out, layout.globalTable);
    if (layout.comment) {
        // Comment extension with fixed text.
        out.insert(out.end(), {0x21, 0xFE});
        PutSubBlocks(out, Bytes{'m', 'a', 'd', 'e', ' ', 'h', 'e', 'r', 'e'});
    }
    if (layout.loopBlock) {
        // Application extension: an 11-byte identifier block, one 3-byte sub-block and the
        // terminator.
        out.insert(out.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    }
    for (const GifFrame& frame : layout.frames) {
        if (frame.transparent >= 0)
            out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 10, 0, std::uint8_t(frame.transparent), 0});
        // Image descriptor; every frame sits at the screen's top-left corner.
        out.push_back(0x2C);
        PutLe16(out, 0);
        PutLe16(out, 0);
        PutLe16(out, unsigned(frame.width));
        PutLe16(out, unsigned(frame.height));
        const bool local = !frame.localTable.empty();
        // Bit 7 marks a local table with its size in the low bits, and 0x40 marks interlacing.
        out.push_back(std::uint8_t((local ? 0x80 | GifTableBits(frame.localTable.size()) : 0) |
                                   (frame.interlaced ? 0x40 : 0)));
        if (local) PutGifTable(out, frame.localTable);
        const std::size_t tableSize = local ? frame.localTable.size() : layout.globalTable.size();
        // The code size follows the table that applies, plus one, but never below 2: a 2-colour
        // table gives 0 + 1, raised to 2, and a 16-colour table gives 3 + 1 = 4. A frame with no
        // table at all also gets 2.
        const int minCodeSize = frame.minCodeSize >= 0 ? frame.minCodeSize : std::max(2, GifTableBits(tableSize) + 1);
        out.push_back(std::uint8_t(minCodeSize));
        PutSubBlocks(out, LzwEncode(frame.indices, minCodeSize));
    }
    // Trailer.
    out.push_back(0x3B);
    return out;
}

// Rows of a picture in the order an interlaced GIF stores them.
inline std::vector<int> GifInterlacedRowOrder(int height) {
    std::vector<int> order;
    // Four passes: height 5 gives rows 0, 4, 2, 1, 3. Tests fill GifFrame::indices in this order
    // when interlaced is set.
    const int start[4] = {0, 4, 2, 1};
    const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = start[pass]; row < height; row += step[pass]) order.push_back(row);
    return order;
}

// ---- PVR ----

struct PvrLayout {
    // 52 adds the marker and surface count; any other value writes only the first 44 bytes while
    // still storing headerSize in the first word.
    int headerSize = 52;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    // Combined with extraFlags by OR into a single header word.
    std::uint32_t pixelType = 18;
    std::uint32_t extraFlags = 0;     // twiddled 0x200, cube map 0x1000
    std::uint32_t bitsPerPixel = 32;
    std::uint32_t alphaMask = 0xFF000000u;
    std::uint32_t surfaces = 1;
    // Its size is stored in the header, so the header always matches the data given.
    Bytes data;
};

inline Bytes WritePvr(const PvrLayout& layout) {
    Bytes out;
    PutLe32(out, std::uint32_t(layout.headerSize));
    // Height comes before width.
    PutLe32(out, layout.height);
    PutLe32(out, layout.width);
    PutLe32(out, 0);  // mip-maps
    PutLe32(out, layout.pixelType | layout.extraFlags);
    PutLe32(out, std::uint32_t(layout.data.size()));
    PutLe32(out, layout.bitsPerPixel);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, layout.alphaMask);
    // Eleven words, 44 bytes, so far; the marker and surfaces bring a 52-byte header to its full
    // size.
    if (layout.headerSize == 52) {
        out.insert(out.end(), {'P', 'V', 'R', '!'});
        PutLe32(out, layout.surfaces);
    }
    out.insert(out.end(), layout.data.begin(), layout.data.end());
    return out;
}

// ---- zip ----

// A zip archive of stored (uncompressed) entries.
inline Bytes WriteZip(const std::vector<std::pair<std::string, Bytes>>& entries) {
    // Local headers and data go to out while the central directory entries collect in central;
    // these are appended after all the data and the end record points to them. Sizes and offsets
    // are 32-bit, so the archive must stay below 4 GiB.
    Bytes out;
    Bytes central;
    for (const auto& [name, data] : entries) {
        // crc32 with 0 starts a fresh CRC over the stored bytes.
        const std::uint32_t crc = std::uint32_t(crc32(0, data.data(), uInt(data.size())));
        // Where this entry's local header begins, recorded in its central entry.
        const std::uint32_t offset = std::uint32_t(out.size());
        PutLe32(out, 0x04034b50);
        // Version needed, flags, method 0 (stored), then the time and date fields.
        PutLe16(out, 10);
        PutLe16(out, 0);
        PutLe16(out, 0);  // stored
        PutLe16(out, 0);
        PutLe16(out, 0x21);
        PutLe32(out, crc);
        // Stored data keeps the same compressed and uncompressed size.
        PutLe32(out, std::uint32_t(data.size()));
        PutLe32(out, std::uint32_t(data.size()));
        PutLe16(out, unsigned(name.size()));
        PutLe16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), data.begin(), data.end());

        // Central entry: version made by, then the same fields as the local header.
        PutLe32(central, 0x02014b50);
        PutLe16(central, 20);
        PutLe16(central, 10);
        PutLe16(central, 0);
        PutLe16(central, 0);
        PutLe16(central, 0);
        PutLe16(central, 0x21);
        PutLe32(central, crc);
        PutLe32(central, std::uint32_t(data.size()));
        PutLe32(central, std::uint32_t(data.size()));
        PutLe16(central, unsigned(name.size()));
        PutLe16(central, 0);
        // Comment length, disk number and internal attributes, then the 32-bit external attributes
        // and the local header offset.
        PutLe16(central, 0);
        PutLe16(central, 0);
        PutLe16(central, 0);
        PutLe32(central, 0);
        PutLe32(central, offset);
        central.insert(central.end(), name.begin(), name.end());
    }
    // The central directory starts right after the last entry's data.
    const std::uint32_t centralOffset = std::uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    PutLe32(out, 0x06054b50);
    // Disk numbers.
    PutLe16(out, 0);
    PutLe16(out, 0);
    // Entry count on this disk and in total, then the directory size and offset.
    PutLe16(out, unsigned(entries.size()));
    PutLe16(out, unsigned(entries.size()));
    PutLe32(out, std::uint32_t(central.size()));
    PutLe32(out, centralOffset);
    // Archive comment length.
    PutLe16(out, 0);
    return out;
}

inline void WriteFile(const std::string& path, const Bytes& data) {
    // An existing file is truncated.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // The stream state covers both a failed open and a failed write.
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace ImageTestFiles
