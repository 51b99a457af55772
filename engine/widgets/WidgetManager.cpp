/*
 * The root of the widget tree: it turns window input into widget calls and runs the frame passes.
 * Three pointers track the widget under the mouse, the widget pressed (with its held buttons) and
 * the widget with keyboard focus. Each pointer is cleared before the widget's handler runs.
 * DisableWidget clears them all, together with any deferred overlays, whenever a widget leaves the
 * tree. DrawScreen clears the overlay queue, redraws dirty top-level widgets, which may queue
 * overlays as they draw, and then draws whatever is left in the queue.
 */
#include "engine/widgets/WidgetManager.h"

#include <algorithm>
#include <memory>

#include "Renderer/Renderer/Graphics.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/System.h"
#include "engine/widgets/Widget.h"

namespace Engine {

namespace {

constexpr int kTabKey = 9;
constexpr int kControlKey = 17;

// The held-button bit of a click code: 2 right (any negative code), 4 middle, else 1.
int ButtonBit(int code)
{
    if (code < 0)
        return 2;
    if (code == 3)
        return 4;
    return 1;
}

bool ControlHeld()
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    return input && input->IsKeyDown(kControlKey);
}

}  // namespace

WidgetManager::WidgetManager(IApplication* application) : mApplication(application)
{
    // Being its own manager lets the root's traversals run, since they stop at a container with no
    // manager. AddWidget then hands this pointer on to each top-level widget.
    mWidgetManager = this;
    ReportInputKind(nullptr);
}

WidgetManager::~WidgetManager()
{
    mFocusWidget = nullptr;
    mLastDownWidget = nullptr;
    mOverWidget = nullptr;
    mDeferredOverlays.clear();
    // The container's destructor detaches the top-level widgets.
}

IApplication* WidgetManager::GetApplication() const
{
    return mApplication != nullptr ? mApplication : TheApplication;
}

void WidgetManager::ReportInputKind(Widget* widget)
{
    if (std::shared_ptr<InputManager> input = System::GetInputManager())
        input->SetFocusInputKind(widget != nullptr ? widget->GetInputKind() : 0);
}

void WidgetManager::Resize(const TRect<int>& destination, const TRect<int>& source)
{
    // This is the destination rectangle plus an equal margin on the far side: a destination of
    // (10, 5, 800, 600) gives 820 by 610.
    mWidth = destination.width + 2 * destination.x;
    mHeight = destination.height + 2 * destination.y;
    mMouseDestRect = destination;
    mMouseSourceRect = source;
}

// ---- Frame passes ------------------------------------------------------------------------

