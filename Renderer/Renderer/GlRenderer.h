#pragma once
// The OpenGL renderer: the fixed-function pipeline of OpenGL 1.x with client-side
// vertex arrays, up to eight texture units in combine mode, alpha test and blending.
// GlRenderer holds the device-independent OpenGL logic; GlRendererDesktop the values
// of desktop OpenGL; GlWinRenderer the context, the entry points and the frame.
//
// Every state setter keeps the value it sent last and calls nothing when it repeats.
// Nothing reaches OpenGL before an Init has succeeded: until then (and after a failed
// Init) the renderer answers every call without drawing.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Renderer/Renderer/GlFunctions.h"
#include "Renderer/Renderer/RendererCommon.h"
#include "Renderer/Renderer/StateCache.h"

namespace Engine {

class GlTexture;
class GlFramebuffer;

class GlRenderer : public RendererCommon {
public:
    static constexpr int kMaxStages = RenderStateCache::kMaxStages;

    GlRenderer();
    ~GlRenderer() override;

    // Renderer.
    void ResetRenderStates() override;
    void EmptyHook() override {}
    void SetSecondaryScale(float x, float y) override { mSecondaryScale = Vector2(x, y); }
    void SetScale(float sx, float sy) override;
    Vector2 GetSecondaryScale() override { return mSecondaryScale; }
    Vector2 GetScale() override { return mScale; }
    void SetOrientation(int quarterTurns) override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetFullscreen(bool fullscreen, int width, int height) override { mFullscreen = fullscreen; }
    bool IsFullscreen() override { return mFullscreen; }
    bool GetVSync() override { return mVSync; }
    // What the last SetVSync asked for, whatever the driver answered.
    bool IsVSyncRequested() const { return mVSyncRequested; }
    void SetVSync(bool vsync) override;
    bool GetPixelSnap() override { return mPixelSnap; }
    void SetPixelSnap(bool snap) override { mPixelSnap = snap; }
    bool Shutdown() override;
    void DrawLines2D(const ColorVertex* vertices, int vertexCount) override;
    void DrawLines3D(const ColorVertex* vertices, int vertexCount) override;
    bool SetRenderTarget(Image* target) override;
    uint32_t GetClearColor() override;
    void SetClearColor(uint32_t color) override;
    void ClearColorBuffer() override;
    void ClearDepthBuffer() override;
    void SetBlendColor(uint32_t color) override;
    uint32_t GetBlendColor() override;
    void SetAlphaFunc(int function) override;
    void SetAlphaRef(uint8_t reference) override;
    uint8_t GetAlphaRef() override { return mAlphaRef; }
    void SetLighting(bool) override {}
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
    void SetSmoothLargeTextures(bool smooth) override { mSmoothLargeTextures = smooth; }
    void SetMaterial(Material* material) override;
    void DisableTextureStagesFrom(int firstStage) override;
    void PopWorldMatrix() override {}
    void PushWorldMatrix() override {}
    const Matrix4x4& GetViewMatrix() override { return mView; }
    const Matrix4x4& GetProjectionMatrix() override { return mProjection; }
    const Matrix4x4& GetWorldMatrix() override { return mWorld; }
    void SetViewMatrix(const Matrix4x4& m) override;
    void SetProjectionMatrix(const Matrix4x4& m) override;
    void SetWorldMatrix(const Matrix4x4& m) override;
    std::shared_ptr<Image> CreateImage() override;
    std::shared_ptr<Combiner> CreateCombiner() override;
    std::shared_ptr<ImageTexture> CreateTexture() override;
    int GetRendererType() override { return ERendererType::OpenGL; }
    int GetFillMode() override;
    int GetMaxTextureSize() override { return mMaxTextureSize; }
    bool SupportsNonPowerOfTwo() override { return mNonPowerOfTwo; }
    bool SupportsRenderTargets() override { return mFramebufferObjects; }
    void ApplyDisplayMode() override {}
    void Lock() override { mLock.lock(); }
    void Unlock() override { mLock.unlock(); }

