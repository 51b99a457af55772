// Image records: lookup by id or path, declaration on demand, and loading from loose
// files or from atlas textures.

#include <string>

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/resources/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

// The file of an image's alpha channel: "_" before the extension of the file name, or
// at the end when it has none.
std::string AlphaFileName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of("/\\");
    const std::string::size_type dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + "_" + path.substr(dot);
    return path + "_";
}

// The files that did not decode while an image loaded, each with its reason; else, for a
// load that failed though its file is there, the texture that could not be made. A
// missing file is not told: a language may go without a picture.
void TellImageLoadFailures(const std::string& id, const std::string& path, bool loaded,
                           const ImageLib::DecodeFailures& failures)
{
    for (const ImageLib::DecodeFailures::Failure& failure : failures.Get())
        MV_LOG(ELogLevel::Warning, "Image \"%s\" could not be loaded from %s: %s", id.c_str(), failure.file.c_str(),
               failure.reason.c_str());
    if (!loaded && failures.Get().empty() && PictureFileExists(path))
        MV_LOG(ELogLevel::Warning, "Image \"%s\" could not be loaded from %s: its texture could not be made",
               id.c_str(), path.c_str());
}

}  // namespace

ResourceManager::ImageRes* ResourceManager::FindImageRes(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    ScopedCriticalSection lock(mLock);
    auto it = mImages.find(id);
    if (it != mImages.end())
        return static_cast<ImageRes*>(it->second.get());
    // Taken as a path. A name longer than the archive layer takes names no file.
    const std::string path = CanonicalResourcePath(RemoveExtension(id));
    if (path.size() > kPakMaxName)
        return nullptr;
    ImageRes* found = nullptr;
    for (const auto& entry : mImages) {
        auto* record = static_cast<ImageRes*>(entry.second.get());
        if (record->mPath != path)
            continue;
        if (record->mImage)
            return record;
        if (!found)
            found = record;
    }
    return found;
}

bool ResourceManager::HasImage(const std::string& id) const
{
    ScopedCriticalSection lock(mLock);
    return mImages.count(id) != 0;
}

bool PictureFileExists(const std::string& name)
{
    if (name.empty())
        return false;
    std::string base;
    std::string extension;
    ImageLib::SplitImageName(name, base, extension);
    for (const char* candidate : {"", ".pvr", ".dds", ".tga", ".jpg", ".png", ".gif"}) {
        const std::string file = *candidate ? base + candidate : name;
        if (PakExists(file.c_str()))
            return true;
    }
    return false;
}

std::shared_ptr<Image> ResourceManager::GetImage(const std::string& id, int flags)
{
    if (id.empty())
        return nullptr;
    if (ImageRes* record = FindImageRes(id))
        return LoadImageRes(record, flags);
    ImageRes* record = LoadImageByPath(id, flags);
    if (!record)
        return nullptr;
    ScopedCriticalSection lock(mLock);
    return record->mImage;
}

Image* ResourceManager::GetImagePtr(const std::string& id)
{
    return GetImage(id, 0).get();
}

std::shared_ptr<Image> ResourceManager::GetImageUncached(const std::string& id)
{
    ImageRes* record = nullptr;
    {
        ScopedCriticalSection lock(mLock);
        auto it = mImages.find(id);
        if (it != mImages.end())
            record = static_cast<ImageRes*>(it->second.get());
    }
    if (record) {
        RendererLock renderer;
        ScopedCriticalSection images(GetImageLoadingLock());
        if (!record->mImage)
            LoadImageRes(record, 0);
        return record->mImage;
    }
    if ((record = FindImageRes(id))) {
        ScopedCriticalSection lock(mLock);
        return record->mImage;
    }
    record = LoadImageByPath(id, 0);
    if (!record)
        return nullptr;
    // Handed out and let go by the record: the caller holds the only reference.
    RendererLock renderer;
    ScopedCriticalSection images(GetImageLoadingLock());
    ScopedCriticalSection lock(mLock);
    std::shared_ptr<Image> image = record->mImage;
    record->DeleteResource();
    return image;
}

std::shared_ptr<Image> ResourceManager::LoadImageRes(ImageRes* record, int flags)
{
    if (!record)
        return nullptr;
    RendererLock renderer;
    ScopedCriticalSection images(GetImageLoadingLock());
    if (record->mImage && record->mImage->IsLoaded())
        return record->mImage;
    if (!LoadImage(record, flags))
        return nullptr;
    return record->mImage;
}

