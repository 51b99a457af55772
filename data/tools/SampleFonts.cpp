// The sample game's bitmap fonts, rendered from freely licensed TrueType fonts with
// FreeType: for each font a descriptor script (fonts/<name>.txt) and its glyph image
// (fonts/_<name>.png: white, alpha = coverage, glyphs one pixel apart, power-of-two
// sides), and the fonts' copyright notice beside them.
//
//     mv_sample_fonts <folder> <regular.ttf> <bold.ttf> <copyright file>
//
// Descriptor values come from FreeType as the engine reads them: a glyph's rectangle
// is its bitmap, its offset (bitmap left, ascent - bitmap top), its advance the hinted
// advance; the layer's ascent and point size are the face's ascender, its descent and
// line height the face's descender and height. Kerning pairs are written reversed: a
// descriptor pair 'XY' acts where Y precedes X.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One entry per descriptor written. face picks one of the two font files on the command line, so 0
// reads argv[2] and 1 reads argv[3].
struct FontStyle {
    const char* name;   // fonts/<name>.txt
    int face;           // 0 regular, 1 bold
    int pixelSize;      // rendered at
    int layerScale;     // written as LayerSetScale when above 1
};

// Each entry yields fonts/<name>.txt and fonts/_<name>.png in the output folder. The title font is
// rendered from the bold face at 64 pixels.
const FontStyle kFonts[] = {
    {"default", 0, 20, 1},
    {"title", 1, 64, 2},
};

// ASCII, Latin-1 and the punctuation the language archives use.
std::vector<char32_t> Characters()
{
    // This order is the order of CharList and of every list beside it, and glyphs of equal height
    // keep it in the packed picture. There are 95 printable ASCII codes, then 96 Latin-1 codes
    // from the no-break space, then six more: right single quote, both curly double quotes,
    // ellipsis, en dash and euro sign, 197 in all.
    std::vector<char32_t> codes;
    for (char32_t c = 32; c <= 126; ++c)
        codes.push_back(c);
    for (char32_t c = 160; c <= 255; ++c)
        codes.push_back(c);
    for (char32_t c : {U'\u2019', U'\u201C', U'\u201D', U'\u2026', U'\u2013', U'\u20AC'})
        codes.push_back(c);
    return codes;
}

// Encodes one code point as UTF-8 in one to three bytes, enough for every code below U+10000,
// which covers all that Characters returns. For example, U+00E9 gives 0xC3 0xA9 and U+20AC gives
// 0xE2 0x82 0xAC.
std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Characters in quotes: apostrophes, unless one of them is an apostrophe.
std::string Quoted(std::initializer_list<char32_t> characters)
{
    bool apostrophe = false;
    std::string inner;
    for (char32_t c : characters) {
        // One apostrophe anywhere switches the whole string to double quotes, so {'A', 'V'} gives
        // 'AV' while a lone apostrophe gives "'".
        apostrophe = apostrophe || c == U'\'';
        inner += Utf8(c);
    }
    const char quote = apostrophe ? '"' : '\'';
    return quote + inner + quote;
}

int Pixels(FT_Pos value)
{
    // FreeType metrics are 26.6 fixed point, so dividing by 64 gives pixels, rounded to nearest
    // with halves away from zero: 832 gives 13, and -96 gives -2.
    return static_cast<int>(std::lround(static_cast<double>(value) / 64.0));
}

// One rendered glyph. width, height and coverage copy the FreeType bitmap, left and top hold its
// bearings, advance holds the rounded hinted advance, and x, y hold its top-left corner in the
// packed picture, which Pack sets.
struct Glyph {
    char32_t code = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    int x = 0;
    int y = 0;
    std::vector<unsigned char> coverage;  // width x height
};

int NextPowerOfTwo(int value)
{
    // Returns the smallest power of two not below value: 90 gives 128, 128 stays 128, and zero or
    // one give 1.
    int p = 1;
    while (p < value)
        p *= 2;
    return p;
}