bool WidgetManager::UpdateFrame()
{
    ++mUpdateCount;
    // The count rises first and the root marks it as seen. The root's own Update is then skipped,
    // while each child, whose mLastUpdate is older, updates once this frame.
    mLastUpdate = mUpdateCount;
    UpdateAll(mDefaultFlags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float seconds)
{
    UpdateFAll(mDefaultFlags, seconds);
    return mDirty;
}

bool WidgetManager::DrawScreen()
{
    const int flags = mDefaultFlags;
    int dirty = 0;
    // Only top-level widgets are counted, and a dirty one redraws its whole subtree.
    for (Widget* widget : mWidgets) {
        if (widget->mDirty)
            ++dirty;
    }
    mDeferredOverlays.clear();
    mMinDeferredOverlayPriority = kNoPriority;

    // mCurrentGraphics points at this local only during the call. Afterwards, DrawDeferredOverlays
    // clears entries without drawing them.
    Graphics g0;
    mCurrentGraphics = &g0;
    if (dirty > 0) {
        Graphics g1(g0);
        g1.Translate(static_cast<float>(-mMouseDestRect.x), static_cast<float>(-mMouseDestRect.y));
        for (auto it = mWidgets.begin(); it != mWidgets.end();) {
            // The next one is taken first: a widget may leave the list while it draws.
            Widget* widget = *it;
            ++it;
            if (!widget->mDirty || !widget->mVisible)
                continue;
            Graphics g(g1);
            g.Translate(widget->mX, widget->mY);
            widget->DrawAll(flags, &g);
            widget->mDirty = false;
        }
    }
    // Whatever is still queued is drawn last, over every widget.
    DrawDeferredOverlays(kNoPriority);
    mCurrentGraphics = nullptr;
    return dirty > 0;
}

void WidgetManager::AddDeferredOverlay(Widget* widget, int priority)
{
    mDeferredOverlays.emplace_back(widget, priority);
    // The minimum lets DrawAll tell cheaply whether any overlay lies below its priority.
    if (priority < mMinDeferredOverlayPriority)
        mMinDeferredOverlayPriority = priority;
}

void WidgetManager::DrawDeferredOverlays(int maxPriority)
{
    // Each pass draws the group at the lowest priority, then stops before the first group at or
    // above maxPriority. With overlays at 1, 3 and 5 and a maxPriority of 4, groups 1 and 3 are
    // drawn and the minimum becomes 5.
    while (true) {
        int next = kNoPriority;
        // By index: an overlay may defer another one while it draws.
        for (std::size_t i = 0; i < mDeferredOverlays.size(); ++i) {
            Widget* widget = mDeferredOverlays[i].first;
            const int priority = mDeferredOverlays[i].second;
            if (widget == nullptr)
                continue;
            if (priority == mMinDeferredOverlayPriority) {
                // Drawn entries are nulled rather than erased, so indices stay valid while
                // overlays are appended. The list is cleared only once nothing is left in it.
                mDeferredOverlays[i].first = nullptr;
                if (mCurrentGraphics != nullptr) {
                    Graphics g(*mCurrentGraphics);
                    g.Translate(static_cast<float>(-mMouseDestRect.x), static_cast<float>(-mMouseDestRect.y));
                    g.Translate(widget->mX, widget->mY);
                    widget->DrawOverlay(&g, priority);
                }
            } else {
                next = std::min(next, priority);
            }
        }
        mMinDeferredOverlayPriority = next;
        if (next == kNoPriority) {
            mDeferredOverlays.clear();
            break;
        }
        if (next >= maxPriority)
            break;
    }
}

// ---- Focus ----------------------------------------------------------------------------------

void WidgetManager::GotFocus()
{
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus()
{
    if (!mHasFocus)
        return;
    // Losing window focus forgets the held buttons, but not the press state of mLastDownWidget.
    mHeldButtons = 0;
    mHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    Widget* old = mFocusWidget;
    // Focus is cleared before LostFocus, so the old widget's handler sees no focus widget. A
    // widget of another manager, or null, leaves focus empty.
    mFocusWidget = nullptr;
    if (old != nullptr)
        old->LostFocus();
    if (widget != nullptr && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        // Without the window's focus the widget gets it when the window does.
        if (mHasFocus)
            widget->GotFocus();
    }
    // The input kind is reported for the widget asked for, even one that was refused.
    ReportInputKind(widget);
}

// ---- Mouse ------------------------------------------------------------------------------------

Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY)
{
    int wx = 0;
    int wy = 0;
    Widget* widget = FindWidgetAt(x, y, mDefaultFlags, &wx, &wy);
    // A disabled hit gives null, but the coordinates found are still written.
    if (widget != nullptr && widget->mDisabled)
        widget = nullptr;
    if (widgetX != nullptr)
        *widgetX = wx;
    if (widgetY != nullptr)
        *widgetY = wy;
    return widget;
}

void WidgetManager::HandleEnter(Widget* widget)
{
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->GetDoFinger())
        widget->ShowFinger(true);
}

void WidgetManager::HandleLeave(Widget* widget)
{
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->GetDoFinger())
        widget->ShowFinger(false);
}

bool WidgetManager::MouseMove(int x, int y)
{
    const int previousX = mLastMouseX;
    const int previousY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int wx = 0;
    int wy = 0;
    Widget* widget = GetWidgetAt(x, y, &wx, &wy);
    // A new widget gets a MouseMove when it is entered, even if the point did not move. The same
    // widget gets one only when the point changed.
    if (widget != mOverWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        if (old != nullptr)
            HandleLeave(old);
        mOverWidget = widget;
        if (widget != nullptr) {
            HandleEnter(widget);
            widget->MouseMove(wx, wy);
        }
    } else if (widget != nullptr && (x != previousX || y != previousY)) {
        widget->MouseMove(wx, wy);
    }
    return true;
}

bool WidgetManager::MouseDown(int x, int y, int code)
{
    NoteInput();
    const int bit = ButtonBit(code);
    mHeldButtons |= bit;

    // Code -1 tells every top-level widget about a right click, wherever it happened.
    if (code == -1) {
        // A copy, top of the stack first: a handler may change the list.
        std::vector<Widget*> topLevel(mWidgets.rbegin(), mWidgets.rend());
        for (Widget* widget : topLevel) {
            if (HasWidget(widget))
                widget->OnRightClick();
        }
    }
    // Hover is refreshed before the press.
    MouseMove(x, y);

    int wx = 0;
    int wy = 0;
    Widget* widget = GetWidgetAt(x, y, &wx, &wy);
    // A press on another widget releases the earlier one first.
    if (mLastDownWidget != nullptr && mLastDownWidget != widget) {
        Widget* earlier = mLastDownWidget;
        const int buttons = mDownButtons;
        // The buttons are cleared before the mouse-ups, so a handler that presses again starts
        // from nothing.
        mDownButtons = 0;
        SendMouseUps(earlier, buttons);
    }
    ReportInputKind(widget);

    mDownButtons |= bit;
    // Code -1 is stored as -1, code 3 as 2, and anything else as 1.
    mLastDownButton = code < 0 ? -1 : code == 3 ? 2 : 1;
    mLastDownWidget = widget;
    if (widget != nullptr) {
        // Focus moves before MouseDown, so the handler already has it.
        if (widget->WantsFocus())
            SetFocus(widget);
        widget->mIsDown = true;
        widget->MouseDown(wx, wy, code);
    }
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int code)
{
    NoteInput();
    const int bit = ButtonBit(code);
    mHeldButtons &= ~bit;
    // Only a button pressed on the tracked widget releases it. The widget stays pressed until
    // every button is up: left then right down give 3, and right up leaves 1.
    if (mLastDownWidget != nullptr && (mDownButtons & bit) != 0) {
        Widget* widget = mLastDownWidget;
        mDownButtons &= ~bit;
        if (mDownButtons == 0)
            mLastDownWidget = nullptr;
        widget->mIsDown = false;
        widget->MouseUp(x - static_cast<int>(widget->mX), y - static_cast<int>(widget->mY), code);
    } else {
        mDownButtons &= ~bit;
    }
    MouseMove(x, y);
    return true;
}

