/*
 * Carries out the OpenGL device kind: D3DDeviceBase keeps every Direct3D state, and this code
 * turns that state into OpenGL calls only when a draw, clear, present or read needs them. Each of
 * those starts with BeginGl, which works only on the thread that made the context, makes it
 * current and carries out deletions and swap intervals left pending by other calls. Drawing
 * applies the target and geometry first, then the render states, then the texture stages, and
 * caches what OpenGL last received (per unit, per texture, per state) so unchanged values cost no
 * call. A texture's OpenGL side lives in a TextureData hung on the texture object; its names are
 * handed back through DeleteLater and freed at the next BeginGl on the owning thread.
 */
#include "platform/d3d/D3DGlDevice.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace Platform {

// The OpenGL entry points the device calls, fetched from its context.
struct D3DGlDevice::Gl {
    // Every entry stays null until CreateDevice fetches it from the current context; the required
    // ones are checked there before any other method calls them.
    GLenum (*GetError)() = nullptr;
    const GLubyte* (*GetString)(GLenum) = nullptr;
    void (*GetIntegerv)(GLenum, GLint*) = nullptr;
    void (*Enable)(GLenum) = nullptr;
    void (*Disable)(GLenum) = nullptr;
    void (*GenTextures)(GLsizei, GLuint*) = nullptr;
    void (*DeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void (*BindTexture)(GLenum, GLuint) = nullptr;
    void (*TexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
    void (*TexEnvi)(GLenum, GLenum, GLint) = nullptr;
    void (*BlendFunc)(GLenum, GLenum) = nullptr;
    void (*AlphaFunc)(GLenum, GLfloat) = nullptr;
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*ClearDepth)(GLdouble) = nullptr;
    void (*Clear)(GLbitfield) = nullptr;
    void (*PixelStorei)(GLenum, GLint) = nullptr;
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void (*Scissor)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void (*MatrixMode)(GLenum) = nullptr;
    void (*LoadMatrixf)(const GLfloat*) = nullptr;
    void (*PolygonMode)(GLenum, GLenum) = nullptr;
    void (*CullFace)(GLenum) = nullptr;
    void (*FrontFace)(GLenum) = nullptr;
    void (*Color4f)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*EnableClientState)(GLenum) = nullptr;
    void (*DisableClientState)(GLenum) = nullptr;
    void (*VertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*ColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*TexCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*DrawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    void (*ActiveTexture)(GLenum) = nullptr;
    void (*ClientActiveTexture)(GLenum) = nullptr;
    // Optional: without them DXT5, the blend colour, render targets or the swap
    // interval are not offered.
    void (*CompressedTexImage2D)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) = nullptr;
    // Checked for null before each use: ApplyRenderStates skips the blend colour without it.
    void (*BlendColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*GenFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum) = nullptr;
    int (*SwapInterval)(int) = nullptr;
};

// A texture's OpenGL side: its name, its frame buffer (render targets), the copy
// that was uploaded last, and the sampler values set on it.
struct D3DGlDevice::TextureData : D3DDeviceData {
    // Made on first use by DataOf and owned by the texture object, so it dies with the texture,
    // possibly on another thread.
    explicit TextureData(D3DGlDevice* owner) : device(owner) {}
    ~TextureData() override
    {
        // A texture never drawn and never made a target has no names, so nothing is queued for
        // deletion.
        if (name != 0 || framebuffer != 0)
            device->DeleteLater(name, framebuffer);
    }

    D3DGlDevice* device;
    GLuint name = 0;
    GLuint framebuffer = 0;
    // The texture's ContentVersion at its last upload; EnsureTexture uploads again only when the
    // two differ.
    std::uint64_t uploaded = 0;
    // These four mirror the parameters last set on the OpenGL texture; they start at the values
    // EnsureTexture sets on a fresh name, so the cache and OpenGL agree from the start.
    GLint minFilter = GL_NEAREST;
    GLint magFilter = GL_NEAREST;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
};

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Looks the entry up by name in the current context; the result tells whether it exists.
template <typename T>
bool Fetch(T& entry, const char* name)
{
    entry = reinterpret_cast<T>(GetGlProcAddress(name));
    return entry != nullptr;
}

// Tries the core name first and the extension name only when the core one is missing.
template <typename T>
bool FetchEither(T& entry, const char* name, const char* fallback)
{
    return Fetch(entry, name) || Fetch(entry, fallback);
}

// Splits the list at whitespace and compares whole words, so a word that is only the start of a
// longer extension name does not match; a null list (no current context) gives false.
bool HasWord(const char* list, const char* word)
{
    if (list == nullptr)
        return false;
    std::istringstream words(list);
    std::string w;
    while (words >> w)
        if (w == word)
            return true;
    return false;
}

