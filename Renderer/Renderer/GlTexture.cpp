/*
 * Keeps a texture's pixels in a CPU byte buffer until Upload creates an OpenGL name, sends them
 * and frees the buffer. IsReady is true only in that uploaded state. The loaders set the size and
 * kind and fill the buffer; LoadCompressed and LoadImageFile then hand the texture to the
 * renderer's upload queue, whose frame end performs the upload when no context is current.
 * ReadPixels reads from the CPU buffer when there is no name, and otherwise through the renderer's
 * readback frame buffer or a compressed fetch, returning ARGB words. Reset and
 * ReleaseDeviceTexture cancel any queued upload and hand the name to the renderer for deletion.
 */
#include "Renderer/Renderer/GlTexture.h"

#include <cstring>
#include <new>

#include "Renderer/Renderer/GlRenderer.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/TextureBlocks.h"
#include "Renderer/Renderer/TextureFiles.h"
#include "Renderer/Renderer/TexturePixels.h"
#include "engine/resources/ImageLib.h"
#include "engine/resources/PvrFile.h"

namespace Engine {

namespace {

// The word's bytes are taken in memory order as R, G, B, A and repacked with A in the top byte,
// independent of host byte order. For example, bytes 10 20 30 FF give 0xFF102030.
uint32_t RgbaBytesToArgb(uint32_t word)
{
    uint8_t b[4];
    std::memcpy(b, &word, 4);
    return uint32_t(b[3]) << 24 | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | uint32_t(b[2]);
}

// What the upload sends for a kind: format, type and bytes per pixel. False for a
// kind with nothing to send.
bool UploadFormat(int kind, GLenum* format, GLenum* type, int* bytesPerPixel)
{
    // The bytes per pixel let Upload check that the buffer holds a whole level. For example,
    // RGB888 at 10 by 10 needs 300 bytes.
    switch (kind) {
    case ETextureKind::ARGB8888:
        *format = GL_RGBA, *type = GL_UNSIGNED_BYTE, *bytesPerPixel = 4;
        return true;
    case ETextureKind::ARGB4444:
        *format = GL_RGBA, *type = GL_UNSIGNED_SHORT_4_4_4_4, *bytesPerPixel = 2;
        return true;
    case ETextureKind::ARGB1555:
        *format = GL_RGBA, *type = GL_UNSIGNED_SHORT_5_5_5_1, *bytesPerPixel = 2;
        return true;
    case ETextureKind::RGB565:
        *format = GL_RGB, *type = GL_UNSIGNED_SHORT_5_6_5, *bytesPerPixel = 2;
        return true;
    case ETextureKind::RGB888:
        *format = GL_RGB, *type = GL_UNSIGNED_BYTE, *bytesPerPixel = 3;
        return true;
    case ETextureKind::Intensity8:
        *format = GL_LUMINANCE, *type = GL_UNSIGNED_BYTE, *bytesPerPixel = 1;
        return true;
    case ETextureKind::IntensityAlpha88:
        *format = GL_LUMINANCE_ALPHA, *type = GL_UNSIGNED_BYTE, *bytesPerPixel = 2;
        return true;
    default:
        return false;
    }
}

}  // namespace

GlTexture::~GlTexture()
{
    Reset();
}

bool GlTexture::IsReady()
{
    // A texture that still holds its CPU copy is not ready, even if it has a name.
    return mName != 0 && mPixels.empty();
}

void GlTexture::Queue()
{
    // Nothing is queued when the program's renderer is not OpenGL or GetSelf returns empty.
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    std::shared_ptr<GlTexture> self = GetSelf();
    if (renderer && self)
        renderer->QueueTextureUpload(self);
}

bool GlTexture::Upload()
{
    if (mName != 0)
        return true;
    if (mPixels.empty())
        return false;
    // Pixels loaded for an older generation than the required one are not sent yet.
    if (mLoadedGeneration < mRequiredGeneration)
        return false;
    RendererLock lock;
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    // Without the context on this thread the memory copy waits for the end of a frame.
    if (!renderer || !renderer->HasCurrentContext())
        return false;
    GlFunctions& gl = TheGl;

    // Clears any earlier error so the check after the upload reflects only this upload's calls.
    gl.glGetError();
    gl.glGenTextures(1, &mName);
    bool ok = renderer->BindTexture(this);
    if (ok) {
        // The filters and wraps are set through the renderer so its stage record matches the bound
        // texture.
        renderer->SetTextureFilters(this, ETextureFilter::Point, ETextureFilter::Point);
        renderer->SetTextureWraps(this, EWrapMode::Clamp, EWrapMode::Clamp);
        GLenum format = 0, type = 0;
        int bytesPerPixel = 0;
        size_t size = 0;
        if (mKind == EBlockKind::DXT5) {
            // Exactly the blocks of the first level: a file with more (mip levels) or
            // a side that is not a multiple of 4 sends no more and no less.
            size = DxtDataSize(mKind, mWidth, mHeight);
            ok = size > 0 && mPixels.size() >= size;
            if (ok)
                renderer->CompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, mWidth, mHeight,
                                               0, static_cast<GLsizei>(size), mPixels.data());
        } else if (UploadFormat(mKind, &format, &type, &bytesPerPixel)) {
            // For example, 256 by 128 ARGB4444 needs 256 × 128 × 2 = 65536 bytes. Every
            // uncompressed kind is stored with the RGBA internal format.
            size = size_t(mWidth) * size_t(mHeight) * size_t(bytesPerPixel);
            ok = mPixels.size() >= size;
            if (ok)
                gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, format, type, mPixels.data());
        } else {
            // Kinds with nothing to send fail, so the fallback texture shows.
            ok = false;
        }
        // The error flag is read first, so it is cleared on every path. An OpenGL error fails the
        // upload even when the size checks passed.
        ok = gl.glGetError() == GL_NO_ERROR && ok;
        renderer->BindTexture(nullptr);
        if (ok) {
            // On success the CPU copy is freed and the recorded memory size becomes the size that
            // was sent.
            ClearPixels();
            mMemorySize = static_cast<int>(size);
            return true;
        }
    }
    renderer->BindTexture(nullptr);
    // On failure the name is given back and any queued upload cancelled. The pixels are kept, so a
    // later Upload can try again.
    ReleaseDeviceTexture();
    return false;
}

