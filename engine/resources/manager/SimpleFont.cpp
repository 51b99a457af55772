// The bitmap font: loading, measuring, layout and drawing.

#include "engine/resources/manager/SimpleFont.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/RenderHost.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/resources/manager/SimpleFontLoader.h"

namespace Engine {

namespace {

// Extents start inverted at ±infinity so that the first glyph sets both ends.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The horizontal factor of the flags: how much of the spare width goes before a line.
float HorizontalFactor(int flags)
{
    // The low two bits select the alignment. Any value other than left or right centres the line.
    switch (flags & 0x03) {
    case ELayout::kLeft:
        return 0.0f;
    case ELayout::kRight:
        return 1.0f;
    default:
        return 0.5f;
    }
}

bool IsLineBreak(wchar_t c, wchar_t previous)
{
    // A CR always breaks the line, and an LF breaks it only when not right after a CR. So "a\r\nb"
    // breaks once.
    return c == L'\r' || (c == L'\n' && previous != L'\r');
}

// The horizontal extent of one line's glyphs while it is placed.
struct LineExtent {
    // The left and right ends stay inverted until Add is first called. mPlaced tells an empty line
    // apart from one whose glyphs have no width.
    float mLeft = kInfinity;
    float mRight = -kInfinity;
    bool mPlaced = false;

