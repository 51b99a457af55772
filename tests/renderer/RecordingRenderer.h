/*
 * Test doubles for the renderer. FakeTexture and FakeImage stand in for device resources,
 * RecordingRenderer fills RendererCommon's device hooks with logging, and TestHost installs a
 * renderer as the render host for as long as it lives. Device states go through CachedState:
 * `calls` keeps every setter call, and `sent` keeps only those whose value changed. Texture-stage
 * setters write into the stage chosen by the last SetTextureStage, or stage 0 before any. The
 * SubmitMaterial paths store their quad in `draws` directly. The other submissions reach `draws`
 * only through the protected DrawTriangleList override, which also receives the clip flag.
 */
#pragma once
// A renderer for tests: the common part with a device that records instead of
// drawing. Every setter call is logged in `calls`; `sent` logs only the states that
// a caching device would send (the value changed); each triangle draw keeps its
// vertices.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/RendererCommon.h"
#include "Renderer/Renderer/StateCache.h"

namespace RendererTest {

using namespace Engine;

// An image of a given size, optionally on a texture of a given size, optionally
// backed by a pixel buffer of the texture (for read-back).
class FakeTexture : public ImageTexture {
public:
    // Sizes only. Without the third argument the reported memory size is 0.
    FakeTexture(int w, int h, int bytes = 0)
    {
        mWidth = w;
        mHeight = h;
        mMemorySize = bytes;
    }
    bool IsReady() override { return true; }
    bool Upload() override { return true; }
    // Always fails, so any code path that creates a texture of its own gets no texture here.
    bool Create(int w, int h) override { return false; }
    // Both loads answer with the flags below, which are false unless a test sets them.
    bool LoadCompressed(const std::string&, int, int) override { return compressedResult; }
    bool LoadImageFile(const std::string&, int, int) override { return imageResult; }

    bool compressedResult = false;
    bool imageResult = false;
};

class FakeImage : public Image {
public:
    // On a texture of its own size, so its corners span the unit square.
    FakeImage(int w = 1, int h = 1)
    {
        SetSize(w, h);
        texture = std::make_shared<FakeTexture>(w, h);
        // ComputeTexCoords reads `texture`, so it must run after the assignment. Tests that swap
        // the texture call it again themselves.
        ComputeTexCoords();
    }
    // Changes only the size fields. The texture coordinates keep their old values until
    // ComputeTexCoords runs again.
    void SetSize(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
    void Reset() override { Image::Reset(); }
    // Counts the binds so that tests can check how often the image was applied.
    bool Apply(int stage) override
    {
        ++applyCount;
        return true;
    }
    bool LoadFromFile(const std::string&, const std::string&) override { return true; }
    bool CreateRenderTarget(int, int, int) override { return true; }
    bool CreateFromPixels(int, int, const uint32_t*) override { return true; }
    uint32_t* MapPixel(uint32_t* p) override { return p; }
    std::shared_ptr<ImageTexture> GetTexture() override { return texture; }
    bool HasTexture() override { return texture != nullptr; }
    // Reads from `pixels`, a texture-sized buffer of texture width x height words.
    bool ReadPixelsRegion(int x, int y, int w, int h, uint32_t* out) override
    {
        // Fails when there is no texture or no pixel buffer. The region must lie inside the
        // texture.
        if (!texture || pixels.empty())
            return false;
        const int tw = texture->GetWidth();
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                out[r * w + c] = pixels[size_t((y + r) * tw + (x + c))];
        return true;
    }

    std::shared_ptr<ImageTexture> texture;
    std::vector<uint32_t> pixels;
    int applyCount = 0;
};

struct TriangleDraw {
    std::vector<TexturedVertex> vertices;
    // True when the draw went through the clipping path, as passed on by the protected
    // DrawTriangleList.
    bool clipped = false;
};

class RecordingRenderer : public RendererCommon {
public:
    using RendererCommon::ClipTriangles;
    using RendererCommon::SubmitTriangles;