    // RendererCommon: the primitive submissions (GlGeometry.cpp).
    void SubmitRect(float x, float y, float w, float h, uint32_t color) override;
    void SubmitRectTransformed(const Matrix3x3& m, float w, float h, uint32_t color) override;
    void SubmitImage(Image* image, float x, float y, float w, float h, uint32_t color,
                     const Vector2* texCoords) override;
    void SubmitImageTransformed(Image* image, const Matrix3x3& m, float w, float h,
                                uint32_t color, const Vector2* texCoords) override;
    void SubmitSpriteInstances(const Vector2* texCoords, const SpriteInstance* items,
                               int count) override;
    void SubmitSprites(const Vector2* texCoords, const SpriteRecord* items, int count) override;
    void SubmitMaterial(float x, float y, float w, float h, uint32_t color,
                        const Vector2* texCoords, int stageCount) override;
    void SubmitMaterialTransformed(const Matrix3x3& m, float w, float h, uint32_t color,
                                   const Vector2* texCoords, int stageCount) override;

    // The OpenGL renderer's own operations.
    // Textures filled where no context is current wait here for the end of a frame.
    virtual void QueueTextureUpload(const std::shared_ptr<GlTexture>& texture);
    // Deletes the texture's name now when a context is current on this thread, else
    // at the end of the next frame; the texture's name becomes 0.
    virtual void DeleteTextureName(GlTexture* texture);
    virtual void CancelTextureUpload(GlTexture* texture);
    virtual int QueryTextureStageCount() = 0;
    virtual void ApplyBlendColor(float red, float green, float blue, float alpha) {}
    virtual void CompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width,
                                      GLsizei height, GLint border, GLsizei size,
                                      const void* data) = 0;
    virtual void ActivateTextureUnit(int stage);
    virtual void ClientActiveTexture(GLenum unit) = 0;
    virtual void GenFramebuffers(GLsizei count, GLuint* names) = 0;
    virtual void GenRenderbuffers(GLsizei count, GLuint* names) = 0;
    virtual void DeleteFramebuffers(GLsizei count, const GLuint* names) = 0;
    virtual void DeleteRenderbuffers(GLsizei count, const GLuint* names) = 0;
    virtual void GetCompressedTexImage(GLenum target, GLint level, void* data) = 0;
    virtual bool SetSwapInterval(int interval) = 0;
    virtual int GetSwapInterval() = 0;
    // True when this renderer's context is current on the calling thread (and the
    // renderer may use it: its Init succeeded).
    virtual bool HasCurrentContext() = 0;
    virtual int GetUnpackAlignment();
    virtual void BindRenderbuffer(GLenum target, GLuint name) = 0;
    virtual void RenderbufferStorage(GLenum target, GLenum format, GLsizei width,
                                     GLsizei height) = 0;
    virtual GLenum CheckFramebufferStatus(GLenum target) = 0;
    virtual void BindFramebuffer(GLenum target, GLuint name) = 0;
    virtual void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
                                      GLuint texture, GLint level) = 0;
    virtual void FramebufferRenderbuffer(GLenum target, GLenum attachment,
                                         GLenum renderbufferTarget, GLuint name) = 0;
    virtual void Ortho(float left, float right, float bottom, float top, float zNear,
                       float zFar) = 0;

    // For the textures and frame buffers.
    // Binds the texture (null: none) on the current stage; false on an OpenGL error.
    bool BindTexture(GlTexture* texture);
    // Send and record both values when the texture is the one the current stage
    // refers to; false otherwise.
    bool SetTextureFilters(GlTexture* texture, int minFilter, int magFilter);
    bool SetTextureWraps(GlTexture* texture, int wrapS, int wrapT);
    void ApplySamplerState();
    GlFramebuffer* GetReadbackFramebuffer() { return mReadbackFramebuffer.get(); }
    // Whole-word, case-insensitive search of the extension list.
    bool HasExtension(const std::string& name) const;
    // Uploads the queued textures and deletes the deferred names.
    void FlushPendingTextures();
    // The current stage's colour and alpha operations are sent again at their next
    // setting (the combiner writes the texture environment itself).
    void ForgetStageOperations();
    bool IsDeviceReady() const { return mDeviceReady; }
    int GetTextureStageCount() const { return mStageCount; }
    int GetCurrentStage() const { return mCurrentStage; }
    Image* GetRenderTargetImage() const { return mRenderTarget.get(); }

    // Value tables, indexed by the interface's enumerations.
    GLenum mBlendTable[12] = {};
    GLenum mFilterTable[3] = {};
    GLenum mWrapTable[2] = {};
    GLenum mStageOpTable[5] = {};
    GLenum mAlphaFuncTable[8] = {};
    GLenum mFillModeTable[3] = {};
    GLenum mTexEnvArgs[4] = {};  // colour sources 0 and 1, alpha sources 0 and 1
    GLenum mFramebufferNames[5] = {};  // frame buffer, render buffer, depth, colour 0, depth format
    GLenum mFramebufferStatus[9] = {};