// Direct3D blend values with no case here, such as the both-source-alpha modes, fall back to
// GL_ONE.
GLenum BlendFactorOf(std::uint32_t d3d)
{
    switch (d3d) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// Relies on the Direct3D compare values running in this same order from NEVER to ALWAYS; anything
// out of that range compares as ALWAYS.
GLenum CompareOf(std::uint32_t d3d)
{
    static const GLenum kFunctions[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return d3d >= D3DCMP_NEVER && d3d <= D3DCMP_ALWAYS ? kFunctions[d3d - D3DCMP_NEVER] : GL_ALWAYS;
}

// Only the linear filter maps to GL_LINEAR; every other value, including anisotropic, samples the
// nearest texel, and no mipmap filter is ever chosen.
GLint FilterOf(std::uint32_t d3d)
{
    return d3d == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
}

// Only clamping maps to clamp-to-edge; mirror, border and every other mode repeat.
GLint AddressOf(std::uint32_t d3d)
{
    return d3d == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

// The mask keeps the argument's selector and drops any higher modifier bits, so they have no
// effect; every selector but texture and diffuse reads the previous stage's value.
GLenum SourceOf(std::uint32_t argument)
{
    switch (argument & 0xF) {
    case D3DTA_TEXTURE:
        return GL_TEXTURE;
    case D3DTA_DIFFUSE:
        return GL_PRIMARY_COLOR;
    default:
        return GL_PREVIOUS;
    }
}

// Both select operations map to GL_REPLACE, which reads only source 0; ApplyStages puts the
// selected argument there. Unknown operations modulate.
GLint CombineOf(std::uint32_t op)
{
    switch (op) {
    case D3DTOP_ADD:
        return GL_ADD;
    case D3DTOP_SUBTRACT:
        return GL_SUBTRACT;
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
        return GL_REPLACE;
    default:
        return GL_MODULATE;
    }
}

// Whether an operation gives the incoming value unchanged when the stage's texture
// is opaque white (no texture bound).
bool PassesThroughWithoutTexture(std::uint32_t op, std::uint32_t a1, std::uint32_t a2)
{
    // The masks drop modifier bits so that only the selector is compared.
    a1 &= 0xF, a2 &= 0xF;
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1 == D3DTA_CURRENT;
    case D3DTOP_SELECTARG2:
        return a2 == D3DTA_CURRENT;
    case D3DTOP_MODULATE:
        // Modulating the current value by the white texture leaves it unchanged, in either
        // argument order.
        return (a1 == D3DTA_CURRENT && a2 == D3DTA_TEXTURE) || (a1 == D3DTA_TEXTURE && a2 == D3DTA_CURRENT);
    default:
        return false;
    }
}

// p x q for row-vector matrices.
D3DMATRIX Multiply(const D3DMATRIX& p, const D3DMATRIX& q)
{
    // Standard row-by-column product; for row vectors v * p * q applies p first, which is why the
    // world matrix is the left operand of the view matrix below.
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += p.m[i][k] * q.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

}  // namespace

// The entry table is allocated here but filled only by CreateDevice.
D3DGlDevice::D3DGlDevice() : mGl(std::make_unique<Gl>()) {}

D3DGlDevice::~D3DGlDevice()
{
    // Lets go of the context if creation got that far; Teardown returns at once when there is
    // none.
    Teardown();
}

// ---- Creation and teardown -----------------------------------------------------------------

HRESULT D3DGlDevice::CreateDevice(const D3DDeviceSettings& settings)
{
    // The window is kept because every later call makes the context current on it again.
    mWindow = settings.window;
    mContext = CreateGlContext(mWindow);
    if (mContext == nullptr)
        return D3DERR_NOTAVAILABLE;
    // Only this thread may touch the context afterwards: BeginGl refuses all others.
    mThread = std::this_thread::get_id();
    GlPixelFormat format;
    // Fewer than eight bits per colour channel could not hold the A8R8G8B8 colours the device
    // hands out, so such a pixel format ends creation.
    if (!MakeGlContextCurrent(mWindow, mContext) || !DescribeGlPixelFormat(format) || format.red < 8 ||
        format.green < 8 || format.blue < 8) {
        Teardown();
        return D3DERR_NOTAVAILABLE;
    }

    Gl& gl = *mGl;
    bool ok = true;
    // Fetch is written before ok so that every entry is still looked up after an earlier one
    // failed.
    ok = Fetch(gl.GetError, "glGetError") && ok;
    ok = Fetch(gl.GetString, "glGetString") && ok;
    ok = Fetch(gl.GetIntegerv, "glGetIntegerv") && ok;
    ok = Fetch(gl.Enable, "glEnable") && ok;
    ok = Fetch(gl.Disable, "glDisable") && ok;
    ok = Fetch(gl.GenTextures, "glGenTextures") && ok;
    ok = Fetch(gl.DeleteTextures, "glDeleteTextures") && ok;
    ok = Fetch(gl.BindTexture, "glBindTexture") && ok;
    ok = Fetch(gl.TexParameteri, "glTexParameteri") && ok;
    ok = Fetch(gl.TexImage2D, "glTexImage2D") && ok;
    ok = Fetch(gl.TexEnvi, "glTexEnvi") && ok;
    ok = Fetch(gl.BlendFunc, "glBlendFunc") && ok;
    ok = Fetch(gl.AlphaFunc, "glAlphaFunc") && ok;
    ok = Fetch(gl.ClearColor, "glClearColor") && ok;
    ok = Fetch(gl.ClearDepth, "glClearDepth") && ok;
    ok = Fetch(gl.Clear, "glClear") && ok;
    ok = Fetch(gl.PixelStorei, "glPixelStorei") && ok;
    ok = Fetch(gl.Viewport, "glViewport") && ok;
    ok = Fetch(gl.Scissor, "glScissor") && ok;
    ok = Fetch(gl.MatrixMode, "glMatrixMode") && ok;
    ok = Fetch(gl.LoadMatrixf, "glLoadMatrixf") && ok;
    ok = Fetch(gl.PolygonMode, "glPolygonMode") && ok;
    ok = Fetch(gl.CullFace, "glCullFace") && ok;
    ok = Fetch(gl.FrontFace, "glFrontFace") && ok;
    ok = Fetch(gl.Color4f, "glColor4f") && ok;
    ok = Fetch(gl.EnableClientState, "glEnableClientState") && ok;
    ok = Fetch(gl.DisableClientState, "glDisableClientState") && ok;
    ok = Fetch(gl.VertexPointer, "glVertexPointer") && ok;
    ok = Fetch(gl.ColorPointer, "glColorPointer") && ok;
    ok = Fetch(gl.TexCoordPointer, "glTexCoordPointer") && ok;
    ok = Fetch(gl.DrawArrays, "glDrawArrays") && ok;
    ok = Fetch(gl.ReadPixels, "glReadPixels") && ok;
    // The multitexture entries are required too, under either their core or their ARB name.
    ok = FetchEither(gl.ActiveTexture, "glActiveTexture", "glActiveTextureARB") && ok;
    ok = FetchEither(gl.ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB") && ok;
    if (!ok) {
        Teardown();
        return D3DERR_NOTAVAILABLE;
    }
    // The optional entries below only narrow what the device offers; their absence does not end
    // creation.
    FetchEither(gl.CompressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");
    FetchEither(gl.BlendColor, "glBlendColor", "glBlendColorEXT");
    Fetch(gl.SwapInterval, "wglSwapIntervalEXT");
    // The frame buffer entries count only as a set: the && stops at the first missing one, and
    // without all five no render target is offered.
    mFramebuffers = Fetch(gl.GenFramebuffers, "glGenFramebuffersEXT") &&
                    Fetch(gl.DeleteFramebuffers, "glDeleteFramebuffersEXT") &&
                    Fetch(gl.BindFramebuffer, "glBindFramebufferEXT") &&
                    Fetch(gl.FramebufferTexture2D, "glFramebufferTexture2DEXT") &&
                    Fetch(gl.CheckFramebufferStatus, "glCheckFramebufferStatusEXT");

    const char* extensions = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
    // Compressed textures need both the upload entry and the extension named in the list.
    mS3tc = gl.CompressedTexImage2D != nullptr && HasWord(extensions, "GL_EXT_texture_compression_s3tc");
    // With either extension the diffuse words of the vertices go to OpenGL as they are; without it
    // DoDraw rewrites them into R, G, B, A bytes each draw.
    mBgraColors = HasWord(extensions, "GL_ARB_vertex_array_bgra") || HasWord(extensions, "GL_EXT_vertex_array_bgra");

    D3DDeviceCaps caps;
    GLint maxSize = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Never reports a maximum below 64, even when the query gives 0 or less.
    caps.maxTextureWidth = caps.maxTextureHeight = std::uint32_t(std::max(maxSize, 64));
    GLint units = 1;
    gl.GetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Clamped so that stage indexes always fit both mUnits and the kStages arrays of the base: a
    // reply of 16 units gives 8 stages, a reply of 0 gives 1.
    mUnitCount = std::clamp(int(units), 1, int(kStages));
    caps.maxStages = std::uint32_t(mUnitCount);
    // Without non-power-of-two textures the caller is told to keep sizes to powers of two.
    caps.textureCaps = HasWord(extensions, "GL_ARB_texture_non_power_of_two") ? 0 : D3DPTEXTURECAPS_POW2;
    SetCaps(caps);

    // Fixed-function features this device does not drive are turned off once; positions are always
    // taken from a vertex array, so that array stays on for the device's life.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_DITHER);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    mVertexArray = true;

    // What a stage without a texture reads.
    const std::uint32_t white = 0xFFFFFFFF;
    // The 1 x 1 opaque white texture lets a stage with no texture bound still run its combine, as
    // if it read white.
    gl.GenTextures(1, &mWhite);
    ActiveUnit(0);
    gl.BindTexture(GL_TEXTURE_2D, mWhite);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // Records the binding so EnsureTexture and ApplyStages skip a redundant bind on unit 0.
    mUnits[0].name = mWhite;
    // Any error raised by the set-up calls above ends creation.
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_NOTAVAILABLE;
}

void D3DGlDevice::Teardown()
{
    // Locked because TextureData destructors call DeleteLater, which reads mContext, from any
    // thread.
    Guard guard(mLock);
    if (mContext == nullptr)
        return;
    // Makes no context current before deleting one that is current on this thread.
    if (GetCurrentGlContext() == mContext)
        MakeGlContextCurrent(mWindow, nullptr);
    DeleteGlContext(mContext);
    mContext = nullptr;
    // Deleting the context freed every queued name with it, so the queues are emptied rather than
    // replayed.
    mDeadTextures.clear();
    mDeadFramebuffers.clear();
}

bool D3DGlDevice::BeginGl()
{
    // Every OpenGL call goes through here; another thread, or a torn-down device, gets false and
    // its call fails instead of touching the context.
    if (mContext == nullptr || std::this_thread::get_id() != mThread)
        return false;
    if (GetCurrentGlContext() != mContext && !MakeGlContextCurrent(mWindow, mContext))
        return false;
    // Names queued by DeleteLater are freed here, once the context is known to be current.
    if (!mDeadTextures.empty() || !mDeadFramebuffers.empty())
        FlushDeletions();
    // A negative value means no interval is pending; ApplySettings sets one, and it takes effect
    // here only when the swap interval entry exists.
    if (mPendingInterval >= 0) {
        if (mGl->SwapInterval)
            mGl->SwapInterval(mPendingInterval);
        mPendingInterval = -1;
    }
    return true;
}

void D3DGlDevice::FlushDeletions()
{
    Gl& gl = *mGl;
    // Textures are deleted one at a time so that each unit still caching that name can be cleared.
    for (GLuint name : mDeadTextures) {
        gl.DeleteTextures(1, &name);
        // OpenGL unbinds a deleted name and may hand it out again.
        for (Unit& unit : mUnits)
            if (unit.name == name)
                unit.name = 0;
    }
    // Frame buffers are only ever made when mFramebuffers is set, so when the entry is missing the
    // list is simply dropped below.
    if (!mDeadFramebuffers.empty() && gl.DeleteFramebuffers) {
        gl.DeleteFramebuffers(GLsizei(mDeadFramebuffers.size()), mDeadFramebuffers.data());
        mAppliedGeometry = 0;  // the bound one may have gone: bind the target again
    }
    mDeadTextures.clear();
    mDeadFramebuffers.clear();
}

void D3DGlDevice::DeleteLater(GLuint texture, GLuint framebuffer)
{
    Guard guard(mLock);
    // With no context the names went with it, and nothing is queued.
    if (mContext == nullptr)
        return;  // the context took every name with it
    if (texture != 0)
        mDeadTextures.push_back(texture);
    if (framebuffer != 0)
        mDeadFramebuffers.push_back(framebuffer);
    // On the owning thread the deletion happens at once; from any other thread it waits for the
    // next BeginGl on the owner.
    if (std::this_thread::get_id() == mThread)
        BeginGl();
}

HRESULT D3DGlDevice::ApplySettings(const D3DDeviceSettings& settings)
{
    // A null window in the settings keeps the current one.
    mWindow = settings.window ? settings.window : mWindow;
    // Stored rather than set because OpenGL calls may be made only in BeginGl on the owner thread;
    // BeginGl, called next, applies it at once on that thread.
    mPendingInterval = settings.swapInterval;
    BeginGl();
    // The back buffer's size may have changed, so the viewport and transforms are applied again at
    // the next draw or clear.
    mAppliedGeometry = 0;
    return D3D_OK;
}

bool D3DGlDevice::OffersTexture(std::uint32_t usage, D3DFORMAT format) const
{
    // A render target needs a frame buffer, and DXT5 needs the S3TC upload; every other usage and
    // format is offered.
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && !mFramebuffers)
        return false;
    return format != D3DFMT_DXT5 || mS3tc;
}

void D3DGlDevice::OnUnlocked(D3DTextureObject&)
{
    // The copy is uploaded when the texture is next drawn (ContentVersion).
}

// ---- Textures ------------------------------------------------------------------------------

D3DGlDevice::TextureData& D3DGlDevice::DataOf(D3DTextureObject& texture)
{
    // Made lazily so only textures this device actually binds carry OpenGL data; the cast below
    // relies on deviceData having been made here.
    if (!texture.deviceData)
        texture.deviceData = std::make_unique<TextureData>(this);
    return static_cast<TextureData&>(*texture.deviceData);
}

void D3DGlDevice::ActiveUnit(int unit)
{
    // Skips the call when the unit is already active; the cache assumes nothing else changes the
    // active unit.
    if (unit != mActiveUnit) {
        mGl->ActiveTexture(GL_TEXTURE0 + unit);
        mActiveUnit = unit;
    }
}

void D3DGlDevice::ClientUnit(int unit)
{
    // The client unit that texture-coordinate arrays refer to is separate from the active unit, so
    // it has its own cache.
    if (unit != mClientUnit) {
        mGl->ClientActiveTexture(GL_TEXTURE0 + unit);
        mClientUnit = unit;
    }
}

// Binds the texture on the active unit and brings its OpenGL copy up to date.
bool D3DGlDevice::EnsureTexture(D3DTextureObject& texture)
{
    Gl& gl = *mGl;
    TextureData& data = DataOf(texture);
    const D3DSURFACE_DESC& desc = texture.Desc();
    // A texture gets its OpenGL name on first use, whether that is a draw or becoming a render
    // target.
    const bool fresh = data.name == 0;
    if (fresh)
        gl.GenTextures(1, &data.name);
    Unit& unit = mUnits[mActiveUnit];
    if (unit.name != data.name) {
        gl.BindTexture(GL_TEXTURE_2D, data.name);
        unit.name = data.name;
    }
    // Sets the parameters of a fresh name to the cached values so that ApplySampler's comparisons
    // hold from the first draw.
    if (fresh) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, data.minFilter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, data.magFilter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, data.wrapS);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, data.wrapT);
    }
    // Unchanged content since the last upload needs no transfer.
    if (data.uploaded == texture.ContentVersion())
        return true;
    if (!texture.HasStore()) {
        // A render target: storage on the device only.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(desc.width), GLsizei(desc.height), 0, GL_BGRA,
                      GL_UNSIGNED_BYTE, nullptr);
    } else if (desc.format == D3DFMT_DXT5) {
        // The compressed size is the whole store, so the store must hold exactly the DXT5 blocks
        // of level 0.
        gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GLsizei(desc.width),
                                GLsizei(desc.height), 0, GLsizei(texture.Store().bytes.size()),
                                texture.Store().bytes.data());
    } else {
        // The store's bytes are sent as B, G, R, A bytes, the memory order of A8R8G8B8 words on a
        // little-endian machine.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(desc.width), GLsizei(desc.height), 0, GL_BGRA,
                      GL_UNSIGNED_BYTE, texture.Store().bytes.data());
    }
    data.uploaded = texture.ContentVersion();
    // Always true; callers use it only for its side effects.
    return true;
}

