#pragma once
// The game's bitmap font: glyphs are rectangles of one image, described by a small
// text file, the font descriptor (SimpleFontLoader.h reads it). The font measures,
// lays out and draws texts; every text it draws goes to the renderer as one batch of
// glyph quads through the drawing context.
//
// All metrics are font pixels; everything the font reports or draws is multiplied by
// its effective scales: 1 / the descriptor's layer scale, times the resource's
// correction scales.
//
// Glyph codes are 16 bits: a character above U+FFFF has no glyph (it is never cut
// down to a 16-bit code), and kerning applies only between two 16-bit characters.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/RendererTypes.h"
#include "engine/app/core/Font.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"

namespace Engine {

class Image;
class Renderer;

class SimpleFont : public Font {
public:
    // One glyph: its code, its rectangle in the image, where the rectangle is drawn
    // relative to the pen and the top of the line, and how far the pen moves.
    struct CharInfo {
        int16_t mCode = 0;
        int16_t mX = 0;
        int16_t mY = 0;
        int16_t mWidth = 0;
        int16_t mHeight = 0;
        int16_t mOffsetX = 0;
        int16_t mOffsetY = 0;
        int16_t mAdvance = 0;
    };

    // The value of a metric the descriptor left out, until the loader derives it.
    static constexpr int32_t kUnset = INT32_MIN;

    SimpleFont();
    ~SimpleFont() override;
    SimpleFont(const SimpleFont&) = delete;
    SimpleFont& operator=(const SimpleFont&) = delete;

    // Stores both and recomputes the effective scales.
    void SetCorrectionScale(float x, float y);
    void SetFiltering(bool filtering) { mFiltering = filtering; }

    bool Load(const std::string& name, const std::string& path) override;
    std::string GetName() override { return mName; }
    std::string GetPath() override { return mPath; }

    float GetAscent() override { return static_cast<float>(mAscent) * mScaleY; }
    float GetDescent() override { return static_cast<float>(mDescent) * mScaleY; }
    float GetPointSize() override { return static_cast<float>(mPointSize) * mScaleY; }
    float GetLineHeight() override { return static_cast<float>(mLineHeight) * mScaleY; }
    bool HasChar(wchar_t c) override { return FindGlyph(c) != nullptr; }

    using Font::StringWidth;
    float StringWidth(const wchar_t* text, int count) override;
    using Font::MeasureString;
    FRect MeasureString(const wchar_t* text, int count) override;
    using Font::LayoutString;
    FRect LayoutString(const wchar_t* text, int count, int flags, std::vector<TextLine>& lines) override;
    void GetCharExtents(const wchar_t* text, int count, float* lefts, float* widths, bool kerning) override;

    using Font::DrawString;
    void DrawString(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text, int count,
                    const Color& color) override;
    void DrawString(Graphics* g, float x, float y, const wchar_t* text, int count, const Color& color) override;
    using Font::DrawLayout;
    void DrawLayout(Graphics* g, float x, float y, const Matrix3* matrix, const wchar_t* text, int count,
                    const FRect& rect, const std::vector<TextLine>& lines, int flags, const Color& color) override;
    void DrawLayout(Graphics* g, float x, float y, const wchar_t* text, int count, const FRect& rect,
                    const std::vector<TextLine>& lines, int flags, const Color& color) override;

    // What the loader filled in (for the log and the tests).
    std::size_t GetGlyphCount() const { return mChars.size(); }
    const std::map<uint16_t, CharInfo>& GetGlyphs() const { return mChars; }
    const std::map<uint32_t, int16_t>& GetKerning() const { return mKerning; }
    const std::shared_ptr<Image>& GetImage() const { return mImage; }
    float GetBaseScale() const { return mBaseScale; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    bool GetFiltering() const { return mFiltering; }
    // Why the last Load failed, with the loader's reason when it knows one; empty after
    // a load that succeeded.
    const std::string& GetLoadError() const { return mLoadError; }
    // The metrics in font pixels, as the descriptor gave or the loader derived them.
    int32_t GetRawAscent() const { return mAscent; }
    int32_t GetRawDescent() const { return mDescent; }
    int32_t GetRawLineHeight() const { return mLineHeight; }
    int32_t GetRawPointSize() const { return mPointSize; }

private:
    friend class SimpleFontLoader;

    // The glyph of a character, or null (also for characters above U+FFFF).
    const CharInfo* FindGlyph(wchar_t c) const;
    // The kerning offset of c following the previous character (0 for none).
    int KerningOf(wchar_t previous, wchar_t c) const;
    // The glyph drawing uses: the character's own, else the glyph of '_' (or the
    // font's first glyph), copied under the character for good when it has a 16-bit
    // code. Null only for a font without glyphs.
    const CharInfo* DrawingGlyph(wchar_t c);
    void RebuildLookup();
    // MeasureString, also handing out where its line starts; no line when no
    // character has a glyph.
    FRect MeasureLine(const wchar_t* text, int count, float& lineStart, bool& hasLine) const;

    // Whether there is anything to draw at all.
    bool CanDraw(Graphics* g, const wchar_t* text, int count) const;
    void BeginDraw(Renderer& renderer, Graphics* g, float x, float y, const Matrix3* matrix, const Color& color);
    void EndDraw(Renderer& renderer, Graphics* g);
    void DrawGlyphs(Graphics* g, const wchar_t* text, int count, const FRect& rect, float lineStart);
    void DrawLayoutGlyphs(Graphics* g, const wchar_t* text, int count, const FRect& rect,
                          const std::vector<TextLine>& lines);
    void BeginRecords(int count);
    void AppendRecord(const CharInfo& glyph, float penX, float penY);
    // One sprite batch of every record made.
    void FlushRecords(Graphics* g);

    std::string mName;
    std::string mPath;
    std::string mLoadError;
    std::string mLoadProblem;  // set by the loader before it fails, when it knows why
    std::map<uint16_t, CharInfo> mChars;
    std::map<uint32_t, int16_t> mKerning;  // first character + (second character << 16)
    int32_t mAscent = 0;
    int32_t mDescent = 0;
    int32_t mLineHeight = 0;
    int32_t mPointSize = 0;
    std::shared_ptr<Image> mImage;
    bool mFiltering = false;
    float mCorrectionScaleX = 1.0f;
    float mCorrectionScaleY = 1.0f;
    float mBaseScale = 1.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;

    // Direct look-ups for the first 256 codes (the glyph map stays the record), and
    // whether any kerning pair has a code as its first (low half) or its second
    // character (high half): most characters of a text are in no pair, and those
    // skip the kerning map.
    const CharInfo* mLatin[256] = {};
    std::vector<bool> mKerned;

    // The drawing state of one text, between BeginDraw and EndDraw.
    float mSavedTranslateX = 0.0f;
    float mSavedTranslateY = 0.0f;
    Vector2 mSavedScale;
    FRect mSavedClipRect;
    Matrix4x4 mSavedWorld;
    uint32_t mDrawColor = 0;
    float mOriginX = 0.0f;
    float mOriginY = 0.0f;
    float mUnitScaleX = 1.0f;  // device pixels per game unit
    float mUnitScaleY = 1.0f;
    float mDrawScaleX = 1.0f;  // device pixels per font pixel
    float mDrawScaleY = 1.0f;
    bool mSnap = false;
    float mInverseImageWidth = 0.0f;
    float mInverseImageHeight = 0.0f;
    std::vector<SpriteRecord> mRecords;
};

}  // namespace Engine
