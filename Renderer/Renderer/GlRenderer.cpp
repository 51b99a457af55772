/*
 * Drives fixed-function OpenGL for the engine's renderer interface. Tables built in the
 * constructor turn the engine's small integer codes for blend factors, filters, wraps, stage
 * operations and alpha functions into OpenGL enums. Cached states let setters skip OpenGL calls
 * when a value is unchanged. Each stage records the bound texture name, a weak texture reference
 * and its sampler state, and SetMaterial, BindTexture and ApplySamplerState keep these in step
 * with the texture's own fields. Texture uploads and deletions requested from other threads are
 * queued under mLock and run by FlushPendingTextures at the end of each frame. Most setters skip
 * OpenGL when mDeviceReady is false.
 */
#include "Renderer/Renderer/GlRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "Renderer/Renderer/GlFramebuffer.h"
#include "Renderer/Renderer/GlImage.h"
#include "Renderer/Renderer/GlTexture.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/TextureFiles.h"

namespace Engine {

namespace {

// This is the orientation in force while drawing into a render target, which is never rotated.
const Matrix4x4 kIdentity;

// Extension names are upper-cased both when they are stored and when they are looked up, so
// HasExtension ignores case.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

}  // namespace

std::shared_ptr<GlRenderer> GetGlRenderer()
{
    return std::dynamic_pointer_cast<GlRenderer>(GetRendererShared());
}

GlRenderer::GlRenderer() : mOrientationInForce(&kIdentity)
{
    const GLenum blend[12] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                              GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,     GL_DST_ALPHA,
                              GL_ONE_MINUS_DST_ALPHA,     GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                              0,            0};
    std::copy(blend, blend + 12, mBlendTable);
    // Filter codes 0 and 1 both map to nearest and code 2 to linear.
    const GLenum filters[3] = {GL_NEAREST, GL_NEAREST, GL_LINEAR};
    std::copy(filters, filters + 3, mFilterTable);
    mWrapTable[0] = GL_REPEAT;
    const GLenum ops[5] = {GL_MODULATE, GL_ADD, GL_SUBTRACT, GL_REPLACE, GL_REPLACE};
    std::copy(ops, ops + 5, mStageOpTable);
    const GLenum alpha[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                             GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    std::copy(alpha, alpha + 8, mAlphaFuncTable);
    // Stage operations start cached at code 2. The alpha function starts at code 7, which the
    // table maps to GL_ALWAYS.
    for (StageStateCache& s : mStates.stages) {
        s.colorOp = CachedState<int>(2);
        s.alphaOp = CachedState<int>(2);
    }
    mStates.alphaFunc = CachedState<int>(7);
}

GlRenderer::~GlRenderer() = default;

// ---- Device state ---------------------------------------------------------------------

void GlRenderer::ResetRenderStates()
{
    // Re-sends the cached state to OpenGL at the start of each frame. The OpenGL state may have
    // been changed by other code since the last frame.
    if (!mDeviceReady)
        return;
    GlFunctions& gl = TheGl;
    const int previous = mCurrentStage;
    for (int s = 0; s < mStageCount; ++s) {
        ActivateTextureUnit(s);
        Stage& st = mStage[s];
        gl.glBindTexture(GL_TEXTURE_2D, st.name);
        // Texturing is enabled or disabled only when the bind succeeded, matching what BindTexture
        // does.
        if (gl.glGetError() == GL_NO_ERROR) {
            if (st.name != 0)
                gl.glEnable(GL_TEXTURE_2D);
            else
                gl.glDisable(GL_TEXTURE_2D);
        }
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(mFilterTable[st.minFilter]));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(mFilterTable[st.magFilter]));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(mWrapTable[st.wrapS]));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(mWrapTable[st.wrapT]));
        st.texCoordPointer = nullptr;
        SendStageOperation(false, mStates.stages[s].colorOp.Get());
        SendStageOperation(true, mStates.stages[s].alphaOp.Get());
    }
    // Each stage is visited by switching the active unit, so the unit that was current before is
    // restored afterwards.
    ActivateTextureUnit(previous);

    // Codes 4 and 5 index GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA in the blend table. This keeps
    // the cache in step with the glBlendFunc call below.
    mStates.blendSource = CachedState<int>(4);
    mStates.blendDestination = CachedState<int>(5);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (mStates.blendEnabled.Get())
        gl.glEnable(GL_BLEND);
    else
        gl.glDisable(GL_BLEND);

    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    // Client arrays are switched off and their flags cleared, so the next draw has to enable them
    // again.
    mColorArray = false;
    mStage[0].texCoordArray = false;
    mVertexArray = false;

    float c[4];
    // Index 0 holds the colour word's top byte and is passed last, in OpenGL's alpha position.
    // GetClearColor packs the same layout the other way round.
    ToFloatColor(mBlendColorWord, c);
    ApplyBlendColor(c[1], c[2], c[3], c[0]);
    mVertexPointer = nullptr;
    mColorPointer = nullptr;
}