bool D3DGlDevice::EnsureFramebuffer(D3DTextureObject& texture)
{
    // Without the frame buffer entries no texture can become a target.
    if (!mFramebuffers)
        return false;
    Gl& gl = *mGl;
    TextureData& data = DataOf(texture);
    // Each texture gets its frame buffer once and keeps it until TextureData queues it for
    // deletion.
    if (data.framebuffer != 0)
        return true;
    // Unit 0 is used to make and bind the texture so that its storage exists before it is
    // attached.
    ActiveUnit(0);
    EnsureTexture(texture);
    gl.GenFramebuffers(1, &data.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, data.framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, data.name, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    // Returning to the default frame buffer leaves the real target unbound, so mAppliedGeometry is
    // cleared to make ApplyTarget bind the target again.
    gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    mAppliedGeometry = 0;
    // An incomplete frame buffer is deleted at once, so a later call tries to build it again.
    if (!complete) {
        gl.DeleteFramebuffers(1, &data.framebuffer);
        data.framebuffer = 0;
    }
    return complete;
}

// OpenGL keeps filters and wrap modes on the texture, Direct3D on the stage; the cached values in
// data avoid calls when the same texture meets the same stage values. Example: one texture drawn
// on stage 0 with linear filtering and stage 1 with point filtering gets its filters sent again
// each time it moves. The texture must already be bound on the active unit.
void D3DGlDevice::ApplySampler(TextureData& data, int stage)
{
    Gl& gl = *mGl;
    const std::uint32_t* sampler = mSamplerStates[stage];
    const GLint minFilter = FilterOf(sampler[D3DSAMP_MINFILTER]);
    const GLint magFilter = FilterOf(sampler[D3DSAMP_MAGFILTER]);
    const GLint wrapS = AddressOf(sampler[D3DSAMP_ADDRESSU]);
    const GLint wrapT = AddressOf(sampler[D3DSAMP_ADDRESSV]);
    if (minFilter != data.minFilter) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        data.minFilter = minFilter;
    }
    if (magFilter != data.magFilter) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        data.magFilter = magFilter;
    }
    if (wrapS != data.wrapS) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        data.wrapS = wrapS;
    }
    if (wrapT != data.wrapT) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
        data.wrapT = wrapT;
    }
}

