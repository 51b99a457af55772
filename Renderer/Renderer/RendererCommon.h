#pragma once
// The half of a renderer that does not depend on the graphics interface: the
// projections, the clip rectangle and its software clipper, the viewport, the frame
// texture statistics and the vertex pool, and the device-independent draw
// operations. Each draw sets its states through the interface (the device renderers'
// caches drop repeats) and ends in one of the Submit operations that every device
// renderer supplies. Triangle lists reach the device through SubmitTriangles, which
// clips them while clipping is on.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Renderer/Renderer/Renderer.h"

namespace Engine {

// One side of the clip rectangle: the line through p0 and p1 with its unit normal
// pointing inwards. A point p is on the inner side when n . p + d > 0.
struct ClipEdge {
    Vector2 mP0;
    Vector2 mP1;
    Vector2 mDirection;
    Vector2 mNormal;
    float mDistance = 0.0f;

    ClipEdge();
    ClipEdge(const Vector2& p0, const Vector2& p1);

    // The parameter t of the point where the segment a-b meets the edge's line;
    // t = 0 and false when they are parallel.
    bool Intersect(const Vector2& a, const Vector2& b, float* t) const;
};

// a + t (b - a) for position (z 0) and texture coordinates; both colour words
// interpolated byte by byte.
void LerpVertex(const TexturedVertex& a, const TexturedVertex& b, TexturedVertex& out, float t);
// out[i] = a[i] + (b[i] - a[i]) t, truncated toward zero.
void LerpColorBytes(const uint8_t a[4], const uint8_t b[4], uint8_t out[4], float t);

class RendererCommon : public Renderer {
public:
    static constexpr int kVertexPoolCapacity = 1152;
    static constexpr int kGridVertexCount = 512;

    RendererCommon();
    ~RendererCommon() override;

    // The DrawLine and DrawLine3D overloads of the interface stay visible in derived
    // classes that override one of them.
    using Renderer::DrawLine;
    using Renderer::DrawLine3D;