void GlRenderer::SetScale(float sx, float sy)
{
    mScale = Vector2(sx, sy);
    mInverseScale = Vector2(1.0f / sx, 1.0f / sy);
    // The scaled flag is false only when both factors are exactly 1.
    mScaled = !(sx == 1.0f && sy == 1.0f);
}

void GlRenderer::SetOrientation(int quarterTurns)
{
    // A negative turn count gives a negative remainder, for example -1 % 4 is -1. The method then
    // returns and keeps the previous matrix. Case 1 rotates by a quarter turn and moves by the
    // viewport height, case 2 mirrors both axes and moves by width and height, and case 3 rotates
    // the other way and moves by the width.
    mOrientation = quarterTurns % 4;
    if (mOrientation < 0)
        return;
    const float w = static_cast<float>(mViewportWidth);
    const float h = static_cast<float>(mViewportHeight);
    const float halfPi = 1.5707963267948966f;
    Matrix4x4 m;
    switch (mOrientation) {
    case 1:
        Matrix4x4::Rotation(-halfPi).Multiply(&m, Matrix4x4::Translation(0.0f, h, 0.0f));
        break;
    case 2: {
        Matrix4x4 scale;
        Matrix4x4::MakeScale(&scale, -1.0f, -1.0f, 0.0f);
        scale.Multiply(&m, Matrix4x4::Translation(w, h, 0.0f));
        break;
    }
    case 3:
        Matrix4x4::Rotation(halfPi).Multiply(&m, Matrix4x4::Translation(w, 0.0f, 0.0f));
        break;
    default:
        break;
    }
    mOrientationMatrix = m;
}

void GlRenderer::SetViewport(int x, int y, int width, int height)
{
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = width;
    mViewportHeight = height;
    if (mDeviceReady)
        TheGl.glViewport(x, y, width, height);
    // The orientation matrix depends on the viewport size, so it is rebuilt only after the new
    // size is stored and the orthographic projection is updated.
    UpdateOrthoProjection(width, height);
    SetOrientation(mOrientation);
    RebuildModelView();
    const Matrix4x4 projection = mDefault2D;
    SetProjectionMatrix(projection);
}

void GlRenderer::SetVSync(bool vsync)
{
    // The request is kept even without a device. mVSync records what the driver reports after the
    // change, which may differ from the request.
    mVSyncRequested = vsync;
    if (!mDeviceReady || vsync == mVSync)
        return;
    SetSwapInterval(vsync ? 1 : 0);
    mVSync = GetSwapInterval() != 0;
}

bool GlRenderer::Shutdown()
{
    mFallbackTexture.reset();
    mReadbackFramebuffer.reset();
    return true;
}

bool GlRenderer::SetRenderTarget(Image* target)
{
    // The target cannot change between BeginFrameCommon and EndFrameCommon.
    if (mInFrame)
        return false;
    std::shared_ptr<Image> next;
    GlImage* image = nullptr;
    if (target) {
        image = dynamic_cast<GlImage*>(target);
        // Only a GlImage that can hand out a shared pointer to itself is accepted. A null target
        // returns drawing to the screen.
        next = image ? image->GetSelf() : nullptr;
        if (!next)
            return false;  // not an image of this renderer
    }
    // The old target is told it is no longer current before the new one is stored.
    if (auto* current = dynamic_cast<GlImage*>(mRenderTarget.get()))
        current->SetTextureRenderTarget(false);
    mRenderTarget = next;
    if (image) {
        UpdatePerspectiveProjection(45.0f, image->GetWidthInt(), image->GetHeightInt());
        UpdateOrthoProjection(image->GetWidthInt(), image->GetHeightInt());
        image->SetTextureRenderTarget(true);
        // Drawing into an image is never rotated, while the screen uses the orientation set by
        // SetOrientation.
        mOrientationInForce = &kIdentity;
    } else {
        UpdatePerspectiveProjection(45.0f, mViewportWidth, mViewportHeight);
        UpdateOrthoProjection(mViewportWidth, mViewportHeight);
        mOrientationInForce = &mOrientationMatrix;
    }
    RebuildModelView();
    const Matrix4x4 projection = mProjection;
    SetProjectionMatrix(projection);
    return true;
}

