/*
 * Owns the main window's OpenGL context. Init creates the context, makes it current, checks its
 * pixel format, loads the shared TheGl entry points and builds the present pacer before
 * InitDevice. Each frame runs BeginFrame then EndFrame, drawing either into a GlImage render
 * target's framebuffer or into the window, which EndFrame swaps and paces. The GL wrappers pass
 * calls on only while mDeviceReady is set: Init sets it just before InitDevice, and Shutdown
 * clears it before deleting the context. Shutdown also runs at the start of Init and in the
 * destructor.
 */
#include "Renderer/Renderer/GlWinRenderer.h"

#include <cstring>
#include <thread>

#include "Renderer/Renderer/GlImage.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace Engine {

GlWinRenderer::GlWinRenderer()
{
    Platform::SetGlWindowDepthStencil(0, 0);
}

GlWinRenderer::~GlWinRenderer()
{
    Shutdown();
}

bool GlWinRenderer::Init(const OsData& window, int width, int height)
{
    // Data of another kind, or data without a window, fails here, before any earlier context is
    // released.
    const auto* data = dynamic_cast<const OsWinData*>(&window);
    if (!data || !data->mWindow)
        return false;
    // Releases any earlier context and render target, so Init can run again on the same renderer.
    Shutdown();
    mWindow = static_cast<Platform::WindowHandle>(data->mWindow);

    // The pixel format was asked for when the window was made; the context shows
    // what the visual gave. A depth-24 screen has no alpha byte, so only red, green
    // and blue must have 8 bits.
    mContext = Platform::CreateGlContext(mWindow);
    if (!mContext) {
        // Each failure here goes through Shutdown, which unbinds and deletes the half-made
        // context.
        Shutdown();
        return false;
    }
    if (!Platform::MakeGlContextCurrent(mWindow, mContext)) {
        Shutdown();
        return false;
    }
    Platform::GlPixelFormat format;
    if (!Platform::DescribeGlPixelFormat(format) || format.red < 8 || format.green < 8 || format.blue < 8) {
        Shutdown();
        return false;
    }

    GlFunctions& gl = TheGl;
    // Clears the shared table so that no entry point loaded for an earlier context survives the
    // loading below.
    gl = GlFunctions();
    // The core result is checked only after the extension test, so a missing multitexture
    // extension gets its own message first.
    const bool core = LoadGlCoreFunctions(gl);
    const GLubyte* extensions = gl.glGetString ? gl.glGetString(GL_EXTENSIONS) : nullptr;
    if (!extensions || !std::strstr(reinterpret_cast<const char*>(extensions), "GL_ARB_multitexture")) {
        // From here on, failures leave mDeviceReady false, as Shutdown set it, so every wrapper
        // below drops its call.
        Platform::ShowMessageBox("ERROR", "GL_ARB_multitexture extension was not found",
                                 Platform::MessageBoxStyle::IconWarning);
        return false;
    }
    if (!LoadGlExtensionFunctions(gl) || !core) {
        Platform::ShowMessageBox(
            "ERROR",
            "OpenGL drivers on your desktop are not up to date. Please update your graphics card drivers.",
            Platform::MessageBoxStyle::IconWarning);
        return false;
    }

    // Built from the display's refresh rate and used only after a swap to the window.
    mPresentPacer = PresentPacer(Platform::GetDisplayRefreshRate(mWindow));
    mViewportX = 0;
    mViewportY = 0;
    // The window viewport, which EndFrame puts back after a frame drawn into an image target.
    mViewportWidth = width;
    mViewportHeight = height;
    // Set before InitDevice so that any wrapper it calls reaches OpenGL; Init then returns
    // InitDevice's result.
    mDeviceReady = true;
    return InitDevice();
}

bool GlWinRenderer::Shutdown()
{
    // Base state is released first, while the context still exists, then the render target, then
    // the context itself.
    GlRenderer::Shutdown();
    if (mRenderTarget)
        mRenderTarget.reset();
    mDeviceReady = false;
    if (mContext) {
        if (Platform::GetCurrentGlContext() == mContext)
            Platform::MakeGlContextCurrent(mWindow, nullptr);
        Platform::DeleteGlContext(mContext);
        mContext = nullptr;
    }
    mWindow = nullptr;
    return true;
}

