#pragma once
// The spine of the widget tree: an ordered list of child widgets with the per-frame
// update and draw traversals, the dirty flags that decide what is redrawn, the hit
// test and the stacking order. Widgets and the widget manager (the root) derive from
// it.
//
// Containers list their children without owning them: a widget is owned by shared
// pointers elsewhere (the screen stack, the screen that made it). A widget that is
// destroyed leaves its parent; a container that is destroyed detaches its children.
//
// Positions are floats relative to the parent's origin, sizes are ints. The update
// and draw traversals carry a flag word down the tree (see WidgetFlags); each
// container changes it for itself and its subtree by its add and remove masks.
//
// Main thread only.

#include <cstdint>
#include <list>
#include <memory>

#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"

namespace Engine {

class Graphics;
class Widget;
class WidgetManager;

// Bits of the flag word of the traversals.
struct WidgetFlags {
    enum {
        Update = 1,       // run Update / UpdateF
        MarkDirty = 2,    // mark dirty every frame
        Draw = 4,         // run Draw
        AcceptMouse = 16  // take part in hit tests
    };
    // The word every traversal of the manager starts with (bits 8 and 32 are carried
    // along and read by nothing).
    static constexpr int kDefault = 61;
};

class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // ---- Virtual operations ---------------------------------------------------------
    // Keeps a weak reference to the shared pointer that owns this container.
    virtual bool SetWeakSelf(const std::shared_ptr<WidgetContainer>& self);
    // Runs once, at the first attachment to a widget manager.
    virtual void SetUp() {}
    // Detaches the children: each forgets this container and the manager.
    virtual ~WidgetContainer();
    // (int x, int y, width, height), the position truncated toward zero.
    virtual TRect<int> GetRect();
    // True when both rectangles overlap with a positive area.
    virtual bool Intersects(WidgetContainer* other);
    // Inserts the widget above the children of its z-order and lower; nothing when it
    // is a child already.
    virtual void AddWidget(Widget* widget);
    // Takes the widget (attached or not) out of the list; never destroys it.
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    // The manager drops its references to the widget; nothing here.
    virtual void DisableWidget(Widget* widget) {}
    // Removes every child (recursively into their children when asked). Containers
    // own no children: with destroy too a child is only removed, its owner decides
    // when it goes (deleting it here would free widgets that shared pointers or
    // other objects still hold).
    virtual void RemoveAllWidgets(bool destroy, bool recursive);
    // The manager implements focus; nothing here.
    virtual void SetFocus(Widget* widget) {}
    // Depth-first in child order: true when a is met before b.
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* reference);
    virtual void PutInFront(Widget* widget, Widget* reference);
    // The position on the screen (the parents' positions added, truncated).
    virtual TPoint<int> GetAbsPos();
    // A child asks to be redrawn; at the top level the children it overlaps follow.
    virtual void MarkDirty(WidgetContainer* child);
    virtual void MarkDirty();
    // A child asks for its whole area to be repainted, what lies under it included.
    virtual void MarkDirtyFull(WidgetContainer* child);
    virtual void MarkDirtyFull();
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    // Adds one to the update count.
    virtual void Update();
    virtual void UpdateAll(int flags);
    virtual void UpdateF(float seconds) {}
    virtual void UpdateFAll(int flags, float seconds);
    virtual void Draw(Graphics* g) {}
    virtual void DrawAll(int flags, Graphics* g);
    virtual void SysColorChangedAll();
    virtual void SysColorChanged() {}
    virtual void SetTransform(const Matrix3& transform);

    // ---- Non-virtual ----------------------------------------------------------------
    // The widget at a point of this container's coordinates (the hit test), with the
    // point relative to that widget; null when none.
    Widget* FindWidgetAt(int x, int y, int flags, int* widgetX, int* widgetY);

    const WidgetList& GetWidgets() const { return mWidgets; }
    WidgetManager* GetWidgetManager() const { return mWidgetManager; }
    WidgetContainer* GetParent() const { return mParent; }
    std::shared_ptr<WidgetContainer> GetWeakSelf() const { return mWeakSelf.lock(); }
    bool IsSetUp() const { return mSetUp; }
    bool IsDirty() const { return mDirty; }
    void SetDirtyFlag(bool dirty) { mDirty = dirty; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const Matrix3& GetTransform() const { return mTransform; }
    int GetUpdateCount() const { return mUpdateCount; }
    bool HasAlpha() const { return mHasAlpha; }
    void SetHasAlpha(bool hasAlpha) { mHasAlpha = hasAlpha; }
    void SetFlagsAdd(int flags) { mFlagsAdd = flags; }
    void SetFlagsRemove(int flags) { mFlagsRemove = flags; }
    int GetFlagsAdd() const { return mFlagsAdd; }
    int GetFlagsRemove() const { return mFlagsRemove; }
    int GetPriority() const { return mPriority; }
    void SetPriority(int priority) { mPriority = priority; }
    int GetZOrder() const { return mZOrder; }
    // The sort key among the parent's children; takes effect at the next insertion
    // or restacking of the widget.
    void SetZOrder(int zOrder) { mZOrder = zOrder; }

protected:
    friend class WidgetManager;

    int ModifyFlags(int flags) const { return (flags | mFlagsAdd) & ~mFlagsRemove; }
    // Puts the widget (already out of the list) back by the z-order rule, searching
    // from `start`.
    void InsertByZOrder(Widget* widget, WidgetList::iterator start);
    // Takes the widget out of the list, moving the update cursor off it first.
    void Unlink(WidgetList::iterator it);
    // The detachment of a removed widget's subtree from the manager, children first.
    void DetachFromManager(Widget* widget);
    WidgetList::iterator Find(Widget* widget);

    WidgetList mWidgets;                  // not owned; bottom first
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    std::weak_ptr<WidgetContainer> mWeakSelf;
    bool mSetUp = false;
    WidgetList::iterator mUpdateIterator;  // always a valid position or the end
    bool mUpdateIteratorModified = false;
    std::int64_t mLastUpdate = 0;
    std::int32_t mUpdateCount = 0;
    bool mDirty = false;
    float mX = 0.0f;
    float mY = 0.0f;
    Matrix3 mTransform;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    int mFlagsAdd = 0;
    int mFlagsRemove = 0;
    int mPriority = 0;
    int mZOrder = 0;
};

}  // namespace Engine
