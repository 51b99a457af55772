#pragma once
// What the Direct3D 9 and Direct3D 8 renderers share: creating the device from the
// library the renderer choice loaded, the cache of every device state with its tables
// from engine values to Direct3D values, frames and presentation, the matrix stack,
// the draw path with Direct3D's pixel-centre offset, the lock, and lost-device
// recovery through a registry of the textures whose device memory a reset loses.
// D3D9Renderer and D3D8Renderer are this template for their version (D3D9Api.h,
// D3D8Api.h); where the versions behave differently the code says so.
//
// Every failure is a false or empty result; nothing is logged. Without a device
// (before Init, after a failed Init, after Shutdown) nothing reaches a device: the
// cached setters change nothing, caches included, and draws do nothing. While the
// device is lost the setters leave their caches and the device alone and the
// submissions draw nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Renderer/Renderer/RendererCommon.h"
#include "Renderer/Renderer/StateCache.h"
#include "platform/WindowMessage.h"

namespace Engine {

template <class Api>
class D3DDeviceTexture;

// The part of a Direct3D renderer that images and combiners reach without knowing the
// version.
class D3DRendererCore : public RendererCommon {
public:
    // D3DTSS_TEXCOORDINDEX of the current stage (cached).
    virtual void SetTexCoordIndex(int index) = 0;
    // The program's renderer when it is a Direct3D renderer of either version.
    static std::shared_ptr<D3DRendererCore> Current();
};

template <class Api>
class D3DRendererBase : public D3DRendererCore {
public:
    static constexpr int kMaxStages = RenderStateCache::kMaxStages;
    static constexpr int kWorldStackSize = 64;
    using Device = typename Api::Device;
    using DeviceTexture = typename Api::Texture;

    D3DRendererBase();
    ~D3DRendererBase() override;

    // Renderer.
    void ResetRenderStates() override;
    void EmptyHook() override {}
    void SetSecondaryScale(float, float) override {}
    void SetScale(float sx, float sy) override { mScale = Vector2(sx, sy); }
    Vector2 GetSecondaryScale() override { return Vector2(0.0f, 0.0f); }
    Vector2 GetScale() override { return mScale; }
    void SetOrientation(int) override {}
    void SetViewport(int x, int y, int width, int height) override;
    void SetFullscreen(bool fullscreen, int width, int height) override;
    bool IsFullscreen() override { return !mPresent.windowed; }
    bool GetVSync() override { return mVSync; }
    void SetVSync(bool vsync) override;
    bool GetPixelSnap() override { return false; }
    void SetPixelSnap(bool) override {}
    bool BeginFrame() override;
    bool EndFrame() override;
    bool Init(const OsData& window, int width, int height) override;
    bool Shutdown() override;
    void DrawLines2D(const ColorVertex* vertices, int vertexCount) override;
    void DrawLines3D(const ColorVertex* vertices, int vertexCount) override;
    bool SetRenderTarget(Image* target) override;
    uint32_t GetClearColor() override { return mClearColor; }
    void SetClearColor(uint32_t color) override { mClearColor = color; }
    void ClearColorBuffer() override;
    void ClearDepthBuffer() override;
    void SetBlendColor(uint32_t color) override;
    uint32_t GetBlendColor() override { return mBlendColor.Get(); }
    void SetAlphaFunc(int function) override;
    void SetAlphaRef(uint8_t reference) override;
    uint8_t GetAlphaRef() override { return static_cast<uint8_t>(mStates.alphaRef.Get()); }
    void SetLighting(bool lighting) override;
    void SetBlendEnabled(bool enabled) override;
    void SetAlphaTestEnabled(bool enabled) override;
    void SetBlendFunc(int source, int destination) override;
    void GetBlendFunc(int* source, int* destination) override;
    void SetFillMode(int mode) override;
    bool SetTextureStage(int stage) override;
    void SetMinFilter(int filter) override;
    void SetMagFilter(int filter) override;
    void SetWrapU(int wrap) override;
    void SetWrapV(int wrap) override;
    void SetColorOp(int operation) override;
    void SetAlphaOp(int operation) override;
    void SetSmoothLargeTextures(bool) override {}
    void SetMaterial(Material* material) override;
    void DisableTextureStagesFrom(int firstStage) override;
    void PopWorldMatrix() override;
    void PushWorldMatrix() override;
    const Matrix4x4& GetViewMatrix() override { return mView; }
    const Matrix4x4& GetProjectionMatrix() override { return GetCurrentProjection(); }
    const Matrix4x4& GetWorldMatrix() override { return mWorldStack[mWorldDepth]; }
    void SetViewMatrix(const Matrix4x4& m) override;
    void SetProjectionMatrix(const Matrix4x4& m) override;
    void SetWorldMatrix(const Matrix4x4& m) override;
    int GetRendererType() override { return ERendererType::Direct3D; }
    int GetFillMode() override { return mFillMode.Get(); }
    int GetMaxTextureSize() override;
    bool SupportsNonPowerOfTwo() override;
    // Render targets need a device: without one the application draws straight to
    // the (absent) back buffer.
    bool SupportsRenderTargets() override { return mDevice != nullptr; }
    void ApplyDisplayMode() override;
    void Lock() override { mLock.lock(); }
    void Unlock() override { mLock.unlock(); }