bool GlTexture::SaveToFile(const std::string& path)
{
    if (mWidth < 1 || mHeight < 1)
        return false;
    // One word per pixel, filled by ReadPixels as ARGB and passed to the bitmap writer as bytes
    // with a stride of width × 4.
    std::vector<uint32_t> pixels(size_t(mWidth) * size_t(mHeight));
    const bool ok = ReadPixels(0, 0, mWidth, mHeight, pixels.data());
    if (ok)
        SaveBmp24(reinterpret_cast<const uint8_t*>(pixels.data()), mWidth, mHeight, mWidth * 4, path, false);
    return ok;
}

bool GlTexture::Create(int width, int height)
{
    if (!CheckSize(width, height))
        return false;
    ClearPixels();
    // Any uploaded texture is released before the new size takes effect.
    if (mName != 0)
        Reset();
    mWidth = width;
    mHeight = height;
    try {
        // An allocation failure leaves the buffer empty and the method returns false.
        mPixels.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        mPixels.clear();
    }
    if (mPixels.empty())
        return false;
    mMemorySize = width * height * 4;
    return true;
}

bool GlTexture::SetPixels(uint32_t*& pixels, int width, int height)
{
    // Takes ownership of the caller's array. On success the array is deleted and the caller's
    // pointer set to null; on failure the caller keeps it. Nothing is queued for upload here.
    if (!pixels || !CheckSize(width, height))
        return false;
    ClearPixels();
    if (mName != 0)
        Reset();
    mWidth = width;
    mHeight = height;
    mMemorySize = width * height * 4;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    mPixels.assign(bytes, bytes + size_t(width) * size_t(height) * 4);
    mKind = ETextureKind::ARGB8888;
    delete[] pixels;
    pixels = nullptr;
    return true;
}

bool GlTexture::CopyPixelsIn(const uint32_t* pixels, int width, int height, int x, int y, bool rotated)
{
    // Only a CPU buffer holding a full four bytes per pixel accepts pixels. After an upload has
    // freed the buffer, this fails.
    if (mPixels.size() < size_t(mWidth) * size_t(mHeight) * 4 || mPixels.empty())
        return false;
    return CopyPixelsToBuffer(reinterpret_cast<uint32_t*>(mPixels.data()), mWidth, mHeight, mWidth * 4, pixels,
                              width, height, x, y, rotated);
}

