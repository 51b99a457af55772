// The drawing half of the OpenGL renderer: quads, sprite batches and lines become
// client-side vertex arrays and glDrawArrays calls, and images drawn at a scale other
// than 1 can be snapped onto whole device pixels.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Renderer/Renderer/GlRenderer.h"
#include "Renderer/Renderer/Image.h"

namespace Engine {

namespace {

// The cel size of an image: its size divided by the columns and rows of its resource
// record. The manifest reader gives 0 for "0" or a non-number: such a count is 1.
void CelSize(Image* image, int* width, int* height)
{
    int columns = 1;
    int rows = 1;
    if (image && image->GetResource()) {
        columns = std::max(1, image->GetResource()->mCols);
        rows = std::max(1, image->GetResource()->mRows);
    }
    *width = image ? image->GetWidthInt() / columns : 0;
    *height = image ? image->GetHeightInt() / rows : 0;
}

float Truncate(float v)
{
    return std::trunc(v);
}

}  // namespace

void GlRenderer::SnapSize(Image* image, float w, float h)
{
    mSnapWidth = w * mScale.x;
    mSnapHeight = h * mScale.y;
    int celWidth = 0, celHeight = 0;
    CelSize(image, &celWidth, &celHeight);
    if (std::fabs(mSnapWidth - static_cast<float>(celWidth)) < 0.9f)
        mSnapWidth = static_cast<float>(celWidth);
    if (std::fabs(mSnapHeight - static_cast<float>(celHeight)) < 0.9f)
        mSnapHeight = static_cast<float>(celHeight);
}

void GlRenderer::ComputeSnap(Image* image, float x, float y, float w, float h)
{
    mSnapQuad = mScaled && mPixelSnap;
    if (!mSnapQuad)
        return;
    mSnapCorner = Vector2(Truncate(x * mScale.x + 0.5f), Truncate(y * mScale.y + 0.5f));
    SnapSize(image, w, h);
}

void GlRenderer::ComputeSnapTransformed(Image* image, const Matrix3x3& m, float w, float h)
{
    const bool translationOnly = m.At(0, 0) == 1.0f && m.At(1, 1) == 1.0f && m.At(2, 2) == 1.0f &&
                                 m.At(0, 1) == 0.0f && m.At(1, 0) == 0.0f && m.At(0, 2) == 0.0f &&
                                 m.At(1, 2) == 0.0f;
    mSnapQuad = mScaled && mPixelSnap && translationOnly;
    if (!mSnapQuad)
        return;
    const Vector2 t = m.GetTranslation();
    const float px = t.x * mScale.x;
    const float py = t.y * mScale.y;
    SnapSize(image, w, h);
    mSnapCorner = Vector2(Truncate(px - mSnapWidth / 2.0f + 0.5f), Truncate(py - mSnapHeight / 2.0f + 0.5f));
}

void GlRenderer::SubmitRect(float x, float y, float w, float h, uint32_t color)
{
    mSnapQuad = false;
    BuildQuad(mQuad, x, y, w, h, color, mDefaultTexCoords);
    SubmitTriangles(mQuad, 6);
}

void GlRenderer::SubmitRectTransformed(const Matrix3x3& m, float w, float h, uint32_t color)
{
    mSnapQuad = false;
    BuildQuadTransformed(mQuad, m, w, h, color, mDefaultTexCoords);
    SubmitTriangles(mQuad, 6);
}

void GlRenderer::SubmitImage(Image* image, float x, float y, float w, float h, uint32_t color,
                             const Vector2* texCoords)
{
    ComputeSnap(image, x, y, w, h);
    BuildQuad(mQuad, x, y, w, h, color, texCoords);
    SubmitTriangles(mQuad, 6);
}

void GlRenderer::SubmitImageTransformed(Image* image, const Matrix3x3& m, float w, float h, uint32_t color,
                                        const Vector2* texCoords)
{
    ComputeSnapTransformed(image, m, w, h);
    BuildQuadTransformed(mQuad, m, w, h, color, texCoords);
    SubmitTriangles(mQuad, 6);
}

void GlRenderer::SubmitSpriteInstances(const Vector2* texCoords, const SpriteInstance* items, int count)
{
    mSnapQuad = false;
    // The clipper cuts triangle lists: a clipped batch takes the common path.
    if (mClipping || !mDeviceReady) {
        SubmitSpriteInstanceBatches(texCoords, items, count);
        return;
    }
    StreamSprites(texCoords, items, count, [](const SpriteInstance& item, Vector2* corners) {
        const float x = -item.mWidth / 2.0f;
        const float y = -item.mHeight / 2.0f;
        corners[0] = item.mTransform.TransformPoint(Vector2(x, y));
        corners[1] = item.mTransform.TransformPoint(Vector2(x + item.mWidth, y));
        corners[2] = item.mTransform.TransformPoint(Vector2(x + item.mWidth, y + item.mHeight));
        corners[3] = item.mTransform.TransformPoint(Vector2(x, y + item.mHeight));
    });
}

void GlRenderer::SubmitSprites(const Vector2* texCoords, const SpriteRecord* items, int count)
{
    mSnapQuad = false;
    if (mClipping || !mDeviceReady) {
        SubmitSpriteBatches(texCoords, items, count);
        return;
    }
    StreamSprites(texCoords, items, count, [](const SpriteRecord& item, Vector2* corners) {
        corners[0] = Vector2(item.mX, item.mY);
        corners[1] = Vector2(item.mX + item.mWidth, item.mY);
        corners[2] = Vector2(item.mX + item.mWidth, item.mY + item.mHeight);
        corners[3] = Vector2(item.mX, item.mY + item.mHeight);
    });
}

// The sprite stream: four vertices a sprite, its corners in Quad order (top-left,
// top-right, bottom-right, bottom-left) with the same values BuildQuad gives them,
// written straight into vertices of 20 bytes (position, texture corner, colour bytes),
// and up to kStreamSprites sprites in one
// glDrawArrays of quads: two thirds of the vertices of six a sprite, and 11 draws of
// a 2000-sprite batch become one. Mesa cuts a quad into the triangles (0, 1, 3) and
// (1, 2, 3), the two BuildQuad lists, so the rasteriser sees the same triangles in
// the same order and the pixels are the same. (Another implementation may cut along
// the other diagonal; a sprite is a parallelogram, whose two halves cover the same
// pixels either way, with values equal up to rounding.) An index list sharing the
// corners measured slower on the software rasteriser than this plain list.
template <class Item, class Corners>
void GlRenderer::StreamSprites(const Vector2* texCoords, const Item* items, int count, Corners corners)
{
    if (!items || count <= 0)
        return;
    const int chunk = std::min(count, kStreamSprites);
    if (mSpriteStream.size() < size_t(chunk) * 4)
        mSpriteStream.resize(size_t(chunk) * 4);
    SetClientArrays(true, true, true);
    DisableExtraTexCoordArrays();
    const int stride = static_cast<int>(sizeof(StreamVertex));
    StreamVertex* base = mSpriteStream.data();
    SetColorPointer(stride, &base[0].rgba);
    SetVertexPointer(2, stride, &base[0].x);
    SetTexCoordPointer(0, stride, &base[0].u);
    // A batch mostly repeats its source and its colour: the texture corners and the
    // vertex colour are worked out again only when they change, and kept in locals
    // (the stores to the stream can't touch them). The scale is decided once a batch.
    const auto stream = [&](auto scaled) {
        FRect source = items[0].mSource;
        // Named, not an array: an array stays in memory and is read again each sprite.
        Vector2 uv0, uv1, uv2, uv3;
        const auto map = [&] {
            Vector2 mapped[4];
            MapSourceRect(texCoords, source, mapped);
            uv0 = mapped[0];
            uv1 = mapped[1];
            uv2 = mapped[2];
            uv3 = mapped[3];
        };
        map();
        uint32_t color = items[0].mColor;
        uint32_t rgba = ToVertexColor(color);
        const Vector2 scale = mScale;
        for (int first = 0; first < count; first += kStreamSprites) {
            const int n = std::min(count - first, kStreamSprites);
            StreamVertex* out = base;
            for (int i = 0; i < n; ++i, out += 4) {
                const Item& item = items[first + i];
                if (std::memcmp(&item.mSource, &source, sizeof(FRect)) != 0) {
                    source = item.mSource;
                    map();
                }
                if (item.mColor != color) {
                    color = item.mColor;
                    rgba = ToVertexColor(color);
                }
                Vector2 xy[4];
                corners(item, xy);
                if constexpr (decltype(scaled)::value) {
                    for (Vector2& p : xy) {
                        p.x *= scale.x;
                        p.y *= scale.y;
                    }
                }
                out[0] = StreamVertex{xy[0].x, xy[0].y, uv0.x, uv0.y, rgba};
                out[1] = StreamVertex{xy[1].x, xy[1].y, uv1.x, uv1.y, rgba};
                out[2] = StreamVertex{xy[2].x, xy[2].y, uv2.x, uv2.y, rgba};
                out[3] = StreamVertex{xy[3].x, xy[3].y, uv3.x, uv3.y, rgba};
            }
            TheGl.glDrawArrays(GL_QUADS, 0, n * 4);
        }
    };
    if (mScaled)
        stream(std::true_type{});
    else
        stream(std::false_type{});
}

void GlRenderer::SubmitMaterial(float x, float y, float w, float h, uint32_t color, const Vector2* texCoords,
                                int stageCount)
{
    BuildQuad(mQuad, x, y, w, h, color, texCoords);
    DrawMultiStageQuad(stageCount);
}

void GlRenderer::SubmitMaterialTransformed(const Matrix3x3& m, float w, float h, uint32_t color,
                                           const Vector2* texCoords, int stageCount)
{
    BuildQuadTransformed(mQuad, m, w, h, color, texCoords);
    DrawMultiStageQuad(stageCount);
}

void GlRenderer::SetClientArrays(bool texCoords, bool colors, bool vertices)
{
    GlFunctions& gl = TheGl;
    if (texCoords != mStage[0].texCoordArray) {
        if (texCoords)
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        else
            gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        mStage[0].texCoordArray = texCoords;
    }
    if (colors != mColorArray) {
        if (colors)
            gl.glEnableClientState(GL_COLOR_ARRAY);
        else
            gl.glDisableClientState(GL_COLOR_ARRAY);
        mColorArray = colors;
    }
    if (vertices != mVertexArray) {
        if (vertices)
            gl.glEnableClientState(GL_VERTEX_ARRAY);
        else
            gl.glDisableClientState(GL_VERTEX_ARRAY);
        mVertexArray = vertices;
    }
}

void GlRenderer::DisableExtraTexCoordArrays()
{
    // A multi-stage quad leaves the other stages' arrays on, pointing at its six
    // vertices: a longer draw must not read them.
    for (int s = 1; s < mStageCount; ++s) {
        if (!mStage[s].texCoordArray)
            continue;
        ClientActiveTexture(GL_TEXTURE0 + s);
        TheGl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        mStage[s].texCoordArray = false;
        ClientActiveTexture(GL_TEXTURE0);
    }
}

void GlRenderer::SetVertexPointer(int size, int stride, const void* pointer)
{
    if (pointer == mVertexPointer && stride == mVertexStride && size == mVertexSize)
        return;
    TheGl.glVertexPointer(size, GL_FLOAT, stride, pointer);
    mVertexPointer = pointer;
    mVertexStride = stride;
    mVertexSize = size;
}

void GlRenderer::SetColorPointer(int stride, const void* pointer)
{
    if (pointer == mColorPointer && stride == mColorStride)
        return;
    TheGl.glColorPointer(4, GL_UNSIGNED_BYTE, stride, pointer);
    mColorPointer = pointer;
    mColorStride = stride;
}

void GlRenderer::SetTexCoordPointer(int stage, int stride, const void* pointer)
{
    Stage& st = mStage[stage];
    if (pointer == st.texCoordPointer && stride == st.texCoordStride)
        return;
    TheGl.glTexCoordPointer(2, GL_FLOAT, stride, pointer);
    st.texCoordPointer = pointer;
    st.texCoordStride = stride;
}

void GlRenderer::DrawTriangleList(TexturedVertex* vertices, int count, bool clipped)
{
    if (!mDeviceReady || !vertices || count <= 0)
        return;
    if (clipped)
        mSnapQuad = false;
    SetClientArrays(true, true, true);
    if (mSnapQuad && count == 6) {
        const float x0 = mSnapCorner.x;
        const float y0 = mSnapCorner.y;
        const float x1 = x0 + mSnapWidth;
        const float y1 = y0 + mSnapHeight;
        const float xs[6] = {x0, x1, x0, x1, x1, x0};
        const float ys[6] = {y0, y0, y1, y0, y1, y1};
        for (int i = 0; i < 6; ++i) {
            vertices[i].x = xs[i];
            vertices[i].y = ys[i];
        }
    } else if (mScaled) {
        for (int i = 0; i < count; ++i) {
            vertices[i].x *= mScale.x;
            vertices[i].y *= mScale.y;
        }
    }
    const int stride = static_cast<int>(sizeof(TexturedVertex));
    SetColorPointer(stride, &vertices[0].colorRGBA);
    SetVertexPointer(2, stride, &vertices[0].x);
    SetTexCoordPointer(0, stride, &vertices[0].u);
    TheGl.glDrawArrays(GL_TRIANGLES, 0, count);
}

void GlRenderer::DrawMultiStageQuad(int stageCount)
{
    if (!mDeviceReady)
        return;
    GlFunctions& gl = TheGl;
    SetClientArrays(true, true, true);
    if (mScaled) {
        for (TexturedVertex& v : mQuad) {
            v.x *= mScale.x;
            v.y *= mScale.y;
        }
    }
    const int stride = static_cast<int>(sizeof(TexturedVertex));
    SetColorPointer(stride, &mQuad[0].colorRGBA);
    SetVertexPointer(2, stride, &mQuad[0].x);
    for (int s = 0; s < stageCount && s < mStageCount; ++s) {
        if (s == 0) {
            SetTexCoordPointer(0, stride, &mQuad[0].u);
            continue;
        }
        ClientActiveTexture(GL_TEXTURE0 + s);
        if (!mStage[s].texCoordArray) {
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            mStage[s].texCoordArray = true;
        }
        SetTexCoordPointer(s, stride, &mQuad[0].u);
        ClientActiveTexture(GL_TEXTURE0);
    }
    gl.glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlRenderer::DrawLines(const ColorVertex* vertices, int vertexCount, bool threeD)
{
    if (!mDeviceReady || !vertices || vertexCount <= 0)
        return;
    mSnapQuad = false;
    if (threeD)
        UsePerspectiveProjection();
    else
        UseOrthoProjection();
    DisableTextureStagesFrom(0);
    SetClientArrays(false, true, true);
    const ColorVertex* source = vertices;
    if (!threeD) {
        // The caller's array stays as it is: the scale goes onto a copy.
        mLineScratch.assign(vertices, vertices + vertexCount);
        if (mScaled) {
            for (ColorVertex& v : mLineScratch) {
                v.x *= mScale.x;
                v.y *= mScale.y;
            }
        }
        source = mLineScratch.data();
    }
    const int stride = static_cast<int>(sizeof(ColorVertex));
    SetColorPointer(stride, &source[0].colorRGBA);
    SetVertexPointer(threeD ? 3 : 2, stride, &source[0].x);
    TheGl.glDrawArrays(GL_LINES, 0, vertexCount);
}

void GlRenderer::DrawLines2D(const ColorVertex* vertices, int vertexCount)
{
    DrawLines(vertices, vertexCount, false);
}

void GlRenderer::DrawLines3D(const ColorVertex* vertices, int vertexCount)
{
    DrawLines(vertices, vertexCount, true);
}

}  // namespace Engine