// ---- Target, transforms and states -------------------------------------------------------

int D3DGlDevice::TargetHeight()
{
    // A render target's height is its texture's; the back buffer's is the window drawable's.
    if (mRenderTarget && mRenderTarget->GetKind() != D3DSurfaceObject::Kind::BackBuffer)
        return int(mRenderTarget->Desc().height);
    int width = 0, height = 0;
    GetGlDrawableSize(mWindow, &width, &height);
    // A drawable reporting no height falls back to the height of the settings.
    return height > 0 ? height : int(mSettings.height);
}

bool D3DGlDevice::BindTarget(D3DSurfaceObject* surface)
{
    if (surface == nullptr)
        return false;
    // The back buffer is frame buffer 0; with no frame buffer entries nothing else is ever bound,
    // so no call is needed.
    if (surface->GetKind() == D3DSurfaceObject::Kind::BackBuffer) {
        if (mFramebuffers)
            mGl->BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
        return true;
    }
    D3DTextureObject* texture = surface->Texture();
    // A surface with no texture behind it, or whose frame buffer cannot be made complete, gives
    // false and stays unbound.
    if (texture == nullptr || !EnsureFramebuffer(*texture))
        return false;
    mGl->BindFramebuffer(GL_FRAMEBUFFER_EXT, DataOf(*texture).framebuffer);
    return true;
}