protected:
    // Reached by GlWinRenderer once its context is current.
    bool InitDevice();
    bool BeginFrameCommon();
    bool EndFrameCommon();
    void RebuildModelView();
    void DrawTriangleList(TexturedVertex* vertices, int count, bool clipped) override;

    bool mDeviceReady = false;
    int mStageCount = 1;
    bool mNonPowerOfTwo = false;
    bool mPvrtc = false;
    bool mFramebufferObjects = false;
    std::vector<std::string> mExtensions;
    Vector2 mScale{1.0f, 1.0f};
    Vector2 mInverseScale{1.0f, 1.0f};
    bool mScaled = false;
    Vector2 mSecondaryScale{1.0f, 1.0f};
    bool mPixelSnap = false;
    bool mSnapQuad = true;
    Vector2 mSnapCorner;
    float mSnapWidth = 0.0f;
    float mSnapHeight = 0.0f;
    bool mFullscreen = false;
    bool mVSync = false;
    bool mVSyncRequested = false;
    int mMaxTextureSize = 1024;
    int mUnpackAlignment = 4;
    float mClearColor[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // alpha, red, green, blue
    float mBlendColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t mBlendColorWord = 0;
    RenderStateCache mStates;
    uint8_t mAlphaRef = 0;
    int mAlphaFunction = 7;  // OpenGL's own default, always
    bool mVertexArray = false;
    bool mColorArray = false;
    bool mTexCoordArray = false;
    const void* mVertexPointer = nullptr;
    int mVertexStride = 0;
    int mVertexSize = 0;
    const void* mColorPointer = nullptr;
    int mColorStride = 0;
    int mCurrentStage = 0;

    struct Stage {
        int minFilter = 1;  // as set on the bound texture
        int magFilter = 1;
        int wrapS = 1;
        int wrapT = 1;
        int requestedMin = 1;
        int requestedMag = 1;
        int requestedWrapU = 1;
        int requestedWrapV = 1;
        GLuint name = 0;
        std::weak_ptr<GlTexture> texture;
        const void* texCoordPointer = nullptr;
        int texCoordStride = 0;
        bool texCoordArray = false;
    };
    Stage mStage[kMaxStages];

    bool mSmoothLargeTextures = false;
    Matrix4x4 mWorld;
    Matrix4x4 mView;
    Matrix4x4 mModelView;
    Matrix4x4 mProjection;
    Matrix4x4 mOrientationMatrix;
    const Matrix4x4* mOrientationInForce;
    int mOrientation = 0;
    std::shared_ptr<Image> mRenderTarget;
    std::shared_ptr<GlTexture> mFallbackTexture;
    std::shared_ptr<GlFramebuffer> mReadbackFramebuffer;
    struct PendingUpload {
        GlTexture* texture;  // compared by address: it may be in its destructor
        std::weak_ptr<GlTexture> ref;
    };
    std::vector<PendingUpload> mPendingUploads;
    std::vector<GLuint> mDeferredDeletions;
    std::recursive_mutex mLock;
    std::vector<ColorVertex> mLineScratch;

    // The sprite stream: position, texture corner and colour bytes R, G, B, A.
    struct StreamVertex {
        float x;
        float y;
        float u;
        float v;
        uint32_t rgba;
    };
    static constexpr int kStreamSprites = 4096;
    std::vector<StreamVertex> mSpriteStream;

private:
    void SendStageOperation(bool alpha, int operation);
    void ComputeSnap(Image* image, float x, float y, float w, float h);
    void ComputeSnapTransformed(Image* image, const Matrix3x3& m, float w, float h);
    void SnapSize(Image* image, float w, float h);
    void SetClientArrays(bool texCoords, bool colors, bool vertices);
    void DisableExtraTexCoordArrays();
    void SetVertexPointer(int size, int stride, const void* pointer);
    void SetColorPointer(int stride, const void* pointer);
    void SetTexCoordPointer(int stage, int stride, const void* pointer);
    void DrawMultiStageQuad(int stageCount);
    template <class Item, class Corners>
    void StreamSprites(const Vector2* texCoords, const Item* items, int count, Corners corners);
    void DrawLines(const ColorVertex* vertices, int vertexCount, bool threeD);
};

// The program's renderer when it is an OpenGL renderer; empty otherwise.
std::shared_ptr<GlRenderer> GetGlRenderer();

}  // namespace Engine