    void Log(const std::string& call) { calls.push_back(call); }
    // Every call is logged, but only a changed value also goes into `sent`, mimicking a device
    // that skips redundant states.
    void Send(bool changed, const std::string& call)
    {
        Log(call);
        if (changed)
            sent.push_back(call);
    }
    // A bool passed here becomes 0 or 1, which is why SetPixelSnap logs "SetPixelSnap(1)".
    static std::string Arg(const char* name, int value)
    {
        return std::string(name) + "(" + std::to_string(value) + ")";
    }
    // The cached states are kept, so after a clear, repeating a value still lands in `calls` but
    // not in `sent`.
    void ClearLogs()
    {
        calls.clear();
        sent.clear();
        draws.clear();
        lines.clear();
    }

    // Device state.
    void ResetRenderStates() override
    {
        // Invalidating the blend caches makes the next blend call count as a change. Stages go
        // back to fresh caches, but the current stage is kept.
        Log("ResetRenderStates");
        blendEnabled.Invalidate();
        blendFunc.Invalidate();
        for (Stage& s : stages)
            s = Stage();
    }
    void EmptyHook() override {}
    void SetSecondaryScale(float, float) override {}
    void SetScale(float sx, float sy) override { scale = Vector2(sx, sy); }
    Vector2 GetSecondaryScale() override { return Vector2(1, 1); }
    Vector2 GetScale() override { return scale; }
    void SetOrientation(int) override {}
    void SetViewport(int x, int y, int w, int h) override
    {
        mViewportX = x;
        mViewportY = y;
        mViewportWidth = w;
        mViewportHeight = h;
        // The projections are rebuilt for the new size before ReapplyProjection uses them.
        UpdateOrthoProjection(w, h);
        UpdatePerspectiveProjection(45.0f, w, h);
        ReapplyProjection();
    }
    void SetFullscreen(bool, int, int) override {}
    bool IsFullscreen() override { return false; }
    bool GetVSync() override { return false; }
    void SetVSync(bool) override {}
    bool GetPixelSnap() override { return pixelSnap; }
    void SetPixelSnap(bool snap) override
    {
        pixelSnap = snap;
        Log(Arg("SetPixelSnap", snap));
    }
    void SetClipRect(float x, float y, float w, float h) override
    {
        Log("SetClipRect");
        RendererCommon::SetClipRect(x, y, w, h);
    }
    bool BeginFrame() override
    {
        ++frames;
        // Each frame advances the frame number that CountFrameTexture is given.
        AdvanceFrameNumber();
        return true;
    }
    bool EndFrame() override { return true; }
    bool Init(const OsData&, int, int) override { return true; }
    bool Shutdown() override { return true; }
    void DrawLines2D(const ColorVertex* v, int n) override { lines.emplace_back(v, v + n); }
    void DrawLines3D(const ColorVertex* v, int n) override { lines3D.emplace_back(v, v + n); }
    bool SetRenderTarget(Image*) override { return true; }
    uint32_t GetClearColor() override { return 0; }
    void SetClearColor(uint32_t) override {}
    void ClearColorBuffer() override {}
    void ClearDepthBuffer() override {}
    void SetBlendColor(uint32_t) override {}
    uint32_t GetBlendColor() override { return 0; }
    void SetAlphaFunc(int) override {}
    void SetAlphaRef(uint8_t) override {}
    uint8_t GetAlphaRef() override { return 0; }
    void SetLighting(bool) override {}
    void SetBlendEnabled(bool enabled) override
    {
        Send(blendEnabled.Update(enabled), Arg("SetBlendEnabled", enabled));
    }
    void SetAlphaTestEnabled(bool) override {}
    void SetBlendFunc(int source, int destination) override
    {
        // An out-of-range pair is dropped without being logged, so `calls` shows nothing for it.
        if (source < 0 || source > 11 || destination < 0 || destination > 11)
            return;
        // Both values are below 16, so source * 16 + destination is unique: (4, 5) gives 69, which
        // GetBlendFunc splits back into 4 and 5.
        Send(blendFunc.Update(source * 16 + destination),
             "SetBlendFunc(" + std::to_string(source) + "," + std::to_string(destination) + ")");
    }
    void GetBlendFunc(int* s, int* d) override
    {
        *s = blendFunc.Get() / 16;
        *d = blendFunc.Get() % 16;
    }
    void SetFillMode(int) override {}
    bool SetTextureStage(int stage) override
    {
        // Only stages 0 to 3 exist. Any other index fails and logs nothing.
        if (stage < 0 || stage >= kStages)
            return false;
        Send(currentStage.Update(stage), Arg("SetTextureStage", stage));
        return true;
    }
    void SetMinFilter(int f) override
    {
        // Writes to the stage picked by the last SetTextureStage, or stage 0 before any.
        Send(stages[currentStage.Get()].minFilter.Update(f), Arg("SetMinFilter", f));
    }
    void SetMagFilter(int f) override
    {
        Send(stages[currentStage.Get()].magFilter.Update(f), Arg("SetMagFilter", f));
    }
    void SetWrapU(int w) override { Send(stages[currentStage.Get()].wrapU.Update(w), Arg("SetWrapU", w)); }
    void SetWrapV(int w) override { Send(stages[currentStage.Get()].wrapV.Update(w), Arg("SetWrapV", w)); }
    void SetColorOp(int op) override
    {
        Send(stages[currentStage.Get()].colorOp.Update(op), Arg("SetColorOp", op));
    }
    void SetAlphaOp(int op) override
    {
        Send(stages[currentStage.Get()].alphaOp.Update(op), Arg("SetAlphaOp", op));
    }
    void SetSmoothLargeTextures(bool) override {}
    void SetMaterial(Material* m) override
    {
        Send(stages[currentStage.Get()].material.Update(m),
             m ? "SetMaterial(image)" : "SetMaterial(null)");
        // Only a FakeImage with a texture is counted. operator[] creates a zero entry for a
        // texture the first time it is seen, and CountFrameTexture receives the texture's shared
        // count less one.
        if (auto* image = dynamic_cast<FakeImage*>(m); image && image->texture)
            CountFrameTexture(image->texture.get(), &countedFrames[image->texture.get()],
                              image->texture.use_count() - 1);
    }
    void DisableTextureStagesFrom(int first) override
    {
        bool changed = false;
        for (int s = first; s < kStages; ++s)
            changed = stages[s].material.Update(nullptr) || changed;
        Send(changed, Arg("DisableTextureStagesFrom", first));
    }
    void PopWorldMatrix() override { Log("PopWorldMatrix"); }
    void PushWorldMatrix() override { Log("PushWorldMatrix"); }
    const Matrix4x4& GetViewMatrix() override { return view; }
    const Matrix4x4& GetProjectionMatrix() override { return mCurrentProjection; }
    const Matrix4x4& GetWorldMatrix() override { return world; }
    void SetViewMatrix(const Matrix4x4& m) override { view = m; }
    void SetProjectionMatrix(const Matrix4x4& m) override
    {
        // The common part stores the matrix first, then the send is logged and counted.
        RendererCommon::SetProjectionMatrix(m);
        Log("SetProjectionMatrix");
        ++projectionSends;
    }
    void SetWorldMatrix(const Matrix4x4& m) override { world = m; }
    std::shared_ptr<Image> CreateImage() override { return std::make_shared<FakeImage>(); }
    std::shared_ptr<Combiner> CreateCombiner() override { return {}; }
    std::shared_ptr<ImageTexture> CreateTexture() override { return {}; }
    int GetRendererType() override { return 99; }
    int GetFillMode() override { return 2; }
    int GetMaxTextureSize() override { return maxTextureSize; }
    bool SupportsNonPowerOfTwo() override { return anySize; }
    bool SupportsRenderTargets() override { return false; }
    void ApplyDisplayMode() override {}
    void Lock() override { ++locks; }
    void Unlock() override { ++unlocks; }

