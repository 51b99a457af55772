/*
 * Defines the shared image, combiner and texture behaviour that the device renderers build on. An
 * image measures itself through its resource record when it has one. It maps its atlas region or
 * whole texture to normalised corners. It reads pixels back and undoes an atlas rotation on the
 * way. SetSource also loads a 1-bit BMP mask that lies beside the image file; HitTest then samples
 * that mask, scaled to the image's logical size. Textures load through a compressed loader, then
 * an image-file loader, and CheckTextureSize checks a size against the current renderer.
 */
#include "Renderer/Renderer/Image.h"

#include <cmath>
#include <cstdlib>

#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/TextureFiles.h"
#include "engine/resources/PakFile.h"

namespace Engine {

namespace {

bool IsPowerOfTwoSize(int v)
{
    // Clears the lowest set bit, so only 0 and exact powers of two give 0: 64 & 63 is 0, while 48
    // & 47 is 32.
    return (v & (v - 1)) == 0;
}

// Mask sides above this are refused: no texture of the game comes near it, and it
// keeps every size and index computation far from overflowing.
constexpr int kMaxMaskSide = 16384;

// Closes the pak file when it leaves scope, so every early return in LoadHitMap releases the
// handle.
class PakCloser {
public:
    explicit PakCloser(PakFile file) : mFile(file) {}
    ~PakCloser()
    {
        if (mFile)
            PakClose(mFile);
    }
    PakCloser(const PakCloser&) = delete;
    PakCloser& operator=(const PakCloser&) = delete;

private:
    PakFile mFile;
};

}  // namespace

void Material::Reset()
{
    mResetValue = 0;
}

// Walks the combiner tree depth-first, so a material nested in a combiner of combiners is found
// too; missing children count as not using it.
bool Combiner::UsesMaterial(Material* m)
{
    if (!m)
        return false;
    if (m == this)
        return true;
    return (mFirst && mFirst->UsesMaterial(m)) || (mSecond && mSecond->UsesMaterial(m));
}

float Image::GetWidth()
{
    if (!mResource)
        return static_cast<float>(mWidth);
    // -1 marks a width not yet computed; the scaled width is computed once and cached in the
    // record. For example, mWidth 200 with scale 2 caches 100. The unscaled fallback is not
    // cached.
    if (mResource->mW != -1.0f)
        return mResource->mW;
    if (mResource->mScaleFlag && mResource->mIPhoneScale > 0.0f) {
        mResource->mW = static_cast<float>(mWidth) / mResource->mIPhoneScale;
        return mResource->mW;
    }
    return static_cast<float>(mWidth);
}

float Image::GetHeight()
{
    if (!mResource)
        return static_cast<float>(mHeight);
    if (mResource->mH != -1.0f)
        return mResource->mH;
    if (mResource->mScaleFlag && mResource->mIPhoneScale > 0.0f) {
        mResource->mH = static_cast<float>(mHeight) / mResource->mIPhoneScale;
        return mResource->mH;
    }
    return static_cast<float>(mHeight);
}

int Image::GetTextureKind()
{
    std::shared_ptr<ImageTexture> texture = GetTexture();
    return texture ? texture->GetKind() : 0;
}

void Image::ComputeTexCoords()
{
    float tw = 1.0f;
    float th = 1.0f;
    if (std::shared_ptr<ImageTexture> texture = GetTexture()) {
        // A texture without a usable size is treated as the unit square.
        if (texture->GetWidth() > 0)
            tw = static_cast<float>(texture->GetWidth());
        if (texture->GetHeight() > 0)
            th = static_cast<float>(texture->GetHeight());
    }
    // Outside an atlas the image starts at the texture origin.
    const float ax = mInAtlas ? static_cast<float>(mAtlasX) : 0.0f;
    const float ay = mInAtlas ? static_cast<float>(mAtlasY) : 0.0f;
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);

    Quad quad;
    if (!mRotated) {
        // Coordinates are normalised by the texture size. A 64 x 32 image at (256, 128) in a 1024
        // x 512 atlas gives x 0.25, y 0.25, w 0.0625, h 0.0625.
        quad.SetRect(ax / tw, ay / th, w / tw, h / th);
    } else {
        // Stored turned clockwise: the region is h wide and w tall, and the image's
        // top-left corner lies at the region's top-right.
        quad.SetRect(ax / tw, ay / th, h / tw, w / th);
        quad.RotateCorners();
        quad.RotateCorners();
        quad.RotateCorners();
    }
    for (int i = 0; i < 4; ++i)
        mTexCoords[i] = quad.mCorners[i];
}

std::string Image::MaskPathFor(const std::string& path)
{
    // Only a dot in the file name starts an extension: a dot in a folder name
    // ("data/ui.v2/button") must not cut the path.
    const std::string::size_type slash = path.find_last_of("/\\");
    const std::string::size_type dot = path.rfind('.');
    // For "a/b.c/file", slash is at 5 and dot at 3, so the dot is ignored and "_mask.bmp" is
    // appended.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + "_mask.bmp";
    return path + "_mask.bmp";
}

