#pragma once
// One OpenGL frame-buffer object and, optionally, a depth render buffer. Every OpenGL
// texture holds one (used when it is a render target) and the renderer one more for
// reading textures back. Only one frame buffer is bound at a time in the process:
// Bind refuses the one already bound, so every Bind needs its Unbind.

#include <memory>

#include <GL/gl.h>

namespace Engine {

class GlRenderer;
class GlTexture;

class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    bool Create();
    bool CreateDepthBuffered(int width, int height);
    bool Bind();
    bool Unbind();
    // Attaches the texture as colour target of the bound frame buffer; null unbinds
    // the current stage's texture.
    bool AttachTexture(GlTexture* texture);
    // Reads a rectangle of the bound frame buffer, bytes R, G, B, A, lowest row first.
    bool ReadPixels(int x, int y, int width, int height, uint32_t* out);
    void Release();

    GLuint GetName() const { return mName; }
    bool IsBound() const;

private:
    std::shared_ptr<GlRenderer> Owner() const;

    GLuint mName = 0;
    GLuint mDepthName = 0;
    std::weak_ptr<GlRenderer> mRenderer;
    int mWidth = -1;
    int mHeight = -1;
};

}  // namespace Engine