uint32_t GlRenderer::GetClearColor()
{
    // Each channel is truncated rather than rounded. For example, 0.5 becomes 127.
    auto byte = [](float v) { return uint32_t(static_cast<int>(v * 255.0f)) & 0xFF; };
    return byte(mClearColor[0]) << 24 | byte(mClearColor[1]) << 16 | byte(mClearColor[2]) << 8 |
           byte(mClearColor[3]);
}

void GlRenderer::SetClearColor(uint32_t color)
{
    ToFloatColor(color, mClearColor);
    if (mDeviceReady)
        TheGl.glClearColor(mClearColor[1], mClearColor[2], mClearColor[3], mClearColor[0]);
}

void GlRenderer::ClearColorBuffer()
{
    if (mDeviceReady)
        TheGl.glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::ClearDepthBuffer()
{
    if (mDeviceReady)
        TheGl.glClear(GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::SetBlendColor(uint32_t color)
{
    // Setting the same word again skips the OpenGL call.
    if (color == mBlendColorWord)
        return;
    mBlendColorWord = color;
    ToFloatColor(color, mBlendColor);
    ApplyBlendColor(mBlendColor[1], mBlendColor[2], mBlendColor[3], mBlendColor[0]);
}

uint32_t GlRenderer::GetBlendColor()
{
    auto byte = [](float v) { return uint32_t(static_cast<int>(v * 255.0f)) & 0xFF; };
    return byte(mBlendColor[0]) << 24 | byte(mBlendColor[1]) << 16 | byte(mBlendColor[2]) << 8 |
           byte(mBlendColor[3]);
}

void GlRenderer::SetAlphaFunc(int function)
{
    // Without a device, the function is not stored at all. The function and the reference share
    // one glAlphaFunc call, so each setter sends the other's current value with it.
    if (!mDeviceReady || function < 0 || function > 7)
        return;
    mAlphaFunction = function;
    if (mStates.alphaFunc.Update(function))
        TheGl.glAlphaFunc(mAlphaFuncTable[function], static_cast<float>(mAlphaRef) / 255.0f);
}

void GlRenderer::SetAlphaRef(uint8_t reference)
{
    if (!mDeviceReady)
        return;
    mAlphaRef = reference;
    if (mStates.alphaRef.Update(reference))
        TheGl.glAlphaFunc(mAlphaFuncTable[mAlphaFunction], static_cast<float>(reference) / 255.0f);
}

void GlRenderer::SetBlendEnabled(bool enabled)
{
    if (!mDeviceReady || !mStates.blendEnabled.Update(enabled))
        return;
    if (enabled)
        TheGl.glEnable(GL_BLEND);
    else
        TheGl.glDisable(GL_BLEND);
}

void GlRenderer::SetAlphaTestEnabled(bool enabled)
{
    if (!mDeviceReady || !mStates.alphaTestEnabled.Update(enabled))
        return;
    if (enabled)
        TheGl.glEnable(GL_ALPHA_TEST);
    else
        TheGl.glDisable(GL_ALPHA_TEST);
}

void GlRenderer::SetBlendFunc(int source, int destination)
{
    // Both factors must be codes 0 to 11 into the blend table. A single glBlendFunc call covers a
    // change in either one.
    if (!mDeviceReady || source < 0 || source > 11 || destination < 0 || destination > 11)
        return;
    const bool sourceChanged = mStates.blendSource.Update(source);
    const bool destinationChanged = mStates.blendDestination.Update(destination);
    if (sourceChanged || destinationChanged)
        TheGl.glBlendFunc(mBlendTable[source], mBlendTable[destination]);
}

void GlRenderer::GetBlendFunc(int* source, int* destination)
{
    if (source)
        *source = mStates.blendSource.Get();
    if (destination)
        *destination = mStates.blendDestination.Get();
}

// The fill mode is ignored, and GetFillMode always reports solid.
void GlRenderer::SetFillMode(int mode) {}

int GlRenderer::GetFillMode()
{
    return EFillMode::Solid;
}

bool GlRenderer::SetTextureStage(int stage)
{
    if (stage < 0 || stage >= mStageCount)
        return false;
    if (stage != mCurrentStage)
        ActivateTextureUnit(stage);
    return true;
}

void GlRenderer::ActivateTextureUnit(int stage)
{
    if (stage < 0 || stage >= mStageCount)
        return;
    // The unit is recorded even without a device, so it is still correct once the device is ready.
    mCurrentStage = stage;
    if (mDeviceReady)
        TheGl.glActiveTextureARB(GL_TEXTURE0 + stage);
}

void GlRenderer::SetMinFilter(int filter)
{
    if (filter < 0 || filter > 2)
        return;
    // The requested filter is stored per stage. It is sent at once only if the stage has a texture
    // bound; otherwise SetMaterial applies it at the next bind.
    mStage[mCurrentStage].requestedMin = filter;
    if (mStage[mCurrentStage].name != 0)
        ApplySamplerState();
}

void GlRenderer::SetMagFilter(int filter)
{
    if (filter < 0 || filter > 2)
        return;
    mStage[mCurrentStage].requestedMag = filter;
    if (mStage[mCurrentStage].name != 0)
        ApplySamplerState();
}

void GlRenderer::SetWrapU(int wrap)
{
    if (wrap < 0 || wrap > 1)
        return;
    mStage[mCurrentStage].requestedWrapU = wrap;
    if (mStage[mCurrentStage].name != 0)
        ApplySamplerState();
}

void GlRenderer::SetWrapV(int wrap)
{
    if (wrap < 0 || wrap > 1)
        return;
    mStage[mCurrentStage].requestedWrapV = wrap;
    if (mStage[mCurrentStage].name != 0)
        ApplySamplerState();
}

void GlRenderer::SendStageOperation(bool alpha, int operation)
{
    if (!mDeviceReady || operation < 0 || operation > 4)
        return;
    GlFunctions& gl = TheGl;
    // Selecting the texture puts this texture first and the previous stage second. Every other
    // operation uses the reverse order. mTexEnvArgs entries 0 and 1 are the colour sources, and
    // entries 2 and 3 are the alpha sources.
    const bool swap = operation == EStageOp::SelectTexture;
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const GLenum source0 = alpha ? mTexEnvArgs[2] : mTexEnvArgs[0];
    const GLenum source1 = alpha ? mTexEnvArgs[3] : mTexEnvArgs[1];
    gl.glTexEnvi(GL_TEXTURE_ENV, source0, swap ? GL_TEXTURE : GL_PREVIOUS);
    gl.glTexEnvi(GL_TEXTURE_ENV, source1, swap ? GL_PREVIOUS : GL_TEXTURE);
    const GLint operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    gl.glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, operand);
    gl.glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, operand);
    gl.glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(mStageOpTable[operation]));
}