// Shelves of glyphs, tallest first, one pixel apart and one pixel from the edges;
// the narrowest power-of-two width whose picture is no taller than it is wide.
void Pack(std::vector<Glyph>& glyphs, int& width, int& height)
{
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs)
        order.push_back(&g);
    // Sorting pointers lets Pack reorder without moving the glyphs themselves. The vector keeps
    // the Characters order for the descriptor lists, and the kerning pairs' pointers stay valid.
    // stable_sort keeps glyphs of equal height in that order.
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    // Each try lays every glyph out afresh, overwriting x and y. Suppose a width of 64 puts the
    // shelves' end at y + shelf + 1 = 90: that gives a height of 128, taller than wide, so the
    // width doubles to 128 and the glyphs are laid out again.
    for (width = 64;; width *= 2) {
        int x = 1;
        int y = 1;
        int shelf = 0;
        for (Glyph* g : order) {
            // A glyph that would leave less than one pixel of margin at the right edge opens a new
            // shelf, one pixel below the tallest glyph of the current one.
            if (x + g->width + 1 > width) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            g->x = x;
            g->y = y;
            x += g->width + 1;
            shelf = std::max(shelf, g->height);
        }
        // Adds the last shelf's height and the bottom margin before rounding up.
        height = NextPowerOfTwo(y + shelf + 1);
        if (height <= width)
            return;
    }
}

bool WritePng(const fs::path& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    // The file is opened before libpng is set up, so a path that cannot be opened fails without
    // touching libpng.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The row pointers point into rgba itself, four bytes per pixel, so rgba must hold width ×
    // height × 4 bytes and outlive the write.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * width * 4]);
    bool ok = png && info;
    // libpng reports errors by jumping back to this setjmp with a nonzero result. That lands in
    // the else branch and marks the write failed, and the destroy and fclose below run either way.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    // fclose flushes the last bytes, so its result counts toward success too.
    return std::fclose(file) == 0 && ok;
}

