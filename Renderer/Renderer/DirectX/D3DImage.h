#pragma once
// An image drawn from a Direct3D texture (a whole file, a region of a shared atlas
// texture, or a render target) and the combiner of two materials, shared by both
// Direct3D versions. D3D9Image / D3D8Image accept only textures of their own version.
//
// Binding an image's texture is the renderer's SetMaterial; an image's Apply sets up
// the stage around it.

#include <memory>
#include <string>

#include "Renderer/Renderer/DirectX/D3DTexture.h"
#include "Renderer/Renderer/Image.h"

namespace Engine {

class D3DImage : public Image {
public:
    D3DImage() = default;
    ~D3DImage() override;

    void Reset() override;
    bool Apply(int stage) override;
    std::shared_ptr<ImageTexture> CreateEmptyTexture(int width, int height) override;
    // Uploads pending pixels first.
    std::shared_ptr<ImageTexture> GetTexture() override;
    bool SetTexture(std::shared_ptr<ImageTexture> texture) override;
    bool IsLoaded() override { return mLoaded; }
    bool LoadFromFile(const std::string& path, const std::string& secondName) override;
    bool CreateRenderTarget(int width, int height, int flag) override;
    bool CreateFromPixels(int width, int height, const uint32_t* pixels) override;
    uint32_t* MapPixel(uint32_t* pixel) override { return pixel; }
    bool ReadPixelsRegion(int x, int y, int width, int height, uint32_t* out) override;
    bool HasTexture() override { return mTexture != nullptr; }

    // The frame-buffer record of the texture; false without a texture.
    bool BeginFrameBuffer();
    bool EndFrameBuffer();
    D3DTexture* GetD3DTexture() const { return mTexture.get(); }

protected:
    // The texture as this image's version, or null for any other.
    virtual std::shared_ptr<D3DTexture> OwnKind(const std::shared_ptr<ImageTexture>& texture) = 0;
    // A new texture from the renderer in use; null when it is not of this version.
    std::shared_ptr<D3DTexture> NewTexture();

    std::shared_ptr<D3DTexture> mTexture;
};

// Combiner Apply of both versions: the first material from the stage on, the second
// one stage after the first's stages, with the combiner's operation on that stage.
bool ApplyD3DCombiner(Combiner& combiner, int stage);

}  // namespace Engine
