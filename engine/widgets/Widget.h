#pragma once
// A widget: a rectangle of the screen that updates, draws and takes input, with child
// widgets. Screens are top-level widgets held by the application's screen stack.
//
// This is the least form the application frame needs until the widget subsystem
// lands: visibility, enabling, size, the screen's view, the screen-stack hooks and the
// resource-group hooks, a parent, and children that update and draw in order.

#include <memory>
#include <vector>

#include "engine/app/core/ZoomManager.h"

namespace Engine {

class Graphics;
class WidgetContainer;

// Widgets are owned through shared references; the widget knows whether one owns it
// (deferred deletion lets go of such a widget instead of deleting it).
class Widget : public std::enable_shared_from_this<Widget> {
public:
    Widget();
    // Leaves the parent's list of children.
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    virtual void SetDisabled(bool disabled) { mDisabled = disabled; }
    bool IsDisabled() const { return mDisabled; }
    virtual void Resize(float x, float y, int width, int height);
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // The view the zoom manager takes while this widget is the top screen: by default
    // the zoom manager's default target.
    virtual ZoomTarget GetViewMatrix();
    // Whether the screen keeps its resources while hidden.
    virtual bool KeepsResources() { return false; }
    // Called with the screen that is pushed on top of this one.
    virtual void OnCoveredBy(Widget* screen) {}
    // Called when this screen becomes the top screen.
    virtual void OnBecameTop() {}

    // The screen's resource groups.
    virtual void LoadResourceGroups() {}
    // True when at least one of the released groups was loaded.
    virtual bool ReleaseResourceGroups() { return false; }
    virtual void ReleaseFirstLoadGroups() {}

    // Per-frame update and drawing of this widget, then of its children.
    virtual void Update(float frameTime);
    virtual void Draw(Graphics* graphics);
    void MarkDirty() { mDirty = true; }
    bool IsDirty() const { return mDirty; }

    void SetWeakSelf(const std::shared_ptr<Widget>& self) { mWeakSelf = self; }
    std::shared_ptr<Widget> GetSharedSelf() const { return mWeakSelf.lock(); }

    WidgetContainer* GetParent() const { return mParent; }

protected:
    friend class WidgetContainer;

    std::weak_ptr<Widget> mWeakSelf;
    WidgetContainer* mParent = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    int mWidth = 0;
    int mHeight = 0;
    bool mVisible = true;
    bool mDisabled = false;
    bool mDirty = true;
};

// A widget with children, held by shared references in drawing order.
class WidgetContainer : public Widget {
public:
    ~WidgetContainer() override;

    // A widget already present is not added twice.
    virtual void AddWidget(const std::shared_ptr<Widget>& widget);
    // No effect when the widget is not a child.
    virtual void RemoveWidget(Widget* widget);
    bool HasWidget(const Widget* widget) const;
    const std::vector<std::shared_ptr<Widget>>& GetWidgets() const { return mWidgets; }

    void Update(float frameTime) override;
    void Draw(Graphics* graphics) override;
    void MarkAllDirty();

protected:
    friend class Widget;
    // A child that is being destroyed leaves the list without being released again.
    void Detach(Widget* widget);

    std::vector<std::shared_ptr<Widget>> mWidgets;
};

}  // namespace Engine