    // RendererCommon.
    void PrepareDraw() override;
    void SubmitRect(float x, float y, float w, float h, uint32_t color) override;
    void SubmitRectTransformed(const Matrix3x3& m, float w, float h, uint32_t color) override;
    void SubmitImage(Image* image, float x, float y, float w, float h, uint32_t color,
                     const Vector2* texCoords) override;
    void SubmitImageTransformed(Image* image, const Matrix3x3& m, float w, float h, uint32_t color,
                                const Vector2* texCoords) override;
    void SubmitSpriteInstances(const Vector2* texCoords, const SpriteInstance* items, int count) override;
    void SubmitSprites(const Vector2* texCoords, const SpriteRecord* items, int count) override;
    void SubmitMaterial(float x, float y, float w, float h, uint32_t color, const Vector2* texCoords,
                        int stageCount) override;
    void SubmitMaterialTransformed(const Matrix3x3& m, float w, float h, uint32_t color,
                                   const Vector2* texCoords, int stageCount) override;

    // The Direct3D renderers' own operations.
    // Binds a device texture to the current stage through the stage cache.
    void SetStageTexture(DeviceTexture* texture);
    void SetTexCoordIndex(int index) override;

    // For the textures and frame buffers.
    Device* GetDevice() const { return mDevice; }
    bool IsDeviceLost() const { return mDeviceLost; }
    int GetStageCount() const;
    int GetCurrentStage() const { return mStates.currentStage.Get(); }
    DeviceTexture* GetStageTexture(int stage) const;
    Image* GetRenderTargetImage() const { return mRenderTarget; }
    // The adapter's description as the device gave it at Init; empty before.
    const std::string& GetAdapterDescription() const { return mAdapterDescription; }
    const typename Api::PresentParameters& GetPresentParameters() const { return mPresent; }
    // Textures whose device memory a reset loses; a reset releases and re-creates them.
    void RegisterTexture(const std::shared_ptr<D3DDeviceTexture<Api>>& texture);
    void UnregisterTexture(const D3DDeviceTexture<Api>* texture);
    int GetRegisteredTextureCount();
    // Releases the device objects of the registered textures, resets the device (with
    // a window when full screen cannot be had) and re-creates them.
    void ResetDevice();

protected:
    void DrawTriangleList(TexturedVertex* vertices, int count, bool clipped) override;

private:
    bool CanDraw() const { return mDevice != nullptr && !mDeviceLost; }
    // Hands the device a triangle list already placed on its pixels.
    void SendTriangles(const TexturedVertex* vertices, int count);
    void SetInitialStates();
    void ReapplyProjectionInUse();
    void DrawLines(const ColorVertex* vertices, int vertexCount, bool scaled);
    void SendStageOperation(int stage, bool alpha, int operation);
    // The filters and wraps of the current stage: a value outside its table, the value
    // already sent or a lost device sends nothing; otherwise the table's device value
    // goes out through send, whose flag picks minification or U (true) or the other.
    using SamplerSend = void (*)(Device*, uint32_t, bool, uint32_t);
    template <std::size_t N>
    void SetStageSampler(CachedState<int> StageStateCache::*state, int value, const uint32_t (&table)[N],
                         SamplerSend send, bool first);
    void ReleaseFrameLock();

    Vector2 mScale{1.0f, 1.0f};
    typename Api::Direct3D* mDirect3D = nullptr;
    Device* mDevice = nullptr;
    Image* mRenderTarget = nullptr;  // not owned; null: the back buffer
    Platform::WindowHandle mWindow = nullptr;
    bool mVSync = false;
    bool mReapplyStates = false;
    int16_t mWorldDepth = 0;
    uint32_t mClearColor = 0xFF000000;
    Matrix4x4 mView;
    Matrix4x4 mWorldStack[kWorldStackSize];

    // The values last sent. RenderStateCache keeps blending, the alpha test, the
    // current stage and each stage's operations, filters and wraps; the rest here.
    RenderStateCache mStates;
    CachedState<int> mTexCoordIndex[kMaxStages];
    DeviceTexture* mStageTextures[kMaxStages] = {};
    const typename Api::Material* mMaterial;
    CachedState<int> mFillMode{2};
    CachedState<bool> mLighting{false};
    bool mDeviceLost = false;
    CachedState<uint32_t> mBlendColor{0};
    CachedState<uint32_t> mVertexFormat{0x142};

    // Engine values to Direct3D values.
    uint32_t mBlendTable[12] = {};
    uint32_t mOperationTable[5] = {};
    uint32_t mWrapTable[2] = {};
    uint32_t mFilterTable[3] = {};
    uint32_t mCompareTable[8] = {};

    typename Api::PresentParameters mPresent{};
    typename Api::Caps mCaps{};
    std::string mAdapterDescription;
    std::vector<std::weak_ptr<D3DDeviceTexture<Api>>> mRegistry;
    std::recursive_mutex mLock;
    int mFrameLocks = 0;  // locks taken by BeginFrame that EndFrame releases
    std::vector<ColorVertex> mLineScratch;
};

}  // namespace Engine