    void Add(float left, float right)
    {
        mLeft = std::min(mLeft, left);
        mRight = std::max(mRight, right);
        mPlaced = true;
    }
    // The line as it is kept: (left, right), or (0, 0) when it has no width.
    TextLine Line() const { return mRight > mLeft ? TextLine{mLeft, mRight} : TextLine{}; }
};

}  // namespace

SimpleFont::SimpleFont() = default;

SimpleFont::~SimpleFont() = default;

void SimpleFont::SetCorrectionScale(float x, float y)
{
    // The effective scales are always the base scale times the correction. Load recomputes them
    // the same way.
    mCorrectionScaleX = x;
    mCorrectionScaleY = y;
    mScaleX = mBaseScale * mCorrectionScaleX;
    mScaleY = mBaseScale * mCorrectionScaleY;
}

bool SimpleFont::Load(const std::string& name, const std::string& path)
{
    // The glyph and kerning tables start empty. The loader, given this font, fills them and the
    // font's metrics.
    mChars.clear();
    mKerning.clear();
    mName = name;
    mPath = path;
    mLoadError.clear();
    mLoadProblem.clear();
    bool loaded = false;
    try {
        SimpleFontLoader loader(this);
        loader.Load(path);
        // The scales are refreshed only after a complete load. A failed load keeps the previous
        // ones.
        mScaleX = mCorrectionScaleX * mBaseScale;
        mScaleY = mBaseScale * mCorrectionScaleY;
        loaded = true;
    } catch (const std::exception& error) {
        // The font keeps what the loader stored so far; the caller reports the font.
        mLoadError = error.what();
        if (!mLoadProblem.empty())
            mLoadError += " (" + mLoadProblem + ")";
    }
    // The look-up tables are rebuilt after success or failure alike, so they match whatever mChars
    // now holds.
    RebuildLookup();
    return loaded;
}

// ---- Glyph look-up ------------------------------------------------------------------------

void SimpleFont::RebuildLookup()
{
    // Codes below 256 get a direct pointer table, and codes without a glyph stay null.
    std::fill(std::begin(mLatin), std::end(mLatin), nullptr);
    for (const auto& [code, glyph] : mChars) {
        if (code < 256)
            mLatin[code] = &glyph;
    }
    // mKerned holds two halves of 0x10000 flags. The low half is indexed by the key's low 16 bits,
    // the high half by its upper 16 bits. The vector is empty when there is no kerning, which lets
    // KerningOf return at once.
    mKerned.assign(mKerning.empty() ? 0 : 0x20000, false);
    for (const auto& entry : mKerning) {
        mKerned[entry.first & 0xFFFF] = true;          // the pair's first character
        mKerned[0x10000 + (entry.first >> 16)] = true;  // its second
    }
}

const SimpleFont::CharInfo* SimpleFont::FindGlyph(wchar_t c) const
{
    // Codes below 256 are answered from the table. Codes above 0xFFFF have no glyph, and the rest
    // are looked up in mChars.
    const uint32_t code = static_cast<uint32_t>(c);
    if (code < 256)
        return mLatin[code];
    if (code > 0xFFFF)
        return nullptr;
    auto it = mChars.find(static_cast<uint16_t>(code));
    return it != mChars.end() ? &it->second : nullptr;
}

int SimpleFont::KerningOf(wchar_t previous, wchar_t c) const
{
    const uint32_t first = static_cast<uint32_t>(c);
    const uint32_t second = static_cast<uint32_t>(previous);
    // The key is the current character in the low 16 bits and the previous one in the high bits.
    // For "AV" that is 'V' | 'A' << 16. The two flag halves reject most pairs before the map
    // lookup.
    if (mKerned.empty() || first > 0xFFFF || second > 0xFFFF || !mKerned[first] || !mKerned[0x10000 + second])
        return 0;
    auto it = mKerning.find(first | (second << 16));
    return it != mKerning.end() ? it->second : 0;
}

const SimpleFont::CharInfo* SimpleFont::DrawingGlyph(wchar_t c)
{
    if (const CharInfo* glyph = FindGlyph(c))
        return glyph;
    // A missing glyph is replaced by a copy of '_', or else of mChars' first glyph. The copy is
    // stored under the requested code, so later FindGlyph calls, measuring included, find it
    // directly.
    if (mChars.empty())
        return nullptr;
    const CharInfo* fallback = FindGlyph(L'_');
    if (!fallback)
        fallback = &mChars.begin()->second;
    const uint32_t code = static_cast<uint32_t>(c);
    if (code > 0xFFFF)
        return fallback;  // no 16-bit code to keep it under
    CharInfo copy = *fallback;
    copy.mCode = static_cast<int16_t>(code);
    const CharInfo& stored = mChars.emplace(static_cast<uint16_t>(code), copy).first->second;
    if (code < 256)
        mLatin[code] = &stored;
    return &stored;
}

// ---- Measuring and layout -------------------------------------------------------------------

float SimpleFont::StringWidth(const wchar_t* text, int count)
{
    return MeasureString(text, count).width;
}

void SimpleFont::GetCharExtents(const wchar_t* text, int count, float* lefts, float* widths, bool kerning)
{
    // Slots are filled only for characters that have a glyph. The output arrays therefore pack
    // those glyphs together, and they need room for count entries.
    if (!text)
        return;
    float pen = 0.0f;
    wchar_t previous = 0;
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        const CharInfo* glyph = FindGlyph(c);
        if (glyph) {
            if (kerning)
                pen += static_cast<float>(KerningOf(previous, c)) * mScaleX;
            const float left = pen + static_cast<float>(glyph->mOffsetX) * mScaleX;
            const float right = pen + static_cast<float>(glyph->mOffsetX + glyph->mWidth) * mScaleX;
            if (lefts)
                lefts[slot] = left;
            if (widths)
                widths[slot] = right - left;
            ++slot;
            pen += static_cast<float>(glyph->mAdvance) * mScaleX;
        }
        // A character without a glyph still becomes the kerning predecessor of the next one.
        previous = c;
    }
}

FRect SimpleFont::MeasureString(const wchar_t* text, int count)
{
    float lineStart = 0.0f;
    bool hasLine = false;
    return MeasureLine(text, count, lineStart, hasLine);
}

