// Font descriptors: the statement language, its quoting and lists, the layer's
// settings and glyph image, derived metrics, the errors, and the resource manager's
// font loading.

#include <gtest/gtest.h>

#include <climits>

#include "engine/app/core/StringUtils.h"
#include "tests/resman/FontTestSupport.h"

namespace {

using namespace FontTest;
using CharInfo = SimpleFont::CharInfo;

// The text expected for most rejected descriptors below, whatever the fault; cases that share it
// can only be told apart by their `what` label.
const char kParseError[] = "Failed to parse font file.";

// The layer part of a descriptor with the given extra settings.
std::string Layer(const std::string& settings = "LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\n"
                                                "LayerSetLineHeight Main 18;\n")
{
    // "CreateLayer" must be followed by exactly fifteen blanks before "Main": the fourteen- and
    // sixteen-blank cases fail to parse. The image name sits on its own line after the layer
    // statement. The default settings give ascent 14, point size 16 and line height 18, so the
    // derived descent is 14 - 18 = -4.
    return "CreateLayer               Main;\n'big.png';\n" + settings;
}

// The fields of a glyph: rectangle, offset, advance.
std::vector<int> Fields(const CharInfo& g)
{
    // The order matches every expectation below. For 'A' in the example, rect (0,0,12,16), offset
    // (0,2) and width 12 give {0, 0, 12, 16, 0, 2, 12}.
    return {g.mX, g.mY, g.mWidth, g.mHeight, g.mOffsetX, g.mOffsetY, g.mAdvance};
}

class SimpleFontLoaderTest : public FontFixture {};

TEST_F(SimpleFontLoaderTest, TheExampleDescriptorLoadsWithItsGlyphImage)
{
    // WidthList, RectList and OffsetList apply by position to CharList, so the second entry of
    // each belongs to 'V'. The one kerning value belongs to the one pair.
    const std::string descriptor = "Define CharList ( 'A', 'V', ' ' );\n"
                                   "Define WidthList ( 12, 11, 5 );\n"
                                   "Define RectList ( (0,0,12,16), (12,0,11,16), (23,0,1,1) );\n"
                                   "Define OffsetList ( (0,2), (0,2), (0,0) );\n"
                                   "Define KerningPairs ( 'AV' );\n"
                                   "Define KerningValues ( -1 );\n" +
                                   Layer();
    std::shared_ptr<SimpleFont> font = LoadFont(descriptor, "Data/Fonts/Big.txt");
    ASSERT_TRUE(font);
    // The reported name is "FONT_TEST", not anything taken from the descriptor's path.
    EXPECT_EQ(font->GetName(), "FONT_TEST");
    EXPECT_EQ(font->GetPath(), "Data/Fonts/Big.txt");
    ASSERT_EQ(font->GetGlyphCount(), 3u);
    EXPECT_EQ(Fields(font->GetGlyphs().at('A')), (std::vector<int>{0, 0, 12, 16, 0, 2, 12}));
    EXPECT_EQ(Fields(font->GetGlyphs().at('V')), (std::vector<int>{12, 0, 11, 16, 0, 2, 11}));
    EXPECT_EQ(Fields(font->GetGlyphs().at(' ')), (std::vector<int>{23, 0, 1, 1, 0, 0, 5}));
    // The kerning key holds the first character in the low 16 bits and the second in the high 16:
    // 'A' | ('V' << 16) = 0x41 | 0x560000 = 0x560041.
    EXPECT_EQ(font->GetKerning(), (std::map<uint32_t, int16_t>{{'A' | ('V' << 16), -1}}));
    EXPECT_EQ(font->GetRawAscent(), 14);
    EXPECT_EQ(font->GetRawPointSize(), 16);
    EXPECT_EQ(font->GetRawLineHeight(), 18);
    // With no LayerSetDescent, the descent is ascent minus line height.
    EXPECT_EQ(font->GetRawDescent(), 14 - 18);  // derived
    // Without a LayerSetScale statement the base scale stays 1.
    EXPECT_FLOAT_EQ(font->GetBaseScale(), 1.0f);

    // The image beside the descriptor with '_' before its name, through the manager.
    ASSERT_TRUE(font->GetImage());
    auto* image = dynamic_cast<GlyphImage*>(font->GetImage().get());
    ASSERT_TRUE(image);
    // From "Data/Fonts/Big.txt" and 'big.png' the image is asked for as "data/fonts/_big": the
    // folder is lower-cased, '_' goes before the image name, and the extension is dropped. The
    // manager then holds it under the backslash form checked next.
    EXPECT_EQ(image->loadedPath, "data/fonts/_big");
    EXPECT_TRUE(manager->HasImage("Data\\Fonts\\_big")) << manager->GetErrorText();
}

// Statements, blanks, quoting and lists: whether the descriptor loads, and what
// the loader says when it does not.
TEST_F(SimpleFontLoaderTest, DescriptorVariants)
{
    const std::string chars = "Define CharList ( 'A' );\n";
    // Each case appends to `chars` or stands alone. Of the passing cases, "ascent without Main"
    // loads although "no ascent" fails, so the layer name may be left out of a setting. The
    // failing-image case reports the path with backslashes and its extension kept.
    struct Case {
        const char* what;
        std::string descriptor;
        std::string error;  // "" when it loads
    } cases[] = {
        {"fourteen blanks", chars + "CreateLayer              Main;\n'a.png';\nLayerSetAscent Main 1;\n"
                                    "LayerSetPointSize Main 1;\n",
         kParseError},
        {"sixteen blanks", chars + "CreateLayer                Main;\n'a.png';\nLayerSetAscent Main 1;\n"
                                   "LayerSetPointSize Main 1;\n",
         kParseError},
        {"indented statement", " " + chars + Layer(), kParseError},
        {"unknown statement", chars + "Define ColourList ( 1 );\n" + Layer(), kParseError},
        {"lower-case statement", "define CharList ( 'A' );\n" + Layer(), kParseError},
        {"empty lines and CR LF", "\n\r\n" + chars + "\r\n\n" + Layer(), ""},
        {"a list over several lines, text after it", "Define CharList (\n'A',\n'B' ); more\n" + Layer(), ""},
        {"no layer statement", chars, kParseError},
        {"no image name", chars + "CreateLayer               Main;\nLayerSetAscent Main 1;\nLayerSetPointSize Main 1;\n",
         kParseError},
        {"no ascent", chars + Layer("LayerSetPointSize Main 16;\n"), kParseError},
        {"no point size", chars + Layer("LayerSetAscent Main 14;\n"), kParseError},
        {"ascent without Main", chars + Layer("LayerSetAscent 14;\nLayerSetPointSize Main 16;\n"), ""},
        {"a number out of 16 bits", chars + "Define WidthList ( 40000 );\n" + Layer(), kParseError},
        {"an empty number", chars + "Define WidthList ( 1,, 2 );\n" + Layer(), kParseError},
        {"a list cut short", chars + "Define WidthList ( 1, 2", kParseError},
        {"an unclosed character", "Define CharList ( 'A", kParseError},
        {"a list without parenthesis", "Define CharList\n", kParseError},
        {"hexadecimal numbers", chars + "Define WidthList ( 0x10 );\n" + Layer(), ""},
        {"image that does not load", chars + "CreateLayer               Main;\n'missing.png';\n"
                                             "LayerSetAscent Main 1;\nLayerSetPointSize Main 1;\n",
         "Couldn't load image \"fonts\\_missing.png\" in font \"\"."},
    };
    // LoadError yields the loader's message, or "" when the descriptor loads.
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(c.descriptor), c.error) << c.what;

