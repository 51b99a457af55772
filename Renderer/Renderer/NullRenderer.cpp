#include "Renderer/Renderer/NullRenderer.h"

#include <cstdlib>
#include <cstring>

namespace Engine {

namespace {

const Matrix4x4& Identity()
{
    static const Matrix4x4 identity;
    return identity;
}

}  // namespace

NullRenderer::NullRenderer()
{
    const char* off = std::getenv("MIREVEIL_NO_FRAME_PACING");
    mFramePacing = off == nullptr || *off == '\0' || std::strcmp(off, "0") == 0;
}

bool NullRenderer::EndFrame()
{
    if (mFramePacing && !mDrawingToTarget)
        mPacer.Wait();
    return true;
}

const Matrix4x4& NullRenderer::GetViewMatrix()
{
    return Identity();
}

const Matrix4x4& NullRenderer::GetProjectionMatrix()
{
    return Identity();
}

const Matrix4x4& NullRenderer::GetWorldMatrix()
{
    return Identity();
}

std::shared_ptr<Image> NullRenderer::CreateImage()
{
    return std::make_shared<NullImage>();
}

std::shared_ptr<Combiner> NullRenderer::CreateCombiner()
{
    return std::make_shared<NullCombiner>();
}

}  // namespace Engine