void GlRenderer::SetColorOp(int operation)
{
    if (!mDeviceReady || operation < 0 || operation > 4)
        return;
    // The operation is cached per stage, and OpenGL is called only when the current stage's value
    // changes.
    if (mStates.stages[mCurrentStage].colorOp.Update(operation))
        SendStageOperation(false, operation);
}

void GlRenderer::SetAlphaOp(int operation)
{
    if (!mDeviceReady || operation < 0 || operation > 4)
        return;
    if (mStates.stages[mCurrentStage].alphaOp.Update(operation))
        SendStageOperation(true, operation);
}

void GlRenderer::ForgetStageOperations()
{
    // After invalidation, the next SetColorOp or SetAlphaOp call sends its operation even if it
    // equals the old value.
    mStates.stages[mCurrentStage].colorOp.Invalidate();
    mStates.stages[mCurrentStage].alphaOp.Invalidate();
}

void GlRenderer::SetMaterial(Material* material)
{
    if (!mDeviceReady)
        return;
    std::shared_ptr<GlTexture> texture;
    // A material that is not an image, a texture that is not an OpenGL texture, or a failed upload
    // each draw with the checkerboard fallback. A null material binds name 0 and disables
    // texturing.
    if (material) {
        if (auto* image = dynamic_cast<Image*>(material))
            texture = std::dynamic_pointer_cast<GlTexture>(image->GetTexture());
        if (!texture || !texture->Upload()) {
            texture = mFallbackTexture;
        } else {
            // The image and this copy own the texture; more owners make it an atlas.
            CountFrameTexture(texture.get(), texture->CountedFrame(), texture.use_count() - 1);
        }
    }
    const GLuint name = texture ? texture->GetName() : 0;
    Stage& st = mStage[mCurrentStage];
    // Binding the same name again returns early, so the sampler state is not re-sent.
    if (name == st.name)
        return;
    BindTexture(texture.get());
    if (name != 0 && texture) {
        // The stage takes the texture's last known sampler state. ApplySamplerState then sends
        // only the parts that differ from what the stage requests.
        st.minFilter = texture->mMinFilter;
        st.magFilter = texture->mMagFilter;
        st.wrapS = texture->mWrapS;
        st.wrapT = texture->mWrapT;
        ApplySamplerState();
    }
}

