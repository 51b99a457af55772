/*
 * Implements the Direct3D image shared by both versions. Each image keeps one D3DTexture, obtained
 * from the current renderer's CreateTexture and filtered by the subclass's OwnKind, and fills it
 * from a file, from raw pixels or as a render target. A file either goes into the image's atlas
 * region, is handed whole to a texture of its own size, or is written into a texture of the upload
 * size. Apply and ApplyD3DCombiner set stage state through the renderer reached by
 * D3DRendererCore::Current; without a Direct3D renderer they set nothing yet report success.
 */
#include "Renderer/Renderer/DirectX/D3DImage.h"

#include <algorithm>

#include "Renderer/Renderer/DirectX/D3DRendererBase.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/TexturePixels.h"

namespace Engine {

std::shared_ptr<D3DRendererCore> D3DRendererCore::Current()
{
    // Null when the renderer is not a Direct3D one.
    return std::dynamic_pointer_cast<D3DRendererCore>(GetRendererShared());
}

D3DImage::~D3DImage() = default;

void D3DImage::Reset()
{
    // Drops only this image's reference; others holding the texture keep it.
    mTexture.reset();
    Material::Reset();
}

std::shared_ptr<D3DTexture> D3DImage::NewTexture()
{
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    // A texture of the other version fails OwnKind, giving null.
    return renderer ? OwnKind(renderer->CreateTexture()) : nullptr;
}

std::shared_ptr<ImageTexture> D3DImage::CreateEmptyTexture(int width, int height)
{
    mTexture = NewTexture();
    // A texture that cannot be created is dropped, so the result is null, never an empty texture.
    if (mTexture && !mTexture->Create(width, height))
        mTexture.reset();
    return mTexture;
}

std::shared_ptr<ImageTexture> D3DImage::GetTexture()
{
    if (mTexture)
        mTexture->Upload();
    return mTexture;
}

bool D3DImage::SetTexture(std::shared_ptr<ImageTexture> texture)
{
    std::shared_ptr<D3DTexture> own = OwnKind(texture);
    // Setting the same texture again changes nothing, the loaded flag included.
    if (own == mTexture)
        return true;
    // Loaded only when the new texture is ready; a null or foreign texture clears the flag, yet
    // the call returns true.
    mLoaded = own ? own->IsReady() : false;
    mTexture = std::move(own);
    return true;
}

bool D3DImage::LoadFromFile(const std::string& path, const std::string& secondName)
{
    int width = 0, height = 0;
    bool result = true;
    // A picture that does not read shows as the missing picture, and the load fails.
    uint32_t* pixels = ReadPictureOrMissing(path, secondName, false, width, height, result);

    RendererLock lock;
    if (mTexture)
        mTexture->NextLoadedGeneration();

    bool placed = false;
    // An atlas image writes into its own region (mAtlasX, mAtlasY, maybe rotated) of the shared
    // texture; with no texture the placement is cleared and it loads as a plain texture below.
    if (mInAtlas) {
        if (mTexture) {
            const bool written = mTexture->WritePixels(pixels, width, height, mAtlasX, mAtlasY, mRotated);
            // The buffer is freed whether or not the write worked.
            delete[] pixels;
            if (!written)
                return false;
            placed = true;
        } else {
            ClearAtlasPlacement();
        }
    }

    if (!placed) {
        // A ready texture is replaced by a new one rather than refilled; one not yet ready is
        // reused.
        if (!mTexture || mTexture->IsReady())
            mTexture = NewTexture();
        if (!mTexture) {
            delete[] pixels;
            mLoaded = false;
            return false;
        }
        const TextureSize size = UploadTextureSize(width, height);
        if (size.width == width && size.height == height) {
            // Only on success does the texture keep the buffer; on failure it is freed here.
            if (!mTexture->AdoptPixels(pixels, width, height)) {
                delete[] pixels;
                mTexture.reset();
                mLoaded = false;
                return false;
            }
            SetWholeTextureCoords(mTexCoords);
        } else {
            // A texture that cannot be made, or pixels that do not go in, leave the
            // image unloaded.
            const bool made = mTexture->Create(size.width, size.height) &&
                              mTexture->WritePixels(pixels, width, height, 0, 0, false);
            delete[] pixels;
            if (!made) {
                mTexture.reset();
                mLoaded = false;
                return false;
            }
        }
    }

    mWidth = width;
    mHeight = height;
    mLoaded = true;
    SetSource(path, secondName);
    // False when the missing picture stood in: the image is then loaded, but the call fails.
    return result;
}

bool D3DImage::CreateFromPixels(int width, int height, const uint32_t* pixels)
{
    // Bad input fails before the current texture is touched.
    if (!pixels || width <= 0 || height <= 0)
        return false;
    // The old texture goes first, so a later failure leaves the image without one.
    mTexture.reset();
    const TextureSize size = UploadTextureSize(width, height);
    if (!CreateEmptyTexture(size.width, size.height))
        return false;
    if (!mTexture->WritePixels(pixels, width, height, 0, 0, false)) {
        mTexture.reset();
        return false;
    }
    mSourcePath.clear();
    mSecondName.clear();
    mStageCount = 1;
    mWidth = width;
    mHeight = height;
    mLoaded = true;
    return true;
}

bool D3DImage::CreateRenderTarget(int width, int height, int)
{
    // The texture is dropped even when the arguments are rejected.
    mTexture.reset();
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    if (!renderer || width <= 0 || height <= 0)
        return false;
    const RenderTargetLayout layout = RenderTargetLayoutFor(width, height, renderer->GetMaxTextureSize());
    std::shared_ptr<D3DTexture> texture = NewTexture();
    if (!texture || !texture->MakeRenderTarget(layout.textureWidth, layout.textureHeight))
        return false;
    mTexture = texture;
    // The quad's corners map to (0,0)-(u,v) of the texture, so only the target's part of it is
    // shown.
    const float u = layout.u, v = layout.v;
    mTexCoords[0] = Vector2(0.0f, 0.0f);
    mTexCoords[1] = Vector2(u, 0.0f);
    mTexCoords[2] = Vector2(u, v);
    mTexCoords[3] = Vector2(0.0f, v);
    mWidth = width;
    mHeight = height;
    mSourcePath.clear();
    mLoaded = true;
    return true;
}

bool D3DImage::ReadPixelsRegion(int x, int y, int width, int height, uint32_t* out)
{
    return mTexture ? mTexture->ReadRegion(x, y, width, height, out) : false;
}

bool D3DImage::BeginFrameBuffer()
{
    return mTexture ? mTexture->BeginFrameBuffer() : false;
}

bool D3DImage::EndFrameBuffer()
{
    return mTexture ? mTexture->EndFrameBuffer() : false;
}

bool D3DImage::Apply(int stage)
{
    if (!mTexture)
        return false;
    std::shared_ptr<D3DRendererCore> renderer = D3DRendererCore::Current();
    if (!renderer)
        return true;
    // The next stage is left without a texture (when the device has one).
    if (renderer->SetTextureStage(stage + 1))
        renderer->SetMaterial(nullptr);
    // Order matters: the next stage is cleared first, then this stage is selected again, so the
    // settings below land on the image's stage.
    renderer->SetTextureStage(stage);
    renderer->PrepareDraw();
    renderer->SetTexCoordIndex(0);
    renderer->SetColorOp(EStageOp::Modulate);
    renderer->SetAlphaOp(EStageOp::Modulate);
    renderer->SetMinFilter(ETextureFilter::Linear);
    renderer->SetMagFilter(ETextureFilter::Linear);
    // Ordinary alpha blending: source x alpha + destination x (1 - alpha).
    renderer->SetBlendFunc(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    return true;
}

bool ApplyD3DCombiner(Combiner& combiner, int stage)
{
    Material* first = combiner.GetFirst();
    Material* second = combiner.GetSecond();
    // The second material starts one stage past the first's stages: first at stage 0 with 2 stages
    // gives n = 2, so the second and the combining operation both use stage 3; no first material
    // gives stage + 1.
    const int n = first ? first->GetStageCount() : 0;
    if (first)
        first->Apply(stage);
    if (second)
        second->Apply(stage + n + 1);
    std::shared_ptr<D3DRendererCore> renderer = D3DRendererCore::Current();
    if (!renderer)
        return true;
    renderer->SetTextureStage(stage + n + 1);
    renderer->SetMinFilter(ETextureFilter::Linear);
    renderer->SetMagFilter(ETextureFilter::Linear);
    renderer->SetBlendFunc(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    const int operation = combiner.GetOperation();
    // Only operations 0-4, the entries of the operation table, are sent; others leave the colour
    // op as it was.
    if (operation >= 0 && operation <= 4)
        renderer->SetColorOp(operation);
    // The combiner's kind field is its alpha mode.
    switch (combiner.GetKind()) {
    case 0:
        renderer->SetAlphaOp(EStageOp::SelectIncoming);
        break;
    case 1:
        renderer->SetAlphaOp(EStageOp::SelectTexture);
        break;
    case 2:
        renderer->SetAlphaOp(EStageOp::Modulate);
        break;
    // Any other kind leaves the alpha op untouched.
    default:
        break;
    }
    return true;
}

}  // namespace Engine
