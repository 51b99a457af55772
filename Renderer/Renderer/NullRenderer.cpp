/*
 * Implements the null renderer's few non-trivial parts. Its three matrix getters all return one
 * shared default-constructed matrix. EndFrame waits on the frame pacer only for frames drawn to
 * the screen, which SetRenderTarget tracks. Images keep a usable size taken from their file or
 * creation arguments.
 */
#include "Renderer/Renderer/NullRenderer.h"

#include <memory>

#include "Renderer/Renderer/TexturePixels.h"

namespace Engine {

namespace {

const Matrix4x4& Identity()
{
    // Built on first use and kept for the program's life, so the references the getters return
    // stay valid.
    static const Matrix4x4 identity;
    return identity;
}

}  // namespace

NullRenderer::NullRenderer() : mFramePacing(FramePacer::EnabledByEnvironment()) {}

bool NullRenderer::EndFrame()
{
    // mDrawingToTarget is set by SetRenderTarget, so frames drawn into a render target never wait.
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

bool NullImage::LoadFromFile(const std::string& path, const std::string& secondName)
{
    // A picture of a shared atlas has its place and size from the atlas already.
    if (IsInAtlas())
        return true;
    int width = 0;
    int height = 0;
    bool found = false;
    // The decoded pixels are freed when this scope ends; only the size is kept.
    const std::unique_ptr<uint32_t[]> pixels(ReadPictureOrMissing(path, secondName, false, width, height, found));
    // A missing or empty picture keeps the previous size, 1 x 1 on a fresh image, and still
    // reports success.
    if (found && width > 0 && height > 0) {
        mWidth = width;
        mHeight = height;
    }
    return true;
}

bool NullImage::CreateRenderTarget(int width, int height, int flag)
{
    // Non-positive sizes leave the current size unchanged; creation always succeeds.
    if (width > 0 && height > 0) {
        mWidth = width;
        mHeight = height;
    }
    return true;
}

bool NullImage::CreateFromPixels(int width, int height, const uint32_t* pixels)
{
    if (width > 0 && height > 0) {
        mWidth = width;
        mHeight = height;
    }
    return true;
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