void D3DGlDevice::ApplyTarget()
{
    // mGeometryVersion is raised on every change of transforms, viewport or target, and
    // mAppliedGeometry is cleared wherever a frame buffer binding may have been lost, so equal
    // values mean nothing to redo.
    if (mAppliedGeometry == mGeometryVersion)
        return;
    BindTarget(mRenderTarget.get());
    // No target counts as the back buffer, so it is flipped as well.
    mTargetFlipped = !mRenderTarget || mRenderTarget->GetKind() == D3DSurfaceObject::Kind::BackBuffer;
    ApplyGeometry();
}

void D3DGlDevice::ApplyGeometry()
{
    Gl& gl = *mGl;
    const D3DVIEWPORT9& v = mViewport;
    const int x = int(v.x), width = int(v.width), height = int(v.height);
    // OpenGL counts viewport rows from the bottom on the back buffer. Example: target height 480,
    // viewport y 100 and height 200 give OpenGL y 480 - 100 - 200 = 180.
    const int y = mTargetFlipped ? TargetHeight() - int(v.y) - height : int(v.y);
    gl.Viewport(x, y, width, height);
    // Direct3D's pixel centres lie on whole coordinates, OpenGL's half a pixel on: the
    // clip space moves by half a pixel. The back buffer's rows run upwards in OpenGL;
    // a render target keeps Direct3D's rows (row 0 at the top). Depth 0 to 1 becomes
    // OpenGL's -1 to 1.
    D3DMATRIX adjust;
    adjust.m[0][0] = 1.0f;
    adjust.m[1][1] = mTargetFlipped ? 1.0f : -1.0f;
    adjust.m[2][2] = 2.0f;
    // Half a pixel in clip space is 1/width (one pixel spans 2/width); placed in the fourth row it
    // is scaled by w, so it survives the divide. Example: width 640 moves x by 1/640.
    adjust.m[3][0] = width > 0 ? 1.0f / float(width) : 0.0f;
    adjust.m[3][1] = height > 0 ? (mTargetFlipped ? -1.0f : 1.0f) / float(height) : 0.0f;
    // Together with the 2 above, z becomes 2z - w, so depth 0 maps to -1 and depth 1 to 1 after
    // the divide.
    adjust.m[3][2] = -1.0f;
    adjust.m[3][3] = 1.0f;
    const D3DMATRIX projection = Multiply(mProjection, adjust);
    const D3DMATRIX modelView = Multiply(mWorld, mView);
    gl.MatrixMode(GL_PROJECTION);
    // A row-vector matrix stored row by row has the layout OpenGL expects for its column-vector
    // matrices, so the matrices load without transposing.
    gl.LoadMatrixf(&projection.m[0][0]);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(&modelView.m[0][0]);
    mAppliedGeometry = mGeometryVersion;
}

