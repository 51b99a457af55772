// The Direct3D 9 forms of the shared Direct3D renderer, texture and frame buffer.

#include "Renderer/Renderer/DirectX/D3D9Renderer.h"

#include "Renderer/Renderer/DirectX/D3D9Texture.h"
#include "Renderer/Renderer/DirectX/D3DRendererImpl.h"
#include "Renderer/Renderer/DirectX/D3DTextureImpl.h"

namespace Engine {

// Explicit instantiations: the member bodies come from the Impl headers included above, so the
// Direct3D 9 renderer, frame buffer and device texture are compiled once, here.
template class D3DRendererBase<D3D9Api>;
template class D3DFrameBufferT<D3D9Api>;
template class D3DDeviceTexture<D3D9Api>;

std::shared_ptr<Image> D3D9Renderer::CreateImage()
{
    return std::make_shared<D3D9Image>();
}

std::shared_ptr<Combiner> D3D9Renderer::CreateCombiner()
{
    return std::make_shared<D3D9Combiner>();
}

std::shared_ptr<ImageTexture> D3D9Renderer::CreateTexture()
{
    auto texture = std::make_shared<D3D9Texture>();
    // The texture is handed its own owning pointer before it is returned.
    texture->SetSelf(texture);
    return texture;
}

std::shared_ptr<Renderer> MakeD3D9Renderer()
{
    return std::make_shared<D3D9Renderer>();
}

}  // namespace Engine