bool WidgetManager::MouseDrag(int x, int y)
{
    NoteInput();
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mOverWidget != nullptr && mOverWidget != mLastDownWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        HandleLeave(old);
    }
    if (mLastDownWidget == nullptr)
        return true;
    Widget* pressed = mLastDownWidget;
    // Drag points are relative to the widget's absolute position, while MouseUp subtracts only the
    // widget's own offset.
    TPoint<int> origin = pressed->GetAbsPos();
    pressed->MouseDrag(x - origin.mX, y - origin.mY);
    if (mLastDownWidget != pressed)
        return true;  // the drag handler let go of it

    // While a button is held only the pressed widget can be hovered.
    Widget* widget = GetWidgetAt(x, y, nullptr, nullptr);
    if (widget == pressed) {
        if (mOverWidget == nullptr) {
            mOverWidget = pressed;
            HandleEnter(pressed);
        }
    } else if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        HandleLeave(old);
    }
    return true;
}

bool WidgetManager::MouseMoveOrDrag(int x, int y)
{
    NoteInput();
    // Any held button makes the motion a drag.
    if (mDownButtons != 0)
        return MouseDrag(x, y);
    mMouseIn = true;
    return MouseMove(x, y);
}

bool WidgetManager::MouseExit()
{
    NoteInput();
    mMouseIn = false;
    if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        HandleLeave(old);
    }
    return true;
}

void WidgetManager::RecheckMouse()
{
    // While a widget is pressed, only a leave can happen. Otherwise a move at the last point
    // re-runs the hover test, for example after AddWidget puts a widget under the mouse.
    if (mLastDownWidget != nullptr) {
        if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mLastDownWidget) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            HandleLeave(old);
        }
    } else if (mMouseIn) {
        MouseMove(mLastMouseX, mLastMouseY);
    }
}

void WidgetManager::SendMouseUps(Widget* widget, int buttons)
{
    if (widget == nullptr)
        return;
    // Bit 1 pairs with code 1, bit 2 with -1 and bit 4 with 3, the reverse of ButtonBit. Buttons 5
    // sends code 1 and then code 3, at the last mouse point relative to the widget.
    static const int kBits[3] = {1, 2, 4};
    static const int kCodes[3] = {1, -1, 3};
    for (int i = 0; i < 3; ++i) {
        if ((buttons & kBits[i]) == 0)
            continue;
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - static_cast<int>(widget->mX), mLastMouseY - static_cast<int>(widget->mY),
                        kCodes[i]);
    }
}

void WidgetManager::ReleaseDownButtons()
{
    if (mLastDownWidget == nullptr || mDownButtons == 0)
        return;
    Widget* widget = mLastDownWidget;
    const int buttons = mDownButtons;
    // The state is cleared before the mouse-ups, so their handlers see nothing pressed.
    mDownButtons = 0;
    mLastDownWidget = nullptr;
    SendMouseUps(widget, buttons);
}

// ---- Keys -----------------------------------------------------------------------------------

bool WidgetManager::KeyDown(int key)
{
    NoteInput();
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key)
{
    NoteInput();
    // Ctrl+Tab belongs to the window switcher.
    if (key == kTabKey && ControlHeld())
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(wchar_t character)
{
    NoteInput();
    // The same Ctrl+Tab check, applied to characters; KeyDown has none.
    if (character == kTabKey && ControlHeld())
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(character);
    return true;
}

// ---- The tree -------------------------------------------------------------------------------

void WidgetManager::RemoveWidget(Widget* widget)
{
    // This is cleared before the detachment, so DisableWidget sends this widget no mouse-ups.
    if (widget != nullptr && widget == mLastDownWidget)
        mLastDownWidget = nullptr;
    WidgetContainer::RemoveWidget(widget);
}

void WidgetManager::DisableWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    if (widget == mOverWidget) {
        mOverWidget = nullptr;
        HandleLeave(widget);
    }
    if (widget == mLastDownWidget) {
        mLastDownWidget = nullptr;
        const int buttons = mDownButtons;
        mDownButtons = 0;
        SendMouseUps(widget, buttons);
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    // No pointer to a removed widget survives here, a deferred overlay included.
    for (auto& overlay : mDeferredOverlays) {
        if (overlay.first == widget)
            overlay.first = nullptr;
    }
}

}  // namespace Engine