FRect SimpleFont::MeasureLine(const wchar_t* text, int count, float& lineStart, bool& hasLine) const
{
    // The outputs are reset first, so every early return leaves no line and a start of 0.
    lineStart = 0.0f;
    hasLine = false;
    if (!text || count <= 0)
        return FRect();
    LineExtent line;
    float top = kInfinity;
    float bottom = -kInfinity;
    float pen = 0.0f;
    wchar_t previous = 0;
    const float pointSize = static_cast<float>(mPointSize);
    // The text is taken as one line: CR and LF get no special handling and count only if the font
    // has glyphs for them.
    for (int i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        const CharInfo* glyph = FindGlyph(c);
        if (glyph) {
            pen += static_cast<float>(KerningOf(previous, c)) * mScaleX;
            line.Add(pen + static_cast<float>(glyph->mOffsetX) * mScaleX,
                     pen + static_cast<float>(glyph->mOffsetX + glyph->mWidth) * mScaleX);
            // Glyph tops are measured from the baseline, which sits mPointSize below the glyph's
            // own origin. top and bottom serve only the emptiness check below.
            const float glyphTop = (static_cast<float>(glyph->mOffsetY) - pointSize) * mScaleY;
            top = std::min(top, glyphTop);
            bottom = std::max(bottom, glyphTop + static_cast<float>(glyph->mHeight) * mScaleY);
            pen += static_cast<float>(glyph->mAdvance) * mScaleX;
        }
        previous = c;
    }
    if (!line.mPlaced)
        return FRect();
    hasLine = true;
    const TextLine kept = line.Line();
    lineStart = kept.mStart;
    const float width = kept.mEnd - kept.mStart;
    if (width <= 0.0f && bottom - top <= 0.0f)
        return FRect();
    // A line without width is no widest line: the text then starts at the pen.
    const float x = width > 0.0f ? -kept.mStart : 0.0f;
    // The box is always ascent minus descent tall, whatever the glyphs cover, and its top sits at
    // -ascent from the baseline.
    const double height = (static_cast<double>(mAscent) - static_cast<double>(mDescent)) * mScaleY;
    return FRect(x, -static_cast<float>(mAscent) * mScaleY, width, static_cast<float>(height));
}

FRect SimpleFont::LayoutString(const wchar_t* text, int count, int flags, std::vector<TextLine>& lines)
{
    if (!ELayout::IsValid(flags))
        return FRect();
    lines.clear();
    if (!text)
        count = 0;

    float widest = 0.0f;
    std::size_t widestLine = 0;
    bool haveWidest = false;
    float top = kInfinity;
    float bottom = -kInfinity;
    bool placedAny = false;
    const float pointSize = static_cast<float>(mPointSize);
    const float lineStep = static_cast<float>(mLineHeight) * mScaleY;

    LineExtent line;
    float lineY = 0.0f;
    float pen = 0.0f;
    wchar_t previous = 0;  // for kerning: 0 at the start of each line
    wchar_t last = 0;      // the text's previous character, for CR LF pairs
    // endLine records the finished line, tracks the widest line so far, and starts the next one
    // one line step lower with a fresh pen and no kerning predecessor.
    auto endLine = [&] {
        const TextLine kept = line.Line();
        lines.push_back(kept);
        const float width = kept.mEnd - kept.mStart;
        if (width > widest) {
            widest = width;
            widestLine = lines.size() - 1;
            haveWidest = true;
        }
        line = LineExtent();
        pen = 0.0f;
        previous = 0;
        lineY += lineStep;
    };

    for (int i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        // Break characters are never placed and do not change the kerning predecessor. An LF that
        // completes a CR LF pair adds no second line.
        if (c == L'\r' || c == L'\n') {
            if (IsLineBreak(c, last))
                endLine();
            last = c;
            continue;
        }
        last = c;
        const CharInfo* glyph = FindGlyph(c);
        if (!glyph) {
            previous = c;
            continue;
        }
        pen += static_cast<float>(KerningOf(previous, c)) * mScaleX;
        line.Add(pen + static_cast<float>(glyph->mOffsetX) * mScaleX,
                 pen + static_cast<float>(glyph->mOffsetX + glyph->mWidth) * mScaleX);
        const float glyphTop = lineY + (static_cast<float>(glyph->mOffsetY) - pointSize) * mScaleY;
        top = std::min(top, glyphTop);
        bottom = std::max(bottom, glyphTop + static_cast<float>(glyph->mHeight) * mScaleY);
        placedAny = true;
        pen += static_cast<float>(glyph->mAdvance) * mScaleX;
        previous = c;
    }
    // The text's last line is kept only if it placed a glyph. So "a\n" gives one line, while
    // "a\n\nb" gives three, the middle one being (0, 0).
    if (line.mPlaced)
        endLine();

    if (lines.empty())
        return FRect();
    const float height = placedAny ? bottom - top : 0.0f;
    if (widest <= 0.0f && height <= 0.0f) {
        lines.clear();
        return FRect();
    }

    const float k = HorizontalFactor(flags);
    // Without a widest line (no line has width) the text starts at the pen.
    const float x = (haveWidest ? -lines[widestLine].mStart : 0.0f) - widest * k;
    for (TextLine& each : lines) {
        const float move = (widest - (each.mEnd - each.mStart)) * k + x - each.mStart;
        each.mStart += move;
        each.mEnd += move;
    }

    // In 64 bits: the layer values may be anything a descriptor says.
    const int64_t spans = static_cast<int64_t>(lines.size()) - 1;
    const int64_t units = static_cast<int64_t>(mAscent) + static_cast<int64_t>(mLineHeight) * spans -
                          static_cast<int64_t>(mDescent);
    const float h = static_cast<float>(static_cast<double>(units) * mScaleY);
    const float ascent = static_cast<float>(mAscent) * mScaleY;
    float y = -ascent;
    // Bits 0x70 choose the vertical anchor. Top gives y = 0, bottom gives -h, baseline gives
    // -ascent, and anything else centres the box at -h/2.
    switch (flags & 0x70) {
    case ELayout::kTop:
        y += ascent;
        break;
    case ELayout::kBottom:
        y += ascent - h;
        break;
    case ELayout::kBaseline:
        break;
    default:
        y += ascent - h * 0.5f;
        break;
    }
    return FRect(x, y, widest, h);
}

