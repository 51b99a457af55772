#pragma once
// The root of the widget tree: the application's one widget manager. It updates and
// draws the top-level widgets (the screens), keeps the focus widget and the rectangles
// for mouse mapping, and takes the input events in game units.
//
// This is the least form the application frame needs until the widget subsystem
// lands: the tree, the frame passes, focus and the last mouse position.

#include <memory>

#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"
#include "engine/widgets/Widget.h"

namespace Engine {

class AppBase;

class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(AppBase* application);
    ~WidgetManager() override;

    // The manager's size is the destination rectangle; both are kept for mouse mapping.
    void Resize(const TRect<int>& mouseDestination, const TRect<int>& mouseSource);
    using WidgetContainer::Resize;
    const TRect<int>& GetMouseDestination() const { return mMouseDestination; }
    const TRect<int>& GetMouseSource() const { return mMouseSource; }

    // The per-frame passes, in this order.
    void UpdateFrame();
    void UpdateFrameF(float frameTime);
    // Draws the visible top-level widgets with their children.
    void DrawScreen();

    void GotFocus();
    void LostFocus();
    void ReleaseDownButtons();
    void SetFocus(Widget* widget);
    Widget* GetFocus() const { return mFocus; }
    bool HasFocus() const { return mHasFocus; }

    // Input in game units. Mouse buttons: 1 left, -1 right, 3 middle.
    void MouseMove(float x, float y);
    void MouseDown(float x, float y, int button);
    void MouseUp(float x, float y, int button);
    void MouseWheel(float delta);
    void KeyDown(int key) {}
    void KeyUp(int key) {}
    void KeyChar(int character) {}
    Vector2 GetMousePos() const { return mMousePos; }
    int GetDownButtons() const { return mDownButtons; }

    int GetFrameCount() const { return mFrameCount; }
    AppBase* GetApplication() const { return mApplication; }

    // Removing the focus widget also drops the focus.
    void RemoveWidget(Widget* widget) override;

private:
    AppBase* mApplication;
    TRect<int> mMouseDestination;
    TRect<int> mMouseSource;
    Widget* mFocus = nullptr;
    bool mHasFocus = true;
    Vector2 mMousePos;
    int mDownButtons = 0;  // 1 left, 2 right, 4 middle
    int mFrameCount = 0;
};

}  // namespace Engine