    SimpleFont font;
    // The loader throws runtime_error for a file it cannot open.
    try {
        Engine::SimpleFontLoader(&font).Load("fonts/none.txt");
        ADD_FAILURE() << "a missing file loads";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to open font file \"fonts/none.txt\".");
    }
    // SimpleFont::Load with the same path reports the failure by returning false rather than by an
    // exception.
    EXPECT_FALSE(font.Load("FONT_NONE", "fonts/none.txt"));
}

TEST_F(SimpleFontLoaderTest, QuotingHasNoEscapes)
{
    // An apostrophe in double quotes, a double quote, a backslash and ')' in
    // apostrophes, a kerning pair of two quotes.
    std::shared_ptr<SimpleFont> font = LoadFont("Define CharList ( \"'\", '\"', '\\', ')', '(' );\n"
                                                "Define WidthList ( 1, 2, 3, 4, 5 );\n"
                                                "Define KerningPairs ( '\"'' );\n"
                                                "Define KerningValues ( 7 );\n" +
                                                Layer());
    // Nothing is escaped inside quotes. The backslash and ')' in apostrophes are themselves
    // characters, and the pair '"'' is the two characters " and ' between apostrophes.
    ASSERT_TRUE(font);
    std::map<wchar_t, int> advances;
    for (const auto& [code, glyph] : font->GetGlyphs())
        advances[code] = glyph.mAdvance;
    EXPECT_EQ(advances, (std::map<wchar_t, int>{{L'\'', 1}, {L'"', 2}, {L'\\', 3}, {L')', 4}, {L'(', 5}}));
    // The key for the pair is '"' | ('\'' << 16) = 0x22 | 0x270000.
    EXPECT_EQ(font->GetKerning(), (std::map<uint32_t, int16_t>{{'"' | ('\'' << 16), 7}}));
}