// ---- Drawing ----------------------------------------------------------------------------------

bool SimpleFont::CanDraw(Graphics* g, const wchar_t* text, int count) const
{
    return g && mImage && text && count > 0 && !mChars.empty();
}

void SimpleFont::DrawString(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text, int count,
                            const Color& color)
{
    if (!CanDraw(g, text, count))
        return;
    // Without a renderer (before it exists, after shutdown, in tools) there is
    // nothing to draw on, and the drawing context is left alone.
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    if (!renderer)
        return;
    float lineStart = 0.0f;
    bool hasLine = false;
    // The line is measured first to get its start and box. Text with no placeable glyph returns
    // before any drawing state is changed.
    const FRect rect = MeasureLine(text, count, lineStart, hasLine);
    if (!hasLine)
        return;
    // BeginDraw saves the renderer and graphics state in members that EndDraw restores. Each
    // BeginDraw must therefore reach its EndDraw before the font draws again.
    BeginDraw(*renderer, g, x, y, matrix, color);
    DrawGlyphs(g, text, count, rect, lineStart);
    EndDraw(*renderer, g);
}

void SimpleFont::DrawString(Graphics* g, float x, float y, const wchar_t* text, int count, const Color& color)
{
    DrawString(g, x, y, nullptr, text, count, color);
}

void SimpleFont::DrawLayout(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text, int count,
                            const FRect& rect, const std::vector<TextLine>& lines, int flags, const Color& color)
{
    if (!CanDraw(g, text, count) || lines.empty())
        return;
    std::shared_ptr<Renderer> renderer = GetRendererShared();
    if (!renderer)
        return;
    BeginDraw(*renderer, g, x, y, matrix, color);
    // Invalid flags still run BeginDraw and EndDraw but draw no glyphs.
    if (ELayout::IsValid(flags))
        DrawLayoutGlyphs(g, text, count, rect, lines);
    EndDraw(*renderer, g);
}

void SimpleFont::DrawLayout(Graphics* g, float x, float y, const wchar_t* text, int count, const FRect& rect,
                            const std::vector<TextLine>& lines, int flags, const Color& color)
{
    DrawLayout(g, x, y, nullptr, text, count, rect, lines, flags, color);
}

