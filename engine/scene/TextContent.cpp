/*
 * Holds a text and what is needed to draw it. Changing the text, font or wrap width marks the
 * layout dirty, and the next Draw lays the text out once through the font and reuses the lines
 * until the next such change. The own and inherited colours are kept apart, and their product is
 * cached for drawing, so a colour change needs no layout.
 */
#include "engine/scene/TextContent.h"

#include "Renderer/Renderer/Graphics.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/TextUtils.h"

namespace Engine {

TRenderableString2::TRenderableString2(const std::string& textKey, Font* font)
{
    SetTextKey(textKey);
    mFont = font;
    mLayoutDirty = true;
}

std::shared_ptr<TClipContent> TRenderableString2::CloneContent() const
{
    return std::make_shared<TRenderableString2>(*this);
}

void TRenderableString2::SetTextKey(const std::string& key)
{
    mTextKey = key;
    // An empty key leaves mText as it was, though escapes are processed on it again.
    if (!key.empty()) {
        std::wstring text;
        IStringTable* table = GetStringTable();
        if (table == nullptr || !table->LookupString(key, text))
            text = Utf8ToWide(key);
        mText = text;
    }
    ProcessTextEscapes(mText);
    mLayoutDirty = true;
}

void TRenderableString2::SetTextW(const std::wstring& text)
{
    mTextKey.clear();
    mText = text;
    ProcessTextEscapes(mText);
    mLayoutDirty = true;
}

void TRenderableString2::SetFont(Font* font)
{
    mFont = font;
    mLayoutDirty = true;
}

void TRenderableString2::SetWrapWidth(float width)
{
    // Only an actual change of width dirties the layout.
    if (width == mWrapWidth)
        return;
    mWrapWidth = width;
    mLayoutDirty = true;
}

void TRenderableString2::SetColor(const Color& c)
{
    mColor = c;
    // Kept current on each colour change so that Draw needs no multiply.
    mDrawnColor = ColorMultiply(mColor, mInheritedColor);
}

void TRenderableString2::SetInheritedColor(const Color& c)
{
    mInheritedColor = c;
    mDrawnColor = ColorMultiply(mColor, mInheritedColor);
}

void TRenderableString2::Layout()
{
    mLayoutDirty = false;
    // Without a font or text, the rect and lines are emptied and flags stay as before.
    if (mFont == nullptr || mText.empty()) {
        mTextRect = FRect();
        mLines.clear();
        return;
    }
    // Flags start at the centre and the vertical and horizontal choices are added together. E.g.
    // mVAlign 0 with mAlign 0 gives 0, and mVAlign 2 with mAlign 1 gives kBottom + kRight.
    unsigned flags = 0;
    if (mVAlign == 1)
        flags = ELayout::kTop;
    else if (mVAlign == 2)
        flags = ELayout::kBottom;
    if (mAlign == 1)
        flags += ELayout::kRight;
    else if (mAlign == -1)
        flags += ELayout::kLeft;
    mLayoutFlags = flags;
    // Wrapping works on a copy, so mText keeps the unwrapped text for a later layout at another
    // width.
    mLaidOutText = mText;
    if (mWrapWidth > 0.0f)
        WordWrap(mFont, mLaidOutText, mWrapWidth);
    // The rect and lines are kept for every Draw until the layout is dirtied again.
    mTextRect = mFont->LayoutString(mLaidOutText, static_cast<int>(mLayoutFlags), mLines);
}

void TRenderableString2::Draw(Graphics* g, const Matrix3& m)
{
    if (mFont == nullptr || mText.empty())
        return;
    // The alignment setters do not dirty the layout, so their effect waits for another change.
    if (mLayoutDirty)
        Layout();
    mFont->DrawLayout(g, 0.0f, 0.0f, &m, mLaidOutText, mTextRect, mLines, static_cast<int>(mLayoutFlags),
                      mDrawnColor);
}

}  // namespace Engine
