/*
 * Turns keys, characters and mouse events into edits of a wide-character text with a cursor
 * (mCursor) and a selection anchor (mHilite, -1 for none), and scrolls the first shown character
 * (mLeft) so the cursor stays in view. KeyDown and KeyChar filter input through the listener and
 * pass it to ProcessKey. ProcessKey edits the text, cuts it to the maximum length, asks the
 * listener about the whole text and keeps one undo state. Draw paints the text twice: once clipped
 * to the inner margins, and once clipped to the caret or selection over a filled region. Positions
 * all come from the font, so without one most operations do nothing.
 */
#include "engine/widgets/EditWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Renderer/Renderer/Graphics.h"
#include "engine/app/core/Font.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/widgets/EditListener.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

namespace {

// The box's inner margin: text and caret stay 4 pixels inside each side.
constexpr int kMargin = 4;

// Called at most once per box, from the first IsWordChar call; an empty or "C" name from the OS
// gives the classic locale without trying a lookup.
std::locale MakeWordLocale()
{
    std::shared_ptr<OSServices> os = System::GetOSServices();
    const std::string name = os ? os->GetLocaleName() : std::string();
    if (name.empty() || name == "C")
        return std::locale::classic();
    try {
        return std::locale(name);
    } catch (const std::exception&) {
        // A name the C++ library does not know: the C rules.
        return std::locale::classic();
    }
}

}  // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    // Five colours in the order the header lists them: white background, black outline, black
    // text, black selection and white selected text.
    static const int kColors[5][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
    SetColors(kColors, 5);
}

EditWidget::~EditWidget() = default;

void EditWidget::MarkDirty()
{
    // An opaque background (alpha 255) covers everything the box repaints; with any lower alpha
    // the parent shows through, so the full area behind it must be redrawn as well.
    if (GetColor(0).GetAlpha() == 255)
        WidgetContainer::MarkDirty();
    else
        MarkDirtyFull();
}

float EditWidget::TextWidth(int from, int to)
{
    // A missing font and an empty or reversed range all measure 0, so callers may pass from
    // greater than to.
    if (mFont == nullptr || to <= from)
        return 0.0f;
    return mFont->StringWidth(mText.c_str() + from, to - from);
}

bool EditWidget::IsCommand(wchar_t character) const
{
    return character == kCopy || character == kCut || character == kPaste || character == kUndo;
}

// ---- Keys -------------------------------------------------------------------------------------

