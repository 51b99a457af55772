/*
 * Holds the device-independent part of the renderers: clip tracking, line and rectangle outlines,
 * image and material draws, projection builders and per-frame texture statistics. Each draw entry
 * point first sets the stage and blend states (PrepareDraw, then the ortho projection, then the
 * stage setup) and then hands vertices to a Submit* call. Triangle lists go through
 * SubmitTriangles, which clips only when SetClipRect turned clipping on. The chosen projection is
 * remembered in mProjectionKind, so a run of 2-D draws sets the matrix once.
 */
#include "Renderer/Renderer/RendererCommon.h"

#include <cmath>

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/RenderHost.h"

namespace Engine {

namespace {

// Truncates toward zero; false for values no int can hold (and NaN).
bool TruncateToInt(float value, int* out)
{
    // The bounds are exclusive and NaN fails both comparisons, so the cast below never sees a
    // value out of int range.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool TruncatesTo(float value, int expected)
{
    int v = 0;
    // False both when the value cannot be truncated and when it truncates to something else.
    return TruncateToInt(value, &v) && v == expected;
}

}  // namespace

RendererCommon::RendererCommon() : mVertexPool(kVertexPoolCapacity)
{
    // The corners run top-left, top-right, bottom-right, bottom-left, the same indices BuildQuad
    // uses for positions.
    mDefaultTexCoords[0] = Vector2(0.0f, 0.0f);
    mDefaultTexCoords[1] = Vector2(1.0f, 0.0f);
    mDefaultTexCoords[2] = Vector2(1.0f, 1.0f);
    mDefaultTexCoords[3] = Vector2(0.0f, 1.0f);
}

RendererCommon::~RendererCommon() = default;

void RendererCommon::GetViewport(int* x, int* y, int* width, int* height)
{
    // Null out-pointers are skipped, so a caller may ask for any subset.
    if (x)
        *x = mViewportX;
    if (y)
        *y = mViewportY;
    if (width)
        *width = mViewportWidth;
    if (height)
        *height = mViewportHeight;
}

void RendererCommon::SetClipRect(float x, float y, float width, float height)
{
    mClipRect = FRect(x, y, width, height);
    // Truncation means that with an 800-wide application, a width of 800.7 still counts as the
    // whole area, while 799.9 turns clipping on. Without an application both sizes are 0, so (0,
    // 0, 0, 0) counts as the whole area.
    const bool wholeArea = TruncatesTo(x, 0) && TruncatesTo(y, 0) &&
                           TruncatesTo(width, GetAppWidth()) &&
                           TruncatesTo(height, GetAppHeight());
    mClipping = !wholeArea;
}

FRect RendererCommon::GetClipRect()
{
    return mClipRect;
}

void RendererCommon::ResetClipRect()
{
    // Reads the size at call time, so after the application resizes this must be called again to
    // cover the new area.
    mClipRect = FRect(0.0f, 0.0f, static_cast<float>(GetAppWidth()),
                      static_cast<float>(GetAppHeight()));
    mClipping = false;
}

void RendererCommon::DrawLine(float x1, float y1, float x2, float y2, uint32_t color)
{
    DrawLine(Vector2(x1, y1), Vector2(x2, y2), color);
}

void RendererCommon::DrawLine(Vector2 a, Vector2 b, uint32_t color)
{
    // One segment of two vertices, which is the pairing DrawLines2D expects.
    ColorVertex v[2];
    v[0].x = a.x;
    v[0].y = a.y;
    v[1].x = b.x;
    v[1].y = b.y;
    v[0].SetColor(color);
    v[1].SetColor(color);
    DrawLines2D(v, 2);
}

void RendererCommon::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2,
                                uint32_t color)
{
    DrawLine3D(Vector3(x1, y1, z1), Vector3(x2, y2, z2), color);
}

void RendererCommon::DrawLine3D(Vector3 a, Vector3 b, uint32_t color)
{
    // As DrawLine, but through DrawLines3D, so the positions go through the 3-D projection instead
    // of the 2-D scale.
    ColorVertex v[2];
    v[0].x = a.x;
    v[0].y = a.y;
    v[0].z = a.z;
    v[1].x = b.x;
    v[1].y = b.y;
    v[1].z = b.z;
    v[0].SetColor(color);
    v[1].SetColor(color);
    DrawLines3D(v, 2);
}

namespace {

// The outline of four corners as four segments, eight vertices.
void FillOutline(ColorVertex* v, const Vector2* corners, uint32_t color)
{
    // Side k joins corner k to corner (k + 1) % 4, so the last side closes back to corner 0. v
    // must hold eight vertices.
    for (int side = 0; side < 4; ++side) {
        const Vector2& from = corners[side];
        const Vector2& to = corners[(side + 1) % 4];
        v[side * 2].x = from.x;
        v[side * 2].y = from.y;
        v[side * 2 + 1].x = to.x;
        v[side * 2 + 1].y = to.y;
        v[side * 2].SetColor(color);
        v[side * 2 + 1].SetColor(color);
    }
}

}  // namespace

void RendererCommon::DrawRectTransformed(const Matrix3x3& m, float width, float height,
                                         uint32_t color)
{
    // The corners are built around the origin, so the matrix's translation places the rectangle's
    // centre. For width 10 and height 4 they are (-5, -2) to (5, 2).
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    const Vector2 corners[4] = {
        m.TransformPoint(Vector2(-hw, -hh)), m.TransformPoint(Vector2(hw, -hh)),
        m.TransformPoint(Vector2(hw, hh)), m.TransformPoint(Vector2(-hw, hh))};
    ColorVertex v[8];
    FillOutline(v, corners, color);
    DrawLines2D(v, 8);
}

void RendererCommon::DrawRect(float x, float y, float width, float height, uint32_t color)
{
    const Vector2 corners[4] = {Vector2(x, y), Vector2(x + width, y),
                                Vector2(x + width, y + height), Vector2(x, y + height)};
    ColorVertex v[8];
    FillOutline(v, corners, color);
    DrawLines2D(v, 8);
}

void RendererCommon::PrepareRectDraw()
{
    // Binding a null material leaves stage 0 untextured, so the fill shows only the vertex colour.
    PrepareDraw();
    UseOrthoProjection();
    SetTextureStage(0);
    SetColorOp(EStageOp::Modulate);
    SetAlphaOp(EStageOp::Modulate);
    SetMaterial(nullptr);
    SetBlendEnabled(true);
}

bool RendererCommon::PrepareImageDraw(Image* image, bool blend)
{
    // Null images and draw-disabled images such as the placeholder are rejected before any state
    // changes. Callers then return without drawing.
    if (!image || image->IsDrawDisabled())
        return false;
    PrepareDraw();
    UseOrthoProjection();
    // The extra stages are turned off before stage 0 is selected. That leaves stage 0 current for
    // SetMaterial and the op setters that follow.
    DisableTextureStagesFrom(1);
    SetTextureStage(0);
    SetMaterial(image);
    SetColorOp(EStageOp::Modulate);
    SetAlphaOp(EStageOp::Modulate);
    SetBlendEnabled(blend);
    return true;
}

void RendererCommon::FillRectTransformed(const Matrix3x3& m, float width, float height,
                                         uint32_t color)
{
    PrepareRectDraw();
    SubmitRectTransformed(m, width, height, color);
}

void RendererCommon::FillRect(float x, float y, float width, float height, uint32_t color)
{
    PrepareRectDraw();
    SubmitRect(x, y, width, height, color);
}

void RendererCommon::DrawSpriteInstances(Image* image, const SpriteInstance* items, int count)
{
    if (!PrepareImageDraw(image, true))
        return;
    SubmitSpriteInstances(image->GetTexCoords(), items, count);
}

void RendererCommon::DrawSprites(Image* image, const SpriteRecord* items, int count)
{
    if (!PrepareImageDraw(image, true))
        return;
    SubmitSprites(image->GetTexCoords(), items, count);
}

void RendererCommon::DrawImageTransformed(Image* image, const Matrix3x3& m, uint32_t color)
{
    if (!PrepareImageDraw(image, true))
        return;
    SubmitImageTransformed(image, m, image->GetWidth(), image->GetHeight(), color,
                           image->GetTexCoords());
}

void RendererCommon::ResolveParams(Image* image, const ImageDrawParams& p, Vector2* corners,
                                   float* w, float* h, uint32_t* color)
{
    // Starts from the image's own texture corners, which any of the flags below may replace.
    const Vector2* own = image->GetTexCoords();
    for (int i = 0; i < 4; ++i)
        corners[i] = own[i];
    const float imageWidth = image->GetWidth();
    const float imageHeight = image->GetHeight();
    // Pixel sources become fractions of the image first. For a 256-wide image, x 64 and width 128
    // become 0.25 and 0.5. When both source flags are set, pixels win.
    if (p.mFlags & ImageDrawParams::kSourcePixels) {
        FRect fraction(p.mSource.x / imageWidth, p.mSource.y / imageHeight,
                       p.mSource.width / imageWidth, p.mSource.height / imageHeight);
        MapSourceRect(own, fraction, corners);
    } else if (p.mFlags & ImageDrawParams::kSourceTexture) {
        // A texture-space source is used as given, not mapped through the image's own corners.
        const Quad quad(p.mSource.x, p.mSource.y, p.mSource.width, p.mSource.height);
        for (int i = 0; i < 4; ++i)
            corners[i] = quad.mCorners[i];
    }
    *w = (p.mFlags & ImageDrawParams::kWidth) ? p.mWidth : imageWidth;
    *h = (p.mFlags & ImageDrawParams::kHeight) ? p.mHeight : imageHeight;
    *color = (p.mFlags & ImageDrawParams::kColor) ? p.mColor : 0xFFFFFFFF;
}

void RendererCommon::DrawImageEx(Image* image, const Matrix3x3& m, const ImageDrawParams& p)
{
    // Blending is on unless the params carry kBlend, and then it follows mBlendEnabled.
    const bool blend = (p.mFlags & ImageDrawParams::kBlend) ? p.mBlendEnabled : true;
    if (!PrepareImageDraw(image, blend))
        return;
    Vector2 corners[4];
    float w = 0.0f, h = 0.0f;
    uint32_t color = 0;
    ResolveParams(image, p, corners, &w, &h, &color);
    // Uses the resolved size, colour and corners. Without flags these are the image size, opaque
    // white (0xFFFFFFFF) and the image's own corners.
    SubmitImageTransformed(image, m, w, h, color, corners);
}

void RendererCommon::DrawImage(Image* image, float x, float y, uint32_t color)
{
    if (!PrepareImageDraw(image, true))
        return;
    SubmitImage(image, x, y, image->GetWidth(), image->GetHeight(), color, image->GetTexCoords());
}

void RendererCommon::DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p)
{
    const bool blend = (p.mFlags & ImageDrawParams::kBlend) ? p.mBlendEnabled : true;
    if (!PrepareImageDraw(image, blend))
        return;
    Vector2 corners[4];
    float w = 0.0f, h = 0.0f;
    uint32_t color = 0;
    ResolveParams(image, p, corners, &w, &h, &color);
    SubmitImage(image, x, y, w, h, color, corners);
}

