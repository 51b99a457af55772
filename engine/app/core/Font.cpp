#include "engine/app/core/Font.h"

#include <algorithm>

namespace Engine {

namespace {

// The whole zero-terminated text, and the count cut at its terminator: characters
// past the end of the text are never drawn.
std::wstring WholeText(const wchar_t* text, int& count)
{
    std::wstring whole = text ? std::wstring(text) : std::wstring();
    count = std::min<long long>(std::max(count, 0), static_cast<long long>(whole.size()));
    return whole;
}

}  // namespace

void Font::DrawStringAligned(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text, int count,
                             int flags, const Color& color)
{
    const std::wstring whole = WholeText(text, count);
    std::vector<TextLine> lines;
    const FRect rect = LayoutString(whole, flags, lines);
    DrawLayout(g, x, y, matrix, text, count, rect, lines, flags, color);
}

void Font::DrawStringAligned(Graphics* g, float x, float y, const wchar_t* text, int count, int flags,
                             const Color& color)
{
    const std::wstring whole = WholeText(text, count);
    std::vector<TextLine> lines;
    const FRect rect = LayoutString(whole, flags, lines);
    DrawLayout(g, x, y, text, count, rect, lines, flags, color);
}

}  // namespace Engine