void EditWidget::KeyDown(int key)
{
    // Letters arrive as characters.
    if (!(key >= 'A' && key <= 'Y')) {
        // Other keys go on to Widget::KeyDown below whether or not the listener allowed them.
        if (mListener == nullptr || mListener->AllowKey(mId, key))
            ProcessKey(key, 0);
    }
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(wchar_t character)
{
    if (mFont == nullptr)
        return;
    // Fonts have no glyphs for control codes: the editing commands pass without one.
    if (!IsCommand(character) && !mFont->HasChar(character))
        return;
    // For an ordinary character, ProcessKey's default case asks AllowChar again, so a listener
    // sees such a character twice.
    if (mListener == nullptr || mListener->AllowChar(mId, character))
        ProcessKey(0, character);
}

void EditWidget::ProcessKey(int key, wchar_t c)
{
    // A modifier key alone changes nothing; KeyChar passes key 0, which matches none of them.
    if (mFont == nullptr || key == kShift || key == kControl || key == kAlt)
        return;
    std::shared_ptr<InputManager> input = System::GetInputManager();
    const bool shift = input && input->IsShiftDown();
    const bool control = input && input->IsControlDown();
    // Any key without Shift drops the selection at the end; with Shift and no selection, the
    // anchor is set at the cursor before the move, so the move extends a selection from there.
    bool clear = !shift;
    bool changed = false;
    if (shift && mHilite == -1)
        mHilite = mCursor;

    // The state before the key: it is restored if the listener rejects the text, and kept as the
    // undo state if the text changed.
    const std::wstring oldText = mText;
    const int oldCursor = mCursor;
    const int oldHilite = mHilite;
    const int length = static_cast<int>(mText.size());
    // Read before any edit; with no selection selStart is -1, so only branches guarded by Selected
    // or by mHilite != -1 use these bounds.
    const int selStart = std::min(mCursor, mHilite);
    const int selEnd = std::max(mCursor, mHilite);
    auto deleteSelection = [&] {
        mText.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
        mCursor = selStart;
        mHilite = -1;
        changed = true;
    };
    auto copySelection = [&] {
        // The clipboard takes UTF-8, so the selected range is converted from wide characters
        // first.
        if (std::shared_ptr<OSServices> os = System::GetOSServices())
            os->SetClipboardText(WideToUtf8(mText.substr(static_cast<std::size_t>(selStart),
                                                         static_cast<std::size_t>(selEnd - selStart))));
    };

    if (c == kCopy) {
        if (Selected())
            copySelection();
        clear = false;
    } else if (c == kCut) {
        if (Selected()) {
            copySelection();
            deleteSelection();
        }
    } else if (c == kPaste) {
        std::shared_ptr<OSServices> os = System::GetOSServices();
        std::wstring clipboard = os ? os->GetClipboardText() : std::wstring();
        if (!clipboard.empty()) {
            std::wstring kept;
            // Only the first line of the clipboard is pasted, and only characters with a glyph
            // that pass AllowChar; e.g. "ab\ncd" pastes "ab". A non-empty clipboard counts as a
            // change even if no character is kept.
            for (wchar_t ch : clipboard) {
                if (ch == L'\r' || ch == L'\n')
                    break;
                if (mFont->HasChar(ch) && (mListener == nullptr || mListener->AllowChar(mId, ch)))
                    kept.push_back(ch);
            }
            if (mHilite != -1) {
                mText.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
                mCursor = selStart;
                mHilite = -1;
            }
            mText.insert(static_cast<std::size_t>(mCursor), kept);
            mCursor += static_cast<int>(kept.size());
            changed = true;
        }
    } else if (c == kUndo) {
        // Swapping makes a second undo restore the state the first one replaced; mLastModify -1
        // breaks any run of typed or deleted characters.
        mLastModify = -1;
        std::swap(mText, mUndoText);
        std::swap(mCursor, mUndoCursor);
        std::swap(mHilite, mUndoHilite);
        clear = false;
    } else {
        switch (key) {
        case kBackspace:
            if (mText.empty())
                break;
            if (Selected()) {
                deleteSelection();
            } else {
                // At 0 nothing is erased and the cursor goes to -1; the clamp after the switch
                // brings it back to 0.
                if (mCursor > 0)
                    mText.erase(static_cast<std::size_t>(mCursor - 1), 1);
                mCursor -= 1;
                mHilite = -1;
                // mLastModify records the place of the last single-character edit; an edit next to
                // it continues a run and does not count as a change, so the undo state keeps the
                // text from before the run. E.g. a backspace from 6 leaves the cursor at 5 and
                // mLastModify at 4; the next backspace leaves the cursor at 4, equal to it, so
                // changed is false.
                changed = mCursor != mLastModify;
                mLastModify = mCursor - 1;
            }
            break;
        case kEnter:
            if (mListener != nullptr)
                mListener->EditWidgetText(mId, mText);
            break;
        case kEnd:
            mCursor = length;
            break;
        case kHome:
            mCursor = 0;
            break;
        case kLeft:
            if (control) {
                // Skips non-word characters, then the word before the cursor; in "ab  cd" a cursor
                // at 3 moves to 2 and then to 0.
                while (mCursor > 0 && !IsWordChar(mText[static_cast<std::size_t>(mCursor - 1)]))
                    --mCursor;
                while (mCursor > 0 && IsWordChar(mText[static_cast<std::size_t>(mCursor - 1)]))
                    --mCursor;
            } else if (shift || mHilite == -1) {
                mCursor -= 1;
            } else {
                // Left without Shift over a selection goes to its left end instead of moving one
                // character.
                mCursor = std::min(mCursor, mHilite);
            }
            break;
        case kRight:
            if (control) {
                // These loops look at the character after the cursor, and the step below adds one;
                // in "ab  cd" from 0 they stop at 3, and the cursor lands at 4, the start of "cd".
                while (mCursor < length - 1 && IsWordChar(mText[static_cast<std::size_t>(mCursor + 1)]))
                    ++mCursor;
                while (mCursor < length - 1 && !IsWordChar(mText[static_cast<std::size_t>(mCursor + 1)]))
                    ++mCursor;
            }
            if (shift || mHilite == -1)
                mCursor += 1;
            else
                mCursor = std::max(mCursor, mHilite);
            break;
        case kDelete:
            if (mText.empty())
                break;
            if (Selected()) {
                deleteSelection();
            } else {
                if (mCursor < length)
                    mText.erase(static_cast<std::size_t>(mCursor), 1);
                // Delete keeps the cursor in place, so consecutive deletes at one place form a
                // single run.
                changed = mCursor != mLastModify;
                mLastModify = mCursor;
            }
            break;
        default:
            // A printable character (code above 31) that the font draws with some width and the
            // listener allows is inserted; anything else keeps the selection as it is.
            if (c > 31 && mFont->StringWidth(&c, 1) > 0.0f &&
                (mListener == nullptr || mListener->AllowChar(mId, c))) {
                if (mHilite == -1 || mHilite == mCursor) {
                    mText.insert(static_cast<std::size_t>(mCursor), 1, c);
                    changed = mCursor != mLastModify + 1;
                    mLastModify = mCursor;
                } else {
                    // A typed character replaces the selection and lands at its start.
                    mText.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
                    mText.insert(static_cast<std::size_t>(selStart), 1, c);
                    mCursor = selStart;
                    changed = true;
                }
                mCursor += 1;
                mHilite = -1;
                FocusCursor(false);
            } else {
                clear = false;
            }
            break;
        }
    }

    // The cut runs after every key, so a paste longer than the room loses its tail; e.g. with a
    // maximum of 5, pasting "wxyz" into "abc" at 3 gives "abcwx" and clamps the cursor from 7 to
    // 5.
    if (mMaxChars != -1 && static_cast<int>(mText.size()) > mMaxChars)
        mText.resize(static_cast<std::size_t>(mMaxChars));
    const int newLength = static_cast<int>(mText.size());
    mCursor = std::clamp(mCursor, 0, newLength);
    // The selection's other end stays inside the text too (a text set longer than the
    // maximum, an undo swap): drawing reads positions up to it.
    if (mHilite > newLength)
        mHilite = newLength;
    // A moved cursor restarts the blink with the caret shown.
    if (mCursor != oldCursor) {
        mBlinkCounter = 0;
        mCursorVisible = true;
    }
    FocusCursor(true);
    // The selection goes when Shift was not held or when it has shrunk to nothing.
    if (clear || mHilite == mCursor)
        mHilite = -1;

    bool flag = false;
    // The listener may change mText through the reference; a false answer restores the three
    // values saved before the key, and only an accepted change replaces the undo state. The flag
    // is not read here.
    const bool allowed = mListener != nullptr ? mListener->AllowText(mId, mText, flag) : true;
    if (!allowed) {
        mText = oldText;
        mCursor = oldCursor;
        mHilite = oldHilite;
    } else if (changed) {
        mUndoText = oldText;
        mUndoCursor = oldCursor;
        mUndoHilite = oldHilite;
    }
    MarkDirty();
}

bool EditWidget::IsWordChar(wchar_t character)
{
    if (!mWordLocale)
        mWordLocale = MakeWordLocale();
    return character == L'_' || std::isalnum(character, *mWordLocale);
}

void EditWidget::HiliteWord()
{
    const int length = static_cast<int>(mText.size());
    // Moves mHilite back to the start of the word and the cursor just past the word's end; at or
    // past the end of the text nothing is selected. E.g. in "ab cd" a cursor at 4 gives mHilite 3
    // and cursor 5.
    if (mCursor < length) {
        mHilite = mCursor;
        while (mHilite > 0 && IsWordChar(mText[static_cast<std::size_t>(mHilite - 1)]))
            --mHilite;
        while (mCursor < length - 1 && IsWordChar(mText[static_cast<std::size_t>(mCursor + 1)]))
            ++mCursor;
        if (mCursor < length)
            ++mCursor;
    }
}

// ---- Text, font, layout ------------------------------------------------------------------

void EditWidget::SetFont(Font* font, Font* extra)
{
    mFont = font;
    // Clearing the list destroys the extra font taken by an earlier call.
    mExtraFonts.clear();
    if (extra != nullptr)
        mExtraFonts.emplace_back(extra);
}

void EditWidget::SetText(const std::wstring& text, bool leftToZero)
{
    mText = text;
    mCursor = static_cast<int>(mText.size());
    // mHilite 0 with the cursor at the end selects the whole text, so the next typed character
    // replaces it.
    mHilite = 0;
    if (leftToZero)
        mLeft = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

int EditWidget::GetCharAt(int x, int y)
{
    int result = 0;
    const int length = static_cast<int>(mText.size());
    const int left = std::min(mLeft, length);
    // Counts the characters after mLeft whose midpoint, plus 5 pixels, lies at or left of x, and
    // returns an index into the whole text; y is not used. With mLeft 0 and 10-pixel characters, x
    // 20 passes the midpoints at 10 and 20 and gives 2.
    for (int i = left; i < length; ++i) {
        const float lo = TextWidth(left, i);
        const float hi = TextWidth(left, i + 1);
        if ((lo + hi) * 0.5f + 5.0f <= static_cast<float>(x))
            result = i + 1;
    }
    return result;
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(static_cast<float>(x), static_cast<float>(y), width, height);
    // A new width can change how far the text must scroll.
    FocusCursor(false);
}

void EditWidget::FocusCursor(bool bigJump)
{
    // First scrolls left until mLeft is no longer past the cursor; e.g. a big jump from mLeft 25
    // with the cursor at 3 gives 15, 5 and then 0.
    const int step = bigJump ? 10 : 1;
    while (mCursor < mLeft && mLeft > 0) {
        mLeft = std::max(0, mLeft - step);
        MarkDirty();
    }
    if (mFont == nullptr)
        return;
    const int length = static_cast<int>(mText.size());
    const int cursor = std::clamp(mCursor, 0, length);
    // Scrolls right while the text from mLeft to the cursor fills the inner width (the box minus
    // two 4-pixel margins), never beyond the last character.
    while (mWidth - 8 > 0 && TextWidth(0, cursor) - TextWidth(0, std::min(mLeft, length)) >=
                                 static_cast<float>(mWidth - 8)) {
        const int next = std::min(length - 1, mLeft + step);
        if (next <= mLeft)
            break;
        mLeft = next;
        MarkDirty();
    }
}

std::vector<float> EditWidget::GetCharPositions()
{
    const int length = static_cast<int>(mText.size());
    std::vector<float> positions(static_cast<std::size_t>(length) + 1, 0.0f);
    if (mFont == nullptr || length == 0)
        return positions;
    // The font writes one entry per character that has a glyph.
    std::vector<float> lefts(static_cast<std::size_t>(length), 0.0f);
    std::vector<float> widths(static_cast<std::size_t>(length), 0.0f);
    mFont->GetCharExtents(mText.c_str(), length, lefts.data(), widths.data(), true);
    // The font writes extents only for characters with a glyph, so this counter walks them apart
    // from i, and a glyphless character takes the end of the last drawn one.
    std::size_t written = 0;
    float end = 0.0f;
    for (int i = 0; i < length; ++i) {
        if (mFont->HasChar(mText[static_cast<std::size_t>(i)]) && written < lefts.size()) {
            positions[static_cast<std::size_t>(i)] = lefts[written];
            end = lefts[written] + widths[written];
            ++written;
        } else {
            positions[static_cast<std::size_t>(i)] = end;
        }
    }
    positions[static_cast<std::size_t>(length)] = end;
    return positions;
}

// ---- Mouse, focus, blinking -----------------------------------------------------------------

void EditWidget::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    mHilite = -1;
    mCursor = GetCharAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseDrag(int x, int y)
{
    // A drag starts the selection at the character the press landed on.
    if (mHilite == -1)
        mHilite = mCursor;
    mCursor = GetCharAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseUp(int x, int y, int button, int clickCount)
{
    // A click without a drag leaves no selection.
    if (mHilite == mCursor)
        mHilite = -1;
    MarkDirty();
}

void EditWidget::MouseEnter()
{
    if (mWidgetManager != nullptr) {
        if (IApplication* application = mWidgetManager->GetApplication())
            application->SetCursorIndex(3);
    }
}

void EditWidget::MouseLeave()
{
    if (mWidgetManager != nullptr) {
        if (IApplication* application = mWidgetManager->GetApplication())
            application->SetCursorIndex(0);
    }
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    mCursorVisible = true;
    mBlinkCounter = 0;
    MarkDirty();
    if (std::shared_ptr<InputManager> input = System::GetInputManager())
        input->ShowKeyboardFor(this);
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    mCursorVisible = false;
    MarkDirty();
    if (std::shared_ptr<InputManager> input = System::GetInputManager())
        input->HideKeyboard();
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    // Counts Update calls while focused; the caret flips and the box repaints once the count
    // passes mBlinkPeriod, i.e. every 41 calls with the default 40.
    ++mBlinkCounter;
    if (mBlinkCounter > mBlinkPeriod) {
        MarkDirty();
        mBlinkCounter = 0;
        mCursorVisible = !mCursorVisible;
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void EditWidget::Draw(Graphics* g)
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    // The caret stays hidden while touch input is active.
    if (input && input->IsTouchActive())
        mCursorVisible = false;
    if (mFont == nullptr || g == nullptr)
        return;
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);

    g->SetColor(GetColor(0));
    if (mDrawBackground)
        g->FillRect(0.0f, 0.0f, width, height);

    const int length = static_cast<int>(mText.size());
    // The font's left offset of the first character; subtracting it from the margin starts the
    // drawn text exactly 4 pixels in.
    float e = 0.0f;
    if (length > 0 && mFont->HasChar(mText[0]))
        mFont->GetCharExtents(mText.c_str(), 1, &e, nullptr, true);

    const float fontHeight = mFont->GetLineHeight();
    // The font's line is centred vertically in the box.
    const float top = (height - fontHeight) * 0.5f;
    const int left = std::clamp(mLeft, 0, length);
    const std::wstring visible = mText.substr(static_cast<std::size_t>(left));
    const float textX = static_cast<float>(kMargin) - e;
    const float textY = top + mFont->GetAscent();
    const float inner = width - 2.0f * kMargin;

    // Pass 0 draws all visible text clipped inside the margins; pass 1 draws it again clipped to
    // the caret or selection, over a fill and in the selected-text colour while focused.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<Graphics> clone(g->Clone());
        clone->SetFont(mFont);
        Color textColor = GetColor(2);
        if (pass == 0) {
            clone->ClipRect(static_cast<float>(kMargin), 0.0f, inner, height);
        } else {
            // The caret (two pixels) or the selection; a hidden caret gives nothing.
            std::vector<float> positions = GetCharPositions();
            const int cursor = std::clamp(mCursor, 0, length);
            // Positions are measured from the first shown character; e.g. positions 0, 8, 16, 24
            // with mLeft 1 and the cursor at 3 give 16 - 8 - e.
            float cursorX = positions[static_cast<std::size_t>(cursor)] - positions[static_cast<std::size_t>(left)] - e;
            float hiliteX = cursorX + 2.0f;
            if (Selected()) {
                const int hilite = std::clamp(mHilite, 0, length);
                hiliteX = positions[static_cast<std::size_t>(hilite)] - positions[static_cast<std::size_t>(left)] - e;
            } else if (!mCursorVisible) {
                // A hidden caret makes the region's width 0.
                cursorX = hiliteX;
            }
            // Both ends are kept inside the inner width, so the fill never crosses the margins.
            cursorX = std::clamp(cursorX, 0.0f, std::max(inner, 0.0f));
            hiliteX = std::clamp(hiliteX, 0.0f, std::max(inner, 0.0f));
            const float regionX = static_cast<float>(kMargin) + std::min(cursorX, hiliteX);
            const float regionWidth = std::fabs(hiliteX - cursorX);
            clone->ClipRect(regionX, top, regionWidth, fontHeight);
            if (mHasFocus) {
                clone->SetColor(GetColor(3));
                clone->FillRect(regionX, top, regionWidth, fontHeight);
                textColor = GetColor(4);
            }
        }
        clone->SetColor(textColor);
        clone->DrawString(visible, textX, textY, -1);
        // The clone's clip went to the renderer: it stays there past the clone, so the
        // box's outline and whatever draws next would be cut to the caret.
        const FRect clip = g->GetClipRect();
        g->SetClipRect(clip);
    }

    g->SetColor(GetColor(1));
    if (mDrawOutline)
        g->DrawRect(0.0f, 0.0f, width - 1.0f, height - 1.0f);
}

}  // namespace Engine
