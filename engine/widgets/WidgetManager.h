#pragma once
// The root of the widget tree and the single entry point of user input into it. It
// decides which widget is under the mouse, which one was pressed and keeps the mouse
// while buttons are held on it, which one has the keyboard focus; it sends enter and
// leave notifications, releases pressed buttons when a widget goes away, draws the
// dirty top-level widgets and then the deferred overlays.
//
// Positions handed to the manager are ints in game units; each widget receives them
// relative to itself. Mouse click codes: 1 left, -1 right, 3 middle; button bit sets
// use 1 left, 2 right, 4 middle. Key codes are the platform's virtual-key codes.
//
// The application creates one, owns it through a shared pointer and registers a
// WidgManInputListener for it. Main thread only.

#include <climits>
#include <utility>
#include <vector>

#include "engine/app/core/Rect.h"
#include "engine/widgets/WidgetContainer.h"

namespace Engine {

class Graphics;
class IApplication;
class Widget;

class WidgetManager : public WidgetContainer {
public:
    static constexpr int kNoPriority = INT_MAX;

    // Reports the default input kind to the input manager. The application is not
    // owned (null: the global one).
    explicit WidgetManager(IApplication* application);
    ~WidgetManager() override;

    // Width and height from the destination rectangle and twice its offset; both
    // rectangles are kept (the destination's offset moves every drawing).
    void Resize(const TRect<int>& destination, const TRect<int>& source);
    const TRect<int>& GetMouseDestination() const { return mMouseDestRect; }
    const TRect<int>& GetMouseSource() const { return mMouseSourceRect; }

    // The update passes of a frame, in this order; both return the manager's dirty flag.
    bool UpdateFrame();
    bool UpdateFrameF(float seconds);
    // Draws the dirty visible top-level widgets, then the deferred overlays; true when
    // at least one top-level widget was dirty.
    bool DrawScreen();

    // The application window gained or lost the keyboard focus.
    void GotFocus();
    void LostFocus();

    // ---- Input (all true) -------------------------------------------------------------
    bool MouseDown(int x, int y, int code);
    bool MouseUp(int x, int y, int code);
    bool MouseMove(int x, int y);
    bool MouseDrag(int x, int y);
    bool MouseMoveOrDrag(int x, int y);
    bool MouseExit();
    bool KeyDown(int key);
    bool KeyUp(int key);
    bool KeyChar(wchar_t character);

    // Re-checks the widget under the still mouse after the tree or a widget changed.
    void RecheckMouse();
    // The enabled widget at a point with the point relative to it; null for none.
    Widget* GetWidgetAt(int x, int y, int* widgetX, int* widgetY);

    // Forgets the widget as last-down widget (no mouse-ups), then removes it.
    void RemoveWidget(Widget* widget) override;
    // Drops every reference to the widget: hover, press (with mouse-ups), focus.
    void DisableWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    // Releases the buttons held on the last-down widget (the window was deactivated).
    void ReleaseDownButtons();
    void SendMouseUps(Widget* widget, int buttons);
    void HandleEnter(Widget* widget);
    void HandleLeave(Widget* widget);
    void AddDeferredOverlay(Widget* widget, int priority);
    void DrawDeferredOverlays(int maxPriority);

    bool IsRightButtonDown() const { return (mHeldButtons & 2) != 0; }
    void SetTouchMoveTracking(bool tracking) { mTouchMoveTracking = tracking; }
    bool GetTouchMoveTracking() const { return mTouchMoveTracking; }

    // ---- State --------------------------------------------------------------------------
    IApplication* GetApplication() const;
    Widget* GetFocus() const { return mFocusWidget; }
    Widget* GetOverWidget() const { return mOverWidget; }
    Widget* GetLastDownWidget() const { return mLastDownWidget; }
    bool HasFocus() const { return mHasFocus; }
    bool IsMouseIn() const { return mMouseIn; }
    int GetLastMouseX() const { return mLastMouseX; }
    int GetLastMouseY() const { return mLastMouseY; }
    int GetDownButtons() const { return mDownButtons; }
    int GetHeldButtons() const { return mHeldButtons; }
    int GetLastDownButton() const { return mLastDownButton; }
    int GetLastInputUpdate() const { return mLastInputUpdate; }
    int GetDefaultFlags() const { return mDefaultFlags; }
    void SetDefaultFlags(int flags) { mDefaultFlags = flags; }
    // The frame count: the manager's update count.
    int GetFrameCount() const { return mUpdateCount; }
    Graphics* GetCurrentGraphics() const { return mCurrentGraphics; }
    int GetMinDeferredOverlayPriority() const { return mMinDeferredOverlayPriority; }

private:
    friend class WidgetContainer;

    void NoteInput() { mLastInputUpdate = mUpdateCount; }
    void ReportInputKind(Widget* widget);

    Graphics* mCurrentGraphics = nullptr;
    IApplication* mApplication;
    std::vector<std::pair<Widget*, int>> mDeferredOverlays;
    int mMinDeferredOverlayPriority = kNoPriority;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mLastDownWidget = nullptr;
    Widget* mOverWidget = nullptr;
    TRect<int> mMouseDestRect;
    TRect<int> mMouseSourceRect;
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mDownButtons = 0;
    int mHeldButtons = 0;
    int mLastInputUpdate = 0;
    int mLastDownButton = 0;
    int mDefaultFlags = WidgetFlags::kDefault;
    bool mTouchMoveTracking = false;
};

}  // namespace Engine
