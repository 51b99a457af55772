// The Direct3D 8 forms of the shared Direct3D renderer, texture and frame buffer.

#include "Renderer/Renderer/DirectX8/D3D8Renderer.h"

#include "Renderer/Renderer/DirectX/D3DRendererImpl.h"
#include "Renderer/Renderer/DirectX/D3DTextureImpl.h"
#include "Renderer/Renderer/DirectX8/D3D8Texture.h"

namespace Engine {

// The template definitions come from the included Impl headers, so the version-8 forms are
// instantiated here.
template class D3DRendererBase<D3D8Api>;
template class D3DFrameBufferT<D3D8Api>;
template class D3DDeviceTexture<D3D8Api>;

std::shared_ptr<Image> D3D8Renderer::CreateImage()
{
    return std::make_shared<D3D8Image>();
}

std::shared_ptr<Combiner> D3D8Renderer::CreateCombiner()
{
    return std::make_shared<D3D8Combiner>();
}

std::shared_ptr<ImageTexture> D3D8Renderer::CreateTexture()
{
    // SetSelf gives the texture the weak self link that MakeRenderTarget needs to register itself
    // with the renderer.
    auto texture = std::make_shared<D3D8Texture>();
    texture->SetSelf(texture);
    return texture;
}

std::shared_ptr<Renderer> MakeD3D8Renderer()
{
    return std::make_shared<D3D8Renderer>();
}

}  // namespace Engine