    // Submissions, the way a device renderer builds them from the common helpers.
    void PrepareDraw() override { Log("PrepareDraw"); }
    void SubmitRect(float x, float y, float w, float h, uint32_t color) override
    {
        Log("SubmitRect");
        // Untextured rectangles use the default texture coordinates.
        BuildQuad(mQuad, x, y, w, h, color, mDefaultTexCoords);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitRectTransformed(const Matrix3x3& m, float w, float h, uint32_t color) override
    {
        Log("SubmitRectTransformed");
        BuildQuadTransformed(mQuad, m, w, h, color, mDefaultTexCoords);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitImage(Image*, float x, float y, float w, float h, uint32_t color,
                     const Vector2* tc) override
    {
        Log("SubmitImage");
        BuildQuad(mQuad, x, y, w, h, color, tc);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitImageTransformed(Image*, const Matrix3x3& m, float w, float h, uint32_t color,
                                const Vector2* tc) override
    {
        Log("SubmitImageTransformed");
        BuildQuadTransformed(mQuad, m, w, h, color, tc);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitSpriteInstances(const Vector2* tc, const SpriteInstance* items, int count) override
    {
        Log("SubmitSpriteInstances");
        SubmitSpriteInstanceBatches(tc, items, count);
    }
    void SubmitSprites(const Vector2* tc, const SpriteRecord* items, int count) override
    {
        Log("SubmitSprites");
        SubmitSpriteBatches(tc, items, count);
    }
    void SubmitMaterial(float x, float y, float w, float h, uint32_t color, const Vector2* tc,
                        int stageCount) override
    {
        Log(Arg("SubmitMaterial", stageCount));
        BuildQuad(mQuad, x, y, w, h, color, tc);
        // Stored directly, marked unclipped, without going through SubmitTriangles.
        draws.push_back({std::vector<TexturedVertex>(mQuad, mQuad + 6), false});
    }
    void SubmitMaterialTransformed(const Matrix3x3& m, float w, float h, uint32_t color,
                                   const Vector2* tc, int stageCount) override
    {
        Log(Arg("SubmitMaterialTransformed", stageCount));
        BuildQuadTransformed(mQuad, m, w, h, color, tc);
        draws.push_back({std::vector<TexturedVertex>(mQuad, mQuad + 6), false});
    }

    static constexpr int kStages = 4;
    struct Stage {
        CachedState<int> minFilter, magFilter, wrapU, wrapV, colorOp, alphaOp;
        // Starting at null means a first SetMaterial(nullptr) is logged in `calls` but not in
        // `sent`.
        CachedState<Material*> material{nullptr};  // nothing bound at start
    };

    std::vector<std::string> calls;
    std::vector<std::string> sent;
    std::vector<TriangleDraw> draws;
    std::vector<std::vector<ColorVertex>> lines;
    std::vector<std::vector<ColorVertex>> lines3D;
    CachedState<bool> blendEnabled;
    CachedState<int> blendFunc;
    // Starts at 0, so stage setters called before any SetTextureStage go to stage 0.
    CachedState<int> currentStage{0};
    Stage stages[kStages];
    // Per-texture counter, keyed by texture pointer, that is passed to CountFrameTexture.
    std::map<ImageTexture*, int> countedFrames;
    Vector2 scale{1, 1};
    bool pixelSnap = false;
    Matrix4x4 view, world;
    int projectionSends = 0;
    int frames = 0;
    int locks = 0;
    int unlocks = 0;
    int maxTextureSize = 2048;
    bool anySize = true;

protected:
    void DrawTriangleList(TexturedVertex* v, int count, bool clipped) override
    {
        // Keeps the vertices together with the clip flag.
        draws.push_back({std::vector<TexturedVertex>(v, v + count), clipped});
    }
};

// Installs a renderer and an application size for the drawing code while it lives.
class TestHost : public IRenderHost {
public:
    // Stores the renderer and the application size that drawing code reads through the host.
    explicit TestHost(std::shared_ptr<Renderer> renderer, int width = 1024, int height = 768)
        : renderer(std::move(renderer)), width(width), height(height)
    {
        // Installs this host globally on construction. The destructor sets the host to null again.
        SetRenderHost(this);
    }
    ~TestHost() override { SetRenderHost(nullptr); }
    std::shared_ptr<Renderer> GetRenderer() override { return renderer; }
    Renderer* GetRendererPtr() override { return renderer.get(); }
    int GetAppWidth() override { return width; }
    int GetAppHeight() override { return height; }

    std::shared_ptr<Renderer> renderer;
    int width;
    int height;
};

}  // namespace RendererTest