void SimpleFont::BeginDraw(Renderer& renderer, Graphics* g, float x, float y, const Matrix3* matrix,
                           const Color& color)
{
    g->SetColor(color);
    g->SetDrawMode(0);
    g->SetTextFlag(true);
    g->SetBlendEnabled(true);
    g->SetFiltering(false);
    g->SetPixelSnap(false);
    g->SetWrapMode(1);
    g->SetFiltering(mFiltering);

    // Quads are made in device pixels: the renderer scale is 1 for the call, and the
    // clip rectangle covers the same device area meanwhile.
    mSavedScale = renderer.GetScale();
    // The scale is saved before it is forced to 1, and EndDraw puts it back.
    renderer.SetScale(1.0f, 1.0f);
    mSavedClipRect = renderer.GetClipRect();
    FRect clip = mSavedClipRect;
    // The clip rectangle is scaled into device pixels, unless either saved scale component is
    // zero. In that case it is kept as it was.
    if (mSavedScale.x != 0.0f && mSavedScale.y != 0.0f)
        clip.Scale(mSavedScale);
    renderer.SetClipRect(clip.x, clip.y, clip.width, clip.height);

    mSavedTranslateX = g->GetTranslationX();
    mSavedTranslateY = g->GetTranslationY();
    g->SetTranslation(0.0f, 0.0f);

    // Translation to the text's point, then the renderer scale; through the matrix
    // first when there is one; then the renderer's world matrix.
    Matrix3 place;
    // In this 3×3 matrix, entries 0 and 4 hold the scale and entries 6 and 7 the translation. For
    // example, x 10 with translation 5 and scale 2 puts 30 in m[6].
    place.m[0] = mSavedScale.x;
    place.m[4] = mSavedScale.y;
    place.m[6] = (x + mSavedTranslateX) * mSavedScale.x;
    place.m[7] = (y + mSavedTranslateY) * mSavedScale.y;
    Matrix3 combined = place;
    if (matrix)
        matrix->Multiply(&combined, place);
    Matrix4x4 expanded;
    combined.ToMatrix4x4(&expanded);
    mSavedWorld = renderer.GetWorldMatrix();
    Matrix4x4 w;
    expanded.Multiply(&w, mSavedWorld);

    // The origin and the scale go into the quads; the world matrix keeps only the
    // rotation.
    mOriginX = w.m[12];
    mOriginY = w.m[13];
    // a and b are the lengths of the first two basis vectors, that is, each axis's scale. Dividing
    // them out leaves only rotation. A plain scale of 2 gives a = b = 2 and an identity rotation.
    const float a = std::sqrt(w.m[0] * w.m[0] + w.m[1] * w.m[1]);
    const float b = std::sqrt(w.m[4] * w.m[4] + w.m[5] * w.m[5]);
    if (a != 0.0f) {
        w.m[0] /= a;
        w.m[1] /= a;
    }
    if (b != 0.0f) {
        w.m[4] /= b;
        w.m[5] /= b;
    }
    w.m[12] = 0.0f;
    w.m[13] = 0.0f;
    mUnitScaleX = a;
    mUnitScaleY = b;
    mDrawScaleX = a * mScaleX;
    mDrawScaleY = b * mScaleY;

    constexpr float kEpsilon = 0.0001f;
    // Only a rotation-free result draws snapped, with glyph corners floored to whole device
    // pixels.
    mSnap = std::fabs(w.m[1]) <= kEpsilon && std::fabs(w.m[4]) <= kEpsilon && std::fabs(w.m[0] - 1.0f) <= kEpsilon &&
            std::fabs(w.m[5] - 1.0f) <= kEpsilon;
    if (!mSnap) {
        // A rotation about the text's origin.
        Matrix4x4 about;
        // When rotated, the rotation is wrapped in translations to the origin and back, so the
        // text turns about its own point. The quads already carry that point.
        Matrix4x4::Translation(-mOriginX, -mOriginY, 0.0f).Multiply(&about, w);
        about.Multiply(&w, Matrix4x4::Translation(mOriginX, mOriginY, 0.0f));
    }
    renderer.SetWorldMatrix(w);
    mDrawColor = color.ToARGB();
}

void SimpleFont::EndDraw(Renderer& renderer, Graphics* g)
{
    renderer.SetWorldMatrix(mSavedWorld);
    renderer.SetScale(mSavedScale.x, mSavedScale.y);
    renderer.SetClipRect(mSavedClipRect.x, mSavedClipRect.y, mSavedClipRect.width, mSavedClipRect.height);
    g->SetTranslation(mSavedTranslateX, mSavedTranslateY);
}

void SimpleFont::BeginRecords(int count)
{
    mRecords.clear();
    mRecords.reserve(static_cast<std::size_t>(count));
    const float width = mImage->GetWidth();
    const float height = mImage->GetHeight();
    // Inverse sizes turn glyph pixels into texture coordinates. An image with no size gives zero
    // coordinates instead of dividing by zero.
    mInverseImageWidth = width > 0.0f ? 1.0f / width : 0.0f;
    mInverseImageHeight = height > 0.0f ? 1.0f / height : 0.0f;
}

