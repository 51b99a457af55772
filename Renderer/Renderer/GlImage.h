#pragma once
// An image drawn from one OpenGL texture (a whole file, a region of an atlas texture
// shared with other images, or a render target), and the combiner that puts two
// materials on consecutive texture units.

#include <memory>

#include "Renderer/Renderer/Image.h"

namespace Engine {

class GlTexture;

class GlImage : public Image {
public:
    GlImage() = default;
    ~GlImage() override;

    void Reset() override;
    // On OpenGL the renderer's SetMaterial binds the texture: nothing to do here.
    bool Apply(int stage) override { return false; }
    std::shared_ptr<ImageTexture> CreateEmptyTexture(int width, int height) override;
    std::shared_ptr<ImageTexture> GetTexture() override;
    bool SetTexture(std::shared_ptr<ImageTexture> texture) override;
    bool IsLoaded() override { return mLoaded; }
    bool LoadFromFile(const std::string& path, const std::string& secondName) override;
    bool CreateRenderTarget(int width, int height, int flag) override;
    bool CreateFromPixels(int width, int height, const uint32_t* pixels) override;
    uint32_t* MapPixel(uint32_t* pixel) override { return pixel; }
    // (x, y) from the image's top-left; rows come top row first, also for render
    // targets, whose texture holds them upside down.
    bool ReadPixelsRegion(int x, int y, int width, int height, uint32_t* out) override;
    bool HasTexture() override { return mTexture != nullptr; }

    // A new texture of the renderer's kind replaces the image's; empty without an
    // OpenGL renderer.
    std::shared_ptr<GlTexture> CreateOwnTexture();
    bool UploadTexture();
    void SetTextureRenderTarget(bool current);
    bool BindFramebuffer(bool bind);
    GlTexture* GetGlTexture() const;
    void SetSelf(const std::weak_ptr<GlImage>& self) { mSelf = self; }
    std::shared_ptr<GlImage> GetSelf() const { return mSelf.lock(); }

private:
    std::shared_ptr<ImageTexture> mTexture;
    std::weak_ptr<GlImage> mSelf;
};

class GlCombiner : public Combiner {
public:
    void Reset() override {}
    bool Apply(int stage) override;
};

}  // namespace Engine