void Image::SetSource(const std::string& path, const std::string& secondName)
{
    // Uses the atlas placement and texture, so those must be set before SetSource.
    ComputeTexCoords();
    mStageCount = 1;
    // An atlas region shares its texture with other images, so it never counts as power of two,
    // even with 64 x 64 sides.
    mPowerOfTwo = !mInAtlas && IsPowerOfTwoSize(mWidth) && IsPowerOfTwoSize(mHeight);
    mSourcePath = path;
    mSecondName = secondName;
    const std::string maskPath = MaskPathFor(path);
    if (PakExists(maskPath.c_str()))
        LoadHitMap(maskPath);
}

bool Image::LoadHitMap(const std::string& path)
{
    // Cleared first, so any failed load leaves no stale map from an earlier mask.
    mHasHitMap = false;
    mHitBits.clear();
    mHitWidth = 0;
    mHitHeight = 0;

    PakFile file = PakOpen(path.c_str());
    if (!file)
        return false;
    PakCloser closer(file);

    uint16_t type = 0, reserved1 = 0, reserved2 = 0, layers = 0, bitsPerPixel = 0;
    uint32_t fileSize = 0, dataOffset = 0, headerSize = 0, widthField = 0, heightField = 0;
    uint32_t compression = 0, ignored = 0;
    if (!ReadLE16(file, &type) || type != 0x4D42)
        return false;
    if (!ReadLE32(file, &fileSize) || !ReadLE16(file, &reserved1) ||
        !ReadLE16(file, &reserved2) || !ReadLE32(file, &dataOffset))
        return false;
    if (!ReadLE32(file, &headerSize) || headerSize < 40 || headerSize == 64)
        return false;
    if (!ReadLE32(file, &widthField) || !ReadLE32(file, &heightField))
        return false;
    if (!ReadLE16(file, &layers) || layers != 1)
        return false;
    if (!ReadLE16(file, &bitsPerPixel) || bitsPerPixel != 1)
        return false;
    if (!ReadLE32(file, &compression) || compression != 0)
        return false;
    // Skips the rest of the 40-byte info header; pixels are then found through dataOffset, so the
    // palette is never read and the raw bit alone decides solidity.
    for (int i = 0; i < 5; ++i)
        if (!ReadLE32(file, &ignored))
            return false;

    // The sizes come from the file: refuse any that are not positive, are absurdly
    // large, or claim more rows than the file holds.
    const int64_t width = static_cast<int32_t>(widthField);
    const int64_t signedHeight = static_cast<int32_t>(heightField);
    // A negative height marks rows stored top-down; its magnitude is the row count.
    const int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (width <= 0 || height <= 0 || width > kMaxMaskSide || height > kMaxMaskSide)
        return false;
    // Rows are padded to 4 bytes: width 1 gives 4 bytes, width 33 gives 8.
    const int64_t rowSize = 4 * ((width + 31) / 32);
    // Seeks to the end only to learn the file length; a 0 result is treated as failure.
    if (PakSeek(file, 0, 2) == 0)
        return false;
    const int64_t fileLength = PakTell(file);
    // With both sides capped at 16384, rowSize * height stays below 2^26, so this sum cannot
    // overflow.
    if (fileLength < 0 || int64_t(dataOffset) + rowSize * height > fileLength)
        return false;

    // One bit per pixel, row-major, 32 per word: a 10 x 10 mask needs 4 words.
    std::vector<uint32_t> bits(static_cast<size_t>((width * height + 31) / 32), 0);
    std::vector<uint8_t> row(static_cast<size_t>(rowSize));
    for (int64_t r = 0; r < height; ++r) {
        // Bottom-up files store the last image row first: with height 3, image row 0 is file row
        // 2.
        const int64_t fileRow = signedHeight < 0 ? r : height - 1 - r;
        if (PakSeek(file, int64_t(dataOffset) + fileRow * rowSize, 0) == 0 ||
            PakRead(row.data(), 1, static_cast<uint64_t>(rowSize), file) != rowSize)
            return false;
        for (int64_t c = 0; c < width; ++c) {
            // Pixels are read most significant bit first: column 9 is bit 6 of byte 1. A set bit
            // means transparent, so only zero bits are recorded.
            const bool empty = (row[size_t(c >> 3)] >> (7 - (c & 7))) & 1;
            if (!empty) {
                // Row 2, column 5 of a 10-wide mask is index 25, so it goes to word 0, bit 25.
                const int64_t index = r * width + c;
                bits[size_t(index >> 5)] |= uint32_t(1) << (index & 31);
            }
        }
    }
    // Only a completely read mask becomes the hit map.
    mHitBits = std::move(bits);
    mHitWidth = static_cast<int>(width);
    mHitHeight = static_cast<int>(height);
    mHasHitMap = true;
    return true;
}

