#pragma once
// Pixel-exact hit tests: one alpha byte per cell of a grid taken from a picture, compared
// with a threshold. The grid covers a display size in the caller's units, so a picture
// drawn larger than its texture is tested at the right place.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resources/ImageLib.h"

namespace Engine {

class cImageHitMap {
public:
    cImageHitMap() = default;

    // Copies one byte per cell: for row r from the top and column c from the left, the
    // byte at first + r x stride + c x step. A negative stride means columns x step.
    // Always empties the map first; with a null pointer (or no cells) it stays empty.
    void Create(const std::uint8_t* first, float displayWidth, float displayHeight, int columns, int rows,
                int step, int stride = -1);

    // Builds the map from an image's texture: its alpha bytes, over the image's width and
    // height. False, leaving the map empty, for a null image, one without a loaded
    // texture, or pixels that cannot be read. (Written as a template over the image class
    // so that this library does not link the renderer's code: any class with
    // GetLoadedSize(int*, int*), ReadPixels(uint32*, int capacityBytes), GetWidth() and
    // GetHeight() will do.)
    template <class TImage>
    bool CreateFromImage(TImage* image);
    bool CreateFromImage(std::nullptr_t) {
        Clear();
        return false;
    }

    // Whether the point (in display units, (0, 0) at the top left) lies on a cell whose
    // alpha is greater than the threshold. Outside the map, and on a map that was never
    // built, nothing hits. With the alpha test off every point inside the map hits.
    bool HitTest(int x, int y, std::uint8_t threshold) const;
    bool IsHit(int x, int y) const { return HitTest(x, y, mAlphaThreshold); }

    void SetAlphaThreshold(std::uint8_t threshold) { mAlphaThreshold = threshold; }
    void SetAlphaTest(bool on) { mAlphaTest = on; }

    std::uint8_t GetAlphaThreshold() const { return mAlphaThreshold; }
    bool GetAlphaTest() const { return mAlphaTest; }
    int GetColumns() const { return mColumns; }
    int GetRows() const { return mRows; }
    bool IsEmpty() const { return mAlpha.empty(); }
    // The display size the map covers.
    float GetWidth() const { return mDisplayWidth; }
    float GetHeight() const { return mDisplayHeight; }

private:
    void Clear();

    std::vector<std::uint8_t> mAlpha;  // mColumns x mRows, row by row from the top
    float mDisplayHeight = 0.0f;
    float mDisplayWidth = 0.0f;
    int mRows = 0;
    int mColumns = 0;
    std::uint8_t mAlphaThreshold = 48;
    bool mAlphaTest = true;
};

template <class TImage>
bool cImageHitMap::CreateFromImage(TImage* image) {
    Clear();
    if (!image) return false;
    int width = 0;
    int height = 0;
    if (!image->GetLoadedSize(&width, &height)) return false;
    // Bounded like every decoded picture, so the byte count fits an int.
    if (!ImageLib::IsSaneImageSize(width, height)) return false;
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    if (!image->ReadPixels(pixels.data(), int(pixels.size() * 4))) return false;
    // Alpha is the top byte of each 0xAARRGGBB word: byte 3 on a little-endian machine.
    Create(reinterpret_cast<const std::uint8_t*>(pixels.data()) + 3, image->GetWidth(), image->GetHeight(), width,
           height, 4);
    return true;
}

}  // namespace Engine
