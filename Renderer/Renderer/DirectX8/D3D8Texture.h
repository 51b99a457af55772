#pragma once
// The Direct3D 8 texture, image and combiner: the twins of the Direct3D 9 ones
// (D3D9Texture.h) over version 8's calls.

#include <memory>

#include "Renderer/Renderer/DirectX/D3DImage.h"
#include "Renderer/Renderer/DirectX/D3DTexture.h"
#include "Renderer/Renderer/DirectX8/D3D8Api.h"

namespace Engine {

using D3D8FrameBuffer = D3DFrameBufferT<D3D8Api>;

class D3D8Texture final : public D3DDeviceTexture<D3D8Api> {};

class D3D8Image final : public D3DImage {
protected:
    std::shared_ptr<D3DTexture> OwnKind(const std::shared_ptr<ImageTexture>& texture) override
    {
        return std::dynamic_pointer_cast<D3D8Texture>(texture);
    }
};

class D3D8Combiner final : public Combiner {
public:
    void Reset() override {}
    bool Apply(int stage) override { return ApplyD3DCombiner(*this, stage); }
};

}  // namespace Engine