    void GetViewport(int* x, int* y, int* width, int* height) override;
    void SetClipRect(float x, float y, float width, float height) override;
    FRect GetClipRect() override;
    void ResetClipRect() override;
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t color) override;
    void DrawLine(Vector2 a, Vector2 b, uint32_t color) override;
    void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2,
                    uint32_t color) override;
    void DrawLine3D(Vector3 a, Vector3 b, uint32_t color) override;
    void DrawRectTransformed(const Matrix3x3& m, float width, float height,
                             uint32_t color) override;
    void DrawRect(float x, float y, float width, float height, uint32_t color) override;
    void FillRectTransformed(const Matrix3x3& m, float width, float height,
                             uint32_t color) override;
    void FillRect(float x, float y, float width, float height, uint32_t color) override;
    void DrawSpriteInstances(Image* image, const SpriteInstance* items, int count) override;
    void DrawSprites(Image* image, const SpriteRecord* items, int count) override;
    void DrawImageTransformed(Image* image, const Matrix3x3& m, uint32_t color) override;
    void DrawImageEx(Image* image, const Matrix3x3& m, const ImageDrawParams& p) override;
    void DrawImage(Image* image, float x, float y, uint32_t color) override;
    void DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p) override;
    void DrawMaterialTransformed(Material* material, const Matrix3x3& m,
                                 uint32_t color) override;
    void DrawMaterial(Material* material, float x, float y, uint32_t color) override;
    void DrawDebugGrid3D() override;
    // Keeps the caller's projection until the next 2-D draw, which reinstates the
    // default 2-D projection. Device renderers call this first.
    void SetProjectionMatrix(const Matrix4x4& m) override;
    int GetFrameTextureBytes() override { return mFrameTextureBytes; }
    int GetFrameAtlasCount() override { return mFrameAtlasCount; }
    void ResetFrameStatistics() override;

    // The primitive submissions that every device renderer supplies.
    virtual void PrepareDraw() {}
    virtual void SubmitRect(float x, float y, float w, float h, uint32_t color) = 0;
    virtual void SubmitRectTransformed(const Matrix3x3& m, float w, float h, uint32_t color) = 0;
    virtual void SubmitImage(Image* image, float x, float y, float w, float h, uint32_t color,
                             const Vector2* texCoords) = 0;
    virtual void SubmitImageTransformed(Image* image, const Matrix3x3& m, float w, float h,
                                        uint32_t color, const Vector2* texCoords) = 0;
    virtual void SubmitSpriteInstances(const Vector2* texCoords, const SpriteInstance* items,
                                       int count) = 0;
    virtual void SubmitSprites(const Vector2* texCoords, const SpriteRecord* items,
                               int count) = 0;
    virtual void SubmitMaterial(float x, float y, float w, float h, uint32_t color,
                                const Vector2* texCoords, int stageCount) = 0;
    virtual void SubmitMaterialTransformed(const Matrix3x3& m, float w, float h, uint32_t color,
                                           const Vector2* texCoords, int stageCount) = 0;

    // Projections (row-major, translation in the fourth row). Both fail, leaving the
    // output unchanged, on a degenerate size or angle.
    static bool MakeOrthoProjection(Matrix4x4& out, float width, float height, float zNear,
                                    float zFar);
    void UpdateOrthoProjection(int width, int height);
    // fov in radians.
    static bool MakePerspectiveProjection(Matrix4x4& out, float fov, float aspect, float zNear,
                                          float zFar);
    void UpdatePerspectiveProjection(float fov, int width, int height);
    static void MakeLookAt(Matrix4x4& out, const Vector3& eye, const Vector3& at,
                           const Vector3& up);
    void UseOrthoProjection();
    void UsePerspectiveProjection();
    void ReapplyProjection();

    // Maps a rectangle given in fractions of an image through its four texture
    // corners, so rotated and atlas-placed images keep orientation and region.
    static void MapSourceRect(const Vector2* texCoords, const FRect& sourceFraction, Vector2* out)
    {
        const Quad uv(sourceFraction.x, sourceFraction.y, sourceFraction.width, sourceFraction.height);
        const Vector2 t0 = texCoords[0];
        const Vector2 du = texCoords[1] - t0;
        const Vector2 dv = texCoords[3] - t0;
        for (int i = 0; i < 4; ++i)
            out[i] = t0 + du * uv.mCorners[i].x + dv * uv.mCorners[i].y;
    }
    // The word whose bytes in memory are R, G, B, A.
    static uint32_t ToVertexColor(uint32_t argb) { return ToRGBAWord(argb); }
    // Alpha, red, green, blue, each byte / 255.
    static void ToFloatColor(uint32_t argb, float out[4]);

    // Cuts the triangles against the clip rectangle into `output` (whole triangles,
    // texture coordinates and colours interpolated at the cuts). True when something
    // was cut away or everything was removed; false when the batch lay inside and the
    // output is an unchanged copy.
    bool ClipTriangles(const TexturedVertex* vertices, int triangleCount,
                       std::vector<TexturedVertex>& output);

    bool IsClipping() const { return mClipping; }
    bool IsInFrame() const { return mInFrame; }
    int GetProjectionKind() const { return mProjectionKind; }
    const Matrix4x4& GetDefault2DProjection() const { return mDefault2D; }
    const Matrix4x4& GetDefault3DProjection() const { return mDefault3D; }
    const Matrix4x4& GetCurrentProjection() const { return mCurrentProjection; }

