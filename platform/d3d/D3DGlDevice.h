#pragma once
// The device that draws: Direct3D's fixed-function model on OpenGL (platform's GL
// facility, GlContext.h), on a context of its own for the device window.
//
// It keeps Direct3D's conventions: pixel centres lie on whole coordinates (the
// projection is moved half a pixel, so geometry offset by -0.5 lands texels on
// pixels), row 0 of textures and render targets is the top row, vertex colours are
// ARGB words. Stage operations and arguments become texture-environment combine
// settings (a stage without a texture reads opaque white); DXT5 goes to OpenGL as S3TC;
// render targets are frame-buffer objects; Present is the buffer swap and the
// presentation interval the swap interval. A Reset only resizes the back buffer: the
// window belongs to the caller. No depth test is ever done (the layer's users draw
// flat), and lighting is not computed.
//
// OpenGL is only called on the thread that made the device, with its context
// current. Managed textures keep a memory copy; it reaches OpenGL when the texture is
// first drawn after a change. Names released on other threads wait for the next
// call on the device's thread.

#include <memory>
#include <thread>
#include <vector>

#include <GL/gl.h>

#include "platform/GlContext.h"
#include "platform/d3d/D3DDevice.h"

namespace Platform {

class D3DGlDevice final : public D3DDeviceBase {
public:
    D3DGlDevice();
    ~D3DGlDevice() override;

    void OnUnlocked(D3DTextureObject& texture) override;
    bool OffersTexture(std::uint32_t usage, D3DFORMAT format) const override;
    // Deletes OpenGL names now on the device's thread, else at its next call.
    void DeleteLater(GLuint texture, GLuint framebuffer);

    struct Gl;

protected:
    HRESULT CreateDevice(const D3DDeviceSettings& settings) override;
    HRESULT ApplySettings(const D3DDeviceSettings& settings) override;
    HRESULT DoPresent() override;
    HRESULT DoClear(std::uint32_t flags, D3DCOLOR color, float z, std::uint32_t stencil) override;
    HRESULT DoDraw(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                   std::uint32_t stride) override;
    HRESULT DoReadRenderTarget(D3DSurfaceObject& target, D3DPixelStore& destination) override;
    void Teardown() override;

private:
    struct TextureData;
    struct Unit {
        bool enabled = false;
        GLuint name = 0;
        std::uint32_t environment[6] = {};
        bool environmentSet = false;
        bool texCoordArray = false;
        const void* texCoordPointer = nullptr;
        int texCoordStride = 0;
    };

    // Makes the context current when called on the device's thread; false elsewhere
    // (and after teardown). Runs the waiting deletions.
    bool BeginGl();
    TextureData& DataOf(D3DTextureObject& texture);
    bool EnsureTexture(D3DTextureObject& texture);
    bool EnsureFramebuffer(D3DTextureObject& texture);
    bool BindTarget(D3DSurfaceObject* surface);
    void ApplyTarget();
    void ApplyGeometry();
    void ApplyRenderStates();
    void ApplyStages(int texSets, const std::uint8_t* texCoords, int stride);
    void ActiveUnit(int unit);
    void ClientUnit(int unit);
    void ApplySampler(TextureData& data, int stage);
    int TargetHeight();
    void FlushDeletions();

    std::unique_ptr<Gl> mGl;
    WindowHandle mWindow = nullptr;
    GlContextHandle mContext = nullptr;
    std::thread::id mThread;
    bool mBgraColors = false;
    bool mS3tc = false;
    bool mFramebuffers = false;
    int mPendingInterval = -1;
    GLuint mWhite = 0;
    std::vector<GLuint> mDeadTextures;
    std::vector<GLuint> mDeadFramebuffers;

    // What OpenGL has now.
    std::uint64_t mAppliedGeometry = 0;
    const D3DSurfaceObject* mAppliedTarget = nullptr;
    bool mTargetFlipped = true;
    std::uint32_t mAppliedStates[D3DRS_COUNT_] = {};
    bool mStatesKnown = false;
    bool mCullFlipped = false;
    int mActiveUnit = -1;
    int mClientUnit = -1;
    int mUnitCount = 1;
    Unit mUnits[kStages];
    bool mColorArray = false;
    bool mVertexArray = false;
    const void* mVertexPointer = nullptr;
    const void* mColorPointer = nullptr;
    int mVertexStride = 0;
    int mColorStride = 0;
    std::vector<std::uint32_t> mColorScratch;
};

}  // namespace Platform