void RendererCommon::DrawMaterialTransformed(Material* material, const Matrix3x3& m,
                                             uint32_t color)
{
    if (!material)
        return;
    PrepareDraw();
    UseOrthoProjection();
    // The material sets up its own stages in place of PrepareImageDraw, and its stage count goes
    // to the submit call.
    material->Apply(0);
    SubmitMaterialTransformed(m, material->GetWidth(), material->GetHeight(), color,
                              material->GetTexCoords(), material->GetStageCount());
}

void RendererCommon::DrawMaterial(Material* material, float x, float y, uint32_t color)
{
    if (!material)
        return;
    PrepareDraw();
    UseOrthoProjection();
    material->Apply(0);
    SubmitMaterial(x, y, material->GetWidth(), material->GetHeight(), color,
                   material->GetTexCoords(), material->GetStageCount());
}

void RendererCommon::DrawDebugGrid3D()
{
    // The world matrix is saved and set to identity so the box and grid sit at the origin, then
    // restored at the end.
    PushWorldMatrix();
    SetWorldMatrix(Matrix4x4());
    const float s = 512.0f;
    const uint32_t white = 0xFFFFFFFF;
    // The four edges parallel to y.
    DrawLine3D(-s, -s, -s, -s, s, -s, white);
    DrawLine3D(s, -s, -s, s, s, -s, white);
    DrawLine3D(s, -s, s, s, s, s, white);
    DrawLine3D(-s, -s, s, -s, s, s, white);
    // The faces y = 512 and y = -512.
    for (float y : {s, -s}) {
        DrawLine3D(-s, y, -s, s, y, -s, white);
        DrawLine3D(s, y, -s, s, y, s, white);
        DrawLine3D(s, y, s, -s, y, s, white);
        DrawLine3D(-s, y, s, -s, y, -s, white);
    }
    const uint32_t gridColor = 0xFF0000A0;
    int n = 0;
    // Each loop writes 128 lines in the plane y = 0, spaced 8 apart from -512 to 504. The two
    // loops give 512 vertices in mGrid.
    for (int i = -64; i < 64; ++i) {
        const float p = 8.0f * static_cast<float>(i);
        mGrid[n].x = p, mGrid[n].y = 0.0f, mGrid[n].z = -s;
        mGrid[n + 1].x = p, mGrid[n + 1].y = 0.0f, mGrid[n + 1].z = s;
        n += 2;
    }
    for (int i = -64; i < 64; ++i) {
        const float p = 8.0f * static_cast<float>(i);
        mGrid[n].x = -s, mGrid[n].y = 0.0f, mGrid[n].z = p;
        mGrid[n + 1].x = s, mGrid[n + 1].y = 0.0f, mGrid[n + 1].z = p;
        n += 2;
    }
    for (ColorVertex& v : mGrid)
        v.SetColor(gridColor);
    DrawLines3D(mGrid, kGridVertexCount);
    PopWorldMatrix();
}