bool GlRenderer::BindTexture(GlTexture* texture)
{
    if (!mDeviceReady)
        return false;
    GlFunctions& gl = TheGl;
    Stage& st = mStage[mCurrentStage];
    // A weak reference keeps the stage from holding the texture alive. The name is recorded only
    // after the bind succeeds.
    st.texture = texture ? texture->GetSelf() : std::weak_ptr<GlTexture>();
    const GLuint name = texture ? texture->GetName() : 0;
    gl.glBindTexture(GL_TEXTURE_2D, name);
    if (gl.glGetError() != GL_NO_ERROR)
        return false;
    st.name = name;
    if (name != 0)
        gl.glEnable(GL_TEXTURE_2D);
    else
        gl.glDisable(GL_TEXTURE_2D);
    return true;
}

void GlRenderer::ApplySamplerState()
{
    if (!mDeviceReady)
        return;
    Stage& st = mStage[mCurrentStage];
    std::shared_ptr<GlTexture> texture = st.texture.lock();
    if (!texture)
        return;
    GlFunctions& gl = TheGl;
    // With smoothing on, any texture larger than 4 by 4 pixels is forced to linear filtering,
    // overriding the request.
    if (mSmoothLargeTextures && texture->GetWidth() > 4 && texture->GetHeight() > 4) {
        st.requestedMin = ETextureFilter::Linear;
        st.requestedMag = ETextureFilter::Linear;
    }
    if (st.requestedMin != st.minFilter || st.requestedMag != st.magFilter) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(mFilterTable[st.requestedMin]));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(mFilterTable[st.requestedMag]));
        st.minFilter = st.requestedMin;
        st.magFilter = st.requestedMag;
    }
    if (st.requestedWrapU != st.wrapS || st.requestedWrapV != st.wrapT) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(mWrapTable[st.requestedWrapU]));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(mWrapTable[st.requestedWrapV]));
        st.wrapS = st.requestedWrapU;
        st.wrapT = st.requestedWrapV;
    }
    // The result is written back to the texture, so its next bind on any stage starts from the
    // state OpenGL really holds.
    texture->mMinFilter = st.minFilter;
    texture->mMagFilter = st.magFilter;
    texture->mWrapS = st.wrapS;
    texture->mWrapT = st.wrapT;
}

bool GlRenderer::SetTextureFilters(GlTexture* texture, int minFilter, int magFilter)
{
    Stage& st = mStage[mCurrentStage];
    // glTexParameteri acts on the bound texture, so only the texture bound at the current stage is
    // changed.
    if (!mDeviceReady || !texture || st.texture.lock().get() != texture || minFilter < 0 || minFilter > 2 ||
        magFilter < 0 || magFilter > 2)
        return false;
    TheGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(mFilterTable[minFilter]));
    TheGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(mFilterTable[magFilter]));
    st.minFilter = minFilter;
    st.magFilter = magFilter;
    texture->mMinFilter = minFilter;
    texture->mMagFilter = magFilter;
    return true;
}

bool GlRenderer::SetTextureWraps(GlTexture* texture, int wrapS, int wrapT)
{
    Stage& st = mStage[mCurrentStage];
    if (!mDeviceReady || !texture || st.texture.lock().get() != texture || wrapS < 0 || wrapS > 1 || wrapT < 0 ||
        wrapT > 1)
        return false;
    TheGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(mWrapTable[wrapS]));
    TheGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(mWrapTable[wrapT]));
    st.wrapS = wrapS;
    st.wrapT = wrapT;
    texture->mWrapS = wrapS;
    texture->mWrapT = wrapT;
    return true;
}