TEST_F(SimpleFontLoaderTest, ListsApplyByPositionAndExtraElementsAreIgnored)
{
    // Short lists leave fields 0; long ones do not write past the characters (or the
    // kerning pairs); a group may hold fewer numbers; a character defined twice keeps
    // its later record.
    std::shared_ptr<SimpleFont> font = LoadFont("Define CharList ( 'A', 'B', 'A' );\n"
                                                "Define WidthList ( 5 );\n"
                                                "Define RectList ( (1,2,3,4), (5,6), (7,8,9,10), (11,12,13,14) );\n"
                                                "Define OffsetList ( (1,1), (2,2), (3,3), (4,4), (5,5) );\n"
                                                "Define KerningPairs ( 'AB' );\n"
                                                "Define KerningValues ( -2, 3, 4 );\n" +
                                                Layer());
    // The repeated 'A' collapses into one glyph, so only 'A' and 'B' are left.
    ASSERT_TRUE(font);
    ASSERT_EQ(font->GetGlyphCount(), 2u);
    // 'A' keeps its third, later record: rect (7,8,9,10) and offset (3,3). The single width went
    // to the first 'A', so the advance is 0.
    EXPECT_EQ(Fields(font->GetGlyphs().at('A')), (std::vector<int>{7, 8, 9, 10, 3, 3, 0}));
    // The group (5,6) fills only x and y, so width and height stay 0. There is no second width, so
    // the advance is 0.
    EXPECT_EQ(Fields(font->GetGlyphs().at('B')), (std::vector<int>{5, 6, 0, 0, 2, 2, 0}));
    // Of the values -2, 3 and 4, only the one matching the single pair is kept.
    EXPECT_EQ(font->GetKerning(), (std::map<uint32_t, int16_t>{{'A' | ('B' << 16), -2}}));
}

