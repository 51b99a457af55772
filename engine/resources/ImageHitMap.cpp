#include "engine/resources/ImageHitMap.h"

namespace Engine {

void cImageHitMap::Clear() {
    mAlpha.clear();
    mDisplayWidth = 0.0f;
    mDisplayHeight = 0.0f;
    mRows = 0;
    mColumns = 0;
}

void cImageHitMap::Create(const std::uint8_t* first, float displayWidth, float displayHeight, int columns, int rows,
                          int step, int stride) {
    Clear();
    if (!first || columns < 1 || rows < 1) return;
    const std::ptrdiff_t rowStride = stride < 0 ? std::ptrdiff_t(columns) * step : stride;
    mAlpha.resize(std::size_t(columns) * std::size_t(rows));
    std::uint8_t* out = mAlpha.data();
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* in = first + r * rowStride;
        for (int c = 0; c < columns; ++c) *out++ = in[std::ptrdiff_t(c) * step];
    }
    mDisplayWidth = displayWidth;
    mDisplayHeight = displayHeight;
    mColumns = columns;
    mRows = rows;
}

bool cImageHitMap::HitTest(int x, int y, std::uint8_t threshold) const {
    // A map never built has no size to divide by: nothing hits.
    if (mColumns < 1 || mRows < 1 || !(mDisplayWidth > 0.0f) || !(mDisplayHeight > 0.0f)) return false;
    const float column = static_cast<float>(x / mDisplayWidth) * static_cast<float>(mColumns);
    const float row = static_cast<float>(y / mDisplayHeight) * static_cast<float>(mRows);
    // Truncation toward zero: anything above -1 falls into cell 0. Range-checking the
    // float first keeps the conversion defined for any display size.
    if (!(column > -1.0f && column < static_cast<float>(mColumns))) return false;
    if (!(row > -1.0f && row < static_cast<float>(mRows))) return false;
    if (!mAlphaTest) return true;
    if (mAlpha.empty()) return false;
    const int c = static_cast<int>(column);
    const int r = static_cast<int>(row);
    return mAlpha[std::size_t(r) * std::size_t(mColumns) + std::size_t(c)] > threshold;
}

}  // namespace Engine
