#pragma once
// The engine's single-line text box: a wide-character text with a cursor and a
// selection, scrolled sideways to keep the cursor visible, a blinking cursor,
// word-wise moves, cut, copy and paste through the system clipboard, one level of
// undo and a maximum length. An EditListener is asked before keys, characters and
// texts are taken and is told when Enter is pressed. Without a font the box ignores
// input and draws nothing.
//
// Colours by index: 0 background, 1 outline, 2 text, 3 selection and cursor,
// 4 selected text.

#include <list>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/widgets/Widget.h"

namespace Engine {

class EditListener;
class Font;

class EditWidget : public Widget {
public:
    // Key codes the box handles.
    enum EKey {
        kBackspace = 8,
        kEnter = 13,
        kShift = 16,
        kControl = 17,
        kAlt = 18,
        kEnd = 35,
        kHome = 36,
        kLeft = 37,
        kRight = 39,
        kDelete = 46
    };
    // The characters of the editing commands (what Ctrl+letter types).
    enum ECommand { kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26 };

    // The listener is not owned and may be null (then everything is accepted).
    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    using Widget::MarkDirty;
    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;

    // A see-through box repaints what lies behind it.
    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t character) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    virtual void ProcessKey(int key, wchar_t character);
    // Selects the word around the cursor.
    virtual void HiliteWord();
    // The font is not owned; an extra font is taken over (and destroyed by the next
    // SetFont or the box).
    virtual void SetFont(Font* font, Font* extra);
    // Selects the whole new text.
    virtual void SetText(const std::wstring& text, bool leftToZero);
    virtual std::wstring GetText() { return mText; }
    // A letter or digit of the user's locale, or '_'.
    virtual bool IsWordChar(wchar_t character);
    // The character index nearest to a point of the box.
    virtual int GetCharAt(int x, int y);
    virtual void Resize(int x, int y, int width, int height);
    // Scrolls so that the cursor is visible, by 10 characters a step for a big jump.
    virtual void FocusCursor(bool bigJump);

    // -1 removes the limit; the text is cut to it at the end of every key.
    void SetMaxChars(int maxChars) { mMaxChars = maxChars; }
    int GetMaxChars() const { return mMaxChars; }
    void SetDrawBackground(bool draw) { mDrawBackground = draw; }
    void SetDrawOutline(bool draw) { mDrawOutline = draw; }
    Font* GetFont() const { return mFont; }
    int GetId() const { return mId; }
    int GetCursor() const { return mCursor; }
    int GetHilite() const { return mHilite; }
    int GetLeft() const { return mLeft; }
    bool IsCursorVisible() const { return mCursorVisible; }
    int GetBlinkCounter() const { return mBlinkCounter; }

    // The left edge of every character of the text as the font places it, and the end
    // after the last one: length + 1 positions. A character without a glyph takes no
    // width, at the end of the one before it.
    std::vector<float> GetCharPositions();

protected:
    // Width of text[from, to) in the font.
    float TextWidth(int from, int to);
    bool Selected() const { return mHilite != -1 && mHilite != mCursor; }
    bool IsCommand(wchar_t character) const;

    int mId;
    std::wstring mText;
    Font* mFont = nullptr;
    std::list<std::unique_ptr<Font>> mExtraFonts;
    EditListener* mListener;
    bool mCursorVisible = false;
    bool mDrawBackground = true;
    bool mDrawOutline = true;
    int mCursor = 0;
    int mHilite = -1;
    int mBlinkCounter = 0;
    int mBlinkPeriod = 40;
    int mLeft = 0;
    int mMaxChars = -1;
    std::wstring mUndoText;
    int mUndoCursor = 0;
    int mUndoHilite = 0;
    int mLastModify = 0;
    // The user's locale for word characters, made at the first question.
    std::optional<std::locale> mWordLocale;
};

}  // namespace Engine
