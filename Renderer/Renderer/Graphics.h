#pragma once
// The drawing context handed to everything that draws: a current drawing state
// (translation, clip rectangle, colour, font, blend factors and a few switches), a
// stack of saved states, and draw calls that add the translation, pack the colour
// and pass the work to the program's renderer. The virtual operations are where the
// widget layer's GUI graphics takes over drawing.

#include <cstdint>
#include <list>
#include <string>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/RendererTypes.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"

namespace Engine {

class Font;
class Image;
class Renderer;

// The drawing state, copied whole.
struct GraphicsState {
    float mTranslateX = 0.0f;
    float mTranslateY = 0.0f;
    FRect mClipRect;  // (0, 0, application width, application height)
    Color mColor;
    Font* mFont = nullptr;  // not owned
    int mSrcBlend = BlendFactor::SrcAlpha;
    int mDstBlend = BlendFactor::InvSrcAlpha;
    bool mTextFlag = false;  // set by the font's draw, cleared by image and cursor draws
    bool mFiltering = true;
    bool mPixelSnap = false;
    bool mBlendEnabled = true;
    int mWrapMode = EWrapMode::Clamp;
};

class Graphics : public GraphicsState {
public:
    // Default state; the clip rectangle takes the application's size now.
    Graphics();
    // Copies the other's state; the stack starts empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics& other);
    virtual ~Graphics();

    // Text with the current font and colour; justification 0 centres it on x, 1
    // ends it at x, anything else starts it there. Text wholly outside the clip
    // rectangle is not drawn.
    virtual void DrawString(const std::wstring& text, float x, float y, int justification,
                            const Matrix3* transform = nullptr);
    virtual void DrawImageExTransformed(Image* image, const Matrix3x3& m,
                                        const ImageDrawParams& p);
    virtual void DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p);
    virtual void FillRectTransformedPrim(const Matrix3x3& m, float w, float h, uint32_t color);
    virtual void DrawRectPrim(float x, float y, float w, float h, uint32_t color);
    virtual void DrawLinePrim(float x1, float y1, float x2, float y2, uint32_t color);
    virtual void DrawSpriteInstancesPrim(Image* image, const SpriteInstance* items, int count);
    virtual void DrawSpritesPrim(Image* image, const SpriteRecord* items, int count);
    // While false, state changes are stored but not sent to the renderer.
    virtual bool IsActive() { return true; }

    // A new copy of this context, owned by the caller.
    Graphics* Clone() const;

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    // 0 normal blending, 1 additive; 0xFFssdd00 names the source and destination
    // blend factors explicitly.
    void SetDrawMode(int mode);
    void SetWrapMode(int wrap);
    void SetFiltering(bool filtering);
    void SetPixelSnap(bool snap);
    // SetDrawMode, SetFiltering, SetPixelSnap and SetWrapMode in that order, with one
    // look-up of the renderer for the four (what an image content sets every draw).
    void SetDrawStates(int mode, bool filtering, bool snap, int wrap);
    void SetBlendEnabled(bool enabled) { mBlendEnabled = enabled; }
    void SetTextFlag(bool flag) { mTextFlag = flag; }
    void Translate(float dx, float dy)
    {
        mTranslateX += dx;
        mTranslateY += dy;
    }
    void SetTranslation(float x, float y)
    {
        mTranslateX = x;
        mTranslateY = y;
    }
    float GetTranslationX() const { return mTranslateX; }
    float GetTranslationY() const { return mTranslateY; }
    // The rectangle as given (no translation).
    void SetClipRect(float x, float y, float w, float h);
    void SetClipRect(const FRect& rect);
    const FRect& GetClipRect() const { return mClipRect; }
    // Narrows the clip: the rectangle moved by the translation, intersected with the
    // current clip rectangle.
    void ClipRect(float x, float y, float w, float h);
    void ClipRect(const FRect& rect);
    void PushState();
    // Restores the last pushed state and sends it to the renderer again; nothing
    // when the stack is empty.
    void PopState();
    int GetStateDepth() const { return static_cast<int>(mStates.size()); }

    // Draws in the current colour; rectangles with alpha 0 draw nothing.
    void FillRect(float x, float y, float w, float h);
    void FillRectTransformed(const Matrix3& m, float w, float h);
    void DrawRect(float x, float y, float w, float h);
    void DrawImage(Image* image, float x, float y);
    // The whole image at its size, centred on the point (x, y) of m's space (so an
    // offset turns and scales with m), then moved by the translation.
    void DrawImageTransformed(Image* image, const Matrix3& m, float x, float y);
    // The same for a region of the image (source in pixels of the image), drawn at
    // the region's size.
    void DrawImageRegionTransformed(Image* image, const Matrix3& m, const FRect& source,
                                    float x, float y);
    // The two steps of DrawImageRegionTransformed, for a caller that draws with the
    // same matrix frame after frame and keeps the placed one: the draw matrix of the
    // region (m with its point (x, y) as origin, then this context's translation), and
    // the draw with it.
    void PlaceImageMatrix(Matrix3x3* out, const Matrix3& m, float x, float y) const;
    void DrawImageRegionPlaced(Image* image, const Matrix3x3& placed, const FRect& source);
    // The translation is added to copies of the items: the caller's array is left as
    // it is, so drawing it twice gives the same picture. Without a translation the
    // renderer reads the caller's array itself.
    void DrawSprites(Image* image, const SpriteRecord* items, int count);
    void DrawSpriteInstances(Image* image, const SpriteInstance* items, int count);

    // The colour packed as 0xAARRGGBB.
    uint32_t GetPackedColor() const { return mColor.ToARGB(); }

protected:
    // The renderer the state goes to: only while active and when there is one.
    Renderer* ActiveRenderer();
    // The setters' work with the renderer already looked up (null: store only).
    void ApplyDrawMode(int mode, Renderer* renderer);
    void ApplyFiltering(bool filtering, Renderer* renderer);
    void ApplyPixelSnap(bool snap, Renderer* renderer);
    void ApplyWrapMode(int wrap, Renderer* renderer);

    std::list<GraphicsState> mStates;
};

}  // namespace Engine
