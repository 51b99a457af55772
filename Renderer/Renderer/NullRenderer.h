#pragma once
// The renderer that draws nothing: a program on it loads its resources, runs its
// logic and sounds, and shows nothing. Chosen by "-null_renderer" and when no
// device renderer can be had.
//
// It presents as a display at 60 Hz would: the end of a frame drawn to the screen
// waits for the next 1/60 s tick, so the program's loop does not take a whole core.
// Tests that step frames switch the waiting off (SetFramePacing, or the environment
// variable MIREVEIL_NO_FRAME_PACING=1 for every null renderer of the process).

#include "Renderer/Renderer/FramePacer.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Renderer.h"

namespace Engine {

// No texture, no pixels kept; every load or create succeeds. A picture keeps the
// size of its file, or of what it was made as, so that what the program measures by
// its pictures (pointer regions, layouts) holds without a display; 1 x 1 otherwise.
class NullImage : public Image {
public:
    void Reset() override {}
    bool Apply(int stage) override { return true; }
    bool IsLoaded() override { return true; }
    bool LoadFromFile(const std::string& path, const std::string& secondName) override;
    bool CreateRenderTarget(int width, int height, int flag) override;
    bool CreateFromPixels(int width, int height, const uint32_t* pixels) override;
    uint32_t* MapPixel(uint32_t* pixel) override { return pixel; }
    bool HasTexture() override { return false; }
};

class NullCombiner : public Combiner {
public:
    void Reset() override {}
    bool Apply(int stage) override { return true; }
};

class NullRenderer : public Renderer {
public:
    NullRenderer();

    void SetFramePacing(bool on) { mFramePacing = on; }
    bool IsFramePacing() const { return mFramePacing; }

    void ResetRenderStates() override {}
    void EmptyHook() override {}
    void SetSecondaryScale(float x, float y) override {}
    void SetScale(float sx, float sy) override {}
    Vector2 GetSecondaryScale() override { return Vector2(1.0f, 1.0f); }
    Vector2 GetScale() override { return Vector2(1.0f, 1.0f); }
    void SetOrientation(int quarterTurns) override {}
    void SetViewport(int x, int y, int width, int height) override {}
    void GetViewport(int* x, int* y, int* width, int* height) override {}
    void SetFullscreen(bool fullscreen, int width, int height) override {}
    bool IsFullscreen() override { return false; }
    bool GetVSync() override { return false; }
    void SetVSync(bool vsync) override {}
    bool GetPixelSnap() override { return false; }
    void SetPixelSnap(bool snap) override {}
    void SetClipRect(float x, float y, float width, float height) override {}
    FRect GetClipRect() override { return FRect(); }
    void ResetClipRect() override {}
    bool BeginFrame() override { return true; }
    // Waits for the next tick when the frame went to the screen.
    bool EndFrame() override;
    bool Init(const OsData& window, int width, int height) override { return true; }
    bool Shutdown() override { return true; }
    void DrawLines2D(const ColorVertex* vertices, int vertexCount) override {}
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t color) override {}
    void DrawLine(Vector2 a, Vector2 b, uint32_t color) override {}
    void DrawLines3D(const ColorVertex* vertices, int vertexCount) override {}
    void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2,
                    uint32_t color) override
    {
    }
    void DrawLine3D(Vector3 a, Vector3 b, uint32_t color) override {}
    void DrawRectTransformed(const Matrix3x3& m, float width, float height,
                             uint32_t color) override
    {
    }
    void DrawRect(float x, float y, float width, float height, uint32_t color) override {}
    void FillRectTransformed(const Matrix3x3& m, float width, float height,
                             uint32_t color) override
    {
    }
    void FillRect(float x, float y, float width, float height, uint32_t color) override {}
    void DrawSpriteInstances(Image* image, const SpriteInstance* items, int count) override {}
    void DrawSprites(Image* image, const SpriteRecord* items, int count) override {}
    void DrawImageTransformed(Image* image, const Matrix3x3& m, uint32_t color) override {}
    void DrawImageEx(Image* image, const Matrix3x3& m, const ImageDrawParams& p) override {}
    void DrawImage(Image* image, float x, float y, uint32_t color) override {}
    void DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p) override {}
    void DrawMaterialTransformed(Material* material, const Matrix3x3& m,
                                 uint32_t color) override
    {
    }
    void DrawMaterial(Material* material, float x, float y, uint32_t color) override {}
    bool SetRenderTarget(Image* target) override
    {
        mDrawingToTarget = target != nullptr;
        return true;
    }
    void DrawDebugGrid3D() override {}
    uint32_t GetClearColor() override { return 0xFFFFFFFF; }
    void SetClearColor(uint32_t color) override {}
    void ClearColorBuffer() override {}
    void ClearDepthBuffer() override {}
    void SetBlendColor(uint32_t color) override {}
    uint32_t GetBlendColor() override { return 0xFFFFFFFF; }
    void SetAlphaFunc(int function) override {}
    void SetAlphaRef(uint8_t reference) override {}
    uint8_t GetAlphaRef() override { return 255; }
    void SetLighting(bool lighting) override {}
    void SetBlendEnabled(bool enabled) override {}
    void SetAlphaTestEnabled(bool enabled) override {}
    void SetBlendFunc(int source, int destination) override {}
    void GetBlendFunc(int* source, int* destination) override {}
    void SetFillMode(int mode) override {}
    bool SetTextureStage(int stage) override { return true; }
    void SetMinFilter(int filter) override {}
    void SetMagFilter(int filter) override {}
    void SetWrapU(int wrap) override {}
    void SetWrapV(int wrap) override {}
    void SetColorOp(int operation) override {}
    void SetAlphaOp(int operation) override {}
    void SetSmoothLargeTextures(bool smooth) override {}
    void SetMaterial(Material* material) override {}
    void DisableTextureStagesFrom(int firstStage) override {}
    void PopWorldMatrix() override {}
    void PushWorldMatrix() override {}
    const Matrix4x4& GetViewMatrix() override;
    const Matrix4x4& GetProjectionMatrix() override;
    const Matrix4x4& GetWorldMatrix() override;
    void SetViewMatrix(const Matrix4x4& m) override {}
    void SetProjectionMatrix(const Matrix4x4& m) override {}
    void SetWorldMatrix(const Matrix4x4& m) override {}
    std::shared_ptr<Image> CreateImage() override;
    std::shared_ptr<Combiner> CreateCombiner() override;
    std::shared_ptr<ImageTexture> CreateTexture() override { return {}; }
    int GetRendererType() override { return ERendererType::Null; }
    int GetFillMode() override { return EFillMode::Solid; }
    int GetMaxTextureSize() override { return 2048; }
    int GetFrameTextureBytes() override { return 0; }
    int GetFrameAtlasCount() override { return 0; }
    void ResetFrameStatistics() override {}
    bool SupportsNonPowerOfTwo() override { return true; }
    bool SupportsRenderTargets() override { return false; }
    void ApplyDisplayMode() override {}
    void Lock() override {}
    void Unlock() override {}

private:
    FramePacer mPacer{60};
    bool mFramePacing = true;
    bool mDrawingToTarget = false;
};

}  // namespace Engine