void D3DGlDevice::ApplyRenderStates()
{
    Gl& gl = *mGl;
    const std::uint32_t* s = mRenderStates;
    std::uint32_t* a = mAppliedStates;
    // Until the first call OpenGL's state is unknown, so every state is sent; afterwards only
    // states that differ from the copy in mAppliedStates.
    const bool all = !mStatesKnown;
    auto changed = [&](D3DRENDERSTATETYPE state) { return all || s[state] != a[state]; };
    if (changed(D3DRS_ALPHABLENDENABLE)) {
        if (s[D3DRS_ALPHABLENDENABLE])
            gl.Enable(GL_BLEND);
        else
            gl.Disable(GL_BLEND);
    }
    if (changed(D3DRS_SRCBLEND) || changed(D3DRS_DESTBLEND))
        gl.BlendFunc(BlendFactorOf(s[D3DRS_SRCBLEND]), BlendFactorOf(s[D3DRS_DESTBLEND]));
    if (changed(D3DRS_BLENDFACTOR) && gl.BlendColor) {
        const std::uint32_t c = s[D3DRS_BLENDFACTOR];
        // The blend factor is an ARGB word: 0x80FF0000 gives red 1, green 0, blue 0 and alpha
        // 128/255.
        gl.BlendColor(float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
                      float(c >> 24) / 255.0f);
    }
    if (changed(D3DRS_ALPHATESTENABLE)) {
        if (s[D3DRS_ALPHATESTENABLE])
            gl.Enable(GL_ALPHA_TEST);
        else
            gl.Disable(GL_ALPHA_TEST);
    }
    if (changed(D3DRS_ALPHAFUNC) || changed(D3DRS_ALPHAREF))
        gl.AlphaFunc(CompareOf(s[D3DRS_ALPHAFUNC]), float(s[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    // Culling also depends on which way the target's rows run, so it is set again whenever the
    // target's flip differs from the one culling was last set for, even with the cull mode
    // unchanged.
    if (changed(D3DRS_CULLMODE) || mCullFlipped != mTargetFlipped) {
        if (s[D3DRS_CULLMODE] == D3DCULL_CW || s[D3DRS_CULLMODE] == D3DCULL_CCW) {
            // Front faces are those clockwise on Direct3D's screen; the back buffer's
            // rows run upwards in OpenGL, which turns the winding round.
            gl.FrontFace(mTargetFlipped ? GL_CCW : GL_CW);
            // With clockwise faces in front, culling counterclockwise faces means culling OpenGL's
            // back faces, and culling clockwise ones means its front faces.
            gl.CullFace(s[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
            gl.Enable(GL_CULL_FACE);
        } else {
            gl.Disable(GL_CULL_FACE);
        }
        mCullFlipped = mTargetFlipped;
    }
    if (changed(D3DRS_FILLMODE)) {
        const std::uint32_t fill = s[D3DRS_FILLMODE];
        gl.PolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT
                                          : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                       : GL_FILL);
    }
    // The whole block is copied, so states this function does not translate are recorded too,
    // though they never reach OpenGL.
    std::copy(s, s + D3DRS_COUNT_, a);
    mStatesKnown = true;
}

void D3DGlDevice::ApplyStages(int texSets, const std::uint8_t* texCoords, int stride)
{
    Gl& gl = *mGl;
    int stage = 0;
    // Stages run until the first one whose colour operation is disabled, as in Direct3D, and never
    // past the units the context has.
    for (; stage < mUnitCount; ++stage) {
        const std::uint32_t* st = mStageStates[stage];
        std::uint32_t colorOp = st[D3DTSS_COLOROP];
        if (colorOp == D3DTOP_DISABLE)
            break;
        std::uint32_t alphaOp = st[D3DTSS_ALPHAOP];
        std::uint32_t alpha1 = st[D3DTSS_ALPHAARG1];
        std::uint32_t alpha2 = st[D3DTSS_ALPHAARG2];
        // A disabled alpha operation passes the alpha on, done here as selecting the current
        // value.
        if (alphaOp == D3DTOP_DISABLE)
            alphaOp = D3DTOP_SELECTARG1, alpha1 = D3DTA_CURRENT;
        D3DTextureObject* texture = mTextures[stage].get();
        Unit& unit = mUnits[stage];
        // A stage with no texture whose colour and alpha both pass the incoming value through
        // needs no OpenGL unit at all.
        const bool passes = texture == nullptr &&
                            PassesThroughWithoutTexture(colorOp, st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]) &&
                            PassesThroughWithoutTexture(alphaOp, alpha1, alpha2);
        if (passes) {
            // Nothing to do on this stage: OpenGL passes the value on.
            if (unit.enabled) {
                ActiveUnit(stage);
                gl.Disable(GL_TEXTURE_2D);
                unit.enabled = false;
            }
            if (unit.texCoordArray) {
                ClientUnit(stage);
                gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
                unit.texCoordArray = false;
            }
            continue;
        }
        ActiveUnit(stage);
        if (!unit.enabled) {
            gl.Enable(GL_TEXTURE_2D);
            unit.enabled = true;
        }
        // A bound texture is brought up to date and given this stage's sampler values; with none,
        // the white texture stands in so the combine still reads white.
        if (texture != nullptr) {
            EnsureTexture(*texture);
            ApplySampler(DataOf(*texture), stage);
        } else if (unit.name != mWhite) {
            gl.BindTexture(GL_TEXTURE_2D, mWhite);
            unit.name = mWhite;
        }
        const std::uint32_t environment[6] = {colorOp, st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2],
                                              alphaOp, alpha1, alpha2};
        // The six values that decide the combine are cached per unit, so the environment calls run
        // only when one of them changes.
        if (!unit.environmentSet || !std::equal(environment, environment + 6, unit.environment)) {
            gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            // The argument that a select operation picks goes into source 0, the only source
            // GL_REPLACE reads.
            const std::uint32_t c1 = colorOp == D3DTOP_SELECTARG2 ? environment[2] : environment[1];
            gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, CombineOf(colorOp));
            gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GLint(SourceOf(c1)));
            gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GLint(SourceOf(environment[2])));
            gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
            const std::uint32_t a1 = alphaOp == D3DTOP_SELECTARG2 ? alpha2 : alpha1;
            gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, CombineOf(alphaOp));
            gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GLint(SourceOf(a1)));
            gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GLint(SourceOf(alpha2)));
            gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
            gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
            std::copy(environment, environment + 6, unit.environment);
            unit.environmentSet = true;
        }
        // The stage's coordinates: the set its index names, or none (0, 0) when the
        // vertices have fewer sets.
        const int set = int(st[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
        // A stage whose index names a set the vertices lack gets no coordinate array.
        const bool wanted = set < texSets;
        ClientUnit(stage);
        if (wanted != unit.texCoordArray) {
            if (wanted)
                gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
            else
                gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
            unit.texCoordArray = wanted;
        }
        if (wanted) {
            // Each set is two floats, 8 bytes. Example: with diffuse, set 1 starts at 12 + 4 + 8 =
            // 24 bytes into each vertex.
            const void* pointer = texCoords + set * 8;
            if (pointer != unit.texCoordPointer || stride != unit.texCoordStride) {
                gl.TexCoordPointer(2, GL_FLOAT, stride, pointer);
                unit.texCoordPointer = pointer;
                unit.texCoordStride = stride;
            }
        }
    }
    // The disabled stage and every later one are off.
    for (; stage < mUnitCount; ++stage) {
        Unit& unit = mUnits[stage];
        if (unit.enabled) {
            ActiveUnit(stage);
            gl.Disable(GL_TEXTURE_2D);
            unit.enabled = false;
        }
        if (unit.texCoordArray) {
            ClientUnit(stage);
            gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
            unit.texCoordArray = false;
        }
    }
}

