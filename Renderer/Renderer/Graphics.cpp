/*
 * Keeps a drawing context: the inherited GraphicsState is the current state, and mStates is a
 * stack of saved copies. State setters store a value and send it on through ActiveRenderer, only
 * while IsActive holds and a renderer exists; PopState sends the whole restored state again. Draw
 * calls add the translation, pack the colour and hand the work to the virtual primitive methods.
 * By default these forward to GetRendererPtr without the IsActive check. Translated sprite arrays
 * are copied into per-thread scratch vectors, so the caller's arrays stay untouched.
 */
#include "Renderer/Renderer/Graphics.h"

#include <algorithm>
#include <vector>

#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/Font.h"

namespace Engine {

namespace {

// Copies of sprite arrays that get the translation added; kept per thread so that
// steady drawing allocates nothing.
thread_local std::vector<SpriteRecord> tSpriteScratch;
// The pointer handed to the renderer stays valid only until the next translated draw of the same
// kind on this thread refills the vector.
thread_local std::vector<SpriteInstance> tInstanceScratch;

int FilterFor(bool filtering)
{
    return filtering ? ETextureFilter::Linear : ETextureFilter::Point;
}

// The items as the renderer gets them: without a translation the caller's own (the
// renderer only reads them), else a copy in the thread's scratch array with each item
// moved by `translate`. Null for no items.
template <class Item, class Translate>
const Item* TranslatedItems(std::vector<Item>& scratch, const Item* items, int count, bool translated,
                            Translate translate)
{
    // Null items, or a count of zero or less, give null; callers then pass a count of 0.
    if (!items || count <= 0)
        return nullptr;
    if (!translated)
        return items;
    // assign reuses the vector's capacity, so once the largest array has been seen no further
    // allocation is needed.
    scratch.assign(items, items + count);
    for (Item& item : scratch)
        translate(item);
    return scratch.data();
}

// The draw matrix of a quad centred on the point (x, y) of m's space: m with that
// point as its origin, then the context's translation (tx, ty) on the screen.
void PlaceInMatrix(Matrix3x3* out, const Matrix3& m, float x, float y, float tx, float ty)
{
    m.GetMatrix3x3(out);
    // m[6] and m[7] hold the translation, and (m[0], m[1]) and (m[3], m[4]) hold the axes, so the
    // origin moves to m's image of (x, y). With m a scale by 2 and (x, y) = (5, 3), 10 and 6 are
    // added, so the offset scales with m.
    out->m[6] += x * out->m[0] + y * out->m[3];
    out->m[7] += x * out->m[1] + y * out->m[4];
    *out *= Matrix3x3::Translation(tx, ty);
}

}  // namespace

Graphics::Graphics()
{
    // The application size is read only once, here.
    mClipRect = FRect(0.0f, 0.0f, static_cast<float>(GetAppWidth()),
                      static_cast<float>(GetAppHeight()));
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics& Graphics::operator=(const Graphics& other)
{
    if (this != &other) {
        static_cast<GraphicsState&>(*this) = other;
        // Assignment copies the state only; the saved states are dropped, as with the copy
        // constructor.
        mStates.clear();
    }
    return *this;
}

Graphics::~Graphics() = default;

Graphics* Graphics::Clone() const
{
    // Made with the copy constructor, so the clone starts with an empty stack.
    return new Graphics(*this);
}

Renderer* Graphics::ActiveRenderer()
{
    if (!IsActive())
        return nullptr;
    return GetRendererPtr();
}

void Graphics::DrawString(const std::wstring& text, float x, float y, int justification,
                          const Matrix3* transform)
{
    if (!mFont)
        return;
    const int count = static_cast<int>(text.size());
    const float width = mFont->StringWidth(text.c_str(), count);
    const float ascent = mFont->GetAscent();
    // Example: text 100 wide at x = 50 starts at x = 0 for justification 0 and at x = -50 for
    // justification 1.
    if (justification == 0)
        x -= width / 2.0f;
    else if (justification == 1)
        x -= width;

    // y is the baseline: the box runs from the ascent above it down to it, with the translation
    // added; descenders are not in it.
    FRect bounds(mTranslateX + x, mTranslateY + y - ascent, width, ascent);
    // Under a transform, the test box is the axis-aligned bounds of the four transformed corners.
    if (transform) {
        const Vector2 corners[4] = {
            Vector2(bounds.x, bounds.y), Vector2(bounds.x + bounds.width, bounds.y),
            Vector2(bounds.x + bounds.width, bounds.y + bounds.height),
            Vector2(bounds.x, bounds.y + bounds.height)};
        Vector2 p;
        transform->TransformPoint(&p, corners[0]);
        float minX = p.x, maxX = p.x, minY = p.y, maxY = p.y;
        for (int i = 1; i < 4; ++i) {
            transform->TransformPoint(&p, corners[i]);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        bounds = FRect(minX, minY, maxX - minX, maxY - minY);
    }
    if (!bounds.Intersects(mClipRect))
        return;
    // The font gets its own copy of the transform and applies the translation itself.
    const Matrix3 matrix = transform ? *transform : IdentityMatrix3;
    // The font gets x and y without the translation but after the justification shift.
    mFont->DrawString(this, x, y, &matrix, text.c_str(), count, mColor);
}

void Graphics::DrawImageExTransformed(Image* image, const Matrix3x3& m, const ImageDrawParams& p)
{
    // The primitives use GetRendererPtr directly, so drawing goes on while IsActive is false; only
    // a missing renderer drops it.
    if (Renderer* renderer = GetRendererPtr())
        renderer->DrawImageEx(image, m, p);
}

void Graphics::DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p)
{
    if (Renderer* renderer = GetRendererPtr())
        renderer->DrawImageExAt(image, x, y, p);
}

void Graphics::FillRectTransformedPrim(const Matrix3x3& m, float w, float h, uint32_t color)
{
    if (Renderer* renderer = GetRendererPtr())
        renderer->FillRectTransformed(m, w, h, color);
}

void Graphics::DrawRectPrim(float x, float y, float w, float h, uint32_t color)
{
    if (Renderer* renderer = GetRendererPtr())
        renderer->DrawRect(x, y, w, h, color);
}

void Graphics::DrawLinePrim(float x1, float y1, float x2, float y2, uint32_t color)
{
    if (Renderer* renderer = GetRendererPtr())
        renderer->DrawLine(x1, y1, x2, y2, color);
}

void Graphics::DrawSpriteInstancesPrim(Image* image, const SpriteInstance* items, int count)
{
    if (Renderer* renderer = GetRendererPtr())
        renderer->DrawSpriteInstances(image, items, count);
}

void Graphics::DrawSpritesPrim(Image* image, const SpriteRecord* items, int count)
{
    if (Renderer* renderer = GetRendererPtr())
        renderer->DrawSprites(image, items, count);
}

void Graphics::SetDrawMode(int mode)
{
    ApplyDrawMode(mode, ActiveRenderer());
}

void Graphics::SetWrapMode(int wrap)
{
    ApplyWrapMode(wrap, ActiveRenderer());
}

void Graphics::SetFiltering(bool filtering)
{
    ApplyFiltering(filtering, ActiveRenderer());
}

void Graphics::SetPixelSnap(bool snap)
{
    ApplyPixelSnap(snap, ActiveRenderer());
}

void Graphics::SetDrawStates(int mode, bool filtering, bool snap, int wrap)
{
    Renderer* renderer = ActiveRenderer();
    ApplyDrawMode(mode, renderer);
    ApplyFiltering(filtering, renderer);
    ApplyPixelSnap(snap, renderer);
    ApplyWrapMode(wrap, renderer);
}

void Graphics::ApplyDrawMode(int mode, Renderer* renderer)
{
    const uint32_t bits = static_cast<uint32_t>(mode);
    int source = BlendFactor::SrcAlpha;
    int destination = BlendFactor::InvSrcAlpha;
    // A mode whose top byte is 0xFF and whose lowest byte is 0 carries the factors in its middle
    // bytes: 0xFF020500 gives source 2 and destination 5. Mode 1 keeps SrcAlpha and adds with
    // destination One; any other mode gets SrcAlpha and InvSrcAlpha.
    if ((bits & 0xFF0000FFu) == 0xFF000000u) {
        source = static_cast<int>((bits >> 16) & 0xFF);
        destination = static_cast<int>((bits >> 8) & 0xFF);
    } else if (mode == 1) {
        destination = BlendFactor::One;
    }
    // The factors are stored even without a renderer, so a later PopState can send them.
    mSrcBlend = source;
    mDstBlend = destination;
    if (renderer)
        renderer->SetBlendFunc(source, destination);
}

void Graphics::ApplyWrapMode(int wrap, Renderer* renderer)
{
    mWrapMode = wrap;
    if (renderer) {
        // One wrap mode serves both texture axes.
        renderer->SetWrapU(wrap);
        renderer->SetWrapV(wrap);
    }
}

void Graphics::ApplyFiltering(bool filtering, Renderer* renderer)
{
    mFiltering = filtering;
    if (renderer) {
        // The same filter serves both magnification and minification.
        renderer->SetMagFilter(FilterFor(filtering));
        renderer->SetMinFilter(FilterFor(filtering));
    }
}

void Graphics::ApplyPixelSnap(bool snap, Renderer* renderer)
{
    mPixelSnap = snap;
    if (renderer)
        renderer->SetPixelSnap(snap);
}

void Graphics::SetClipRect(float x, float y, float w, float h)
{
    SetClipRect(FRect(x, y, w, h));
}

void Graphics::SetClipRect(const FRect& rect)
{
    if (Renderer* renderer = ActiveRenderer())
        renderer->SetClipRect(rect.x, rect.y, rect.width, rect.height);
    mClipRect = rect;
}

void Graphics::ClipRect(float x, float y, float w, float h)
{
    ClipRect(FRect(x, y, w, h));
}

void Graphics::ClipRect(const FRect& rect)
{
    // With translation (10, 20), the rectangle (0, 0, 50, 50) becomes (10, 20, 50, 50) and is then
    // intersected with the current clip, so ClipRect can only narrow it.
    const FRect moved(rect.x + mTranslateX, rect.y + mTranslateY, rect.width, rect.height);
    SetClipRect(moved.Intersection(mClipRect));
}

void Graphics::PushState()
{
    // Saves a copy of the whole state, the font pointer included; the font itself is not copied.
    mStates.push_back(static_cast<const GraphicsState&>(*this));
}

void Graphics::PopState()
{
    if (mStates.empty())
        return;
    static_cast<GraphicsState&>(*this) = mStates.back();
    mStates.pop_back();
    // Colour, blend switch and font take effect at the next draw.
    if (Renderer* renderer = ActiveRenderer()) {
        // Every renderer-side setting is sent again, since the renderer was last given the values
        // set after the push.
        renderer->SetClipRect(mClipRect.x, mClipRect.y, mClipRect.width, mClipRect.height);
        renderer->SetBlendFunc(mSrcBlend, mDstBlend);
        renderer->SetWrapU(mWrapMode);
        renderer->SetWrapV(mWrapMode);
        renderer->SetMagFilter(FilterFor(mFiltering));
        renderer->SetMinFilter(FilterFor(mFiltering));
        renderer->SetPixelSnap(mPixelSnap);
    }
}

void Graphics::FillRect(float x, float y, float w, float h)
{
    if (mColor.mAlpha == 0)
        return;
    Matrix3 m;
    // FillRectTransformed takes a matrix centred on the rectangle: x = 10, y = 20, w = 30, h = 40
    // put the centre at (25, 40).
    Matrix3::MakeTranslation(&m, x + w / 2.0f, y + h / 2.0f);
    FillRectTransformed(m, w, h);
}

void Graphics::FillRectTransformed(const Matrix3& m, float w, float h)
{
    if (mColor.mAlpha == 0)
        return;
    Matrix3x3 matrix;
    m.GetMatrix3x3(&matrix);
    // The translation is applied after m, so it moves the rectangle on the screen without being
    // turned or scaled.
    matrix *= Matrix3x3::Translation(mTranslateX, mTranslateY);
    FillRectTransformedPrim(matrix, w, h, GetPackedColor());
}

void Graphics::DrawRect(float x, float y, float w, float h)
{
    if (mColor.mAlpha == 0)
        return;
    // An outline takes the translated corner directly, with no matrix.
    DrawRectPrim(mTranslateX + x, mTranslateY + y, w, h, GetPackedColor());
}

void Graphics::DrawImage(Image* image, float x, float y)
{
    if (!image)
        return;
    ImageDrawParams p;
    p.mFlags = ImageDrawParams::kColor | ImageDrawParams::kBlend;
    p.mColor = GetPackedColor();
    // The flags mark only the colour and the blend switch as given, so the image is drawn at its
    // own size.
    p.mBlendEnabled = mBlendEnabled;
    DrawImageExAt(image, mTranslateX + x, mTranslateY + y, p);
}

void Graphics::DrawImageTransformed(Image* image, const Matrix3& m, float x, float y)
{
    if (!image)
        return;
    Matrix3x3 matrix;
    PlaceInMatrix(&matrix, m, x, y, mTranslateX, mTranslateY);
    ImageDrawParams p;
    p.mFlags = ImageDrawParams::kColor | ImageDrawParams::kBlend;
    p.mColor = GetPackedColor();
    p.mBlendEnabled = mBlendEnabled;
    DrawImageExTransformed(image, matrix, p);
}

void Graphics::DrawImageRegionTransformed(Image* image, const Matrix3& m, const FRect& source,
                                          float x, float y)
{
    if (!image)
        return;
    Matrix3x3 matrix;
    PlaceImageMatrix(&matrix, m, x, y);
    DrawImageRegionPlaced(image, matrix, source);
}

void Graphics::PlaceImageMatrix(Matrix3x3* out, const Matrix3& m, float x, float y) const
{
    PlaceInMatrix(out, m, x, y, mTranslateX, mTranslateY);
}

void Graphics::DrawImageRegionPlaced(Image* image, const Matrix3x3& placed, const FRect& source)
{
    if (!image)
        return;
    ImageDrawParams p;
    // Width and height take the region's size, so the region is drawn at its pixel size.
    p.mFlags = ImageDrawParams::kWidth | ImageDrawParams::kHeight | ImageDrawParams::kColor |
               ImageDrawParams::kSourcePixels | ImageDrawParams::kBlend;
    p.mWidth = source.width;
    p.mHeight = source.height;
    p.mColor = GetPackedColor();
    p.mSource = source;
    p.mBlendEnabled = mBlendEnabled;
    DrawImageExTransformed(image, placed, p);
}

void Graphics::DrawSprites(Image* image, const SpriteRecord* items, int count)
{
    // Any nonzero translation copies the array; at exactly zero the caller's array goes to the
    // renderer.
    const bool translated = mTranslateX != 0.0f || mTranslateY != 0.0f;
    const SpriteRecord* moved = TranslatedItems(tSpriteScratch, items, count, translated, [this](SpriteRecord& item) {
        item.mX += mTranslateX;
        item.mY += mTranslateY;
    });
    // With null or empty input, the renderer gets null and a count of 0.
    DrawSpritesPrim(image, moved, moved ? count : 0);
}

void Graphics::DrawSpriteInstances(Image* image, const SpriteInstance* items, int count)
{
    const bool translated = mTranslateX != 0.0f || mTranslateY != 0.0f;
    // Built once; each instance's transform is multiplied by it on the right, so the translation
    // comes after the instance's own transform.
    const Matrix3x3 translation = Matrix3x3::Translation(mTranslateX, mTranslateY);
    const SpriteInstance* moved = TranslatedItems(tInstanceScratch, items, count, translated,
                                                  [&translation](SpriteInstance& item) { item.mTransform *= translation; });
    DrawSpriteInstancesPrim(image, moved, moved ? count : 0);
}

}  // namespace Engine