bool GlTexture::ReadCompressed(int x, int y, int width, int height, uint32_t* out, const uint8_t* data,
                               size_t dataSize)
{
    const TRect<int> aligned = AlignToBlocks(x, y, width, height);
    // For example, a 10 by 6 texture holds 3 by 2 blocks, so the widened rectangle must end within
    // 12 by 8 pixels.
    const int blocksWide = (mWidth + 3) / 4;
    const int blocksHigh = (mHeight + 3) / 4;
    // The widened rectangle must stay inside the blocks the data holds.
    if (aligned.x + aligned.width > blocksWide * 4 || aligned.y + aligned.height > blocksHigh * 4)
        return false;
    if (dataSize < DxtDataSize(mKind, mWidth, mHeight))
        return false;
    const int blockBytes = DxtBlockBytes(mKind);
    const int rowStride = blocksWide * blockBytes;
    // The offset is the block row times rowStride plus the block column times the block size. With
    // 16-byte blocks, a width of 10 gives a rowStride of 48, and an aligned corner at (4, 4)
    // starts at 48 + 16 = 64.
    const size_t start = size_t(aligned.y / 4) * size_t(rowStride) + size_t(aligned.x / 4) * size_t(blockBytes);
    return CopyTextureRegion(data + start, mKind, rowStride, TRect<int>(x, y, width, height), aligned, out);
}

bool GlTexture::ReadPixels(int x, int y, int width, int height, uint32_t* out)
{
    if (!out || !RegionInside(x, y, width, height, mWidth, mHeight))
        return false;
    // Without a name, the region is read from the CPU copy. Of the uncompressed kinds, only
    // ARGB8888 can be read this way.
    if (mName == 0) {
        if (mPixels.empty())
            return false;
        if (mKind == ETextureKind::ARGB8888) {
            if (mPixels.size() < size_t(mWidth) * size_t(mHeight) * 4)
                return false;
            const auto* words = reinterpret_cast<const uint32_t*>(mPixels.data());
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    out[size_t(r) * width + c] = RgbaBytesToArgb(words[size_t(y + r) * mWidth + (x + c)]);
            return true;
        }
        if (DxtBlockBytes(mKind) > 0)
            return ReadCompressed(x, y, width, height, out, mPixels.data(), mPixels.size());
        return false;
    }

    RendererLock lock;
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    if (!renderer || !renderer->HasCurrentContext())
        return false;
    // For kinds 0 and 1 the texture is attached to the renderer's shared readback frame buffer.
    // Unbind runs even after an earlier step fails, and the words read are converted from RGBA
    // bytes to ARGB.
    if (mKind == 0 || mKind == 1) {
        GlFramebuffer* framebuffer = renderer->GetReadbackFramebuffer();
        if (!framebuffer)
            return false;
        bool ok = framebuffer->Bind();
        ok = ok && framebuffer->AttachTexture(this);
        ok = ok && framebuffer->ReadPixels(x, y, width, height, out);
        ok = framebuffer->Unbind() && ok;
        if (ok)
            for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
                out[i] = RgbaBytesToArgb(out[i]);
        return ok;
    }
    // For block-compressed kinds the whole first level is fetched from OpenGL and the requested
    // region is decoded from that copy.
    if (DxtBlockBytes(mKind) > 0) {
        const size_t size = DxtDataSize(mKind, mWidth, mHeight);
        std::vector<uint8_t> data(size);
        TheGl.glGetError();
        renderer->BindTexture(this);
        renderer->GetCompressedTexImage(GL_TEXTURE_2D, 0, data.data());
        const bool ok = TheGl.glGetError() == GL_NO_ERROR;
        renderer->BindTexture(nullptr);
        return ok && ReadCompressed(x, y, width, height, out, data.data(), data.size());
    }
    return false;
}

bool GlTexture::CreateRenderTexture(int width, int height, bool depthBuffer)
{
    RendererLock lock;
    // Any previous content is discarded even when creation then fails.
    Reset();
    if (!CheckTextureSize(this, width, height, false))
        return false;
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    if (!renderer || !renderer->HasCurrentContext())
        return false;
    // The frame buffer is created and bound before the texture exists, so the texture can be
    // attached as soon as it has storage.
    bool ok = depthBuffer ? mFramebuffer.CreateDepthBuffered(width, height) : mFramebuffer.Create();
    ok = ok && mFramebuffer.Bind();
    if (!ok) {
        Reset();
        return false;
    }
    GlFunctions& gl = TheGl;
    gl.glGetError();
    gl.glGenTextures(1, &mName);
    renderer->BindTexture(this);
    renderer->SetTextureFilters(this, ETextureFilter::Linear, ETextureFilter::Linear);
    renderer->SetTextureWraps(this, EWrapMode::Clamp, EWrapMode::Clamp);
    // A null data pointer only allocates storage; the texture's contents are left undefined.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (gl.glGetError() == GL_NO_ERROR) {
        mWidth = width;
        mHeight = height;
        // Both the attach and the unbind must succeed for the texture to count as a render
        // texture.
        if (mFramebuffer.AttachTexture(this) && mFramebuffer.Unbind()) {
            mMemorySize = width * height * 4;
            mRenderTexture = true;
            return true;
        }
    }
    // On failure the texture is unbound and Reset deletes both the name and the frame buffer.
    renderer->BindTexture(nullptr);
    Reset();
    return false;
}