TEST_F(SimpleFontLoaderTest, LayerSettingsAndDerivedMetrics)
{
    const std::string chars = "Define CharList ( 'A', 'B' );\n"
                              "Define RectList ( (0,0,4,20), (0,0,4,8) );\n"
                              "Define OffsetList ( (0,3), (0,1) );\n";
    // Both glyphs have rects and offsets but no widths. The cases vary only the layer settings.
    struct Case {
        const char* what;
        std::string settings;
        int ascent, descent, lineHeight;
        float baseScale;
    } cases[] = {
        {"all given", "LayerSetAscent Main 14;\nLayerSetDescent Main -5;\nLayerSetPointSize Main 16;\n"
                      "LayerSetLineHeight Main 18;\n",
         14, -5, 18, 1.0f},
        // The tallest glyph: offset 3 + height 20.
        {"line height from the glyphs", "LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\n", 14, 14 - 23, 23, 1.0f},
        {"settings in any order, text between them",
         "junk LayerSetPointSize Main 16; LayerSetScale Main 2;\nLayerSetAscent Main 14; LayerSetLineHeight Main 18;\n",
         14, -4, 18, 0.5f},
        {"scale 0", "LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\nLayerSetLineHeight Main 18;\n"
                    "LayerSetScale Main 0;\n",
         14, -4, 18, 1.0f},
        {"scale that is no number", "LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\nLayerSetLineHeight Main 18;\n"
                                    "LayerSetScale Main inf;\n",
         14, -4, 18, 1.0f},
    };
    // LayerSetScale 2 gives a base scale of 0.5, its reciprocal. Scales of 0 or inf are not used,
    // and the base scale stays 1.
    for (const Case& c : cases) {
        std::shared_ptr<SimpleFont> font = LoadFont(chars + Layer(c.settings));
        ASSERT_TRUE(font) << c.what;
        EXPECT_EQ(font->GetRawAscent(), c.ascent) << c.what;
        EXPECT_EQ(font->GetRawDescent(), c.descent) << c.what;
        EXPECT_EQ(font->GetRawLineHeight(), c.lineHeight) << c.what;
        EXPECT_FLOAT_EQ(font->GetBaseScale(), c.baseScale) << c.what;
        // Everything the font reports is scaled.
        EXPECT_FLOAT_EQ(font->GetAscent(), c.ascent * c.baseScale) << c.what;
        EXPECT_FLOAT_EQ(font->GetLineHeight(), c.lineHeight * c.baseScale) << c.what;
    }

    // The correction scales multiply the base scale.
    auto font = std::make_shared<SimpleFont>();
    // The correction is set before Load and survives it.
    font->SetCorrectionScale(2.0f, 3.0f);
    MountFiles({{"fonts/s.txt", chars + Layer("LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\n"
                                              "LayerSetLineHeight Main 18;\nLayerSetScale Main 2;\n")}});
    ASSERT_TRUE(font->Load("S", "fonts/s.txt"));
    // X is 2 * 0.5 = 1 and Y is 3 * 0.5 = 1.5. The point size follows the Y scale: 16 * 1.5 = 24.
    EXPECT_FLOAT_EQ(font->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(font->GetScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(font->GetPointSize(), 24.0f);
}

TEST_F(SimpleFontLoaderTest, LayerValuesThatLeaveNothingToDeriveFail)
{
    // No characters and no line height: nothing to derive it from.
    EXPECT_EQ(LoadError(Layer("LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\n")), kParseError);
    // A derived descent beyond 32 bits.
    EXPECT_EQ(LoadError("Define CharList ( 'A' );\n" +
                        Layer("LayerSetAscent Main -2147483000;\nLayerSetPointSize Main 16;\n"
                              "LayerSetLineHeight Main 2147483000;\n")),
              kParseError);
    // With a line height the empty font loads.
    EXPECT_EQ(LoadError(Layer()), "");
}

TEST_F(SimpleFontLoaderTest, Utf16DescriptorsAndCharactersBeyond16Bits)
{
    // The example in UTF-16 (little-endian, with its signature), with a character
    // beyond U+FFFF that keeps its place in the lists but gets no glyph.
    const std::wstring text = L"Define CharList ( '\u00e9', '\U0001F600', 'V' );\n"
                              L"Define WidthList ( 1, 2, 3 );\n"
                              L"Define KerningPairs ( '\U0001F600V', 'V\u00e9' );\n"
                              L"Define KerningValues ( 4, 5 );\n"
                              L"CreateLayer               Main;\n'big.png';\n"
                              L"LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\nLayerSetLineHeight Main 18;\n";
    // The UTF-16 signature in little-endian order; each unit after it is written low byte first.
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        auto unit = [&bytes](unsigned u) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        };
        // Characters beyond U+FFFF become surrogate pairs. For U+1F600, 0x1F600 - 0x10000 = 0xF600
        // gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (c > 0xFFFF) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(static_cast<unsigned>(c));
        }
    }
    std::shared_ptr<SimpleFont> font = LoadFont(bytes);
    ASSERT_TRUE(font);
    // The character beyond 16 bits takes no glyph but still uses a list place. That is why 'V'
    // gets the third width, 3, not the second.
    ASSERT_EQ(font->GetGlyphCount(), 2u);
    EXPECT_EQ(font->GetGlyphs().at(0xE9).mAdvance, 1);
    EXPECT_EQ(font->GetGlyphs().at('V').mAdvance, 3);
    EXPECT_FALSE(font->HasChar(L'\U0001F600'));
    EXPECT_FALSE(font->HasChar(static_cast<wchar_t>(0xF600)));  // not cut to 16 bits
    // The pair starting with the character beyond 16 bits is dropped. 'V' then U+00E9 keeps value
    // 5 under the key 'V' | (0xE9 << 16).
    EXPECT_EQ(font->GetKerning(), (std::map<uint32_t, int16_t>{{'V' | (0xE9u << 16), 5}}));
    EXPECT_EQ(font->GetImage() != nullptr, true);
}

