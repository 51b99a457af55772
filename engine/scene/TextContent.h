#pragma once
// The text content of a clip: a text from the string table (by key) or set directly,
// laid out by its font around the clip's origin by its alignment, wrapped to a width
// when one is given, and drawn in its own colour times the inherited one.

#include <string>
#include <vector>

#include "engine/app/core/Font.h"
#include "engine/scene/ClipContent.h"

namespace Engine {

class TRenderableString2 : public TRenderable, public TTimeUpdatable, public TClipContent {
public:
    // Its update has nothing to do.
    bool UpdatesNothing() const override { return true; }
    // Left and top aligned, no wrapping; the text is the key's (see SetTextKey).
    TRenderableString2(const std::string& textKey, Font* font);

    std::shared_ptr<TClipContent> CloneContent() const override;
    void Draw(Graphics* g, const Matrix3& m) override;
    void SetInheritedColor(const Color& c) override;

    // The string-table text of the key (the key itself when the table has none; an
    // empty key keeps the text), escapes processed.
    void SetTextKey(const std::string& key);
    const std::string& GetTextKey() const { return mTextKey; }
    // Clears the key; escapes processed.
    void SetTextW(const std::wstring& text);
    const std::wstring& GetText() const { return mText; }
    void SetFont(Font* font);
    Font* GetFont() const { return mFont; }
    // 0 for no wrapping.
    void SetWrapWidth(float width);
    float GetWrapWidth() const { return mWrapWidth; }
    // -1 left, 0 centre, 1 right. Takes effect at the next layout (after the next
    // change of text, font or wrap width).
    void SetAlign(int align) { mAlign = align; }
    // 1 top, 0 centre, 2 bottom; like SetAlign.
    void SetVAlign(int align) { mVAlign = align; }
    int GetAlign() const { return mAlign; }
    int GetVAlign() const { return mVAlign; }
    void SetColor(const Color& c);
    void SetColorRGBA(int r, int g, int b, int a) { SetColor(Color(r, g, b, a)); }
    const Color& GetColor() const { return mColor; }
    Color GetInheritedColor() const { return mInheritedColor; }
    const Color& GetDrawnColor() const { return mDrawnColor; }
    // Stored only.
    void SetBoxSize(float width, float height)
    {
        mBoxWidth = width;
        mBoxHeight = height;
    }
    float GetBoxWidth() const { return mBoxWidth; }
    float GetBoxHeight() const { return mBoxHeight; }

    // The layout of the last draw (or of Layout).
    void Layout();
    const FRect& GetTextRect() const { return mTextRect; }
    const std::wstring& GetLaidOutText() const { return mLaidOutText; }
    unsigned GetLayoutFlags() const { return mLayoutFlags; }

private:
    std::string mTextKey;
    std::wstring mText;
    Font* mFont = nullptr;
    Color mColor = ColorWhite;
    Color mInheritedColor = ColorWhite;
    Color mDrawnColor = ColorWhite;
    int32_t mAlign = -1;
    int32_t mVAlign = 1;
    float mWrapWidth = 0.0f;
    float mBoxWidth = 0.0f;
    float mBoxHeight = 0.0f;
    bool mLayoutDirty = true;
    std::vector<TextLine> mLines;
    FRect mTextRect;
    unsigned mLayoutFlags = 0;
    std::wstring mLaidOutText;
};

}  // namespace Engine
