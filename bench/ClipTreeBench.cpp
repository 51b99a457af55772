// Clip trees updated and drawn per second, through the common renderer on a device
// that only counts its triangles (no graphics interface, no pixels): what is measured
// is the tree walk, the matrices, the contents and the drawing context down to the
// quads a device would receive.
//
// Rows:
// - image clips: 10 000 image clips in 100 groups of 100 under a scene's root, one
//   update of 1/60 s and one draw an iteration; items are clips.
// - flat loop: the same DrawImageRegionTransformed calls (same image, same region,
//   same world matrices, precomputed) from one loop: the floor of this drawing.
// - image clips vs flat loop: the two in alternation (one turn of each an iteration,
//   taking turns at going first, each timed in thread CPU time), so that both see the
//   same load of the shared machine; its ratio is the clips' time over the loop's.
// - animated clips: 10 000 key-frame animations ("Animation" -> "PIVOT_Star" -> image,
//   30 000 clips), four keys with position, pivot, rotation, scale and opacity, looped
//   by named frames; one tick of 1/60 s and one draw an iteration; items are
//   animations, counter ms the CPU time of one iteration.
// Each row's repetitions are interleaved in a random order and compared by their
// medians. At the end the alternating row's ratio is printed (target at most 1.5x),
// and the time of one animated iteration (target at most 5 ms).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/RendererCommon.h"
#include "Renderer/Renderer/StateCache.h"
#include "engine/scene/Scene.h"
#include "tests/bench/BenchRenderHost.h"
#include "tests/bench/BenchReport.h"
#include "tests/bench/ClipTreeScenes.h"

namespace {

using namespace Engine;

using namespace ClipTreeScenes;

// The common renderer with a device that keeps its states in caches (as the device
// renderers do) and counts the triangles it is handed.
class CountingRenderer : public RendererCommon {
public:
    void ResetRenderStates() override {}
    void EmptyHook() override {}
    void SetSecondaryScale(float, float) override {}
    void SetScale(float, float) override {}
    Vector2 GetSecondaryScale() override { return Vector2(1, 1); }
    Vector2 GetScale() override { return Vector2(1, 1); }
    void SetOrientation(int) override {}
    void SetViewport(int x, int y, int w, int h) override
    {
        mViewportX = x;
        mViewportY = y;
        mViewportWidth = w;
        mViewportHeight = h;
        UpdateOrthoProjection(w, h);
    }
    void SetFullscreen(bool, int, int) override {}
    bool IsFullscreen() override { return false; }
    bool GetVSync() override { return false; }
    void SetVSync(bool) override {}
    bool GetPixelSnap() override { return mPixelSnap; }
    void SetPixelSnap(bool snap) override { mPixelSnap = snap; }
    bool BeginFrame() override
    {
        AdvanceFrameNumber();
        return true;
    }
    bool EndFrame() override { return true; }
    bool Init(const OsData&, int, int) override { return true; }
    bool Shutdown() override { return true; }
    void DrawLines2D(const ColorVertex*, int) override {}
    void DrawLines3D(const ColorVertex*, int) override {}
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
    void SetBlendEnabled(bool enabled) override { mSends += mBlendEnabled.Update(enabled); }
    void SetAlphaTestEnabled(bool) override {}
    void SetBlendFunc(int source, int destination) override { mSends += mBlendFunc.Update(source * 16 + destination); }
    void GetBlendFunc(int* s, int* d) override
    {
        *s = mBlendFunc.Get() / 16;
        *d = mBlendFunc.Get() % 16;
    }
    void SetFillMode(int) override {}
    bool SetTextureStage(int stage) override
    {
        if (stage < 0 || stage >= kStages)
            return false;
        mSends += mStage.Update(stage);
        return true;
    }
    void SetMinFilter(int f) override { mSends += mStages[mStage.Get()].minFilter.Update(f); }
    void SetMagFilter(int f) override { mSends += mStages[mStage.Get()].magFilter.Update(f); }
    void SetWrapU(int w) override { mSends += mStages[mStage.Get()].wrapU.Update(w); }
    void SetWrapV(int w) override { mSends += mStages[mStage.Get()].wrapV.Update(w); }
    void SetColorOp(int op) override { mSends += mStages[mStage.Get()].colorOp.Update(op); }
    void SetAlphaOp(int op) override { mSends += mStages[mStage.Get()].alphaOp.Update(op); }
    void SetSmoothLargeTextures(bool) override {}
    void SetMaterial(Material* m) override { mSends += mStages[mStage.Get()].material.Update(m); }
    void DisableTextureStagesFrom(int first) override
    {
        for (int s = first; s < kStages; ++s)
            mSends += mStages[s].material.Update(nullptr);
    }
    void PopWorldMatrix() override {}
    void PushWorldMatrix() override {}
    const Matrix4x4& GetViewMatrix() override { return mView; }
    const Matrix4x4& GetProjectionMatrix() override { return mCurrentProjection; }
    const Matrix4x4& GetWorldMatrix() override { return mWorld; }
    void SetViewMatrix(const Matrix4x4& m) override { mView = m; }
    void SetWorldMatrix(const Matrix4x4& m) override { mWorld = m; }
    std::shared_ptr<Image> CreateImage() override { return nullptr; }
    std::shared_ptr<Combiner> CreateCombiner() override { return {}; }
    std::shared_ptr<ImageTexture> CreateTexture() override { return {}; }
    int GetRendererType() override { return 99; }
    int GetFillMode() override { return 2; }
    int GetMaxTextureSize() override { return 2048; }
    bool SupportsNonPowerOfTwo() override { return true; }
    bool SupportsRenderTargets() override { return false; }
    void ApplyDisplayMode() override {}
    void Lock() override {}
    void Unlock() override {}

