/*
 * Fills the base renderer's value tables, which are indexed by the interface's enumerations, with
 * desktop OpenGL constants: constant-colour blend factors, edge clamping, polygon modes,
 * texture-environment source names and the extension forms of the frame-buffer names and status
 * codes. The fill-mode, stage-count and projection methods send nothing to OpenGL until InitDevice
 * has set mDeviceReady; before that they return defaults or do nothing.
 */
#include "Renderer/Renderer/GlRendererDesktop.h"

namespace Engine {

GlRendererDesktop::GlRendererDesktop()
{
    mBlendTable[10] = GL_CONSTANT_COLOR;
    mBlendTable[11] = GL_ONE_MINUS_CONSTANT_COLOR;
    // Clamping stops at the edge texels, as on Direct3D: the old border clamp would
    // blend a border colour into filtered edges, and software rasterisers sample it
    // more slowly.
    mWrapTable[1] = GL_CLAMP_TO_EDGE;
    mFillModeTable[0] = GL_POINT;
    mFillModeTable[1] = GL_LINE;
    mFillModeTable[2] = GL_FILL;
    mTexEnvArgs[0] = GL_SOURCE0_RGB;
    mTexEnvArgs[1] = GL_SOURCE1_RGB;
    mTexEnvArgs[2] = GL_SOURCE0_ALPHA;
    mTexEnvArgs[3] = GL_SOURCE1_ALPHA;
    mFramebufferNames[0] = GL_FRAMEBUFFER_EXT;
    mFramebufferNames[1] = GL_RENDERBUFFER_EXT;
    mFramebufferNames[2] = GL_DEPTH_ATTACHMENT_EXT;
    mFramebufferNames[3] = GL_COLOR_ATTACHMENT0_EXT;
    mFramebufferNames[4] = GL_DEPTH_COMPONENT24;
    // The codes fill mFramebufferStatus in this order, one entry per slot. The loop copies them
    // one by one because a built-in array cannot be assigned whole.
    const GLenum status[9] = {GL_FRAMEBUFFER_COMPLETE_EXT,
                              GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT,
                              GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT,
                              GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT,
                              GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT,
                              GL_FRAMEBUFFER_UNSUPPORTED_EXT,
                              GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE,
                              GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS,
                              static_cast<GLenum>(-1)};
    for (int i = 0; i < 9; ++i)
        mFramebufferStatus[i] = status[i];
}

void GlRendererDesktop::SetFillMode(int mode)
{
    // Modes outside 0 to 2 are dropped, so mFillModeTable is never read past its end.
    if (!mDeviceReady || mode < 0 || mode > 2)
        return;
    TheGl.glPolygonMode(GL_FRONT_AND_BACK, mFillModeTable[mode]);
}

int GlRendererDesktop::GetFillMode()
{
    if (!mDeviceReady)
        return EFillMode::Solid;
    // The query fills both entries, but only the first is compared. A value that matches none of
    // the three table entries is reported as Solid.
    GLint modes[2] = {GL_FILL, GL_FILL};
    TheGl.glGetIntegerv(GL_POLYGON_MODE, modes);
    for (int i = 0; i < 3; ++i)
        if (static_cast<GLint>(mFillModeTable[i]) == modes[0])
            return i;
    return EFillMode::Solid;
}

int GlRendererDesktop::QueryTextureStageCount()
{
    // Before the device is ready this reports a single stage. The limit read is the number of
    // texture coordinate sets.
    GLint count = 1;
    if (mDeviceReady)
        TheGl.glGetIntegerv(GL_MAX_TEXTURE_COORDS, &count);
    return count;
}

void GlRendererDesktop::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    if (mDeviceReady)
        TheGl.glOrtho(left, right, bottom, top, zNear, zFar);
}

}  // namespace Engine