void GlTexture::ReleaseDeviceTexture()
{
    RendererLock lock;
    std::shared_ptr<GlRenderer> renderer = GetGlRenderer();
    if (renderer) {
        // Cancelling first removes any queued entry for this address before the name is deleted.
        // That deletion is deferred to the next frame end when no context is current. mName
        // becomes 0 even without a renderer.
        renderer->CancelTextureUpload(this);
        if (mName != 0)
            renderer->DeleteTextureName(this);
    }
    mName = 0;
    mFramebuffer.Release();
}

void GlTexture::ClearPixels()
{
    // Swapping with an empty vector frees the capacity as well, which clear would keep.
    std::vector<uint8_t>().swap(mPixels);
}

void GlTexture::Reset()
{
    RendererLock lock;
    ReleaseDeviceTexture();
    ClearPixels();
    mMemorySize = 0;
    // An empty texture reports a size of 1 by 1, not 0 by 0.
    mWidth = 1;
    mHeight = 1;
    mCurrentRenderTarget = false;
    mRenderTexture = false;
}

bool GlTexture::LoadPvr(const std::string& path)
{
    int width = 0, height = 0, format = 0;
    bool hasAlpha = true;
    std::vector<unsigned char> data;
    if (!ReadPvrFile(path.c_str(), width, height, format, &hasAlpha, data, !IsPvrtcSupported()))
        return false;
    // The existing texture is released only after the file has been read, so a failed read leaves
    // it untouched. Nothing is queued here and the memory size is not updated.
    if (mName != 0)
        Reset();
    mWidth = width;
    mHeight = height;
    mHasAlpha = hasAlpha;
    mPixels.swap(data);
    mKind = TextureKindFromPvrFormat(format);
    return true;
}

bool GlTexture::LoadCompressed(const std::string& path, int width, int height)
{
    // The .pvr file is tried first; only when it fails is a raw .dds file opened.
    bool loaded = LoadPvr(path + ".pvr");
    if (!loaded) {
        int dataSize = 0;
        int kind = 0;
        PakFile file = OpenRawCompressedTexture(this, path + ".dds", width, height, &dataSize, &kind);
        if (file) {
            // The old texture is discarded before reading, so a failed read leaves it empty.
            Reset();
            // The data is sized by blocks from the caller's size; a shorter file is
            // refused, a longer one (mip levels) gives only its first level.
            const size_t size = DxtDataSize(EBlockKind::DXT5, width, height);
            if (width > 0 && height > 0 && size_t(dataSize) >= size) {
                mPixels.resize(size);
                loaded = PakRead(mPixels.data(), 1, size, file) == int64_t(size);
            }
            PakClose(file);
            if (loaded) {
                mWidth = width;
                mHeight = height;
                mMemorySize = static_cast<int>(size);
            } else {
                ClearPixels();
            }
        }
    }
    // The texture is queued even on failure; Upload returns false for an empty buffer.
    Queue();
    return loaded;
}

bool GlTexture::LoadImageFile(const std::string& path, int width, int height)
{
    // The given size is only validated; the texture takes the image file's own size.
    if (!CheckSize(width, height))
        return false;
    ClearPixels();
    if (mName != 0)
        Reset();
    uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    // The array from the image reader is freed on every path, success or failure.
    if (!ReadImagePixels(path.c_str(), pixels, w, h, true) || !pixels || w <= 0 || h <= 0) {
        delete[] pixels;
        return false;
    }
    mWidth = w;
    mHeight = h;
    mMemorySize = w * h * 4;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    mPixels.assign(bytes, bytes + size_t(w) * size_t(h) * 4);
    delete[] pixels;
    Queue();
    mKind = ETextureKind::ARGB8888;
    return true;
}

}  // namespace Engine
