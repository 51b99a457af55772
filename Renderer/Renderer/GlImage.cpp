#include "Renderer/Renderer/GlImage.h"

#include <algorithm>
#include <vector>

#include "Renderer/Renderer/GlRenderer.h"
#include "Renderer/Renderer/GlTexture.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/resources/ImageLib.h"

namespace Engine {

namespace {

int PowerOfTwoAtLeast(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

}  // namespace

GlImage::~GlImage()
{
    mTexture.reset();
}

void GlImage::Reset()
{
    mTexture.reset();
    mLoaded = false;
    ClearAtlasPlacement();
    Material::Reset();
}

GlTexture* GlImage::GetGlTexture() const
{
    return dynamic_cast<GlTexture*>(mTexture.get());
}

std::shared_ptr<GlTexture> GlImage::CreateOwnTexture()
{
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    if (!renderer)
        return nullptr;
    mTexture.reset();
    mLoaded = false;
    mTexture = renderer->CreateTexture();
    return std::dynamic_pointer_cast<GlTexture>(mTexture);
}

std::shared_ptr<ImageTexture> GlImage::CreateEmptyTexture(int width, int height)
{
    std::shared_ptr<GlTexture> texture = CreateOwnTexture();
    if (texture && !texture->Create(width, height)) {
        mTexture.reset();
        mLoaded = false;
    }
    return mTexture;
}

std::shared_ptr<ImageTexture> GlImage::GetTexture()
{
    return mTexture;
}

bool GlImage::SetTexture(std::shared_ptr<ImageTexture> texture)
{
    if (texture == mTexture)
        return true;
    mTexture = std::move(texture);
    mLoaded = mTexture && mTexture->GetLoadedGeneration() >= mTexture->GetRequiredGeneration();
    return true;
}

bool GlImage::LoadFromFile(const std::string& path, const std::string& secondName)
{
    int width = 0, height = 0;
    uint32_t* pixels = ReadImagePixelsWithAlpha(path.c_str(), secondName.empty() ? nullptr : secondName.c_str(),
                                                width, height, true);
    bool result = true;
    if (!pixels) {
        // The missing picture shows as a red and blue checkerboard.
        width = 32;
        height = 32;
        pixels = new uint32_t[32 * 32];
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c)
                pixels[r * 32 + c] = ((r + c) & 1) ? 0xFF0000FFu : 0xFFFF0000u;
        result = false;
    }

    RendererLock lock;
    bool hadTexture = mTexture != nullptr;
    int generation = hadTexture ? mTexture->NextLoadedGeneration() : 0;

    bool placed = false;
    if (mInAtlas) {
        GlTexture* shared = GetGlTexture();
        if (shared && !shared->IsUploaded()) {
            const bool copied = shared->CopyPixelsIn(pixels, width, height, mAtlasX, mAtlasY, mRotated);
            delete[] pixels;
            if (!copied)
                return false;
            placed = true;
        } else {
            ClearAtlasPlacement();
        }
    }

    if (!placed) {
        GlTexture* own = GetGlTexture();
        if (!own || own->IsUploaded()) {
            own = CreateOwnTexture().get();
            hadTexture = false;
            generation = 0;
        }
        if (!own) {
            delete[] pixels;
            return false;
        }
        std::shared_ptr<Renderer> renderer = GetRendererShared();
        const bool anySize = renderer && renderer->SupportsNonPowerOfTwo();
        const int textureWidth = anySize ? width : PowerOfTwoAtLeast(width);
        const int textureHeight = anySize ? height : PowerOfTwoAtLeast(height);
        if (textureWidth == width && textureHeight == height) {
            if (!own->SetPixels(pixels, width, height)) {
                delete[] pixels;
                Reset();
                return false;
            }
            mTexCoords[0] = Vector2(0.0f, 0.0f);
            mTexCoords[1] = Vector2(1.0f, 0.0f);
            mTexCoords[2] = Vector2(1.0f, 1.0f);
            mTexCoords[3] = Vector2(0.0f, 1.0f);
        } else {
            // A texture that cannot be made leaves the image unloaded.
            const bool created = own->Create(textureWidth, textureHeight) &&
                                 own->CopyPixelsIn(pixels, width, height, 0, 0, false);
            delete[] pixels;
            if (!created) {
                Reset();
                return false;
            }
        }
    }

