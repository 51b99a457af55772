/*
 * Gives the renderer its shared placeholder image and a scoped lock on whichever renderer the host
 * lookup returns.
 */
#include "Renderer/Renderer/Renderer.h"

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/RenderHost.h"

namespace Engine {

std::shared_ptr<Image> Renderer::CreatePlaceholderImage()
{
    std::shared_ptr<Image> image = CreateImage();
    if (image) {
        image->SetLoaded(true);
        image->SetDrawDisabled(true);
    }
    return image;
}

// The lock is taken only when a renderer exists, and the destructor checks the same pointer.
RendererLock::RendererLock() : mRenderer(GetRendererShared())
{
    if (mRenderer)
        mRenderer->Lock();
}

RendererLock::~RendererLock()
{
    if (mRenderer)
        mRenderer->Unlock();
}

}  // namespace Engine