void RendererCommon::SetProjectionMatrix(const Matrix4x4& m)
{
    mCurrentProjection = m;
    // Any explicit projection clears the cached kind, so the next UseOrthoProjection or
    // UsePerspectiveProjection sets its matrix again.
    mProjectionKind = 0;
}

void RendererCommon::ResetFrameStatistics()
{
    // mFrameNumber is not touched here, so textures already stamped for this frame are not counted
    // again.
    mFrameTextureBytes = 0;
    mFrameAtlasCount = 0;
}

bool RendererCommon::MakeOrthoProjection(Matrix4x4& out, float width, float height, float zNear,
                                         float zFar)
{
    // Rejects non-positive or NaN sizes and equal planes, leaving out unchanged.
    if (!(width > 0.0f) || !(height > 0.0f) || zNear == zFar)
        return false;
    const float f = 1.0f / (zNear - zFar);
    Matrix4x4 m;
    for (float& e : m.m)
        e = 0.0f;
    // In the row-vector layout the translation sits in row 3. With width 800, x = 0 maps to -1 and
    // x = 800 to 1. The negated y scale flips y, so y = 0 maps to 1 and y = height to -1.
    m.At(0, 0) = 2.0f / width;
    m.At(1, 1) = -2.0f / height;
    m.At(2, 2) = f;
    m.At(3, 0) = -1.0f;
    m.At(3, 1) = 1.0f;
    m.At(3, 2) = zNear * f;
    m.At(3, 3) = 1.0f;
    out = m;
    return true;
}

