/*
 * Manages one OpenGL frame-buffer object, with an optional depth render buffer, through the
 * renderer's extension entry points, and tracks in a process-wide pointer which of these objects
 * is bound. Create or CreateDepthBuffered makes the names, Bind and Unbind bracket drawing into or
 * reading from it, and Release, which the destructor and every re-creation call, deletes the
 * names. The renderer is held weakly, so every method first locks it and fails if the renderer is
 * gone.
 */
#include "Renderer/Renderer/GlFramebuffer.h"

#include <atomic>

#include "Renderer/Renderer/GlRenderer.h"
#include "Renderer/Renderer/GlTexture.h"

namespace Engine {

namespace {

// The one frame buffer bound in the process.
std::atomic<GlFramebuffer*> gBound{nullptr};

// Without a ready device this gives false and leaves the error flag unread.
bool NoError(GlRenderer& renderer)
{
    return renderer.IsDeviceReady() && TheGl.glGetError() == GL_NO_ERROR;
}

}  // namespace

GlFramebuffer::~GlFramebuffer()
{
    Release();
    mRenderer.reset();
    GlFramebuffer* self = this;
    // Clears the bound pointer only if it still names this object, in case Release could not
    // unbind because the renderer was already gone.
    gBound.compare_exchange_strong(self, nullptr);
}

std::shared_ptr<GlRenderer> GlFramebuffer::Owner() const
{
    return mRenderer.lock();
}

bool GlFramebuffer::IsBound() const
{
    return gBound.load() == this;
}

bool GlFramebuffer::Create()
{
    // Any earlier names are deleted first, so calling Create again replaces them rather than
    // leaking them.
    Release();
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    // The renderer is recorded even when the device is not ready, so a later Release can still
    // find it.
    mRenderer = renderer;
    if (!renderer || !renderer->IsDeviceReady())
        return false;
    // Reading the error first clears any stale error, so the check below reflects only the
    // generate call.
    TheGl.glGetError();
    renderer->GenFramebuffers(1, &mName);
    if (!NoError(*renderer)) {
        mName = 0;
        return false;
    }
    return true;
}

bool GlFramebuffer::CreateDepthBuffered(int width, int height)
{
    if (!Create())
        return false;
    std::shared_ptr<GlRenderer> renderer = Owner();
    renderer->GenRenderbuffers(1, &mDepthName);
    if (!NoError(*renderer)) {
        Release();
        return false;
    }
    if (Bind()) {
        renderer->RenderbufferStorage(renderer->mFramebufferNames[1], renderer->mFramebufferNames[4], width,
                                      height);
        renderer->FramebufferRenderbuffer(renderer->mFramebufferNames[0], renderer->mFramebufferNames[2],
                                          renderer->mFramebufferNames[1], mDepthName);
        if (NoError(*renderer)) {
            // The size is recorded only on success. AttachTexture then accepts only textures of
            // exactly this size; the value -1 accepts any size.
            mWidth = width;
            mHeight = height;
            Unbind();
            return true;
        }
    }
    Release();
    return false;
}

bool GlFramebuffer::Bind()
{
    std::shared_ptr<GlRenderer> renderer = Owner();
    // Only a second Bind of this same object is refused. The bound pointer is overwritten whatever
    // was bound before.
    if (!renderer || IsBound())
        return false;
    if (mName != 0) {
        renderer->BindFramebuffer(renderer->mFramebufferNames[0], mName);
        if (!NoError(*renderer))
            return false;
    }
    if (mDepthName != 0) {
        renderer->BindRenderbuffer(renderer->mFramebufferNames[1], mDepthName);
        if (!NoError(*renderer)) {
            // If the depth bind fails, the frame buffer is unbound again, so a failed Bind leaves
            // nothing half bound.
            renderer->BindFramebuffer(renderer->mFramebufferNames[0], 0);
            return false;
        }
    }
    gBound = this;
    return true;
}

bool GlFramebuffer::Unbind()
{
    std::shared_ptr<GlRenderer> renderer = Owner();
    if (!renderer || !IsBound())
        return false;
    if (mName != 0)
        renderer->BindFramebuffer(renderer->mFramebufferNames[0], 0);
    if (mDepthName != 0)
        renderer->BindRenderbuffer(renderer->mFramebufferNames[1], 0);
    // The pointer is cleared before the error check, so an Unbind that reports an error still
    // counts as unbound.
    gBound = nullptr;
    return NoError(*renderer);
}

bool GlFramebuffer::AttachTexture(GlTexture* texture)
{
    std::shared_ptr<GlRenderer> renderer = Owner();
    if (!renderer || !IsBound())
        return false;
    if (!texture) {
        renderer->BindTexture(nullptr);
        return true;
    }
    if (mWidth != -1 && mHeight != -1 && (texture->GetWidth() != mWidth || texture->GetHeight() != mHeight))
        return false;
    TheGl.glGetError();
    renderer->BindTexture(texture);
    if (!NoError(*renderer))
        return false;
    renderer->FramebufferTexture2D(renderer->mFramebufferNames[0], renderer->mFramebufferNames[3], GL_TEXTURE_2D,
                                   texture->GetName(), 0);
    const GLenum status = renderer->CheckFramebufferStatus(renderer->mFramebufferNames[0]);
    // The index stays 8 when the status matches no entry. Success means matching only the first
    // entry of the renderer's status table.
    int index = 8;
    for (int i = 0; i < 8; ++i)
        if (renderer->mFramebufferStatus[i] == status) {
            index = i;
            break;
        }
    // The texture is unbound whether or not the attachment succeeded.
    renderer->BindTexture(nullptr);
    return index == 0;
}

bool GlFramebuffer::ReadPixels(int x, int y, int width, int height, uint32_t* out)
{
    std::shared_ptr<GlRenderer> renderer = Owner();
    if (!renderer || !IsBound() || !renderer->IsDeviceReady() || !out)
        return false;
    TheGl.glGetError();
    TheGl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return NoError(*renderer);
}

void GlFramebuffer::Release()
{
    std::shared_ptr<GlRenderer> renderer = Owner();
    if (renderer) {
        if (IsBound())
            Unbind();
        if (mName != 0)
            renderer->DeleteFramebuffers(1, &mName);
        if (mDepthName != 0)
            renderer->DeleteRenderbuffers(1, &mDepthName);
    }
    mName = 0;
    mDepthName = 0;
    // The -1 values mean no size is known, which lifts the size check in AttachTexture.
    mWidth = -1;
    mHeight = -1;
}

}  // namespace Engine
