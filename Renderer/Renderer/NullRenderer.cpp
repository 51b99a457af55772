#include "Renderer/Renderer/NullRenderer.h"

namespace Engine {

namespace {

const Matrix4x4& Identity()
{
    static const Matrix4x4 identity;
    return identity;
}

}  // namespace

NullRenderer::NullRenderer() : mFramePacing(FramePacer::EnabledByEnvironment()) {}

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
