#pragma once
// The device texture behind an image. The device renderers derive their textures
// from it (their device handle comes first among their own fields). A texture is
// current when its loaded generation is at least its required generation: atlas
// textures are shared, and the resource manager raises the required generation when
// the atlas changes.

#include <cstdint>
#include <string>

#include "engine/resources/PakFile.h"

namespace Engine {

class ImageTexture {
public:
    ImageTexture() = default;
    virtual ~ImageTexture() = default;
    ImageTexture(const ImageTexture&) = delete;
    ImageTexture& operator=(const ImageTexture&) = delete;

    virtual int GetWidth() { return mWidth; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetMemorySize() { return mMemorySize; }
    // The device object exists and nothing is pending.
    virtual bool IsReady() = 0;
    virtual bool Upload() = 0;
    // Loaded generation = required generation; tries the compressed loader, then the
    // image-file loader; when both fail, loaded generation 0 and false.
    virtual bool Load(const std::string& path, int width, int height, bool keepPixels);
    // The device textures write a 24-bit BMP (SaveBmp24).
    virtual bool SaveToFile(const std::string& path) { return false; }
    virtual void SetRequiredGeneration(int generation) { mRequiredGeneration = generation; }
    virtual int GetRequiredGeneration() { return mRequiredGeneration; }
    virtual int GetLoadedGeneration() { return mLoadedGeneration; }
    virtual int NextLoadedGeneration() { return ++mLoadedGeneration; }
    virtual void SetLoadedGeneration(int generation) { mLoadedGeneration = generation; }
    virtual int GetKind() { return mKind; }
    virtual bool CreateSized(int width, int height) { return Create(width, height); }
    // An empty device texture of that size.
    virtual bool Create(int width, int height) = 0;
    // ".pvr" and ".dds" files.
    virtual bool LoadCompressed(const std::string& path, int width, int height) = 0;
    // Decoded image files.
    virtual bool LoadImageFile(const std::string& path, int width, int height) = 0;

    // Whether the device takes a texture of that size: not above the renderer's
    // largest texture, and powers of two unless the renderer takes any size.
    bool CheckSize(int width, int height);

    bool KeepsPixels() const { return mKeepPixels; }

protected:
    friend PakFile OpenRawCompressedTexture(ImageTexture*, const std::string&, int, int, int*,
                                            int*);

    int mRequiredGeneration = 0;
    int mLoadedGeneration = 0;
    int mWidth = 1;
    int mHeight = 1;
    int mMemorySize = 0;
    bool mKeepPixels = false;
    int mKind = 0;
};

// False when width or height exceeds the renderer's largest texture (or is
// negative), or, unless anySize, is not a power of two (0 counts as one).
bool CheckTextureSize(ImageTexture* texture, int width, int height, bool anySize);

}  // namespace Engine
