// The sample fonts as the build packs them: both load from the fonts manifest with
// their glyph images, hold the characters the game's texts use, and measure a sample
// text as FreeType lays out the TrueType font they were rendered from.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/resources/PakFile.h"
#include "tests/resman/FontTestSupport.h"

namespace {

using namespace FontTest;

int Pixels(FT_Pos value)
{
    return static_cast<int>(std::lround(static_cast<double>(value) / 64.0));
}

// The text's extent as one line from FreeType's bitmaps, hinted advances and kerning:
// from the leftmost bitmap edge to the rightmost.
float FreeTypeWidth(const char* ttf, int pixelSize, const std::wstring& text)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, ttf, 0, &face) != 0) {
        ADD_FAILURE() << "FreeType cannot open " << ttf;
        return -1;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    int pen = 0;
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    FT_UInt previous = 0;
    for (wchar_t c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        FT_Load_Glyph(face, index, FT_LOAD_RENDER);
        if (previous != 0) {
            FT_Vector delta{};
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
            pen += Pixels(delta.x);
        }
        left = std::min(left, pen + face->glyph->bitmap_left);
        right = std::max(right, pen + face->glyph->bitmap_left + static_cast<int>(face->glyph->bitmap.width));
        pen += Pixels(face->glyph->advance.x);
        previous = index;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return static_cast<float>(right - left);
}

class FontSampleData : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        const std::filesystem::path archive = std::filesystem::path(MV_BINARY_DIR) / "game" / "Game.pak";
        ASSERT_TRUE(std::filesystem::exists(archive)) << "the sample archives are built with the tests";
        ASSERT_TRUE(Engine::PakMount(archive.c_str(), nullptr, false));
    }
};

TEST_F(FontSampleData, TheGeneratedFontsLoadAndMeasureAsFreeType)
{
    for (const char* file : {"fonts/default.txt", "fonts/_default.png", "fonts/title.txt", "fonts/_title.png",
                             "fonts/dejavu-license.txt"})
        EXPECT_TRUE(Engine::PakExists(file)) << file;
    ASSERT_TRUE(manager->LoadManifest("properties/ResourceManifest_fonts.xml")) << manager->GetErrorText();
    ASSERT_TRUE(manager->LoadResources("Init")) << manager->GetErrorText();

    // A text with kerned pairs (AV, VA, AT, Te, Wa, “H ...), Latin-1 and punctuation.
    const std::wstring sample = L"AVATAR Tea Wave “Hôtel” çafé… 5 € – «Ý» Tj";
    struct Expected {
        const char* id;
        const char* ttf;
        int pixelSize;
        float scale;
        bool filtering;
    } fonts[] = {
        {"FONT_DEFAULT", MV_DEJAVU_SANS, 20, 1.0f, false},
        {"FONT_TITLE", MV_DEJAVU_SANS_BOLD, 64, 0.5f, true},
    };
    for (const Expected& e : fonts) {
        auto* font = dynamic_cast<SimpleFont*>(manager->GetFont(e.id));
        ASSERT_TRUE(font) << e.id;
        ASSERT_TRUE(font->GetImage()) << e.id;
        EXPECT_EQ(font->GetGlyphCount(), 95u + 96u + 6u) << e.id;
        for (wchar_t c : std::wstring(L"_'\" ~\u00a0\u00ff\u2019\u201c\u201d\u2026\u2013\u20ac"))
            EXPECT_TRUE(font->HasChar(c)) << e.id << " U+" << std::hex << static_cast<int>(c);
        EXPECT_FALSE(font->GetKerning().empty()) << e.id;
        EXPECT_FLOAT_EQ(font->GetBaseScale(), e.scale) << e.id;
        EXPECT_EQ(font->GetFiltering(), e.filtering) << e.id;
        // Measuring uses the point size, drawing the ascent: the descriptor gives both alike.
        EXPECT_EQ(font->GetRawAscent(), font->GetRawPointSize()) << e.id;
        EXPECT_FLOAT_EQ(font->StringWidth(sample), FreeTypeWidth(e.ttf, e.pixelSize, sample) * e.scale) << e.id;
        // The text "AV" kerns as the TrueType font says: its pair is written reversed.
        const auto av = font->GetKerning().find('V' | ('A' << 16));
        ASSERT_NE(av, font->GetKerning().end()) << e.id;
        EXPECT_LT(av->second, 0) << e.id;
    }
}

}  // namespace