void SimpleFont::AppendRecord(const CharInfo& glyph, float penX, float penY)
{
    SpriteRecord record;
    // Offsets are scaled by the draw scales, so the record is in device pixels, relative to the
    // pen.
    record.mX = penX + static_cast<float>(glyph.mOffsetX) * mDrawScaleX;
    record.mY = penY + static_cast<float>(glyph.mOffsetY) * mDrawScaleY;
    if (mSnap) {
        record.mX = std::floor(record.mX);
        record.mY = std::floor(record.mY);
    }
    record.mWidth = static_cast<float>(glyph.mWidth) * mDrawScaleX;
    record.mHeight = static_cast<float>(glyph.mHeight) * mDrawScaleY;
    // For example, a glyph at x 64 in an image 256 wide gets a source x of 0.25.
    record.mSource = FRect(static_cast<float>(glyph.mX) * mInverseImageWidth,
                           static_cast<float>(glyph.mY) * mInverseImageHeight,
                           static_cast<float>(glyph.mWidth) * mInverseImageWidth,
                           static_cast<float>(glyph.mHeight) * mInverseImageHeight);
    record.mColor = mDrawColor;
    mRecords.push_back(record);
}

void SimpleFont::FlushRecords(Graphics* g)
{
    // All of a string's glyphs go to the graphics object in a single sprite call.
    if (!mRecords.empty())
        g->DrawSprites(mImage.get(), mRecords.data(), static_cast<int>(mRecords.size()));
}

void SimpleFont::DrawGlyphs(Graphics* g, const wchar_t* text, int count, const FRect& rect, float lineStart)
{
    // Layout positions are game units times the font's scales; the unit scales turn
    // them into device pixels.
    float penX = lineStart * mUnitScaleX + mOriginX;
    const float penY = rect.y * mUnitScaleY + mOriginY;
    wchar_t previous = 0;
    BeginRecords(count);
    for (int i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        const CharInfo* glyph = DrawingGlyph(c);
        if (!glyph)
            continue;
        penX += static_cast<float>(KerningOf(previous, c)) * mDrawScaleX;
        AppendRecord(*glyph, penX, penY);
        penX += static_cast<float>(glyph->mAdvance) * mDrawScaleX;
        previous = c;
    }
    FlushRecords(g);
}

void SimpleFont::DrawLayoutGlyphs(Graphics* g, const wchar_t* text, int count, const FRect& rect,
                                  const std::vector<TextLine>& lines)
{
    std::size_t lineIndex = 0;
    // lines[0] exists because DrawLayout returns early on an empty list. Each line starts at the
    // start LayoutString gave it.
    float penX = lines[0].mStart * mUnitScaleX + mOriginX;
    float penY = rect.y * mUnitScaleY + mOriginY;
    // The step is in device pixels because it uses the draw scale, which already includes the unit
    // scale.
    const float lineStep = static_cast<float>(mLineHeight) * mDrawScaleY;
    wchar_t previous = 0;
    wchar_t last = 0;
    BeginRecords(count);
    for (int i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (IsLineBreak(c, last)) {
                if (++lineIndex >= lines.size())
                    break;  // the list has no such line: the rest is not drawn
                penX = lines[lineIndex].mStart * mUnitScaleX + mOriginX;
                penY += lineStep;
                // Each new line drops the kerning predecessor, matching how LayoutString measured
                // the lines.
                previous = 0;
            }
            last = c;
            continue;
        }
        last = c;
        // DrawingGlyph may add fallback glyphs to mChars here, so LayoutString skipped these
        // characters while drawing places them.
        const CharInfo* glyph = DrawingGlyph(c);
        if (!glyph)
            continue;
        penX += static_cast<float>(KerningOf(previous, c)) * mDrawScaleX;
        AppendRecord(*glyph, penX, penY);
        penX += static_cast<float>(glyph->mAdvance) * mDrawScaleX;
        previous = c;
    }
    FlushRecords(g);
}

}  // namespace Engine