TEST_F(SimpleFontLoaderTest, TheLoaderWantsAFont)
{
    try {
        Engine::SimpleFontLoader loader(nullptr);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // A null font makes the constructor throw, before any file is read.
        EXPECT_STREQ(error.what(), "SimpleFontLoader require valid font instance.");
    }
}

TEST_F(SimpleFontLoaderTest, TheManagerCreatesFontsAndReportsTheOnesThatFail)
{
    MountFiles({{"fonts/good.txt", std::string(kMetricFont)}, {"fonts/bad.txt", "Define Nonsense\n"}});
    // SetDefaults applies the folder "fonts" and the id prefix "FONT_" to the Font entries that
    // follow it. So "good.txt" with id "GOOD" becomes "fonts/good.txt" and "FONT_GOOD".
    ASSERT_TRUE(Group("G", "<Image path=\"before\"/><SetDefaults path=\"fonts\" idprefix=\"FONT_\"/>"
                           "<Font path=\"good.txt\" id=\"GOOD\" corScaleX=\"2\" corScaleY=\"0.5\" filtering=\"true\"/>"
                           "<Font path=\"bad.txt\" id=\"BAD\"/>"));
    // The group still reports success although one of its fonts fails.
    EXPECT_TRUE(manager->LoadResources("G"));
    auto* good = dynamic_cast<SimpleFont*>(manager->GetFont("FONT_GOOD"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->GetName(), "FONT_GOOD");
    EXPECT_EQ(good->GetPath(), "fonts/good.txt");
    // corScaleX and corScaleY arrive as the scales the font reports.
    EXPECT_FLOAT_EQ(good->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(good->GetScaleY(), 0.5f);
    EXPECT_TRUE(good->GetFiltering());
    EXPECT_EQ(good->GetGlyphCount(), 4u);
    // The failed font is reported with its path; the group went on.
    EXPECT_EQ(manager->GetFont("FONT_BAD"), nullptr);
    // The failure is recorded in the manager's error text under the font's path.
    EXPECT_NE(manager->GetErrorText().find("Failed to load font: fonts/bad.txt"), std::string::npos)
        << manager->GetErrorText();
    // The image declared before the fonts is still created and loaded.
    ASSERT_TRUE(Image("before"));
    EXPECT_TRUE(Image("before")->mImage);
}

}  // namespace
