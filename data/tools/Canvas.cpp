// The drawing surface of the sample-data generators and its PNG writer (libpng).

#include "data/tools/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <utility>

namespace SampleData {

Shape Rectangle(float left, float top, float right, float bottom)
{
    // Half-open: the right and bottom edges are outside, so two rectangles that share an edge
    // never both cover a sample.
    return [=](float x, float y) { return x >= left && x < right && y >= top && y < bottom; };
}

Shape RoundedRectangle(float left, float top, float right, float bottom, float radius)
{
    return [=](float x, float y) {
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        // The sample is clamped into the rectangle shrunk by radius, and it is inside when it lies
        // within radius of that clamped point. Only the corners can fail this test. For example,
        // with left and top at 1 and radius 10, the sample (2, 2) clamps to (11, 11), which is
        // about 12.7 away, so it is cut off.
        const float cx = std::clamp(x, left + radius, right - radius);
        const float cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Circle(float cx, float cy, float radius)
{
    return Ellipse(cx, cy, radius, radius);
}

Shape Ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        float dx = (x - cx) / rx;
        float dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
}

Shape Polygon(std::vector<Point> points)
{
    return [points = std::move(points)](float x, float y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            // Even-odd ray test. j trails i, so every edge is visited, including the closing one
            // from the last point to the first. An edge counts only when it straddles the sample's
            // y, which also keeps b.y - a.y from being zero in the division.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
}

Shape Union(std::vector<Shape> shapes)
{
    return [shapes = std::move(shapes)](float x, float y) {
        return std::any_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return s(x, y); });
    };
}

Shape Difference(Shape shape, Shape removed)
{
    return [=](float x, float y) { return shape(x, y) && !removed(x, y); };
}

Shape Grown(Shape shape, float width)
{
    return [=](float x, float y) {
        if (shape(x, y))
            return true;
        // Besides the point itself, only 16 directions at exactly `width` away, pi/8 apart, are
        // probed. The result is an outline ring around the shape, not a full offset of it.
        for (int i = 0; i < 16; ++i) {
            float angle = static_cast<float>(i) * 3.14159265f / 8.0f;
            if (shape(x + width * std::cos(angle), y + width * std::sin(angle)))
                return true;
        }
        return false;
    };
}

Shape MirroredPair(Shape shape, float axis)
{
    // Adds the shape's mirror image across the vertical line x = axis.
    return [=](float x, float y) { return shape(x, y) || shape(2.0f * axis - x, y); };
}

Shape Placed(Shape shape, float x, float y, float scale)
{
    // Each canvas point is mapped back into the shape's own units. The shape is therefore drawn
    // scaled by `scale` with its origin at (x, y). For example, with scale 1.5 and offset 0, the
    // point 48 reads the shape at 32.
    return [=](float px, float py) { return shape((px - x) / scale, (py - y) / scale); };
}

Shape Turned(Shape shape, float x, float y, float degrees)
{
    const float angle = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return [=](float px, float py) {
        const float dx = px - x;
        const float dy = py - y;
        // The shape's origin sits at (x, y), and each point is turned by the opposite angle before
        // the shape is asked about it.
        return shape(dx * c + dy * s, -dx * s + dy * c);
    };
}

// The scales are design units per pixel, so shapes are given in design units whatever the pixel
// size. The buffer holds premultiplied RGBA floats and starts fully transparent.
Canvas::Canvas(int width, int height, float designWidth, float designHeight)
    : mWidth(width), mHeight(height), mScaleX(designWidth / static_cast<float>(width)),
      mScaleY(designHeight / static_cast<float>(height)),
      mPremultiplied(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0.0f)
{
}

void Canvas::Fill(const Shape& shape, Colour colour)
{
    FillPixels(shape, colour, 0, 0, mWidth, mHeight);
}

void Canvas::FillWithin(const Shape& shape, Colour colour, float left, float top, float right, float bottom)
{
    const auto pixel = [](float design, float scale) { return static_cast<int>(std::floor(design / scale)); };
    // Design bounds become pixel bounds. The +1 includes the pixel holding the right and bottom
    // edge, and the result is clipped to the canvas.
    FillPixels(shape, colour, std::max(pixel(left, mScaleX), 0), std::max(pixel(top, mScaleY), 0),
               std::min(pixel(right, mScaleX) + 1, mWidth), std::min(pixel(bottom, mScaleY) + 1, mHeight));
}

void Canvas::Put(const Canvas& source, int x, int y, bool rotate)
{
    for (int sy = 0; sy < source.mHeight; ++sy) {
        for (int sx = 0; sx < source.mWidth; ++sx) {
            // Turned clockwise, the source's top-left corner lands at the top-right.
            const int dx = rotate ? x + source.mHeight - 1 - sy : x + sx;
            const int dy = rotate ? y + sx : y + sy;
            if (dx < 0 || dy < 0 || dx >= mWidth || dy >= mHeight)
                continue;
            const float* from = &source.mPremultiplied[(static_cast<std::size_t>(sy) * source.mWidth + sx) * 4];
            float* to = &mPremultiplied[(static_cast<std::size_t>(dy) * mWidth + dx) * 4];
            // Raw premultiplied values are copied with no blending, so the source overwrites what
            // is below it. Pixels that fall outside the canvas are dropped.
            std::copy(from, from + 4, to);
        }
    }
}

void Canvas::FillPixels(const Shape& shape, Colour colour, int left, int top, int right, int bottom)
{
    constexpr int kSamples = 4;
    const float alpha = colour.a / 255.0f;
    const float rgb[3] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // A 4 x 4 grid of samples at sub-pixel centres is tested in design units.
                    // Coverage is the fraction of hits, so 8 hits of 16 at full alpha gives a =
                    // 0.5.
                    float x = (static_cast<float>(px) + (sx + 0.5f) / kSamples) * mScaleX;
                    float y = (static_cast<float>(py) + (sy + 0.5f) / kSamples) * mScaleY;
                    if (shape(x, y))
                        ++hits;
                }
            }
            if (hits == 0)
                continue;
            float a = alpha * static_cast<float>(hits) / (kSamples * kSamples);
            float* p = &mPremultiplied[(static_cast<std::size_t>(py) * mWidth + px) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = rgb[c] * a + p[c] * (1.0f - a);
            p[3] = a + p[3] * (1.0f - a);
        }
    }
}