bool GlWinRenderer::BeginFrame()
{
    // No frame starts without a device, and no second BeginFrame runs while a frame is open.
    if (!mDeviceReady || mInFrame)
        return false;
    // The lock is taken before any GL state is touched; the pacing wait in EndFrame comes after
    // the lock is left.
    Lock();
    // A GlImage target gets its framebuffer bound and a viewport of its own size; otherwise the
    // window is the target and its clip rectangle is reset.
    if (auto* image = dynamic_cast<GlImage*>(mRenderTarget.get())) {
        image->BindFramebuffer(true);
        TheGl.glViewport(0, 0, image->GetWidthInt(), image->GetHeightInt());
    } else {
        ResetClipRect();
    }
    return BeginFrameCommon();
}

bool GlWinRenderer::EndFrame()
{
    if (!mInFrame)
        return false;
    bool presented = false;
    // Drawing into an image only unbinds its framebuffer and restores the window viewport; nothing
    // is swapped, so presented stays false and no pacing wait follows.
    if (auto* image = dynamic_cast<GlImage*>(mRenderTarget.get())) {
        image->BindFramebuffer(false);
        TheGl.glViewport(mViewportX, mViewportY, mViewportWidth, mViewportHeight);
    } else {
        Platform::SwapGlWindow(mWindow);
        presented = true;
    }
    const bool ended = EndFrameCommon();
    // Waits after the lock is left, so a loading thread may upload meanwhile.
    if (presented && mFramePacing)
        std::this_thread::sleep_until(
            mPresentPacer.AfterPresent(PresentPacer::Clock::now(), IsVSyncRequested()));
    return ended;
}

void GlWinRenderer::ApplyBlendColor(float red, float green, float blue, float alpha)
{
    // This wrapper and those after it forward to the TheGl entry point only while the device is
    // ready; before Init or after Shutdown the call is dropped.
    if (mDeviceReady)
        TheGl.glBlendColorEXT(red, green, blue, alpha);
}

void GlWinRenderer::CompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                         GLint border, GLsizei size, const void* data)
{
    if (mDeviceReady)
        TheGl.glCompressedTexImage2DARB(target, level, format, width, height, border, size, data);
}

void GlWinRenderer::ClientActiveTexture(GLenum unit)
{
    if (mDeviceReady)
        TheGl.glClientActiveTexture(unit);
}

void GlWinRenderer::GenFramebuffers(GLsizei count, GLuint* names)
{
    if (mDeviceReady)
        TheGl.glGenFramebuffersEXT(count, names);
}

void GlWinRenderer::GenRenderbuffers(GLsizei count, GLuint* names)
{
    if (mDeviceReady)
        TheGl.glGenRenderbuffersEXT(count, names);
}

void GlWinRenderer::DeleteFramebuffers(GLsizei count, const GLuint* names)
{
    if (mDeviceReady)
        TheGl.glDeleteFramebuffersEXT(count, names);
}

void GlWinRenderer::DeleteRenderbuffers(GLsizei count, const GLuint* names)
{
    if (mDeviceReady)
        TheGl.glDeleteRenderbuffersEXT(count, names);
}

void GlWinRenderer::GetCompressedTexImage(GLenum target, GLint level, void* data)
{
    if (mDeviceReady)
        TheGl.glGetCompressedTexImage(target, level, data);
}

bool GlWinRenderer::SetSwapInterval(int interval)
{
    return mDeviceReady && TheGl.wglSwapIntervalEXT(interval) != 0;
}

int GlWinRenderer::GetSwapInterval()
{
    return mDeviceReady ? TheGl.wglGetSwapIntervalEXT() : 0;
}

bool GlWinRenderer::HasCurrentContext()
{
    // True only when this renderer's own context is current on the calling thread.
    return mDeviceReady && mContext && Platform::GetCurrentGlContext() == mContext;
}

void GlWinRenderer::BindRenderbuffer(GLenum target, GLuint name)
{
    if (mDeviceReady)
        TheGl.glBindRenderbufferEXT(target, name);
}

void GlWinRenderer::RenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    if (mDeviceReady)
        TheGl.glRenderbufferStorageEXT(target, format, width, height);
}

GLenum GlWinRenderer::CheckFramebufferStatus(GLenum target)
{
    return mDeviceReady ? TheGl.glCheckFramebufferStatusEXT(target) : 0;
}

void GlWinRenderer::BindFramebuffer(GLenum target, GLuint name)
{
    if (mDeviceReady)
        TheGl.glBindFramebufferEXT(target, name);
}

void GlWinRenderer::FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                         GLint level)
{
    if (mDeviceReady)
        TheGl.glFramebufferTexture2DEXT(target, attachment, textarget, texture, level);
}

void GlWinRenderer::FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                            GLuint name)
{
    if (mDeviceReady)
        TheGl.glFramebufferRenderbufferEXT(target, attachment, renderbufferTarget, name);
}

}  // namespace Engine
