#pragma once
// The renderer that draws through Direct3D 9 ("d3d9.dll", found by the renderer
// choice): D3DRendererBase for version 9.

#include <memory>

#include "Renderer/Renderer/DirectX/D3D9Api.h"
#include "Renderer/Renderer/DirectX/D3DRendererBase.h"

namespace Engine {

class D3D9Renderer final : public D3DRendererBase<D3D9Api> {
public:
    std::shared_ptr<Image> CreateImage() override;
    std::shared_ptr<Combiner> CreateCombiner() override;
    std::shared_ptr<ImageTexture> CreateTexture() override;
};

// Constructed only; Init makes the device.
std::shared_ptr<Renderer> MakeD3D9Renderer();

}  // namespace Engine