void RendererCommon::UpdateOrthoProjection(int width, int height)
{
    // Writes into mDefault2D only. A caller that is already in ortho mode keeps the old matrix
    // until the kind is cleared.
    MakeOrthoProjection(mDefault2D, static_cast<float>(width), static_cast<float>(height), 0.0f,
                        1.0f);
}

bool RendererCommon::MakePerspectiveProjection(Matrix4x4& out, float fov, float aspect,
                                               float zNear, float zFar)
{
    const float s = std::sin(fov / 2.0f);
    // The check on sin(fov / 2) also rejects NaN, because the negated comparison is true for it.
    // Angles near 0 are rejected too, since cos / sin would blow up there.
    if (!(std::fabs(s) >= 0.001f) || zFar - zNear == 0.0f || !(aspect != 0.0f) ||
        !std::isfinite(aspect))
        return false;
    const float c = std::cos(fov / 2.0f);
    // h is the cotangent of half the field of view. A fov of pi/2 gives s = c = 0.707, so h = 1.
    const float h = c / s;
    Matrix4x4 m;
    for (float& e : m.m)
        e = 0.0f;
    m.At(0, 0) = h / aspect;
    m.At(1, 1) = h;
    m.At(2, 2) = zFar / (zFar - zNear);
    m.At(2, 3) = 1.0f;
    m.At(3, 2) = -zNear * zFar / (zFar - zNear);
    out = m;
    return true;
}

