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
// - animated clips: 10 000 key-frame animations ("Animation" -> "PIVOT_Star" -> image,
//   30 000 clips), four keys with position, pivot, rotation, scale and opacity, looped
//   by named frames; one tick of 1/60 s and one draw an iteration; items are
//   animations.
// At the end the image clips are compared with the flat loop (target at most 2.0x),
// and the time of one animated iteration is printed (target at most 10 ms), in real
// time and in CPU time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/RendererCommon.h"
#include "Renderer/Renderer/StateCache.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/bench/BenchRenderHost.h"

namespace {

using namespace Engine;

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;
constexpr int kClips = kGroups * kPerGroup;
constexpr int kAnimations = 10000;
constexpr float kTick = 1.0f / 60.0f;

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

struct Figures {
    double imageClips = 0.0;  // seconds an iteration
    double flatLoop = 0.0;
    double animated = 0.0;
    // The same in CPU time, which other work on the machine does not stretch.
    double imageClipsCpu = 0.0;
    double flatLoopCpu = 0.0;
    double animatedCpu = 0.0;
};
Figures gFigures;

// 100 groups on a 10 x 10 grid, 100 images in each on a 10 x 10 grid of their own,
// every group and image slightly turned and scaled.
std::shared_ptr<Scene> MakeImageScene(const std::shared_ptr<Image>& image)
{
    std::shared_ptr<Scene> scene = Scene::Create();
    scene->CreateClipTrees();
    const Clip::Handle root = scene->GetRoot();
    for (int g = 0; g < kGroups; ++g) {
        Clip::Handle group = root->CreateChild(nullptr, "G" + std::to_string(g));
        group->SetPosition(static_cast<float>(g % 10) * 100.0f, static_cast<float>(g / 10) * 75.0f);
        group->SetRotation(0.01f * static_cast<float>(g));
        for (int i = 0; i < kPerGroup; ++i) {
            Clip::Handle clip =
                group->CreateChild(std::make_shared<TImageExRenderable>(image), "I" + std::to_string(i));
            clip->SetPosition(static_cast<float>(i % 10) * 10.0f, static_cast<float>(i / 10) * 7.5f);
            clip->SetScale(0.5f, 0.5f);
        }
    }
    return scene;
}

void BM_ImageClips(benchmark::State& state)
{
    BenchHost host;
    const std::shared_ptr<Image> image = std::make_shared<BenchImage>();
    const std::shared_ptr<Scene> scene = MakeImageScene(image);
    Graphics g;
    scene->Update(kTick);
    scene->Draw(&g);
    const long long before = host.mRenderer->mTriangles;
    for (auto _ : state) {
        scene->Update(kTick);
        scene->Draw(&g);
    }
    if (host.mRenderer->mTriangles - before != 2LL * kClips * state.iterations())
        state.SkipWithError("not every clip reached the device");
    state.SetItemsProcessed(state.iterations() * kClips);
}

void BM_FlatLoop(benchmark::State& state)
{
    BenchHost host;
    const std::shared_ptr<Image> image = std::make_shared<BenchImage>();
    // The clips' draw matrices, taken from the same tree.
    std::vector<Matrix3> matrices;
    matrices.reserve(kClips);
    {
        const std::shared_ptr<Scene> scene = MakeImageScene(image);
        for (const Clip::Handle& group : scene->GetRoot()->GetChildren())
            for (const Clip::Handle& clip : group->GetChildren()) {
                Matrix3 world;
                world = clip->GetWorldMatrix();
                matrices.push_back(world);
            }
    }
    const FRect region(0.0f, 0.0f, 64.0f, 64.0f);
    Graphics g;
    g.SetColor(Color(255, 255, 255, 255));
    const long long before = host.mRenderer->mTriangles;
    for (auto _ : state) {
        for (const Matrix3& m : matrices)
            g.DrawImageRegionTransformed(image.get(), m, region, 0.0f, 0.0f);
    }
    if (host.mRenderer->mTriangles - before != 2LL * kClips * state.iterations())
        state.SkipWithError("not every quad reached the device");
    state.SetItemsProcessed(state.iterations() * kClips);
}

// Four keys over two seconds, smooth, each with position, pivot, rotation, scale and
// opacity; "end" goes back to "start".
TTimeline StarTimeline(int phase)
{
    TTimeline timeline;
    timeline.mId = "Star";
    const float p = static_cast<float>(phase % 7);
    for (int k = 0; k < 4; ++k) {
        TKeyframeAttributes key;
        key.mFrame = k * 40;
        key.mInterpolation = TKeyframeAttributes::Smooth;
        key.mPosition = Vector2(static_cast<float>(k % 2) * 20.0f + p, static_cast<float>(k / 2) * 20.0f);
        key.mPivot = Vector2(32.0f, 32.0f);
        key.mRotation = static_cast<float>(k) * 0.5f;
        key.mScale = Vector2(1.0f + 0.1f * static_cast<float>(k), 1.0f);
        key.mOpacity = 1.0f - 0.2f * static_cast<float>(k);
        timeline.mKeys.push_back(key);
    }
    return timeline;
}

TNamedFrame Named(const char* name, int frame, int command, const char* parameter)
{
    TNamedFrame named;
    named.mName = name;
    named.mFrame = frame;
    named.mCommand = command;
    named.mParameter = parameter;
    return named;
}

void BM_AnimatedClips(benchmark::State& state)
{
    BenchHost host;
    const std::shared_ptr<Image> image = std::make_shared<BenchImage>();
    std::shared_ptr<Scene> scene = Scene::Create();
    scene->CreateClipTrees();
    const Clip::Handle root = scene->GetRoot();
    for (int i = 0; i < kAnimations; ++i) {
        // Side by side and each a different phase, as a screen full of them would be.
        Clip::Handle animated = root->CreateChild(nullptr, "A" + std::to_string(i));
        animated->SetPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 7.5f);
        auto animation = std::make_shared<TTimeAnimation>();
        animation->SetClip(animated);
        animated->AttachContent(animation);
        animated->CreateChild(nullptr, "PIVOT_Star")
            ->CreateChild(std::make_shared<TImageExRenderable>(image), "Star");
        animation->AddTimeline(StarTimeline(i));
        animation->AddNamedFrame(Named("start", 0, TNamedFrame::Play, ""));
        animation->AddNamedFrame(Named("end", 120, TNamedFrame::GotoAndPlay, "start"));
        animation->GotoFrame(i % 120);
    }
    Graphics g;
    scene->Update(kTick);
    scene->Draw(&g);
    const long long before = host.mRenderer->mTriangles;
    for (auto _ : state) {
        scene->Update(kTick);
        scene->Draw(&g);
    }
    if (host.mRenderer->mTriangles - before != 2LL * kAnimations * state.iterations())
        state.SkipWithError("not every animated image reached the device");
    state.SetItemsProcessed(state.iterations() * kAnimations);
}