// ---- Drawing ---------------------------------------------------------------------------

HRESULT D3DGlDevice::DoDraw(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                            std::uint32_t stride)
{
    // Only vertices with an untransformed position are drawn; the layout assumed below begins with
    // three floats of position.
    if ((mFvf & D3DFVF_XYZ) == 0)
        return D3DERR_INVALIDCALL;
    if (!BeginGl())
        return D3DERR_INVALIDCALL;
    Gl& gl = *mGl;
    // The target is applied first: it sets mTargetFlipped, which the culling in ApplyRenderStates
    // reads.
    ApplyTarget();
    ApplyRenderStates();

    const auto* base = static_cast<const std::uint8_t*>(vertices);
    const bool diffuse = (mFvf & D3DFVF_DIFFUSE) != 0;
    // The texture-set count sits in bits 8 to 11 of the vertex format.
    const int texSets = int((mFvf >> 8) & 0xF);
    // Sets follow the 12 bytes of position and, when present, the 4-byte diffuse colour.
    const std::uint8_t* texCoords = base + 12 + (diffuse ? 4 : 0);
    // A line list takes two vertices per primitive; every other type is drawn as a triangle list,
    // three per primitive. Example: 10 triangles draw 30 vertices.
    const std::uint32_t count = primitiveCount * (type == D3DPT_LINELIST ? 2 : 3);
    ApplyStages(texSets, texCoords, int(stride));

    // The vertex pointer is cached; the caller's array may move between draws, so the address is
    // compared each time.
    if (base != mVertexPointer || int(stride) != mVertexStride) {
        gl.VertexPointer(3, GL_FLOAT, GLsizei(stride), base);
        mVertexPointer = base;
        mVertexStride = int(stride);
    }
    if (diffuse != mColorArray) {
        if (diffuse)
            gl.EnableClientState(GL_COLOR_ARRAY);
        else
            gl.DisableClientState(GL_COLOR_ARRAY);
        mColorArray = diffuse;
    }
    if (!diffuse) {
        // Without diffuse colours each vertex is opaque white.
        gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    } else if (mBgraColors) {
        const void* colors = base + 12;
        if (colors != mColorPointer || int(stride) != mColorStride) {
            // With the BGRA extension the diffuse words go to OpenGL unchanged, read from 12 bytes
            // into each vertex.
            gl.ColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), colors);
            mColorPointer = colors;
            mColorStride = int(stride);
        }
    } else {
        // ARGB words to bytes R, G, B, A.
        mColorScratch.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t argb = 0;
            std::memcpy(&argb, base + std::size_t(i) * stride + 12, 4);
            // Example: the word 0x80FF4020 becomes the bytes FF, 40, 20, 80.
            const std::uint8_t bytes[4] = {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                                           std::uint8_t(argb >> 24)};
            std::memcpy(&mColorScratch[i], bytes, 4);
        }
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, 4, mColorScratch.data());
        // The scratch buffer may move at each draw, so the cached pointer is cleared to make the
        // next BGRA draw set its pointer again.
        mColorPointer = nullptr;
    }
    gl.DrawArrays(type == D3DPT_LINELIST ? GL_LINES : GL_TRIANGLES, 0, GLsizei(count));
    return D3D_OK;
}