void RendererCommon::UpdatePerspectiveProjection(float fov, int width, int height)
{
    // Zero or negative sizes are skipped, which also avoids dividing by a zero height.
    if (width <= 0 || height <= 0)
        return;
    MakePerspectiveProjection(mDefault3D, fov,
                              static_cast<float>(width) / static_cast<float>(height), 0.0f,
                              1.0f);
}

void RendererCommon::MakeLookAt(Matrix4x4& out, const Vector3& eye, const Vector3& at,
                                const Vector3& up)
{
    // z points from eye toward at, x = up × z and y = z × x. The translation row is minus each
    // axis dotted with eye, so eye maps to the origin. All 16 entries are written below.
    Vector3 z = at - eye;
    z.NormalizeInPlace();
    Vector3 x = up.Cross(z);
    x.NormalizeInPlace();
    const Vector3 y = z.Cross(x);
    Matrix4x4 m;
    m.At(0, 0) = x.x, m.At(0, 1) = y.x, m.At(0, 2) = z.x, m.At(0, 3) = 0.0f;
    m.At(1, 0) = x.y, m.At(1, 1) = y.y, m.At(1, 2) = z.y, m.At(1, 3) = 0.0f;
    m.At(2, 0) = x.z, m.At(2, 1) = y.z, m.At(2, 2) = z.z, m.At(2, 3) = 0.0f;
    m.At(3, 0) = -x.Dot(eye), m.At(3, 1) = -y.Dot(eye), m.At(3, 2) = -z.Dot(eye);
    m.At(3, 3) = 1.0f;
    out = m;
}

void RendererCommon::UseOrthoProjection()
{
    if (mProjectionKind == 1)
        return;
    // The copy is passed, not the member, so the argument does not alias what SetProjectionMatrix
    // writes.
    const Matrix4x4 projection = mDefault2D;
    SetProjectionMatrix(projection);
    // Set after the call, because SetProjectionMatrix resets the kind to 0.
    mProjectionKind = 1;
}

void RendererCommon::UsePerspectiveProjection()
{
    if (mProjectionKind == 2)
        return;
    const Matrix4x4 projection = mDefault3D;
    SetProjectionMatrix(projection);
    mProjectionKind = 2;
}

void RendererCommon::ReapplyProjection()
{
    // Sends the current matrix through the setter again. It also leaves mProjectionKind at 0, so
    // the next Use* call sets its matrix again.
    const Matrix4x4 projection = mCurrentProjection;
    SetProjectionMatrix(projection);
}

void RendererCommon::ToFloatColor(uint32_t argb, float out[4])
{
    const float k = 1.0f / 255.0f;
    // The order is alpha, red, green, blue. 0x80FF0000 gives about 0.502, 1, 0, 0.
    out[0] = static_cast<float>((argb >> 24) & 0xFF) * k;
    out[1] = static_cast<float>((argb >> 16) & 0xFF) * k;
    out[2] = static_cast<float>((argb >> 8) & 0xFF) * k;
    out[3] = static_cast<float>(argb & 0xFF) * k;
}

