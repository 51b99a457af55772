// Measuring and layout with the metric font: one line, character extents, and the
// layout in each of the twelve alignments (and invalid ones), line breaks, and layer
// values at the ends of their range.

#include <gtest/gtest.h>

#include "tests/resman/FontTestSupport.h"

namespace Engine {

// Found by argument lookup, so that failed expectations print rectangles readably.
std::ostream& operator<<(std::ostream& out, const FRect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

}  // namespace Engine

namespace {

using namespace FontTest;

class SimpleFontLayoutTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        font = LoadFont(kMetricFont);
        ASSERT_TRUE(font);
    }

    std::shared_ptr<SimpleFont> font;
};

TEST_F(SimpleFontLayoutTest, MeasureStringAsOneLine)
{
    const std::pair<const wchar_t*, FRect> cases[] = {
        {L"", FRect()},
        {L"xy", FRect()},                       // no glyphs
        {L"A", FRect(0, -14, 12, 18)},
        {L"VA", FRect(-1, -14, 21, 18)},        // V spans 1-11, the pair moves A from 11 to 10
        {L"AV", FRect(0, -14, 23, 18)},         // the pair acts only with V first
        {L"A\nA", FRect(0, -14, 24, 18)},       // a line feed is an ordinary character
        {L"x!", FRect(0, -14, 0, 18)},          // no width but a height: x at the pen
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(font->MeasureString(std::wstring(text)), expected) << testing::PrintToString(std::wstring(text));
        EXPECT_FLOAT_EQ(font->StringWidth(std::wstring(text)), expected.width);
    }
    // A negative count or no text measure nothing.
    EXPECT_EQ(font->MeasureString(L"A", -1), FRect());
    EXPECT_EQ(font->MeasureString(nullptr, 3), FRect());
}

TEST_F(SimpleFontLayoutTest, CharExtentsSkipCharactersWithoutGlyphs)
{
    float lefts[3] = {-1, -1, -1};
    float widths[3] = {-1, -1, -1};
    font->GetCharExtents(L"AxV", 3, lefts, widths, true);
    EXPECT_EQ(std::vector<float>(lefts, lefts + 3), (std::vector<float>{0, 13, -1}));
    EXPECT_EQ(std::vector<float>(widths, widths + 3), (std::vector<float>{12, 10, -1}));
    // Kerning only when asked for; either array may be missing.
    font->GetCharExtents(L"VA", 2, lefts, nullptr, true);
    EXPECT_EQ(lefts[1], 10.0f);
    font->GetCharExtents(L"VA", 2, lefts, nullptr, false);
    EXPECT_EQ(lefts[1], 11.0f);
    font->GetCharExtents(L"VA", 2, nullptr, widths, true);
    EXPECT_EQ(widths[0], 10.0f);
}

// "AA", line feed, "A": lines 24 and 12 wide, two lines of height 14 + 18 + 4 = 36.
TEST_F(SimpleFontLayoutTest, TheTwelveAlignmentsAndInvalidFlags)
{
    struct Case {
        int flags;
        float x, y;          // of the result
        float first, second;  // starts of the two lines
    } cases[] = {
        {0x00, -12, -18, -12, -6}, {0x01, 0, -18, 0, 0},   {0x02, -24, -18, -24, -12},
        {0x10, -12, 0, -12, -6},   {0x11, 0, 0, 0, 0},     {0x12, -24, 0, -24, -12},
        {0x20, -12, -36, -12, -6}, {0x21, 0, -36, 0, 0},   {0x22, -24, -36, -24, -12},
        {0x40, -12, -14, -12, -6}, {0x41, 0, -14, 0, 0},   {0x42, -24, -14, -24, -12},
        // Only flags & 0x73 count.
        {0x91, 0, 0, 0, 0},        {0x0C, -12, -18, -12, -6},
    };
    for (const Case& c : cases) {
        std::vector<TextLine> lines{{99, 99}};
        EXPECT_EQ(font->LayoutString(L"AA\nA", c.flags, lines), FRect(c.x, c.y, 24, 36)) << std::hex << c.flags;
        EXPECT_EQ(lines, (std::vector<TextLine>{{c.first, c.first + 24}, {c.second, c.second + 12}}))
            << std::hex << c.flags;
    }
    for (int flags : {0x03, 0x13, 0x30, 0x33, 0x50, 0x60, 0x70, 0x73}) {
        std::vector<TextLine> lines{{99, 99}};
        EXPECT_EQ(font->LayoutString(L"AA\nA", flags, lines), FRect()) << std::hex << flags;
        EXPECT_EQ(lines, (std::vector<TextLine>{{99, 99}})) << "left as it was, " << std::hex << flags;
    }
}

TEST_F(SimpleFontLayoutTest, LineBreaks)
{
    struct Case {
        const wchar_t* text;
        int flags;
        FRect rect;
        std::vector<TextLine> lines;
    } cases[] = {
        {L"A\nA", 0x11, FRect(0, 0, 12, 36), {{0, 12}, {0, 12}}},
        {L"A\nA", 0x00, FRect(-6, -18, 12, 36), {{-6, 6}, {-6, 6}}},
        {L"AA\nA", 0x02, FRect(-24, -18, 24, 36), {{-24, 0}, {-12, 0}}},
        // CR LF is one break, CR alone another; a trailing break adds no line.
        {L"A\r\nA\rA\n", 0x11, FRect(0, 0, 12, 54), {{0, 12}, {0, 12}, {0, 12}}},
        // Two line feeds: an empty line between.
        {L"A\n\nA", 0x11, FRect(0, 0, 12, 54), {{0, 12}, {0, 0}, {0, 12}}},
        // The widest line decides: the second, kerned, starting at its V's left edge.
        {L"A\nVA", 0x11, FRect(-1, 0, 21, 36), {{-1, 11}, {-1, 20}}},
        // Lines only of glyphs without width but with height: x at the pen.
        {L"!\n!", 0x01, FRect(0, -18, 0, 36), {{0, 0}, {0, 0}}},
        // Nothing placed: no lines.
        {L"", 0x11, FRect(), {}},
        {L"xyz", 0x11, FRect(), {}},
        {L"\n\n", 0x11, FRect(), {}},
    };
    for (const Case& c : cases) {
        std::vector<TextLine> lines;
        EXPECT_EQ(font->LayoutString(c.text, static_cast<int>(std::wcslen(c.text)), c.flags, lines), c.rect)
            << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST_F(SimpleFontLayoutTest, LayerValuesAtTheEndsOfTheirRange)
{
    // The height sums the layer values in 64 bits: no overflow, however many lines.
    std::string descriptor = "Define CharList ( 'A' );\nDefine RectList ( (0,0,4,4) );\nDefine WidthList ( 4 );\n"
                             "CreateLayer               Main;\n'm.png';\n"
                             "LayerSetAscent Main 2147483647;\nLayerSetDescent Main -2147483647;\n"
                             "LayerSetPointSize Main 2147483647;\nLayerSetLineHeight Main 2147483647;\n";
    std::shared_ptr<SimpleFont> huge = LoadFont(descriptor, "fonts/huge.txt");
    ASSERT_TRUE(huge);
    std::vector<TextLine> lines;
    const FRect rect = huge->LayoutString(L"A\nA\nA", 0x11, lines);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(rect.height, 4.0f * 2147483647.0f);
    EXPECT_FLOAT_EQ(huge->MeasureString(L"A").height, 2.0f * 2147483647.0f);
}

}  // namespace