protected:
    // The device's triangle draw: count vertices (a multiple of 3) from a buffer the
    // renderer owns, which it may change in place. clipped tells that the clipper
    // changed the geometry.
    virtual void DrawTriangleList(TexturedVertex* vertices, int count, bool clipped) = 0;

    // The triangle submission every Submit operation ends in: with clipping off the
    // vertices are drawn as they are; with clipping on a count that is not a multiple
    // of 3 draws nothing, and otherwise the clipped triangles are drawn, if any.
    void SubmitTriangles(TexturedVertex* vertices, int count);

    // One quad, six vertices (two triangles), texture corners in Quad order; both
    // colour words filled.
    static void BuildQuad(TexturedVertex* out, float x, float y, float w, float h,
                          uint32_t color, const Vector2* texCoords);
    // The quad (-w/2, -h/2, w, h) with every corner through m.
    static void BuildQuadTransformed(TexturedVertex* out, const Matrix3x3& m, float w, float h,
                                     uint32_t color, const Vector2* texCoords);

    // Sprite batches: six vertices per item into the vertex pool; a batch goes out
    // through SubmitTriangles as soon as six more vertices would reach the pool's
    // capacity (every 191 items), and once more for the rest. No items, no draw.
    void SubmitSpriteBatches(const Vector2* texCoords, const SpriteRecord* items, int count);
    void SubmitSpriteInstanceBatches(const Vector2* texCoords, const SpriteInstance* items,
                                     int count);
    // The batch loop of both: `build` writes one item's six vertices into the pool
    // with the texture corners of the item's source, and `submit` sends a batch (the
    // pool and its vertex count).
    // MapSourceRect for the items of one batch: a source the same to the bit as the
    // one before keeps its corners (a batch's sprites mostly share one).
    class SourceCorners {
    public:
        explicit SourceCorners(const Vector2* texCoords) : mTexCoords(texCoords) {}
        const Vector2* For(const FRect& source)
        {
            if (!mKnown || std::memcmp(&source, &mSource, sizeof(FRect)) != 0) {
                MapSourceRect(mTexCoords, source, mCorners);
                mSource = source;
                mKnown = true;
            }
            return mCorners;
        }

    private:
        const Vector2* mTexCoords;
        FRect mSource;
        bool mKnown = false;
        Vector2 mCorners[4];
    };

    template <class Item, class Build, class Submit>
    void BuildSpriteBatches(const Vector2* texCoords, const Item* items, int count, Build build,
                            Submit submit)
    {
        if (!items || count <= 0)
            return;
        TexturedVertex* pool = mVertexPool.data();
        SourceCorners corners(texCoords);
        int inBatch = 0;
        for (int i = 0; i < count; ++i) {
            build(pool + inBatch * 6, items[i], corners.For(items[i].mSource));
            ++inBatch;
            if (6 * (inBatch + 1) >= mVertexPoolCapacity) {
                submit(pool, inBatch * 6);
                inBatch = 0;
            }
        }
        if (inBatch > 0)
            submit(pool, inBatch * 6);
    }

    // Frame texture statistics: counts a bound texture once per frame number. owners
    // is the number of images that share it (more than one makes it an atlas).
    void CountFrameTexture(ImageTexture* texture, int* countedFrame, long owners);
    void AdvanceFrameNumber() { ++mFrameNumber; }
    int GetFrameNumber() const { return mFrameNumber; }

    Matrix4x4 mDefault2D;
    Matrix4x4 mDefault3D;
    Matrix4x4 mCurrentProjection;
    int mProjectionKind = 0;  // 0 the caller's own, 1 default 2-D, 2 default 3-D
    bool mClipping = false;
    bool mInFrame = false;
    FRect mClipRect;
    int mViewportWidth = 0;
    int mViewportHeight = 0;
    int mViewportX = 0;
    int mViewportY = 0;
    int mVertexPoolCapacity = kVertexPoolCapacity;
    int mFrameTextureBytes = 0;
    int mFrameAtlasCount = 0;
    int mFrameNumber = 0;
    Vector2 mDefaultTexCoords[4];
    TexturedVertex mQuad[6];
    ColorVertex mGrid[kGridVertexCount];
    std::vector<TexturedVertex> mVertexPool;

    // The clipper's working lists; they keep their capacity from call to call.
    std::vector<uint8_t> mClipClasses;
    std::vector<std::pair<int, int>> mClipEdges;
    std::vector<int> mClipEdgeHits;
    std::vector<TexturedVertex> mClipIntersections;
    std::vector<TexturedVertex> mClipSecond;
    std::vector<TexturedVertex> mClipped;  // the clipped output list

private:
    void PrepareRectDraw();
    bool PrepareImageDraw(Image* image, bool blend);
    // Texture corners, size and colour of an image draw with parameters.
    void ResolveParams(Image* image, const ImageDrawParams& p, Vector2* corners, float* w,
                       float* h, uint32_t* color);
    bool ClipPass(const ClipEdge& edge, std::vector<TexturedVertex>& source,
                  std::vector<TexturedVertex>& destination, bool* changed);
};

}  // namespace Engine