bool Image::HitTest(float x, float y)
{
    if (!mHasHitMap)
        return true;
    // The mask grid is scaled to the logical size, not the pixel size. A 100-wide mask on a
    // 50-wide image maps x = 25 to column 50.
    const float w = GetWidth();
    const float h = GetHeight();
    // The negated comparison also rejects NaN sizes.
    if (!(w > 0.0f) || !(h > 0.0f))
        return false;
    // Truncation toward zero: anything above -1 and below the size lands in the grid.
    const double gxf = double(mHitWidth) * double(x) / double(w);
    const double gyf = double(mHitHeight) * double(y) / double(h);
    // Written negated so that NaN coordinates fail the test instead of passing it.
    if (!(gxf > -1.0 && gxf < mHitWidth) || !(gyf > -1.0 && gyf < mHitHeight))
        return false;
    const int gx = static_cast<int>(gxf);
    const int gy = static_cast<int>(gyf);
    const int64_t index = int64_t(gx) + int64_t(gy) * mHitWidth;
    return (mHitBits[size_t(index >> 5)] >> (index & 31)) & 1;
}

bool Image::ReadPixels(uint32_t* out, int capacityBytes)
{
    const int w = mWidth;
    const int h = mHeight;
    // The product is taken in 64 bits so large sizes cannot overflow: 100 x 50 needs 20000 bytes.
    if (!out || w <= 0 || h <= 0 || int64_t(capacityBytes) < int64_t(w) * h * 4)
        return false;
    if (!mInAtlas)
        return ReadPixelsRegion(0, mRowOffset, w, h, out);
    if (!mRotated)
        return ReadPixelsRegion(mAtlasX, mAtlasY, w, h, out);
    // The stored region is h wide and w tall, turned clockwise: turn it back.
    std::vector<uint32_t> stored(size_t(w) * size_t(h));
    if (!ReadPixelsRegion(mAtlasX, mAtlasY, h, w, stored.data()))
        return false;
    // Output pixel (row i, column j) is stored row j, column h-1-i. With w 2 and h 3, out[0] is
    // stored[2].
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            out[size_t(i) * w + j] = stored[size_t(j) * h + (h - 1 - i)];
    return true;
}

bool Image::GetLoadedSize(int* width, int* height)
{
    const bool has = HasTexture();
    // Either pointer may be null; that output is then skipped.
    if (width)
        *width = has ? mWidth : 0;
    if (height)
        *height = has ? mHeight : 0;
    return has;
}

int Image::GetAnimCel(int time)
{
    // Without a resource record, an image reports cel 0, no animation and hot spot 0, 0, and its
    // cel size is its logical size.
    return mResource ? mResource->mAnimInfo.GetFrameAtTime(time) : 0;
}

float Image::GetCelWidth()
{
    return mResource ? mResource->mCelWidth : GetWidth();
}

float Image::GetCelHeight()
{
    return mResource ? mResource->mCelHeight : GetHeight();
}

const ImageAnimInfo* Image::GetAnimInfo()
{
    return mResource ? &mResource->mAnimInfo : nullptr;
}

int Image::GetHotSpotX()
{
    return mResource ? mResource->mHotSpotX : 0;
}

int Image::GetHotSpotY()
{
    return mResource ? mResource->mHotSpotY : 0;
}

bool ImageTexture::Load(const std::string& path, int width, int height, bool keepPixels)
{
    // The generation is marked loaded before either loader runs, and reset to 0 only when both
    // fail.
    mLoadedGeneration = mRequiredGeneration;
    mKeepPixels = keepPixels;
    if (LoadCompressed(path, width, height))
        return true;
    if (LoadImageFile(path, width, height))
        return true;
    mLoadedGeneration = 0;
    return false;
}

bool ImageTexture::CheckSize(int width, int height)
{
    Renderer* renderer = GetRendererPtr();
    // Any size is allowed only when a renderer exists and supports it; without one, sizes must be
    // powers of two.
    return CheckTextureSize(this, width, height, renderer && renderer->SupportsNonPowerOfTwo());
}

bool CheckTextureSize(ImageTexture* texture, int width, int height, bool anySize)
{
    if (width < 0 || height < 0)
        return false;
    // Without a renderer there is no upper bound.
    if (Renderer* renderer = GetRendererPtr()) {
        const int maxSize = renderer->GetMaxTextureSize();
        if (width > maxSize || height > maxSize)
            return false;
    }
    // 0 passes here, because IsPowerOfTwoSize treats it as a power of two.
    if (!anySize && (!IsPowerOfTwoSize(width) || !IsPowerOfTwoSize(height)))
        return false;
    return true;
}

}  // namespace Engine
