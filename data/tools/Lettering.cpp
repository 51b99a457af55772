// Words set in a TrueType font as a shape, for the few pictures that carry the game's
// name. FreeType renders the line once at four times the asked size; the shape reads
// that coverage, so the canvas's own sampling smooths the edges and Grown outlines it.

#include "data/tools/Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace SampleData {

namespace {

// The coverage is rendered this many times finer than the design units.
constexpr int kOversample = 4;

std::string& FontPath()
{
    static std::string path;
    return path;
}

struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> alpha;
};

}  // namespace

void SetLetteringFont(const std::string& path)
{
    FontPath() = path;
}

bool HasLetteringFont()
{
    return !FontPath().empty();
}

Shape Lettering(const std::string& text, float centreX, float baseline, float height, std::string& error)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType does not start";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FontPath().empty() || FT_New_Face(library, FontPath().c_str(), 0, &face) != 0) {
        error = "no lettering font (" + (FontPath().empty() ? std::string("none given") : FontPath()) + ")";
        FT_Done_FreeType(library);
        return nullptr;
    }
    const int pixels = static_cast<int>(std::lround(height * kOversample));
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));

    // First the pen positions (with kerning), then the glyphs drawn into one strip.
    struct Placed {
        int x = 0;
        FT_UInt index = 0;
    };
    std::vector<Placed> glyphs;
    int pen = 0;
    FT_UInt previous = 0;
    for (const unsigned char c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
            FT_Vector delta{};
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
            pen += static_cast<int>(delta.x >> 6);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
            error = std::string("the lettering font has no glyph for '") + static_cast<char>(c) + "'";
            FT_Done_Face(face);
            FT_Done_FreeType(library);
            return nullptr;
        }
        glyphs.push_back({pen, index});
        pen += static_cast<int>(face->glyph->advance.x >> 6);
        previous = index;
    }

    // Half an em of room on either side for glyphs that overhang their advance.
    const int left = pixels / 2;
    auto coverage = std::make_shared<Coverage>();
    coverage->width = left + pen + pixels / 2;
    coverage->height = ascent + descent;
    coverage->alpha.assign(static_cast<std::size_t>(coverage->width) * static_cast<std::size_t>(coverage->height), 0);
    for (const Placed& glyph : glyphs) {
        if (FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = ascent - slot->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= coverage->height)
                continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + glyph.x + slot->bitmap_left + static_cast<int>(column);
                if (x < 0 || x >= coverage->width)
                    continue;
                unsigned char& out = coverage->alpha[static_cast<std::size_t>(y) * coverage->width + x];
                out = std::max(out, bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column]);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Design units: the line's advance is centred on centreX, its baseline at baseline.
    const float originX = centreX - static_cast<float>(pen) / (2.0f * kOversample) -
                          static_cast<float>(left) / kOversample;
    const float originY = baseline - static_cast<float>(ascent) / kOversample;
    return [coverage, originX, originY](float x, float y) {
        const int cx = static_cast<int>(std::floor((x - originX) * kOversample));
        const int cy = static_cast<int>(std::floor((y - originY) * kOversample));
        if (cx < 0 || cy < 0 || cx >= coverage->width || cy >= coverage->height)
            return false;
        return coverage->alpha[static_cast<std::size_t>(cy) * coverage->width + cx] >= 128;
    };
}

}  // namespace SampleData
