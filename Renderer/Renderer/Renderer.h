#pragma once
// The one drawing device of the program. The system object creates it at start-up
// (RendererChoice.h), keeps it and hands out copies (System::GetRenderer); the
// drawing context, the application frame, fonts, the software cursor and the
// resource loader all go through this interface.
//
// Colours are packed 0xAARRGGBB; 2-D positions are game units that the renderer
// multiplies by its scale (SetScale). Every device renderer keeps the last value of
// each state and sends nothing to the device when a setter repeats it, so the common
// draw code may set every state before every primitive.

#include <cstdint>
#include <memory>

#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"
#include "Renderer/Renderer/RendererTypes.h"

namespace Engine {

class Image;
class Combiner;
class Material;
class ImageTexture;

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sends every kept state to the device again (after creating or resetting it).
    virtual void ResetRenderStates() = 0;
    virtual void EmptyHook() = 0;
    virtual void SetSecondaryScale(float x, float y) = 0;
    // Factor applied to every 2-D position submitted from now on.
    virtual void SetScale(float sx, float sy) = 0;
    virtual Vector2 GetSecondaryScale() = 0;
    virtual Vector2 GetScale() = 0;
    virtual void SetOrientation(int quarterTurns) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int* x, int* y, int* width, int* height) = 0;
    virtual void SetFullscreen(bool fullscreen, int width, int height) = 0;
    virtual bool IsFullscreen() = 0;
    virtual bool GetVSync() = 0;
    virtual void SetVSync(bool vsync) = 0;
    virtual bool GetPixelSnap() = 0;
    virtual void SetPixelSnap(bool snap) = 0;
    // Clipping is on unless the rectangle, truncated to ints, is exactly the
    // application's area.
    virtual void SetClipRect(float x, float y, float width, float height) = 0;
    virtual FRect GetClipRect() = 0;
    virtual void ResetClipRect() = 0;
    // Takes the renderer lock when the device exists; false when the frame cannot be
    // drawn. EndFrame is called every frame whatever BeginFrame answered.
    virtual bool BeginFrame() = 0;
    virtual bool EndFrame() = 0;
    virtual bool Init(const OsData& window, int width, int height) = 0;
    virtual bool Shutdown() = 0;
    // Every two vertices form one segment. The caller's array is left as it is: a
    // renderer that scales positions works on its own copy.
    virtual void DrawLines2D(const ColorVertex* vertices, int vertexCount) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2, uint32_t color) = 0;
    virtual void DrawLine(Vector2 a, Vector2 b, uint32_t color) = 0;
    // As DrawLines2D with the 3-D perspective projection, positions unscaled.
    virtual void DrawLines3D(const ColorVertex* vertices, int vertexCount) = 0;
    virtual void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2,
                            uint32_t color) = 0;
    virtual void DrawLine3D(Vector3 a, Vector3 b, uint32_t color) = 0;
    virtual void DrawRectTransformed(const Matrix3x3& m, float width, float height,
                                     uint32_t color) = 0;
    virtual void DrawRect(float x, float y, float width, float height, uint32_t color) = 0;
    virtual void FillRectTransformed(const Matrix3x3& m, float width, float height,
                                     uint32_t color) = 0;
    virtual void FillRect(float x, float y, float width, float height, uint32_t color) = 0;
    virtual void DrawSpriteInstances(Image* image, const SpriteInstance* items, int count) = 0;
    virtual void DrawSprites(Image* image, const SpriteRecord* items, int count) = 0;
    virtual void DrawImageTransformed(Image* image, const Matrix3x3& m, uint32_t color) = 0;
    virtual void DrawImageEx(Image* image, const Matrix3x3& m, const ImageDrawParams& p) = 0;
    virtual void DrawImage(Image* image, float x, float y, uint32_t color) = 0;
    virtual void DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p) = 0;
    virtual void DrawMaterialTransformed(Material* material, const Matrix3x3& m,
                                         uint32_t color) = 0;
    virtual void DrawMaterial(Material* material, float x, float y, uint32_t color) = 0;
    // Null draws into the back buffer; takes effect at the next BeginFrame. False,
    // keeping the previous target, when the renderer refuses the change.
    virtual bool SetRenderTarget(Image* target) = 0;
    virtual void DrawDebugGrid3D() = 0;
    virtual uint32_t GetClearColor() = 0;
    virtual void SetClearColor(uint32_t color) = 0;
    virtual void ClearColorBuffer() = 0;
    virtual void ClearDepthBuffer() = 0;
    virtual void SetBlendColor(uint32_t color) = 0;
    virtual uint32_t GetBlendColor() = 0;
    virtual void SetAlphaFunc(int function) = 0;
    virtual void SetAlphaRef(uint8_t reference) = 0;
    virtual uint8_t GetAlphaRef() = 0;
    virtual void SetLighting(bool lighting) = 0;
    virtual void SetBlendEnabled(bool enabled) = 0;
    virtual void SetAlphaTestEnabled(bool enabled) = 0;
    // Ignored when either value is above 11.
    virtual void SetBlendFunc(int source, int destination) = 0;
    virtual void GetBlendFunc(int* source, int* destination) = 0;
    virtual void SetFillMode(int mode) = 0;
    // Selects the stage the filter, wrap and stage-operation setters and SetMaterial
    // address; false (stage unchanged) when the device has no such stage.
    virtual bool SetTextureStage(int stage) = 0;
    virtual void SetMinFilter(int filter) = 0;
    virtual void SetMagFilter(int filter) = 0;
    virtual void SetWrapU(int wrap) = 0;
    virtual void SetWrapV(int wrap) = 0;
    virtual void SetColorOp(int operation) = 0;
    virtual void SetAlphaOp(int operation) = 0;
    virtual void SetSmoothLargeTextures(bool smooth) = 0;
    // Binds the material's texture to the current stage (null unbinds) and counts it
    // in the frame statistics.
    virtual void SetMaterial(Material* material) = 0;
    virtual void DisableTextureStagesFrom(int firstStage) = 0;
    virtual void PopWorldMatrix() = 0;
    virtual void PushWorldMatrix() = 0;
    virtual const Matrix4x4& GetViewMatrix() = 0;
    virtual const Matrix4x4& GetProjectionMatrix() = 0;
    virtual const Matrix4x4& GetWorldMatrix() = 0;
    virtual void SetViewMatrix(const Matrix4x4& m) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4& m) = 0;
    virtual void SetWorldMatrix(const Matrix4x4& m) = 0;
    virtual std::shared_ptr<Image> CreateImage() = 0;
    virtual std::shared_ptr<Combiner> CreateCombiner() = 0;
    // May be empty (the null renderer has no textures).
    virtual std::shared_ptr<ImageTexture> CreateTexture() = 0;
    // An image that counts as loaded and that every draw skips.
    virtual std::shared_ptr<Image> CreatePlaceholderImage();
    virtual int GetRendererType() = 0;
    virtual int GetFillMode() = 0;
    virtual int GetMaxTextureSize() = 0;
    virtual int GetFrameTextureBytes() = 0;
    virtual int GetFrameAtlasCount() = 0;
    virtual void ResetFrameStatistics() = 0;
    virtual bool SupportsNonPowerOfTwo() = 0;
    virtual bool SupportsRenderTargets() = 0;
    virtual void ApplyDisplayMode() = 0;
    // The renderer's recursive lock, held by the device renderers from BeginFrame to
    // EndFrame and around every device texture operation.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Holds the program renderer's lock for a scope. The renderer it locked is kept
// alive and unlocked on exit, even when the system object dropped it meanwhile.
class RendererLock {
public:
    RendererLock();
    ~RendererLock();
    RendererLock(const RendererLock&) = delete;
    RendererLock& operator=(const RendererLock&) = delete;

private:
    std::shared_ptr<Renderer> mRenderer;
};

}  // namespace Engine