void GlRenderer::DisableTextureStagesFrom(int firstStage)
{
    if (!mDeviceReady || firstStage < 0 || firstStage >= mStageCount)
        return;
    GlFunctions& gl = TheGl;
    const int current = mCurrentStage;
    for (int s = firstStage; s < mStageCount; ++s) {
        Stage& st = mStage[s];
        // Stages with no texture are skipped. The originally current unit is restored after the
        // loop.
        if (st.name == 0)
            continue;
        SetTextureStage(s);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        if (gl.glGetError() == GL_NO_ERROR) {
            st.name = 0;
            gl.glDisable(GL_TEXTURE_2D);
        }
        st.texture.reset();
    }
    SetTextureStage(current);
}

// ---- Matrices -------------------------------------------------------------------------

void GlRenderer::RebuildModelView()
{
    Matrix4x4 worldView;
    // The model-view matrix is the world matrix combined with the view and then with the
    // orientation in force. It is kept up to date even without a device.
    mWorld.Multiply(&worldView, mView);
    worldView.Multiply(&mModelView, *mOrientationInForce);
    if (!mDeviceReady)
        return;
    GlFunctions& gl = TheGl;
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glScalef(1.0f, 1.0f, -1.0f);
    gl.glMultMatrixf(mModelView.m);
}

void GlRenderer::SetViewMatrix(const Matrix4x4& m)
{
    mView = m;
    RebuildModelView();
}

void GlRenderer::SetWorldMatrix(const Matrix4x4& m)
{
    mWorld = m;
    RebuildModelView();
}

void GlRenderer::SetProjectionMatrix(const Matrix4x4& m)
{
    RendererCommon::SetProjectionMatrix(m);
    mProjection = m;
    if (!mDeviceReady)
        return;
    GlFunctions& gl = TheGl;
    // The caller's matrix mode is read and restored afterwards, so loading the projection leaves
    // it unchanged.
    GLint mode = GL_MODELVIEW;
    gl.glGetIntegerv(GL_MATRIX_MODE, &mode);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadMatrixf(mProjection.m);
    gl.glMatrixMode(static_cast<GLenum>(mode));
}

// ---- Materials ------------------------------------------------------------------------

std::shared_ptr<Image> GlRenderer::CreateImage()
{
    auto image = std::make_shared<GlImage>();
    // Storing a weak pointer to itself lets the image later give out shared pointers, which
    // SetRenderTarget relies on.
    image->SetSelf(image);
    return image;
}

std::shared_ptr<Combiner> GlRenderer::CreateCombiner()
{
    return std::make_shared<GlCombiner>();
}

std::shared_ptr<ImageTexture> GlRenderer::CreateTexture()
{
    auto texture = std::make_shared<GlTexture>();
    // Textures keep a self pointer as well, because QueueTextureUpload and BindTexture take
    // texture->GetSelf().
    texture->SetSelf(texture);
    return texture;
}

// ---- Textures across threads ----------------------------------------------------------

void GlRenderer::QueueTextureUpload(const std::shared_ptr<GlTexture>& texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The raw address lets CancelTextureUpload find the entry, and the weak reference lets the
    // flush skip textures that are already gone.
    mPendingUploads.push_back({texture.get(), texture});
}

void GlRenderer::DeleteTextureName(GlTexture* texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    const GLuint name = texture->GetName();
    if (name == 0)
        return;
    // Without a current context, the name is kept for the next FlushPendingTextures call. Either
    // way the texture's name is cleared here.
    if (HasCurrentContext()) {
        TheGl.glDeleteTextures(1, &name);
        // OpenGL unbinds a deleted name and hands it out again: no stage may keep it.
        for (Stage& st : mStage)
            if (st.name == name) {
                st.name = 0;
                st.texture.reset();
            }
    } else {
        mDeferredDeletions.push_back(name);
    }
    texture->SetName(0);
}

void GlRenderer::CancelTextureUpload(GlTexture* texture)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Compared by address: the texture may be in its destructor, where no weak
    // reference to it can be locked any more.
    for (auto it = mPendingUploads.begin(); it != mPendingUploads.end(); ++it) {
        if (it->texture == texture) {
            mPendingUploads.erase(it);
            return;
        }
    }
}

