#pragma once
// What a renderer binds to its texture stages: materials. An image is a picture on
// one device texture (a whole file, a region of an atlas texture, or a render
// target); a combiner blends two materials on consecutive stages. Images are made
// only by the renderer (Renderer::CreateImage) and owned through shared pointers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"
#include "engine/resources/IResourceManager.h"

namespace Engine {

class ImageTexture;

class Material {
public:
    Material() = default;
    virtual ~Material() = default;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Clears the material's device state (the base part has a body the device
    // classes call).
    virtual void Reset() = 0;
    // Binds the material to the texture stages from stage on.
    virtual bool Apply(int stage) = 0;
    virtual bool UsesMaterial(Material* m) { return m && m == this; }
    virtual float GetWidth() { return static_cast<float>(mWidth); }
    virtual float GetHeight() { return static_cast<float>(mHeight); }
    virtual int GetWidthInt() { return mWidth; }
    virtual int GetHeightInt() { return mHeight; }
    // The texture coordinates of the four corners, in Quad order (top-left,
    // top-right, bottom-right, bottom-left).
    virtual const Vector2* GetTexCoords() { return mTexCoords; }

    int GetKind() const { return mKind; }
    int GetStageCount() const { return mStageCount; }
    // The image fills its own texture and both sizes are powers of two, so the
    // texture may repeat.
    bool IsPowerOfTwo() const { return mPowerOfTwo; }
    const std::string& GetSourcePath() const { return mSourcePath; }
    const std::string& GetSecondName() const { return mSecondName; }

protected:
    int mKind = 0;  // 0 materials and images, 2 combiners
    int mWidth = 1;
    int mHeight = 1;
    std::string mSourcePath;
    std::string mSecondName;
    int mResetValue = 0;  // cleared by Reset
    Vector2 mTexCoords[4];
    bool mPowerOfTwo = false;
    int16_t mStageCount = 0;
};

// Blends two materials (not owned) on consecutive stages; the device combiners give
// the operation its meaning.
class Combiner : public Material {
public:
    Combiner() { mKind = 2; }

    bool UsesMaterial(Material* m) override;

    void SetMaterials(Material* first, Material* second)
    {
        mFirst = first;
        mSecond = second;
    }
    void SetOperation(int operation) { mOperation = operation; }
    Material* GetFirst() const { return mFirst; }
    Material* GetSecond() const { return mSecond; }
    int GetOperation() const { return mOperation; }

protected:
    int mOperation = 0;
    Material* mFirst = nullptr;
    Material* mSecond = nullptr;
};

class Image : public Material {
public:
    using ImageRes = IResourceManager::ImageRes;

    Image() = default;

    // Logical size: the resource record's declared size when it has one, else the
    // pixel size (see Image.cpp).
    float GetWidth() override;
    float GetHeight() override;
    int GetWidthInt() override { return static_cast<int>(GetWidth() + 0.5f); }
    int GetHeightInt() override { return static_cast<int>(GetHeight() + 0.5f); }

    // The device images make a new texture of that size.
    virtual std::shared_ptr<ImageTexture> CreateEmptyTexture(int width, int height) { return {}; }
    virtual std::shared_ptr<ImageTexture> GetTexture() { return {}; }
    virtual bool SetTexture(std::shared_ptr<ImageTexture> texture) { return false; }
    virtual bool IsLoaded() { return true; }
    virtual bool LoadFromFile(const std::string& path, const std::string& secondName) = 0;
    virtual bool CreateRenderTarget(int width, int height, int flag) = 0;
    virtual bool CreateFromPixels(int width, int height, const uint32_t* pixels) = 0;
    virtual int GetTextureKind();
    // Records the source, computes the texture corners and loads the hit mask that
    // lies beside the file, if any.
    virtual void SetSource(const std::string& path, const std::string& secondName);
    // Every device image hands the pointer back unchanged; the colour-cursor
    // builder passes each pixel it reads through it.
    virtual uint32_t* MapPixel(uint32_t* pixel) = 0;
    virtual bool IsDrawDisabled() { return mDrawDisabled; }
    virtual bool ReadPixelsRegion(int x, int y, int width, int height, uint32_t* out)
    {
        return false;
    }
    virtual bool HasTexture() { return false; }
    virtual void ComputeTexCoords();
    virtual void SetDrawDisabled(bool disabled) { mDrawDisabled = disabled; }
    virtual void SetLoaded(bool loaded) { mLoaded = loaded; }

    // Placement inside a shared atlas texture (the atlas loader sets it).
    void SetAtlasPlacement(int x, int y, bool rotated, int width, int height)
    {
        mAtlasX = x;
        mAtlasY = y;
        mRotated = rotated;
        mInAtlas = true;
        mWidth = width;
        mHeight = height;
    }
    void ClearAtlasPlacement()
    {
        mAtlasX = 0;
        mAtlasY = 0;
        mRotated = false;
        mInAtlas = false;
    }
    bool IsInAtlas() const { return mInAtlas; }
    bool IsRotated() const { return mRotated; }
    int GetAtlasX() const { return mAtlasX; }
    int GetAtlasY() const { return mAtlasY; }
    void SetRowOffset(int rowOffset) { mRowOffset = rowOffset; }

    // The resource record (not owned) that supplies cel size, hot spot, animation
    // and declared size.
    void SetResource(ImageRes* record) { mResource = record; }
    ImageRes* GetResource() const { return mResource; }

    // The image's width x height ARGB pixels, rows from the top, undoing an atlas
    // rotation. False when capacityBytes is short or the read fails.
    bool ReadPixels(uint32_t* out, int capacityBytes);
    // The integer size of the texture-backed image; 0, 0 and false without texture.
    bool GetLoadedSize(int* width, int* height);
    // Reads a 1-bit BMP mask: a 0 bit is solid. False, and no hit map, when the file
    // is missing or malformed.
    bool LoadHitMap(const std::string& path);
    // (x, y) in the image's logical units from its top-left corner. True everywhere
    // without a hit map.
    bool HitTest(float x, float y);
    bool HasHitMap() const { return mHasHitMap; }
    int GetAnimCel(int time);
    float GetCelWidth();
    float GetCelHeight();
    const ImageAnimInfo* GetAnimInfo();
    int GetHotSpotX();
    int GetHotSpotY();

    // The mask file that belongs to an image file: the file's extension replaced by
    // "_mask.bmp", or "_mask.bmp" appended when the file name has no extension.
    static std::string MaskPathFor(const std::string& path);

protected:
    ImageRes* mResource = nullptr;
    int mAtlasX = 0;
    int mAtlasY = 0;
    bool mRotated = false;
    bool mInAtlas = false;
    int mRowOffset = 0;
    bool mLoaded = false;
    bool mDrawDisabled = false;
    bool mHasHitMap = false;
    std::vector<uint32_t> mHitBits;
    int mHitWidth = 0;
    int mHitHeight = 0;
};

}  // namespace Engine