    void SubmitRect(float x, float y, float w, float h, uint32_t color) override
    {
        BuildQuad(mQuad, x, y, w, h, color, mDefaultTexCoords);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitRectTransformed(const Matrix3x3& m, float w, float h, uint32_t color) override
    {
        BuildQuadTransformed(mQuad, m, w, h, color, mDefaultTexCoords);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitImage(Image*, float x, float y, float w, float h, uint32_t color, const Vector2* tc) override
    {
        BuildQuad(mQuad, x, y, w, h, color, tc);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitImageTransformed(Image*, const Matrix3x3& m, float w, float h, uint32_t color,
                                const Vector2* tc) override
    {
        BuildQuadTransformed(mQuad, m, w, h, color, tc);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitSpriteInstances(const Vector2* tc, const SpriteInstance* items, int count) override
    {
        SubmitSpriteInstanceBatches(tc, items, count);
    }
    void SubmitSprites(const Vector2* tc, const SpriteRecord* items, int count) override
    {
        SubmitSpriteBatches(tc, items, count);
    }
    void SubmitMaterial(float x, float y, float w, float h, uint32_t color, const Vector2* tc, int) override
    {
        BuildQuad(mQuad, x, y, w, h, color, tc);
        SubmitTriangles(mQuad, 6);
    }
    void SubmitMaterialTransformed(const Matrix3x3& m, float w, float h, uint32_t color, const Vector2* tc,
                                   int) override
    {
        BuildQuadTransformed(mQuad, m, w, h, color, tc);
        SubmitTriangles(mQuad, 6);
    }

    long long mTriangles = 0;
    long long mSends = 0;

protected:
    void DrawTriangleList(TexturedVertex* v, int count, bool) override
    {
        mTriangles += count / 3;
        benchmark::DoNotOptimize(v[0].x);
    }

private:
    static constexpr int kStages = 4;
    struct Stage {
        CachedState<int> minFilter, magFilter, wrapU, wrapV, colorOp, alphaOp;
        CachedState<Material*> material{nullptr};
    };
    Stage mStages[kStages];
    CachedState<bool> mBlendEnabled;
    CachedState<int> mBlendFunc;
    CachedState<int> mStage{0};
    bool mPixelSnap = false;
    Matrix4x4 mView;
    Matrix4x4 mWorld;
};

class BenchTexture : public ImageTexture {
public:
    BenchTexture(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
    bool IsReady() override { return true; }
    bool Upload() override { return true; }
    bool Create(int, int) override { return false; }
    bool LoadCompressed(const std::string&, int, int) override { return false; }
    bool LoadImageFile(const std::string&, int, int) override { return false; }
};

// A 64 x 64 picture on a texture of its own.
class BenchImage : public Image {
public:
    BenchImage()
    {
        mWidth = 64;
        mHeight = 64;
        mTexture = std::make_shared<BenchTexture>(64, 64);
        ComputeTexCoords();
    }
    void Reset() override { Image::Reset(); }
    bool Apply(int) override { return true; }
    bool LoadFromFile(const std::string&, const std::string&) override { return true; }
    bool CreateRenderTarget(int, int, int) override { return true; }
    bool CreateFromPixels(int, int, const uint32_t*) override { return true; }
    uint32_t* MapPixel(uint32_t* p) override { return p; }
    std::shared_ptr<ImageTexture> GetTexture() override { return mTexture; }
    bool HasTexture() override { return true; }
    bool ReadPixelsRegion(int, int, int, int, uint32_t*) override { return false; }

private:
    std::shared_ptr<ImageTexture> mTexture;
};

// A host with a renderer that only counts, set to the game area.
class BenchHost : public BenchRenderHost {
public:
    BenchHost() : BenchHost(std::make_shared<CountingRenderer>()) {}

    std::shared_ptr<CountingRenderer> mRenderer;

private:
    explicit BenchHost(std::shared_ptr<CountingRenderer> renderer) : BenchRenderHost(renderer), mRenderer(renderer)
    {
        mRenderer->SetViewport(0, 0, kWidth, kHeight);
    }
};

// The image clips' scene and its context, drawn once before the timing.
struct ImageClips {
    std::shared_ptr<Image> image = std::make_shared<BenchImage>();
    std::shared_ptr<Scene> scene = MakeImageScene(image);
    Graphics g;

    ImageClips() { Frame(); }
    void Frame()
    {
        scene->Update(kTick);
        scene->Draw(&g);
    }
};

// The flat loop over the clips' draw matrices, taken from the same tree.
struct FlatLoop {
    std::shared_ptr<Image> image = std::make_shared<BenchImage>();
    std::vector<Matrix3> matrices;
    FRect region{0.0f, 0.0f, 64.0f, 64.0f};
    Graphics g;

    FlatLoop()
    {
        matrices.reserve(kClips);
        const std::shared_ptr<Scene> scene = MakeImageScene(image);
        for (const Clip::Handle& group : scene->GetRoot()->GetChildren())
            for (const Clip::Handle& clip : group->GetChildren())
                matrices.push_back(clip->GetWorldMatrix());
        g.SetColor(Color(255, 255, 255, 255));
    }
    void Frame()
    {
        for (const Matrix3& m : matrices)
            g.DrawImageRegionTransformed(image.get(), m, region, 0.0f, 0.0f);
    }
};

// Fails the row unless every quad reached the device.
void CheckQuads(benchmark::State& state, const BenchHost& host, long long before, long long quads)
{
    if (host.mRenderer->mTriangles - before != 2LL * quads)
        state.SkipWithError("not every quad reached the device");
}

// One side alone: the image clips or the flat loop.
template <class Side>
void BM_Alone(benchmark::State& state)
{
    BenchHost host;
    Side side;
    const long long before = host.mRenderer->mTriangles;
    for (auto _ : state)
        side.Frame();
    CheckQuads(state, host, before, kClips * state.iterations());
    state.SetItemsProcessed(state.iterations() * kClips);
}

void BM_ImageClipsVsFlatLoop(benchmark::State& state)
{
    BenchHost host;
    ImageClips clips;
    FlatLoop flat;
    const long long before = host.mRenderer->mTriangles;
    BenchReport::Alternate(
        state, "clips", [&] { clips.Frame(); }, "flat", [&] { flat.Frame(); });
    CheckQuads(state, host, before, 2LL * kClips * state.iterations());
}

void BM_AnimatedClips(benchmark::State& state)
{
    BenchHost host;
    const std::shared_ptr<Image> image = std::make_shared<BenchImage>();
    const std::shared_ptr<Scene> scene = MakeAnimatedScene(image);
    Graphics g;
    scene->Update(kTick);
    scene->Draw(&g);
    const long long before = host.mRenderer->mTriangles;
    const double start = BenchReport::ThreadSeconds();
    for (auto _ : state) {
        scene->Update(kTick);
        scene->Draw(&g);
    }
    state.counters["ms"] = (BenchReport::ThreadSeconds() - start) * 1e3 / static_cast<double>(state.iterations());
    CheckQuads(state, host, before, kAnimations * state.iterations());
    state.SetItemsProcessed(state.iterations() * kAnimations);
}

BENCHMARK(BM_Alone<ImageClips>)->Name("image clips")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Alone<FlatLoop>)->Name("flat loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImageClipsVsFlatLoop)->Name("image clips vs flat loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatedClips)->Name("animated clips")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The rows' repetitions are interleaved in a random order, so that a busy moment
    // of the shared machine weighs on every row alike, and compared by their medians.
    // Arguments given on the command line come after and win.
    BenchReport::RateReporter reporter;
    if (BenchReport::RunInterleaved(argc, argv, 5, reporter) != 0)
        return 1;
    BenchReport::CompareTimes(reporter, "image clips vs flat loop", "clips", "flat", 1.5);
    const double animated = reporter.Value("animated clips", "ms");
    if (animated > 0)
        std::printf("animated clips: %.2f ms a tick + draw in CPU time (target <= 5 ms: %s)\n", animated,
                    animated <= 5.0 ? "met" : "missed");
    return 0;
}