void GlRenderer::FlushPendingTextures()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The queue is swapped out before uploading, so uploads queued while this runs wait for the
    // next flush. The recursive mutex lets such calls take the lock again on this thread.
    std::vector<PendingUpload> pending;
    pending.swap(mPendingUploads);
    for (const PendingUpload& entry : pending)
        if (std::shared_ptr<GlTexture> texture = entry.ref.lock())
            texture->Upload();
    std::vector<GLuint> names;
    names.swap(mDeferredDeletions);
    if (!HasCurrentContext())
        return;
    for (GLuint name : names) {
        TheGl.glDeleteTextures(1, &name);
        for (Stage& st : mStage)
            if (st.name == name) {
                st.name = 0;
                st.texture.reset();
            }
    }
}

int GlRenderer::GetUnpackAlignment()
{
    // Inside a frame or without a context, the value cached last time is returned.
    if (!mInFrame && HasCurrentContext()) {
        GLint value = mUnpackAlignment;
        TheGl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        mUnpackAlignment = value;
    }
    return mUnpackAlignment;
}

bool GlRenderer::HasExtension(const std::string& name) const
{
    const std::string wanted = Upper(name);
    return std::find(mExtensions.begin(), mExtensions.end(), wanted) != mExtensions.end();
}

// ---- Initialisation and frames ---------------------------------------------------------

bool GlRenderer::InitDevice()
{
    GlFunctions& gl = TheGl;
    // An alignment of 1 lets rows of any width be sent and read back without padding.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    SetBlendFunc(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    GetUnpackAlignment();

    // The limit stays at 1024 if the driver does not report a positive maximum.
    mMaxTextureSize = 1024;
    GLint maxSize = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0)
        mMaxTextureSize = maxSize;

    UpdateOrthoProjection(mViewportWidth, mViewportHeight);
    UpdatePerspectiveProjection(45.0f, mViewportWidth, mViewportHeight);

    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();

    mExtensions.clear();
    if (const GLubyte* text = gl.glGetString(GL_EXTENSIONS)) {
        std::istringstream words(reinterpret_cast<const char*>(text));
        std::string word;
        while (words >> word)
            mExtensions.push_back(Upper(word));
    }

    mVSync = GetSwapInterval() != 0;

    mNonPowerOfTwo = HasExtension("GL_ARB_texture_non_power_of_two");
    mPvrtc = HasExtension("GL_IMG_texture_compression_pvrtc");
    mFramebufferObjects = HasExtension("GL_ARB_FRAMEBUFFER_OBJECT") || HasExtension("GL_EXT_FRAMEBUFFER_OBJECT") ||
                          HasExtension("GL_OES_FRAMEBUFFER_OBJECT");

    // The stage count is always kept between 1 and kMaxStages.
    mStageCount = std::clamp(QueryTextureStageCount(), 1, kMaxStages);

    mReadbackFramebuffer = std::make_shared<GlFramebuffer>();
    mReadbackFramebuffer->Create();

    std::vector<uint32_t> checkerboard(32 * 32);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            checkerboard[size_t(i) * 32 + j] = ((i + j) & 1) ? 0xFF0000FFu : 0xFF00FF00u;
    // Stored little-endian, the words' bytes read as R, G, B, A are opaque red and
    // opaque green.
    mFallbackTexture = std::static_pointer_cast<GlTexture>(CreateTexture());
    uint32_t* pixels = new uint32_t[checkerboard.size()];
    std::copy(checkerboard.begin(), checkerboard.end(), pixels);
    // SetPixels keeps the buffer when it succeeds, so the buffer is freed here only when SetPixels
    // refuses it.
    if (!mFallbackTexture->SetPixels(pixels, 32, 32))
        delete[] pixels;
    mFallbackTexture->Upload();

    SetPvrtcSupported(mPvrtc);
    return true;
}

bool GlRenderer::BeginFrameCommon()
{
    ClearColorBuffer();
    RebuildModelView();
    ResetRenderStates();
    // The frame is marked as started only after states are reset. From here on, SetRenderTarget
    // refuses to change the target.
    mInFrame = true;
    AdvanceFrameNumber();
    return true;
}

bool GlRenderer::EndFrameCommon()
{
    // The frame ends before the flush, so GetUnpackAlignment queries OpenGL again from this point.
    mInFrame = false;
    FlushPendingTextures();
    Unlock();
    return true;
}

}  // namespace Engine
