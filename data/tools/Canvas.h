#pragma once
// A small drawing surface for the sample-data generators: shapes described as tests on
// a point, painted with anti-aliased edges over a transparent background, and written
// out as an 8-bit RGBA PNG file.
//
// Shapes are given in design units; a canvas maps its design size onto its pixel size,
// so a picture drawn for 64 x 64 units can also be rendered larger to look at it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SampleData {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

// 0xRRGGBB, opaque unless an alpha is given.
constexpr Colour Rgb(std::uint32_t rgb, std::uint8_t alpha = 255)
{
    return Colour{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), alpha};
}

struct Point {
    float x = 0;
    float y = 0;
};

// Whether a point (design units, y downwards) lies inside the shape.
using Shape = std::function<bool(float x, float y)>;

Shape Rectangle(float left, float top, float right, float bottom);
// A rectangle with corners rounded to the radius.
Shape RoundedRectangle(float left, float top, float right, float bottom, float radius);
Shape Circle(float cx, float cy, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
// A closed polygon, any winding, by the even-odd rule.
Shape Polygon(std::vector<Point> points);
Shape Union(std::vector<Shape> shapes);
// Inside the first shape and outside the second.
Shape Difference(Shape shape, Shape removed);
// The shape widened by about `width` on every side (for outlines drawn underneath).
Shape Grown(Shape shape, float width);
// The shape mirrored about the vertical line x = axis, together with the shape itself.
Shape MirroredPair(Shape shape, float axis);
// A shape drawn about the origin, scaled and moved so that its origin lies at (x, y).
Shape Placed(Shape shape, float x, float y, float scale);
// A shape drawn about the origin, turned by `degrees` (clockwise, y down) and moved so
// that its origin lies at (x, y).
Shape Turned(Shape shape, float x, float y, float degrees);

class Canvas {
public:
    // A transparent picture of the given pixel size showing designWidth x designHeight
    // design units.
    Canvas(int width, int height, float designWidth, float designHeight);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Paints the colour over the picture, each pixel in proportion to the share of it
    // that the shape covers (4 x 4 samples a pixel).
    void Fill(const Shape& shape, Colour colour);
    // The same, looking only at the pixels that touch the box (design units): for
    // small shapes on large pictures.
    void FillWithin(const Shape& shape, Colour colour, float left, float top, float right, float bottom);

    // Copies the source's pixels (replacing these) with its top-left corner at pixel
    // (x, y); turned a quarter clockwise with rotate, so that it covers source height
    // columns and source width rows. Pixels falling outside are left out.
    void Put(const Canvas& source, int x, int y, bool rotate);

    // The pixel at (x, y) as straight (not premultiplied) RGBA.
    Colour At(int x, int y) const;

    // Writes the picture as an 8-bit RGBA PNG file; false with a reason on failure.
    bool WritePng(const std::string& path, std::string& error) const;

private:
    // Fill over the pixels of [left, right) x [top, bottom).
    void FillPixels(const Shape& shape, Colour colour, int left, int top, int right, int bottom);

    int mWidth;
    int mHeight;
    float mScaleX;
    float mScaleY;
    std::vector<float> mPremultiplied;  // RGBA, 0..1, alpha-premultiplied
};

}  // namespace SampleData
