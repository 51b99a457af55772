#pragma once
// The OpenGL renderer chosen by "-gl": the main window's OpenGL context (platform's
// GL facility), the pixel-format check, the extension entry points, the frame with
// its buffer swap, and their release.

#include "Renderer/Renderer/GlRendererDesktop.h"
#include "Renderer/Renderer/PresentPacer.h"
#include "platform/GlContext.h"

namespace Engine {

class GlWinRenderer : public GlRendererDesktop {
public:
    // Made before the main window: the window it will draw in asks for no depth or
    // stencil buffer, which this renderer never tests against (a software rasteriser
    // fills faster without them).
    GlWinRenderer();
    ~GlWinRenderer() override;

    bool BeginFrame() override;
    bool EndFrame() override;
    bool Init(const OsData& window, int width, int height) override;
    bool Shutdown() override;

    // Presents wait for the display's refresh where the display does not hold them
    // although vertical sync is asked for (PresentPacer). On unless the environment
    // switches frame pacing off (FramePacer::EnabledByEnvironment).
    void SetFramePacing(bool on) { mFramePacing = on; }
    bool IsFramePacing() const { return mFramePacing; }

    void ApplyBlendColor(float red, float green, float blue, float alpha) override;
    void CompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width,
                              GLsizei height, GLint border, GLsizei size, const void* data) override;
    void ClientActiveTexture(GLenum unit) override;
    void GenFramebuffers(GLsizei count, GLuint* names) override;
    void GenRenderbuffers(GLsizei count, GLuint* names) override;
    void DeleteFramebuffers(GLsizei count, const GLuint* names) override;
    void DeleteRenderbuffers(GLsizei count, const GLuint* names) override;
    void GetCompressedTexImage(GLenum target, GLint level, void* data) override;
    bool SetSwapInterval(int interval) override;
    int GetSwapInterval() override;
    bool HasCurrentContext() override;
    void BindRenderbuffer(GLenum target, GLuint name) override;
    void RenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) override;
    GLenum CheckFramebufferStatus(GLenum target) override;
    void BindFramebuffer(GLenum target, GLuint name) override;
    void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                              GLint level) override;
    void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                 GLuint name) override;

private:
    Platform::WindowHandle mWindow = nullptr;
    Platform::GlContextHandle mContext = nullptr;
    PresentPacer mPresentPacer;
    bool mFramePacing = FramePacer::EnabledByEnvironment();
};

}  // namespace Engine