    mWidth = width;
    mHeight = height;
    mLoaded = true;
    SetSource(path, secondName);
    if (mTexture && generation >= mTexture->GetRequiredGeneration()) {
        if (std::shared_ptr<GlRenderer> renderer = GetGlRenderer())
            if (GlTexture* texture = GetGlTexture())
                renderer->QueueTextureUpload(texture->GetSelf());
    }
    return result;
}

bool GlImage::CreateRenderTarget(int width, int height, int flag)
{
    Reset();
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    if (!renderer || width <= 0 || height <= 0)
        return false;
    const int maxSize = renderer->GetMaxTextureSize();
    const int textureWidth = width < maxSize ? PowerOfTwoAtLeast(width) : maxSize;
    const int textureHeight = height < maxSize ? PowerOfTwoAtLeast(height) : maxSize;
    std::shared_ptr<GlTexture> texture = CreateOwnTexture();
    if (!texture || !texture->CreateRenderTexture(textureWidth, textureHeight, false)) {
        mTexture.reset();
        return false;
    }
    const float u = width <= maxSize ? float(width) / float(textureWidth) : 1.0f;
    const float v = height <= maxSize ? float(height) / float(textureHeight) : 1.0f;
    // Frames fill texture rows 0 to height - 1 with the image's top row highest: this
    // quad shows the band upright.
    mTexCoords[0] = Vector2(0.0f, v);
    mTexCoords[1] = Vector2(u, v);
    mTexCoords[2] = Vector2(u, 0.0f);
    mTexCoords[3] = Vector2(0.0f, 0.0f);
    mWidth = width;
    mHeight = height;
    // Read-back turns the rows itself (ReadPixelsRegion): the drawn band starts at 0.
    mRowOffset = 0;
    mLoaded = true;
    return true;
}

bool GlImage::CreateFromPixels(int width, int height, const uint32_t* pixels)
{
    if (!pixels)
        return false;
    Reset();
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    const bool anySize = renderer && renderer->SupportsNonPowerOfTwo();
    const int textureWidth = anySize ? width : PowerOfTwoAtLeast(width);
    const int textureHeight = anySize ? height : PowerOfTwoAtLeast(height);
    if (!CreateEmptyTexture(textureWidth, textureHeight))
        return false;
    GlTexture* texture = GetGlTexture();
    if (!texture || !texture->CopyPixelsIn(pixels, width, height, 0, 0, false))
        return false;
    mSourcePath.clear();
    mSecondName.clear();
    mStageCount = 1;
    mWidth = width;
    mHeight = height;
    mLoaded = true;
    return true;
}

bool GlImage::ReadPixelsRegion(int x, int y, int width, int height, uint32_t* out)
{
    GlTexture* texture = GetGlTexture();
    if (!texture || !out)
        return false;
    if (!texture->IsRenderTexture())
        return texture->ReadPixels(x, y, width, height, out);
    // A render target holds the image upside down (its top row highest): read the
    // band's rows and hand them over top row first.
    if (x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > mWidth || int64_t(y) + height > mHeight)
        return false;
    if (!texture->ReadPixels(x, mHeight - y - height, width, height, out))
        return false;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint32_t* a = out + size_t(top) * width;
        uint32_t* b = out + size_t(bottom) * width;
        std::copy(a, a + width, row.begin());
        std::copy(b, b + width, a);
        std::copy(row.begin(), row.end(), b);
    }
    return true;
}

bool GlImage::UploadTexture()
{
    return mTexture ? mTexture->Upload() : false;
}

void GlImage::SetTextureRenderTarget(bool current)
{
    if (GlTexture* texture = GetGlTexture())
        texture->SetCurrentRenderTarget(current);
}

bool GlImage::BindFramebuffer(bool bind)
{
    GlTexture* texture = GetGlTexture();
    if (!texture)
        return false;
    return bind ? texture->GetFramebuffer().Bind() : texture->GetFramebuffer().Unbind();
}

bool GlCombiner::Apply(int stage)
{
    const int16_t firstStages = mFirst ? mFirst->GetStageCount() : 0;
    const int16_t secondStages = mSecond ? mSecond->GetStageCount() : 0;
    if (mFirst)
        mFirst->Apply(stage);
    if (mSecond)
        mSecond->Apply(static_cast<int16_t>(stage + firstStages));
    // The quad needs texture coordinates on every stage the two materials take.
    mStageCount = static_cast<int16_t>(firstStages + secondStages);
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    if (!renderer || !renderer->IsDeviceReady())
        return true;
    GlFunctions& gl = TheGl;
    const GLenum* args = renderer->mTexEnvArgs;
    const bool swap = mOperation == 2 || mOperation == 4;
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl.glTexEnvi(GL_TEXTURE_ENV, args[0], swap ? GL_PREVIOUS : GL_TEXTURE);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl.glTexEnvi(GL_TEXTURE_ENV, args[1], swap ? GL_TEXTURE : GL_PREVIOUS);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    gl.glTexEnvi(GL_TEXTURE_ENV, args[2], GL_TEXTURE);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    gl.glTexEnvi(GL_TEXTURE_ENV, args[3], GL_PREVIOUS);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    static const GLint kColour[5] = {GL_MODULATE, GL_ADD, GL_SUBTRACT, GL_REPLACE, GL_REPLACE};
    if (mOperation >= 0 && mOperation <= 4)
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, kColour[mOperation]);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    // The stage's cached operations no longer describe the environment.
    renderer->ForgetStageOperations();
    renderer->SetBlendFunc(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    renderer->SetBlendEnabled(true);
    return true;
}

}  // namespace Engine