bool MakeFont(FT_Library library, const std::string& ttf, const FontStyle& style, const fs::path& folder)
{
    FT_Face face = nullptr;
    // Only face 0 of the font file is used.
    if (FT_New_Face(library, ttf.c_str(), 0, &face) != 0) {
        std::cerr << "cannot open " << ttf << "\n";
        return false;
    }
    // A width of 0 tells FreeType to use the height for both, so the em is pixelSize pixels
    // square. The size metrics read next are scaled to that size.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.pixelSize));
    const int ascent = Pixels(face->size->metrics.ascender);
    const int descent = Pixels(face->size->metrics.descender);
    const int lineHeight = Pixels(face->size->metrics.height);

    std::vector<Glyph> glyphs;
    for (char32_t code : Characters()) {
        // A glyph index of 0 means the font lacks the character. Any missing or unrenderable
        // character fails the whole font rather than leaving a gap in CharList, and the face is
        // freed first.
        if (FT_Get_Char_Index(face, code) == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
            std::cerr << ttf << " has no glyph for U+" << std::hex << static_cast<unsigned>(code) << "\n";
            FT_Done_Face(face);
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.code = code;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = Pixels(slot->advance.x);
        // FreeType's bitmap rows can be padded, so each row is copied with pitch as its stride
        // into a tight width × height array.
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<std::size_t>(y) * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        glyphs.push_back(std::move(g));
    }

    // FreeType's pairs: (left, right) with the left one first in a text.
    std::vector<std::pair<const Glyph*, const Glyph*>> pairs;
    std::vector<int> values;
    // Every ordered pair of characters is queried, about 197 × 197 lookups. Only pairs whose
    // kerning rounds to a nonzero pixel count are kept, so an adjustment under half a pixel drops
    // out.
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& left : glyphs) {
            for (const Glyph& right : glyphs) {
                FT_Vector delta{};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, left.code), FT_Get_Char_Index(face, right.code),
                               FT_KERNING_DEFAULT, &delta);
                const int value = Pixels(delta.x);
                if (value != 0) {
                    // These pointers into glyphs stay valid because nothing is added to glyphs
                    // after this point; Pack only changes the glyphs' fields.
                    pairs.emplace_back(&left, &right);
                    values.push_back(value);
                }
            }
        }
    }
    // The face is freed before packing, since everything needed from it has been copied.
    FT_Done_Face(face);

    int width = 0;
    int height = 0;
    Pack(glyphs, width, height);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    // Every pixel starts white and fully transparent. Only alpha is then set from coverage, so the
    // gaps between glyphs stay clear.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                rgba[(static_cast<std::size_t>(g.y + y) * width + g.x + x) * 4 + 3] =
                    g.coverage[static_cast<std::size_t>(y) * g.width + x];

    std::ostringstream text;
    // Writes one statement such as Define WidthList ( 12, 9, 14 ); with the items comma-separated
    // in glyph order.
    auto list = [&text](const char* statement, const std::vector<std::string>& items) {
        text << "Define " << statement << " ( ";
        for (std::size_t i = 0; i < items.size(); ++i)
            text << (i ? ", " : "") << items[i];
        text << " );\n";
    };
    std::vector<std::string> chars, widths, rects, offsets;
    for (const Glyph& g : glyphs) {
        chars.push_back(Quoted({g.code}));
        widths.push_back(std::to_string(g.advance));
        rects.push_back("(" + std::to_string(g.x) + "," + std::to_string(g.y) + "," + std::to_string(g.width) + "," +
                        std::to_string(g.height) + ")");
        // The vertical offset counts down from the line's top: with an ascent of 19 and a bitmap
        // top of 14, the glyph starts 5 pixels down.
        offsets.push_back("(" + std::to_string(g.left) + "," + std::to_string(ascent - g.top) + ")");
    }
    list("CharList", chars);
    list("WidthList", widths);
    list("RectList", rects);
    list("OffsetList", offsets);
    if (!pairs.empty()) {
        std::vector<std::string> quoted, numbers;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // The second glyph is written before the first, so FreeType's pair (A, V) becomes
            // 'VA'.
            quoted.push_back(Quoted({pairs[i].second->code, pairs[i].first->code}));
            numbers.push_back(std::to_string(values[i]));
        }
        list("KerningPairs", quoted);
        list("KerningValues", numbers);
    }
    text << "CreateLayer               Main;\n";
    text << "'" << style.name << ".png';\n";
    text << "LayerSetAscent Main " << ascent << ";\n";
    text << "LayerSetDescent Main " << descent << ";\n";
    text << "LayerSetPointSize Main " << ascent << ";\n";
    text << "LayerSetLineHeight Main " << lineHeight << ";\n";
    if (style.layerScale > 1)
        text << "LayerSetScale Main " << style.layerScale << ";\n";

    const fs::path descriptor = folder / (std::string(style.name) + ".txt");
    // Binary mode keeps the newlines exactly as written on every platform.
    std::ofstream out(descriptor, std::ios::binary);
    out << text.str();
    out.close();
    const fs::path picture = folder / ("_" + std::string(style.name) + ".png");
    // The picture is written only if the descriptor stream is still good. Either failure gives the
    // same message, naming both files.
    if (!out || !WritePng(picture, width, height, rgba)) {
        std::cerr << "cannot write " << descriptor << " or " << picture << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Expects the program name plus exactly four arguments.
    if (argc != 5) {
        std::cerr << "usage: mv_sample_fonts <folder> <regular.ttf> <bold.ttf> <copyright file>\n";
        return 2;
    }
    // All output goes into a fonts subfolder of the given folder.
    const fs::path folder = fs::path(argv[1]) / "fonts";
    std::error_code error;
    // An error here is left to the writes below: if the folder cannot be made, MakeFont reports
    // its files as unwritable.
    fs::create_directories(folder, error);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "FreeType does not start\n";
        return 1;
    }
    bool ok = true;
    for (const FontStyle& style : kFonts)
        ok = MakeFont(library, argv[2 + style.face], style, folder) && ok;
    FT_Done_FreeType(library);
    fs::copy_file(argv[4], folder / "dejavu-license.txt", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::cerr << "cannot copy " << argv[4] << ": " << error.message() << "\n";
        ok = false;
    }
    // Returns 0 when everything was written, 1 on any failure, and 2 (above) for bad usage.
    return ok ? 0 : 1;
}