HRESULT D3DGlDevice::DoClear(std::uint32_t flags, D3DCOLOR color, float z, std::uint32_t stencil)
{
    if (!BeginGl())
        return D3DERR_INVALIDCALL;
    Gl& gl = *mGl;
    // The target must be bound and mTargetFlipped known before the scissor below is placed.
    ApplyTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // The clear colour is an ARGB word, split as in the blend factor.
        gl.ClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                      float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        gl.ClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    // No known flag set means nothing to clear, and OpenGL is left untouched.
    if (mask == 0)
        return D3D_OK;
    const D3DVIEWPORT9& v = mViewport;
    const int height = int(v.height);
    const int y = mTargetFlipped ? TargetHeight() - int(v.y) - height : int(v.y);
    // OpenGL's clear ignores the viewport, so the scissor, placed with the same row flip as
    // ApplyGeometry, limits it to the viewport's rectangle.
    gl.Scissor(int(v.x), y, int(v.width), height);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Clear(mask);
    gl.Disable(GL_SCISSOR_TEST);
    return D3D_OK;
}

HRESULT D3DGlDevice::DoPresent()
{
    if (!BeginGl())
        return D3DERR_INVALIDCALL;
    // The swap interval was set by BeginGl, so a new interval holds from this swap on.
    SwapGlWindow(mWindow);
    return D3D_OK;
}

HRESULT D3DGlDevice::DoReadRenderTarget(D3DSurfaceObject& target, D3DPixelStore& destination)
{
    if (!BeginGl())
        return D3DERR_INVALIDCALL;
    Gl& gl = *mGl;
    const int width = int(target.Desc().width);
    const int height = int(target.Desc().height);
    // Any target other than the one in use leaves the wrong frame buffer bound, hence the reset of
    // mAppliedGeometry below.
    if (!BindTarget(&target))
        return D3DERR_INVALIDCALL;
    mAppliedGeometry = 0;  // the target in use is bound again at the next call
    // Rows of 4-byte pixels already meet an alignment of 4, so rows are read with no padding.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // Clears any earlier error so that the check at the end reflects only the read.
    gl.GetError();
    if (target.GetKind() == D3DSurfaceObject::Kind::BackBuffer) {
        // OpenGL's rows run upwards from the window's bottom edge.
        int drawableWidth = 0, drawableHeight = 0;
        GetGlDrawableSize(mWindow, &drawableWidth, &drawableHeight);
        std::vector<std::uint8_t> rows(std::size_t(width) * 4 * std::size_t(height));
        // The back buffer's top row is the drawable's highest one. Example: drawable height 600
        // and height 480 read from row 120 up.
        gl.ReadPixels(0, drawableHeight - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        // Rows are turned top-first into the destination, each placed at its pitch.
        for (int r = 0; r < height; ++r)
            std::memcpy(destination.bytes.data() + std::size_t(r) * destination.pitch,
                        rows.data() + std::size_t(height - 1 - r) * width * 4, std::size_t(width) * 4);
    } else {
        // A render target already keeps Direct3D's rows, top first, so it is read straight into
        // the destination.
        gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, destination.bytes.data());
    }
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

}  // namespace Platform
