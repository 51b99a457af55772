#pragma once
// The abstract text interface of a font. Texts are wide strings (whole code
// points); a pointer form takes the characters and their count.

namespace Engine {

class Color;
class Graphics;
struct Matrix3;

class Font {
public:
    virtual ~Font() = default;

    // Places the characters on one line (kerning only when `kerning` is set) and,
    // for each character that has a glyph, writes its left edge to the next element
    // of `lefts` and its width to the next element of `widths` (each array may be
    // null). Characters without a glyph write nothing.
    virtual void GetCharExtents(const wchar_t* text, int count, float* lefts, float* widths,
                                bool kerning) = 0;

    // Height of the font above its baseline.
    virtual float GetAscent() = 0;
    // Width of the characters laid out as one line.
    virtual float StringWidth(const wchar_t* text, int count) = 0;
    // Draws the characters as one line into the drawing context, with (x, y) on the
    // baseline, through the matrix when one is given (null for none), in the colour.
    // The font applies the context's translation itself.
    virtual void DrawString(Graphics* g, float x, float y, const Matrix3* matrix,
                            const wchar_t* text, int count, const Color& color) = 0;
};

}  // namespace Engine
