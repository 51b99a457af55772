#pragma once
// The abstract text interface of a font: the drawing context, word wrapping, scenes,
// widgets and the game use it; the resource manager hands fonts out by id. Texts are
// wide strings (whole code points); a pointer form takes the characters and their
// count, and every std::wstring form passes the string's characters and length to
// it. Colours are the renderer's (passed by reference, so this header needs only the
// name); matrices are optional (null for none).

#include <string>
#include <vector>

#include "engine/app/core/Rect.h"

namespace Engine {

class Color;
class Graphics;
struct Matrix3;

// One laid-out line: the horizontal extent of its glyphs after alignment.
struct TextLine {
    float mStart = 0.0f;
    float mEnd = 0.0f;

    constexpr bool operator==(const TextLine& other) const = default;
};

// Layout flags. Bits 0-1 choose the horizontal alignment, bits 4-6 the vertical one;
// only flags & kLayoutMask are examined, and only the twelve combinations of one
// horizontal and one vertical value are valid.
struct ELayout {
    enum Type {
        kCenter = 0x00,  // both directions
        kLeft = 0x01,
        kRight = 0x02,
        kTop = 0x10,
        kBottom = 0x20,
        kBaseline = 0x40,
        kLayoutMask = 0x73,
    };

    // Whether flags & kLayoutMask is one of the twelve combinations.
    static constexpr bool IsValid(int flags)
    {
        const int horizontal = flags & 0x03;
        const int vertical = flags & 0x70;
        return horizontal != 0x03 && (vertical == 0x00 || vertical == kTop || vertical == kBottom ||
                                      vertical == kBaseline);
    }
};

class Font {
public:
    virtual ~Font() = default;

    // Loads the font from its descriptor file; the name is its resource id.
    virtual bool Load(const std::string& name, const std::string& path) = 0;
    virtual std::string GetName() = 0;
    virtual std::string GetPath() = 0;

    // Metrics in game units: height above the baseline, depth below it (negative
    // below), the distance of the glyph boxes' tops above the baseline, the distance
    // between the baselines of consecutive lines.
    virtual float GetAscent() = 0;
    virtual float GetDescent() = 0;
    virtual float GetPointSize() = 0;
    virtual float GetLineHeight() = 0;

    // Width of the characters measured as one line.
    virtual float StringWidth(const wchar_t* text, int count) = 0;
    virtual float StringWidth(const std::wstring& text) { return StringWidth(text.c_str(), Count(text)); }

    // The extent of the characters as one line (line breaks are ordinary characters),
    // relative to the pen on the baseline: x grows to the right, y downwards.
    virtual FRect MeasureString(const wchar_t* text, int count) = 0;
    virtual FRect MeasureString(const std::wstring& text) { return MeasureString(text.c_str(), Count(text)); }

    // Lays the text out in lines (ended by line breaks only) with the alignment of
    // the flags: fills `lines` with one entry per line and returns where the widest
    // line starts and the first line's top lies, relative to the drawing point.
    // Invalid flags give an empty rectangle and leave the list as it was.
    virtual FRect LayoutString(const wchar_t* text, int count, int flags, std::vector<TextLine>& lines) = 0;
    virtual FRect LayoutString(const std::wstring& text, int flags, std::vector<TextLine>& lines)
    {
        return LayoutString(text.c_str(), Count(text), flags, lines);
    }

    // Places the characters on one line (kerning only when `kerning` is set) and,
    // for each character that has a glyph, writes its left edge to the next element
    // of `lefts` and its width to the next element of `widths` (each array may be
    // null). Characters without a glyph write nothing.
    virtual void GetCharExtents(const wchar_t* text, int count, float* lefts, float* widths, bool kerning) = 0;

    // Draws the characters as one line into the drawing context, with (x, y) on the
    // baseline, through the matrix when one is given, in the colour. The font applies
    // the context's translation itself.
    virtual void DrawString(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text, int count,
                            const Color& color) = 0;
    virtual void DrawString(Graphics* g, float x, float y, const Matrix3* matrix, const std::wstring& text,
                            const Color& color)
    {
        DrawString(g, x, y, matrix, text.c_str(), Count(text), color);
    }
    virtual void DrawString(Graphics* g, float x, float y, const wchar_t* text, int count, const Color& color) = 0;
    virtual void DrawString(Graphics* g, float x, float y, const std::wstring& text, const Color& color)
    {
        DrawString(g, x, y, text.c_str(), Count(text), color);
    }

    // Draws text laid out by LayoutString with the same flags: its rectangle and
    // line list.
    virtual void DrawLayout(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text, int count,
                            const FRect& rect, const std::vector<TextLine>& lines, int flags,
                            const Color& color) = 0;
    virtual void DrawLayout(Graphics* g, float x, float y, const Matrix3* matrix, const std::wstring& text,
                            const FRect& rect, const std::vector<TextLine>& lines, int flags, const Color& color)
    {
        DrawLayout(g, x, y, matrix, text.c_str(), Count(text), rect, lines, flags, color);
    }
    virtual void DrawLayout(Graphics* g, float x, float y, const wchar_t* text, int count, const FRect& rect,
                            const std::vector<TextLine>& lines, int flags, const Color& color) = 0;
    virtual void DrawLayout(Graphics* g, float x, float y, const std::wstring& text, const FRect& rect,
                            const std::vector<TextLine>& lines, int flags, const Color& color)
    {
        DrawLayout(g, x, y, text.c_str(), Count(text), rect, lines, flags, color);
    }

    // Lays the whole zero-terminated text out and draws its first `count` characters
    // where that layout puts them (a text revealed character by character keeps its
    // final layout). The count is cut at the terminator.
    virtual void DrawStringAligned(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text,
                                   int count, int flags, const Color& color);
    virtual void DrawStringAligned(Graphics* g, float x, float y, const Matrix3* matrix, const std::wstring& text,
                                   int flags, const Color& color)
    {
        DrawStringAligned(g, x, y, matrix, text.c_str(), Count(text), flags, color);
    }
    virtual void DrawStringAligned(Graphics* g, float x, float y, const wchar_t* text, int count, int flags,
                                   const Color& color);
    virtual void DrawStringAligned(Graphics* g, float x, float y, const std::wstring& text, int flags,
                                   const Color& color)
    {
        DrawStringAligned(g, x, y, text.c_str(), Count(text), flags, color);
    }

    virtual bool HasChar(wchar_t c) = 0;

protected:
    // A string's length as a character count (longer strings are cut).
    static int Count(const std::wstring& text)
    {
        return text.size() > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(text.size());
    }
};

}  // namespace Engine
