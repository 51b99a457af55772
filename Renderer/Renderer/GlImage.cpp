/*
 * Keeps one texture per image and fills it in one of three ways. A file load copies its pixels
 * into a region of a shared atlas texture while that texture is not yet uploaded; otherwise it
 * uses the image's own texture, replacing one that is already uploaded. A render target gets a
 * texture whose rows are stored upside down, and ReadPixelsRegion turns them back when reading.
 * After a load, the texture is queued on the OpenGL renderer for upload. GlCombiner applies two
 * materials on consecutive texture stages and sets the OpenGL combine environment that mixes them.
 */
#include "Renderer/Renderer/GlImage.h"

#include <algorithm>
#include <vector>

#include "Renderer/Renderer/GlRenderer.h"
#include "Renderer/Renderer/GlTexture.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/TexturePixels.h"

namespace Engine {

GlImage::~GlImage()
{
    mTexture.reset();
}

void GlImage::Reset()
{
    mTexture.reset();
    mLoaded = false;
    // Dropping the atlas placement here makes the next load fill a texture of the image's own
    // rather than an atlas region.
    ClearAtlasPlacement();
    Material::Reset();
}

GlTexture* GlImage::GetGlTexture() const
{
    // Null when there is no texture or when it is not an OpenGL texture.
    return dynamic_cast<GlTexture*>(mTexture.get());
}

std::shared_ptr<GlTexture> GlImage::CreateOwnTexture()
{
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    if (!renderer)
        return nullptr;
    // The old share is released and the image is marked unloaded first, because the new texture
    // holds no pixels yet.
    mTexture.reset();
    mLoaded = false;
    mTexture = renderer->CreateTexture();
    return std::dynamic_pointer_cast<GlTexture>(mTexture);
}

std::shared_ptr<ImageTexture> GlImage::CreateEmptyTexture(int width, int height)
{
    std::shared_ptr<GlTexture> texture = CreateOwnTexture();
    // If the size cannot be created, the texture is dropped so the caller gets null. Without a
    // renderer, mTexture is left as it was.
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
    // Passing the texture already held keeps mLoaded unchanged.
    if (texture == mTexture)
        return true;
    mTexture = std::move(texture);
    // A texture counts as loaded only once its loaded generation has reached the generation it
    // requires.
    mLoaded = mTexture && mTexture->GetLoadedGeneration() >= mTexture->GetRequiredGeneration();
    return true;
}

bool GlImage::LoadFromFile(const std::string& path, const std::string& secondName)
{
    int width = 0, height = 0;
    bool result = true;
    // A picture that does not read shows as the missing picture, and the load fails.
    uint32_t* pixels = ReadPictureOrMissing(path, secondName, true, width, height, result);

    // The lock is held for the rest of the load, including the atlas copy and the upload queueing.
    RendererLock lock;
    bool hadTexture = mTexture != nullptr;
    // The generation comes from the texture held before the load. It is reset to 0 below whenever
    // a fresh texture replaces that one.
    int generation = hadTexture ? mTexture->NextLoadedGeneration() : 0;

    bool placed = false;
    if (mInAtlas) {
        GlTexture* shared = GetGlTexture();
        // An atlas region is only rewritten before the shared texture is uploaded. After that, the
        // image leaves the atlas and loads into a texture of its own.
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
        // An uploaded texture is never refilled in place: a new one is made instead.
        if (!own || own->IsUploaded()) {
            own = CreateOwnTexture().get();
            hadTexture = false;
            generation = 0;
        }
        if (!own) {
            delete[] pixels;
            return false;
        }
        // When the upload size equals the picture size, the buffer goes to SetPixels, which keeps
        // it on success because it is freed here only on failure. Otherwise a larger texture is
        // created and the picture is copied into its top-left corner.
        const TextureSize size = UploadTextureSize(width, height);
        if (size.width == width && size.height == height) {
            if (!own->SetPixels(pixels, width, height)) {
                delete[] pixels;
                Reset();
                return false;
            }
            SetWholeTextureCoords(mTexCoords);
        } else {
            // A texture that cannot be made leaves the image unloaded.
            const bool created = own->Create(size.width, size.height) &&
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
    // The upload is queued only if this load's generation meets the texture's requirement. A
    // freshly made texture has generation 0, so it is queued only while its required generation is
    // still 0.
    if (mTexture && generation >= mTexture->GetRequiredGeneration()) {
        if (std::shared_ptr<GlRenderer> renderer = GetGlRenderer())
            if (GlTexture* texture = GetGlTexture())
                renderer->QueueTextureUpload(texture->GetSelf());
    }
    // The image is loaded even when the missing picture was used, but the call still reports false
    // in that case.
    return result;
}

bool GlImage::CreateRenderTarget(int width, int height, int flag)
{
    // Reset comes first so no earlier texture or atlas placement survives, even when the call then
    // fails.
    Reset();
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    if (!renderer || width <= 0 || height <= 0)
        return false;
    const RenderTargetLayout layout = RenderTargetLayoutFor(width, height, renderer->GetMaxTextureSize());
    std::shared_ptr<GlTexture> texture = CreateOwnTexture();
    if (!texture || !texture->CreateRenderTexture(layout.textureWidth, layout.textureHeight, false)) {
        mTexture.reset();
        return false;
    }
    const float u = layout.u, v = layout.v;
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
    const TextureSize size = UploadTextureSize(width, height);
    if (!CreateEmptyTexture(size.width, size.height))
        return false;
    GlTexture* texture = GetGlTexture();
    if (!texture || !texture->CopyPixelsIn(pixels, width, height, 0, 0, false))
        return false;
    mSourcePath.clear();
    mSecondName.clear();
    // The image occupies a single texture stage.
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
    if (!RegionInside(x, y, width, height, mWidth, mHeight))
        return false;
    // Texture rows run bottom-up. For example, with mHeight 100, y 10 and height 20, rows 70 to 89
    // are read and then swapped end for end. When height is odd, the middle row stays in place.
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
    // Returns false when the image holds no texture.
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
    // The second material starts at the stage right after the first material's stages. For
    // example, with stage 0 and a first material of one stage, the second is applied at stage 1.
    const int16_t firstStages = mFirst ? mFirst->GetStageCount() : 0;
    const int16_t secondStages = mSecond ? mSecond->GetStageCount() : 0;
    if (mFirst)
        mFirst->Apply(stage);
    if (mSecond)
        mSecond->Apply(static_cast<int16_t>(stage + firstStages));
    // The quad needs texture coordinates on every stage the two materials take.
    mStageCount = static_cast<int16_t>(firstStages + secondStages);
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    // Without a ready device, the materials are still applied but the combine environment is not
    // set.
    if (!renderer || !renderer->IsDeviceReady())
        return true;
    GlFunctions& gl = TheGl;
    const GLenum* args = renderer->mTexEnvArgs;
    // Operations 2 and 4 take the previous stage as the first colour argument and this texture as
    // the second. The alpha channel always multiplies this texture by the previous stage.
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
    // An operation outside 0 to 4 leaves the colour combine function as it was before.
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
