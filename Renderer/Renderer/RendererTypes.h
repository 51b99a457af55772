#pragma once
// Enumerations and records that cross the renderer interface. Colours travel as one
// 32-bit word 0xAARRGGBB; positions and sizes are floats in game units, which the
// renderer scales to device pixels.

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"

namespace Engine {

// Blend factors; values above 11 are rejected by the renderers.
struct BlendFactor {
    enum Type {
        Zero = 0,
        One = 1,
        SrcColor = 2,
        InvSrcColor = 3,
        SrcAlpha = 4,
        InvSrcAlpha = 5,
        DstAlpha = 6,
        InvDstAlpha = 7,
        DstColor = 8,
        InvDstColor = 9,
        BlendColor = 10,     // the constant colour of SetBlendColor
        InvBlendColor = 11,
        Count = 12
    };
};

struct ETextureFilter {
    enum Type { Point = 0, Point1 = 1, Linear = 2 };
};

struct EWrapMode {
    enum Type { Repeat = 0, Clamp = 1 };
};

// Texture-stage operations (colour and alpha). The incoming value is the vertex
// colour on stage 0 and the previous stage's result on later stages.
struct EStageOp {
    enum Type { Modulate = 0, Add = 1, Subtract = 2, SelectIncoming = 3, SelectTexture = 4 };
};

struct EAlphaFunc {
    enum Type {
        Never = 0,
        Less = 1,
        Equal = 2,
        LessEqual = 3,
        Greater = 4,
        NotEqual = 5,
        GreaterEqual = 6,
        Always = 7
    };
};

struct EFillMode {
    enum Type { Points = 0, Wireframe = 1, Solid = 2 };
};

struct ERendererType {
    enum Type { Null = -1, Direct3D = 0, OpenGL = 1 };
};

// The window a renderer is initialised for. A renderer that gets anything but an
// OsWinData, or one without a window, fails its Init.
struct OsData {
    virtual ~OsData() = default;
};

struct OsWinData : OsData {
    void* mWindow = nullptr;  // the platform window
};

// The word whose bytes in memory are red, green, blue, alpha, on any host. Inline:
// sprite batches convert a colour a sprite.
inline uint32_t ToRGBAWord(uint32_t argb)
{
    if constexpr (std::endian::native == std::endian::little) {
        // Bytes R, G, B, A in memory are the word 0xAABBGGRR: red and blue swap places.
        return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    } else {
        const uint8_t bytes[4] = {
            static_cast<uint8_t>(argb >> 16),  // red
            static_cast<uint8_t>(argb >> 8),   // green
            static_cast<uint8_t>(argb),        // blue
            static_cast<uint8_t>(argb >> 24),  // alpha
        };
        uint32_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
}

// One vertex of a line list (20 bytes): the colour twice, as 0xAARRGGBB (read by
// Direct3D) and as the word whose bytes in memory are red, green, blue, alpha (read by
// OpenGL). Whoever fills one writes both; SetColor does.
struct ColorVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;      // 0xAARRGGBB
    uint32_t colorRGBA = 0;  // bytes R, G, B, A in memory

    void SetColor(uint32_t argb)
    {
        color = argb;
        colorRGBA = ToRGBAWord(argb);
    }
};
static_assert(sizeof(ColorVertex) == 20);

// One vertex of a triangle list (28 bytes). Each device renderer fills the colour
// word its device reads; the common code fills both.
struct TexturedVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;      // 0xAARRGGBB
    float u = 0.0f;
    float v = 0.0f;
    uint32_t colorRGBA = 0;  // bytes R, G, B, A in memory

    void SetColor(uint32_t argb)
    {
        color = argb;
        colorRGBA = ToRGBAWord(argb);
    }
};
static_assert(sizeof(TexturedVertex) == 28);


// One element of a batch of transformed sprites. The source rectangle is given in
// fractions 0-1 of the image and mapped through the image's own texture corners.
struct SpriteInstance {
    Matrix3x3 mTransform;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    FRect mSource;
    uint32_t mColor = 0;
};

// One element of a batch of axis-aligned sprites.
struct SpriteRecord {
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    FRect mSource;
    uint32_t mColor = 0;
};

// The optional part of an image draw. Without flag 1 or 2 the image's own width or
// height is used, without flag 4 opaque white, without 8 or 0x10 the whole image,
// without 0x20 blending on.
struct ImageDrawParams {
    enum Flags {
        kWidth = 0x01,
        kHeight = 0x02,
        kColor = 0x04,
        kSourcePixels = 0x08,   // source rectangle in pixels of the image (wins over 0x10)
        kSourceTexture = 0x10,  // source rectangle as texture coordinates, taken directly
        kBlend = 0x20
    };

    int mFlags = 0;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    uint32_t mColor = 0xFFFFFFFF;
    FRect mSource;
    bool mBlendEnabled = true;
};

}  // namespace Engine