void RendererCommon::BuildQuad(TexturedVertex* out, float x, float y, float w, float h,
                               uint32_t color, const Vector2* texCoords)
{
    const Vector2 corners[4] = {Vector2(x, y), Vector2(x + w, y), Vector2(x + w, y + h),
                                Vector2(x, y + h)};
    // Two triangles: top-left, top-right, bottom-left; top-right, bottom-right,
    // bottom-left.
    static const int kOrder[6] = {0, 1, 3, 1, 2, 3};
    // Writes six vertices, so out must hold six. Position and texture coordinate share each corner
    // index, so texture corners follow the same order as the position corners.
    for (int i = 0; i < 6; ++i) {
        TexturedVertex& v = out[i];
        v.x = corners[kOrder[i]].x;
        v.y = corners[kOrder[i]].y;
        v.z = 0.0f;
        v.u = texCoords[kOrder[i]].x;
        v.v = texCoords[kOrder[i]].y;
        v.SetColor(color);
    }
}

void RendererCommon::BuildQuadTransformed(TexturedVertex* out, const Matrix3x3& m, float w,
                                          float h, uint32_t color, const Vector2* texCoords)
{
    // The quad is built centred on the origin and then moved point by point, so m's translation is
    // the quad's centre.
    BuildQuad(out, -w / 2.0f, -h / 2.0f, w, h, color, texCoords);
    for (int i = 0; i < 6; ++i) {
        const Vector2 p = m.TransformPoint(Vector2(out[i].x, out[i].y));
        out[i].x = p.x;
        out[i].y = p.y;
    }
}

void RendererCommon::SubmitTriangles(TexturedVertex* vertices, int count)
{
    if (!vertices || count <= 0)
        return;
    // Without clipping the count goes to the device as given. Only the clipping path drops counts
    // that are not a multiple of three.
    if (!mClipping) {
        DrawTriangleList(vertices, count, false);
        return;
    }
    if (count % 3 != 0)
        return;
    // mClipped is a member buffer that each call fills anew. What ClipTriangles returns is passed
    // on to DrawTriangleList.
    const bool changed = ClipTriangles(vertices, count / 3, mClipped);
    if (!mClipped.empty())
        DrawTriangleList(mClipped.data(), static_cast<int>(mClipped.size()), changed);
}

void RendererCommon::SubmitSpriteBatches(const Vector2* texCoords, const SpriteRecord* items,
                                         int count)
{
    // Each SpriteRecord becomes six vertices through BuildQuad. Every batch goes through
    // SubmitTriangles, so sprites are clipped like other triangles.
    BuildSpriteBatches(
        texCoords, items, count,
        [](TexturedVertex* out, const SpriteRecord& item, const Vector2* corners) {
            BuildQuad(out, item.mX, item.mY, item.mWidth, item.mHeight, item.mColor, corners);
        },
        [this](TexturedVertex* batch, int vertices) { SubmitTriangles(batch, vertices); });
}

void RendererCommon::SubmitSpriteInstanceBatches(const Vector2* texCoords,
                                                 const SpriteInstance* items, int count)
{
    // As SubmitSpriteBatches, but each instance is placed by its own transform through
    // BuildQuadTransformed.
    BuildSpriteBatches(
        texCoords, items, count,
        [](TexturedVertex* out, const SpriteInstance& item, const Vector2* corners) {
            BuildQuadTransformed(out, item.mTransform, item.mWidth, item.mHeight, item.mColor,
                                 corners);
        },
        [this](TexturedVertex* batch, int vertices) { SubmitTriangles(batch, vertices); });
}

void RendererCommon::CountFrameTexture(ImageTexture* texture, int* countedFrame, long owners)
{
    // The caller's stamp counts each texture once per frame. A texture drawn three times in frame
    // 7 adds its bytes only on the first draw, which writes 7 into the stamp.
    if (!texture || !countedFrame || *countedFrame == mFrameNumber)
        return;
    *countedFrame = mFrameNumber;
    mFrameTextureBytes += texture->GetMemorySize();
    // A texture with more than one owner is counted as an atlas.
    if (owners > 1)
        ++mFrameAtlasCount;
}

}  // namespace Engine
