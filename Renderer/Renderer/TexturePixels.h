#pragma once
// What the device images (OpenGL and Direct3D) share when they put a picture on a
// texture and read pixels back: the texture size a picture goes on, the missing
// picture, the layout of a render target, and the bounds of a read.

#include <cstdint>
#include <string>

#include "engine/app/core/Vector.h"

namespace Engine {

// The smallest power of two at least v (1 for v <= 1, at most 2^30).
int PowerOfTwoAtLeast(int v);

struct TextureSize {
    int width = 0;
    int height = 0;
};

// The texture a width x height picture goes on: the same size where the renderer in
// use takes any size, else the powers of two that hold it.
TextureSize UploadTextureSize(int width, int height);

// The pixels of an image file and its alpha picture (secondName may be empty), as
// ReadImagePixelsWithAlpha gives them (rgbaOrder: bytes R, G, B, A), or, when
// neither reads, the missing picture: a 32 x 32 red and blue checkerboard. `found`
// tells which. The caller owns the array (delete[]).
uint32_t* ReadPictureOrMissing(const std::string& path, const std::string& secondName, bool rgbaOrder, int& width,
                               int& height, bool& found);

// The texture coordinates of a picture that fills its texture, in Quad order.
void SetWholeTextureCoords(Vector2 (&texCoords)[4]);

// A width x height render target: its texture (powers of two up to the renderer's
// largest side) and the part of it the image covers (u, v: 1 where the side was cut
// down to the largest).
struct RenderTargetLayout {
    int textureWidth = 0;
    int textureHeight = 0;
    float u = 1.0f;
    float v = 1.0f;
};
RenderTargetLayout RenderTargetLayoutFor(int width, int height, int maxSize);

// Whether the region (x, y, width, height) lies inside an areaWidth x areaHeight
// picture. Every edge is checked: a negative origin or size would read outside.
bool RegionInside(int x, int y, int width, int height, int areaWidth, int areaHeight);

}  // namespace Engine
