#pragma once
// The renderer that draws through Direct3D 8 ("d3d8.dll"): D3DRendererBase for
// version 8, the twin of the Direct3D 9 renderer.

#include <memory>

#include "Renderer/Renderer/DirectX/D3DRendererBase.h"
#include "Renderer/Renderer/DirectX8/D3D8Api.h"

namespace Engine {

class D3D8Renderer final : public D3DRendererBase<D3D8Api> {
public:
    std::shared_ptr<Image> CreateImage() override;
    std::shared_ptr<Combiner> CreateCombiner() override;
    std::shared_ptr<ImageTexture> CreateTexture() override;
};

std::shared_ptr<Renderer> MakeD3D8Renderer();

}  // namespace Engine