BENCHMARK(BM_ImageClips)->Name("image clips (10 000, update + draw)")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatLoop)->Name("flat loop (10 000 DrawImageRegionTransformed)")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatedClips)->Name("animated clips (10 000 x 3, tick + draw)")->Unit(benchmark::kMicrosecond);

// Keeps each row's real time an iteration for the comparison at the end.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const double cpu = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            const std::string name = run.benchmark_name();
            if (name.rfind("image clips", 0) == 0) {
                gFigures.imageClips = seconds;
                gFigures.imageClipsCpu = cpu;
            } else if (name.rfind("flat loop", 0) == 0) {
                gFigures.flatLoop = seconds;
                gFigures.flatLoopCpu = cpu;
            } else if (name.rfind("animated clips", 0) == 0) {
                gFigures.animated = seconds;
                gFigures.animatedCpu = cpu;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (gFigures.imageClips > 0.0 && gFigures.flatLoop > 0.0)
        std::printf("image clips: %.2f times the flat loop's time (target <= 2.0)\n",
                    gFigures.imageClips / gFigures.flatLoop);
    if (gFigures.animated > 0.0)
        std::printf("animated clips, one tick + draw: %.2f ms (target <= 10 ms)\n", gFigures.animated * 1000.0);
    // On a busy machine the real times above include the waits for a core.
    if (gFigures.imageClipsCpu > 0.0 && gFigures.flatLoopCpu > 0.0)
        std::printf("in CPU time: image clips %.2f times the flat loop's, animated clips %.2f ms\n",
                    gFigures.imageClipsCpu / gFigures.flatLoopCpu, gFigures.animatedCpu * 1000.0);
    return 0;
}