ResourceManager::ImageRes* ResourceManager::LoadImageByPath(const std::string& name, int flags)
{
    ImageRes* record = DeclareImageOnDemand(name);
    if (!record || !LoadImageRes(record, flags))
        return nullptr;
    return record;
}

bool ResourceManager::CreateAndLoadImage(std::shared_ptr<Image>& image, const std::string& path, int flags,
                                         bool highQuality)
{
    if (!image) {
        if (std::shared_ptr<Renderer> renderer = GetRendererShared())
            image = renderer->CreateImage();
        if (!image)
            return true;
    }
    const std::string alpha = (flags & 1) ? path : AlphaFileName(path);
    return image->LoadFromFile(path, alpha);
}

bool ResourceManager::LoadAtlasTexture(ImageTexture* texture, const std::string& file, int width, int height,
                                       bool highQuality)
{
    return texture && texture->Load(file, width, height, highQuality);
}

bool ResourceManager::LoadImage(ImageRes* record, int flags)
{
    if (!record)
        return false;
    // The renderer's lock first: the loader thread then waits for the end of a frame
    // before it takes the image lock, so a main thread that loads an image inside a
    // frame never waits for a loader that waits for the frame.
    RendererLock rendererLock;
    ScopedCriticalSection images(GetImageLoadingLock());
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    std::shared_ptr<Image> image = record->mImage;
    if (image && image->IsLoaded())
        return true;
    // A record's first image is loaded without its high-quality flag.
    const bool highQuality = image ? record->mHighQuality : false;

    bool placed = false;
    const std::shared_ptr<AtlasInfo> placement = record->mAtlasInfo;
    const std::shared_ptr<AtlasDesc> atlas = placement ? placement->mAtlas : nullptr;
    if (atlas) {
        // An image released with its group comes back in its atlas.
        if (!image && renderer)
            image = renderer->CreateImage();
        if (image) {
            std::shared_ptr<ImageTexture> texture = atlas->mTexture.lock();
            bool textureLoaded = atlas->mTextureLoaded;
            if (!texture && renderer && (texture = renderer->CreateTexture())) {
                texture->SetRequiredGeneration(atlas->mGeneration);
                ImageLib::DecodeFailures failures;
                textureLoaded = LoadAtlasTexture(texture.get(), atlas->mTextureFile, atlas->mWidth, atlas->mHeight,
                                                 record->mHighQuality);
                if (textureLoaded) {
                    texture->SetLoadedGeneration(atlas->mGeneration);
                } else {
                    // A missing texture was told when its atlas was read.
                    if (PictureFileExists(atlas->mTextureFile)) {
                        const std::string reason = failures.Get().empty()
                                                       ? "it is damaged or in a format that can't be read"
                                                       : failures.Get().front().reason;
                        MV_LOG(ELogLevel::Warning, "Atlas texture %s could not be loaded: %s",
                               atlas->mTextureFile.c_str(), reason.c_str());
                    }
                    texture->CreateSized(atlas->mWidth, atlas->mHeight);
                }
                atlas->mTexture = texture;
                atlas->mTextureLoaded = textureLoaded;
            }
            if (texture) {
                image->SetTexture(texture);
                image->SetAtlasPlacement(placement->mX, placement->mY, placement->mRotated, placement->mW,
                                         placement->mH);
                if (textureLoaded) {
                    image->SetSource(record->mPath, "");
                    placed = true;
                }
            }
        }
    }
    // A loose file, or the image's own file into its place in an atlas texture that
    // could not be loaded.
    if (!placed) {
        // Told here, where the picture's id is known; the decoders keep quiet.
        ImageLib::DecodeFailures failures;
        const bool loaded = CreateAndLoadImage(image, record->mPath, flags, highQuality);
        TellImageLoadFailures(record->mId, record->mPath, loaded, failures);
    }

    {
        ScopedCriticalSection lock(mLock);
        record->mImage = image;
    }
    if (!image)
        return false;
    image->SetResource(record);
    record->mCelWidth = image->GetWidth() / static_cast<float>(record->mCols);
    record->mCelHeight = image->GetHeight() / static_cast<float>(record->mRows);
    return true;
}

}  // namespace Engine