Colour Canvas::At(int x, int y) const
{
    const float* p = &mPremultiplied[(static_cast<std::size_t>(y) * mWidth + x) * 4];
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    Colour out;
    out.a = byte(p[3]);
    // A fully transparent pixel returns zeros, which also avoids dividing by zero when
    // un-premultiplying the colour.
    if (out.a == 0)
        return Colour{0, 0, 0, 0};
    out.r = byte(p[0] / p[3]);
    out.g = byte(p[1] / p[3]);
    out.b = byte(p[2] / p[3]);
    return out;
}

namespace {

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    png_bytepp rows = nullptr;
    int width = 0;
    int height = 0;
};

// libpng reports errors by jumping back here; nothing with a destructor lives in this
// function, so the jump skips nothing.
bool WriteRows(PngWrite& w)
{
    // setjmp returns nonzero when libpng jumps back after an error, which turns that error into a
    // false result.
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(w.width), static_cast<png_uint_32>(w.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w.png, 9);
    png_write_info(w.png, w.info);
    png_write_image(w.png, w.rows);
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

bool Canvas::WritePng(const std::string& path, std::string& error) const
{
    // The whole image is converted to 8-bit straight-alpha rows before the file is opened.
    std::vector<png_byte> bytes(static_cast<std::size_t>(mWidth) * mHeight * 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(mHeight));
    for (int y = 0; y < mHeight; ++y) {
        rows[y] = &bytes[static_cast<std::size_t>(y) * mWidth * 4];
        for (int x = 0; x < mWidth; ++x) {
            Colour c = At(x, y);
            png_bytep p = rows[y] + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }

    PngWrite w;
    w.rows = rows.data();
    w.width = mWidth;
    w.height = mHeight;
    w.file = std::fopen(path.c_str(), "wb");
    if (w.file == nullptr) {
        error = "cannot create " + path;
        return false;
    }
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (w.png != nullptr)
        w.info = png_create_info_struct(w.png);
    // WriteRows runs only when both libpng structs were created.
    bool ok = w.png != nullptr && w.info != nullptr && WriteRows(w);
    png_destroy_write_struct(&w.png, &w.info);
    // A failed fclose also counts as failure, since buffered bytes may only be written at close.
    ok = std::fclose(w.file) == 0 && ok;
    if (!ok) {
        // On any failure, the partly written file is removed.
        std::remove(path.c_str());
        error = "cannot write " + path;
    }
    return ok;
}

}  // namespace SampleData
