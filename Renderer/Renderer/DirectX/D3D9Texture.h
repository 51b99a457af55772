/*
 * Binds the shared Direct3D image and texture code to version 9: the texture is the template for
 * D3D9Api, the image accepts only such textures, and the combiner hands its work to the shared
 * ApplyD3DCombiner.
 */
#pragma once
// The Direct3D 9 texture, image and combiner (D3DTexture.h, D3DImage.h).

#include <memory>

#include "Renderer/Renderer/DirectX/D3D9Api.h"
#include "Renderer/Renderer/DirectX/D3DImage.h"
#include "Renderer/Renderer/DirectX/D3DTexture.h"

namespace Engine {

using D3DFrameBuffer = D3DFrameBufferT<D3D9Api>;

class D3D9Texture final : public D3DDeviceTexture<D3D9Api> {};

class D3D9Image final : public D3DImage {
protected:
    std::shared_ptr<D3DTexture> OwnKind(const std::shared_ptr<ImageTexture>& texture) override
    {
        // A texture of any other kind casts to null.
        return std::dynamic_pointer_cast<D3D9Texture>(texture);
    }
};

class D3D9Combiner final : public Combiner {
public:
    // Holds no state of its own to clear.
    void Reset() override {}
    bool Apply(int stage) override { return ApplyD3DCombiner(*this, stage); }
};

}  // namespace Engine
