#pragma once
// An OpenGL texture: a pixel buffer in memory, filled on any thread, that becomes a
// texture object on the thread of the context (at once, when first bound, or at the
// end of the next frame). Uploading frees the memory copy. A render texture is a
// texture object attached to the texture's frame buffer, without a memory copy.

#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "Renderer/Renderer/GlFramebuffer.h"
#include "Renderer/Renderer/ImageTexture.h"

namespace Engine {

class GlRenderer;

class GlTexture : public ImageTexture {
public:
    GlTexture() = default;
    ~GlTexture() override;

    bool IsReady() override;
    bool Upload() override;
    bool SaveToFile(const std::string& path) override;
    bool Create(int width, int height) override;
    bool LoadCompressed(const std::string& path, int width, int height) override;
    bool LoadImageFile(const std::string& path, int width, int height) override;

    // Takes over a caller's array of width x height words (bytes R, G, B, A for kind
    // 0); the caller's pointer becomes null. False, the caller keeping its array, when
    // the size is refused.
    bool SetPixels(uint32_t*& pixels, int width, int height);
    // Copies a block of pixels into the memory copy at (x, y), turned clockwise when
    // rotated; false without a memory copy or when the block does not fit.
    bool CopyPixelsIn(const uint32_t* pixels, int width, int height, int x, int y, bool rotated);
    // width x height ARGB words of the rectangle, rows in the texture's order (for an
    // uploaded texture OpenGL's, lowest row first). False for a rectangle outside the
    // texture or a kind that cannot be read.
    bool ReadPixels(int x, int y, int width, int height, uint32_t* out);
    bool CreateRenderTexture(int width, int height, bool depthBuffer);
    void ReleaseDeviceTexture();
    void ClearPixels();
    void Reset();
    bool LoadPvr(const std::string& path);

    GLuint GetName() const { return mName; }
    void SetName(GLuint name) { mName = name; }
    bool IsUploaded() const { return mName != 0; }
    bool HasPixels() const { return !mPixels.empty(); }
    bool IsRenderTexture() const { return mRenderTexture; }
    void SetCurrentRenderTarget(bool current) { mCurrentRenderTarget = current; }
    bool IsCurrentRenderTarget() const { return mCurrentRenderTarget; }
    GlFramebuffer& GetFramebuffer() { return mFramebuffer; }
    int* CountedFrame() { return &mCountedFrame; }
    void SetSelf(const std::weak_ptr<GlTexture>& self) { mSelf = self; }
    std::shared_ptr<GlTexture> GetSelf() const { return mSelf.lock(); }

    // The sampler values set on the texture object.
    int mMinFilter = 0;
    int mMagFilter = 0;
    int mWrapS = 1;
    int mWrapT = 1;

private:
    void Queue();
    bool ReadCompressed(int x, int y, int width, int height, uint32_t* out,
                        const uint8_t* data, size_t dataSize);

    GLuint mName = 0;
    int mCountedFrame = 0;
    std::vector<uint8_t> mPixels;
    bool mCurrentRenderTarget = false;
    bool mRenderTexture = false;
    bool mHasAlpha = true;
    GlFramebuffer mFramebuffer;
    std::weak_ptr<GlTexture> mSelf;
};

}  // namespace Engine
