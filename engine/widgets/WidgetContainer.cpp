/*
 * Keeps a container's children in one list, sorted by z-order with the bottom first, and runs
 * every traversal over that list. Updates and draws go front to back, recursively. Hit tests go
 * back to front, so the topmost child wins. Restacking unlinks a child and reinserts it through
 * InsertByZOrder. Dirty marks climb from a child to the root, where overlapping top-level widgets
 * are marked as well. The update loops and Unlink share the cursor mUpdateIterator, so a child
 * removed during its own update never leaves the loop standing on an erased position.
 */
#include "engine/widgets/WidgetContainer.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/System.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

// The cursor starts at the end of the empty list, a valid position that no Unlink can match.
WidgetContainer::WidgetContainer() : mUpdateIterator(mWidgets.end()) {}

WidgetContainer::~WidgetContainer()
{
    // A child may outlive its container (another owner holds it): it must not call
    // back into this one, nor keep a manager it was never detached from.
    for (Widget* child : mWidgets) {
        child->mParent = nullptr;
        child->mWidgetManager = nullptr;
    }
    mWidgets.clear();
}

bool WidgetContainer::SetWeakSelf(const std::shared_ptr<WidgetContainer>& self)
{
    mWeakSelf = self;
    return true;
}

TRect<int> WidgetContainer::GetRect()
{
    // Truncation toward zero: an mX of 3.7 gives 3, and -0.5 gives 0.
    return TRect<int>(static_cast<int>(mX), static_cast<int>(mY), mWidth, mHeight);
}

bool WidgetContainer::Intersects(WidgetContainer* other)
{
    if (other == nullptr)
        return false;
    TRect<int> a = GetRect();
    TRect<int> b = other->GetRect();
    int left = std::max(a.x, b.x);
    int top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width);
    int bottom = std::min(a.y + a.height, b.y + b.height);
    // The comparisons are strict, so rectangles that only touch do not count: (0,0,10,10) and
    // (10,0,5,5) give left 10 and right 10, so the result is false.
    return right > left && bottom > top;
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(Widget* widget)
{
    return std::find(mWidgets.begin(), mWidgets.end(), widget);
}

bool WidgetContainer::HasWidget(Widget* widget)
{
    return widget != nullptr && Find(widget) != mWidgets.end();
}

// Walks forward from start past every child with a lower z-order. If it then stands on an equal
// one, the widget goes just before it, at the bottom of that band. Otherwise it walks back past
// children with a higher z-order and lands at the top of its band. For z-orders [0, 1, 2] and a
// new 1, starting from the end gives [0, 1, new, 2], and starting from the beginning gives [0,
// new, 1, 2].
void WidgetContainer::InsertByZOrder(Widget* widget, WidgetList::iterator start)
{
    const int z = widget->mZOrder;
    auto it = start;
    while (it != mWidgets.end() && (*it)->mZOrder < z)
        ++it;
    if (it != mWidgets.end() && (*it)->mZOrder == z) {
        mWidgets.insert(it, widget);
        return;
    }
    while (it != mWidgets.begin()) {
        auto previous = std::prev(it);
        if ((*previous)->mZOrder <= z)
            break;
        it = previous;
    }
    mWidgets.insert(it, widget);
}

void WidgetContainer::Unlink(WidgetList::iterator it)
{
    // The cursor of a running update moves on to the next child, and that traversal
    // does not advance a second time.
    if (mUpdateIterator == it) {
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
    mWidgets.erase(it);
}

void WidgetContainer::AddWidget(Widget* widget)
{
    if (widget == nullptr || HasWidget(widget))
        return;
    InsertByZOrder(widget, mWidgets.end());
    // The child takes the container's manager, even when that is null. Only an attached container
    // announces the child, repaints it and asks the manager to recheck what lies under the mouse,
    // since the new child may now cover it.
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    if (mWidgetManager != nullptr) {
        widget->AddedToManager(mWidgetManager);
        widget->MarkDirtyFull();
        mWidgetManager->RecheckMouse();
    }
    MarkDirty();
}

void WidgetContainer::DetachFromManager(Widget* widget)
{
    // A widget with no manager has nothing to detach, and its subtree is skipped too.
    WidgetManager* manager = widget->mWidgetManager;
    if (manager == nullptr)
        return;
    // A copy: a child's handlers may change the list.
    std::vector<Widget*> children(widget->mWidgets.begin(), widget->mWidgets.end());
    for (Widget* child : children) {
        if (widget->HasWidget(child))
            widget->DetachFromManager(child);
    }
    // The manager first drops its hover, press, focus and overlay pointers to the widget, and only
    // then is the widget told. Its children were detached above, so RemovedFromManager skips them.
    manager->DisableWidget(widget);
    widget->RemovedFromManager(manager);
    widget->MarkDirtyFull();
    widget->mWidgetManager = nullptr;
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    // A widget that is not a child is ignored. A child is detached from the manager before it
    // leaves the list, and its parent stays set while those handlers run.
    if (widget == nullptr || Find(widget) == mWidgets.end())
        return;
    DetachFromManager(widget);
    widget->mParent = nullptr;
    // Found again: the detachment's handlers may have changed the list.
    auto it = Find(widget);
    if (it != mWidgets.end())
        Unlink(it);
}

void WidgetContainer::RemoveAllWidgets(bool destroy, bool recursive)
{
    // Each pass takes out the front child, so the loop ends once the list is empty. The recursion
    // empties the child's own list after the child has left this one.
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        RemoveWidget(child);
        if (HasWidget(child))
            mWidgets.remove(child);  // a handler put it back: it still leaves
        if (recursive)
            child->RemoveAllWidgets(destroy, recursive);
    }
}

// For children [A, B] where A holds C, the order met is A, C, B. So IsBelow(C, B) is true,
// IsBelow(B, C) is false, and two widgets outside the tree give false.
bool WidgetContainer::IsBelow(Widget* a, Widget* b)
{
    // Depth-first, each child before its own children.
    std::vector<WidgetContainer*> stack{this};
    while (!stack.empty()) {
        WidgetContainer* container = stack.back();
        stack.pop_back();
        for (auto it = container->mWidgets.rbegin(); it != container->mWidgets.rend(); ++it)
            stack.push_back(*it);
        if (container == this)
            continue;
        if (container == a)
            return true;
        if (container == b)
            return false;
    }
    return false;
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mWidgets) {
        // The flag is set before the child's own MarkAllDirty runs. The MarkDirty(child) call that
        // this reaches therefore returns at once, skipping the top-level overlap marking.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::BringToFront(Widget* widget)
{
    auto it = Find(widget);
    if (it == mWidgets.end())
        return;
    // Unlinking first keeps the widget out of the search. Searching from the end puts it at the
    // top of its z-order band, and BringToBack's search from the beginning puts it at the bottom.
    Unlink(it);
    InsertByZOrder(widget, mWidgets.end());
    widget->OnOrderChanged();
}

void WidgetContainer::BringToBack(Widget* widget)
{
    auto it = Find(widget);
    if (it == mWidgets.end())
        return;
    Unlink(it);
    InsertByZOrder(widget, mWidgets.begin());
    widget->OnOrderChanged();
}

void WidgetContainer::PutBehind(Widget* widget, Widget* reference)
{
    auto it = Find(widget);
    if (it == mWidgets.end())
        return;
    Unlink(it);
    // When the reference shares the widget's z-order, the widget lands just before it. A reference
    // that is not a child gives the end, which acts like BringToFront.
    InsertByZOrder(widget, Find(reference));
    widget->OnOrderChanged();
}

void WidgetContainer::PutInFront(Widget* widget, Widget* reference)
{
    auto it = Find(widget);
    if (it == mWidgets.end())
        return;
    Unlink(it);
    // Searching from just after the reference places the widget directly after it whenever their
    // z-orders match.
    auto start = Find(reference);
    if (start != mWidgets.end())
        ++start;
    InsertByZOrder(widget, start);
    widget->OnOrderChanged();
}

TPoint<int> WidgetContainer::GetAbsPos()
{
    // Each level is truncated before it is added: an mX of 1.5 under a parent at 2.5 gives 1 + 2 =
    // 3, not 4.
    TPoint<int> position(static_cast<int>(mX), static_cast<int>(mY));
    if (mParent != nullptr) {
        TPoint<int> parent = mParent->GetAbsPos();
        position.mX += parent.mX;
        position.mY += parent.mY;
    }
    return position;
}

void WidgetContainer::MarkDirty(WidgetContainer* child)
{
    // A child that is already dirty stops here. This also ends the recursion when overlapping
    // top-level widgets mark each other.
    if (child == nullptr || child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    // Only the top-level widgets are treated as overlapping layers.
    if (mParent != nullptr)
        return;
    // A child with alpha lets what lies under it show through, so the widgets below must be
    // repainted too.
    if (child->mHasAlpha) {
        MarkDirtyFull(child);
        return;
    }
    auto it = std::find(mWidgets.begin(), mWidgets.end(), child);
    if (it == mWidgets.end())
        return;
    // Only later children, which are drawn over this child, are marked, and only those that are
    // visible and overlap it.
    std::vector<Widget*> above(std::next(it), mWidgets.end());
    for (Widget* widget : above) {
        if (widget->mVisible && widget->Intersects(child))
            MarkDirty(widget);
    }
}

void WidgetContainer::MarkDirty()
{
    if (mParent != nullptr)
        mParent->MarkDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull(WidgetContainer* child)
{
    if (child == nullptr)
        return;
    // Unlike MarkDirty(child), this goes on even for a child that is already dirty, because the
    // area under it still has to be repainted.
    MarkDirtyFull();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    auto it = std::find(mWidgets.begin(), mWidgets.end(), child);
    if (it == mWidgets.end())
        return;

    // The child's rectangle clipped to this container.
    TRect<int> r = child->GetRect();
    // In a 100 by 100 container, a child at (-10, 20, 50, 200) is clipped to (0, 20, 40, 80).
    int left = std::max(r.x, 0);
    int top = std::max(r.y, 0);
    int right = std::min(r.x + r.width, mWidth);
    int bottom = std::min(r.y + r.height, mHeight);
    r = TRect<int>(left, top, right - left, bottom - top);

    // Below it, nearest first: an opaque widget that covers the whole area hides
    // everything beneath.
    std::vector<Widget*> below(mWidgets.begin(), it);
    for (auto b = below.rbegin(); b != below.rend(); ++b) {
        Widget* widget = *b;
        if (!widget->mVisible)
            continue;
        if (!widget->mHasAlpha && widget->Contains(r.x, r.y) &&
            widget->Contains(r.x + r.width - 1, r.y + r.height - 1)) {
            widget->MarkDirty();
            break;
        }
        if (widget->Intersects(child))
            MarkDirty(widget);
    }
    // This range starts at the child itself, which is already dirty and returns at once; the
    // overlapping widgets above it are then marked.
    std::vector<Widget*> rest(it, mWidgets.end());
    for (Widget* widget : rest) {
        if (widget->mVisible && widget->Intersects(child))
            MarkDirty(widget);
    }
}

void WidgetContainer::MarkDirtyFull()
{
    if (mParent != nullptr)
        mParent->MarkDirtyFull(this);
    else
        mDirty = true;
}

// Each child and its subtree receive the manager before this container is marked dirty.
void WidgetContainer::AddedToManager(WidgetManager* manager)
{
    std::vector<Widget*> children(mWidgets.begin(), mWidgets.end());
    for (Widget* child : children) {
        child->mWidgetManager = manager;
        child->AddedToManager(manager);
        MarkDirty();
    }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager)
{
    std::vector<Widget*> children(mWidgets.begin(), mWidgets.end());
    for (Widget* child : children) {
        // A child detached already (a removal detaches children first) is not told
        // twice.
        if (child->mWidgetManager == nullptr)
            continue;
        if (manager != nullptr)
            manager->DisableWidget(child);
        child->RemovedFromManager(manager);
        child->mWidgetManager = nullptr;
    }
}

void WidgetContainer::Update()
{
    ++mUpdateCount;
}

void WidgetContainer::UpdateAll(int flags)
{
    const int f = ModifyFlags(flags);
    if (f & WidgetFlags::MarkDirty)
        MarkDirty();
    if (mWidgetManager == nullptr)
        return;
    // mLastUpdate holds the manager's count, so Update runs at most once per manager frame.
    if ((f & WidgetFlags::Update) && mLastUpdate != mWidgetManager->mUpdateCount) {
        mLastUpdate = mWidgetManager->mUpdateCount;
        Update();
    }
    // When Unlink moves the cursor off a child that left the list during its own update, the flag
    // tells this loop not to advance a second time.
    mUpdateIterator = mWidgets.begin();
    while (mUpdateIterator != mWidgets.end()) {
        mUpdateIteratorModified = false;
        Widget* child = *mUpdateIterator;
        if (!child->mDisabled)
            child->UpdateAll(f);
        if (!mUpdateIteratorModified && mUpdateIterator != mWidgets.end())
            ++mUpdateIterator;
    }
    mUpdateIteratorModified = true;
}

void WidgetContainer::UpdateFAll(int flags, float seconds)
{
    const int f = ModifyFlags(flags);
    if (mWidgetManager == nullptr)
        return;
    if (f & WidgetFlags::Update)
        UpdateF(seconds);
    mUpdateIterator = mWidgets.begin();
    while (mUpdateIterator != mWidgets.end()) {
        mUpdateIteratorModified = false;
        Widget* child = *mUpdateIterator;
        if (!child->mDisabled)
            child->UpdateFAll(f, seconds);
        if (!mUpdateIteratorModified && mUpdateIterator != mWidgets.end())
            ++mUpdateIterator;
    }
    mUpdateIteratorModified = true;
}

void WidgetContainer::DrawAll(int flags, Graphics* g)
{
    // Only a widget with its own view gets a screen transform. It comes from the manager's
    // application, or else the global one, and is popped after the children have drawn.
    Widget* self = dynamic_cast<Widget*>(this);
    IApplication* application = nullptr;
    if (self != nullptr && self->HasOwnView()) {
        application = mWidgetManager != nullptr && mWidgetManager->GetApplication() != nullptr
                          ? mWidgetManager->GetApplication()
                          : TheApplication;
        if (application != nullptr) {
            application->GetScreenState();
            application->SetupScreenTransform(self);
        }
    }
    // Deferred overlays with a lower priority than this container are drawn first, so this
    // container draws over them.
    if (mWidgetManager != nullptr && mPriority > mWidgetManager->mMinDeferredOverlayPriority)
        mWidgetManager->DrawDeferredOverlays(mPriority);

    const int f = ModifyFlags(flags);
    if (f & WidgetFlags::Draw)
        Draw(g);
    for (auto it = mWidgets.begin(); it != mWidgets.end();) {
        // The next one is taken first: a child may leave the list while it draws.
        Widget* child = *it;
        ++it;
        if (!child->mVisible)
            continue;
        // Each child draws through its own copy, translated by the child's position, so it works
        // in its own coordinates.
        Graphics childGraphics(*g);
        childGraphics.Translate(child->mX, child->mY);
        child->DrawAll(f, &childGraphics);
        child->mDirty = false;
    }
    if (application != nullptr)
        application->PopScreenState();
}

void WidgetContainer::SysColorChangedAll()
{
    SysColorChanged();
    std::vector<Widget*> children(mWidgets.begin(), mWidgets.end());
    for (Widget* child : children)
        child->SysColorChangedAll();
}

void WidgetContainer::SetTransform(const Matrix3& transform)
{
    mTransform = transform;
}

Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, int* widgetX, int* widgetY)
{
    const int f = ModifyFlags(flags);
    // Back to front: the topmost child is tried first, and within it, its own children are tried
    // before the child itself.
    for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* child = *it;
        const int childFlags = child->ModifyFlags(f);
        if (!(childFlags & WidgetFlags::AcceptMouse) || !child->mVisible || child->mDisabled)
            continue;
        const int cx = static_cast<int>(child->mX);
        const int cy = static_cast<int>(child->mY);
        if (Widget* found = child->FindWidgetAt(x - cx, y - cy, childFlags, widgetX, widgetY))
            return found;
        int mx = x;
        int my = y;
        // The point used is whatever MapHitPoint leaves. InsetRectContains receives it in this
        // container's coordinates, and IsPointVisible receives it relative to the child.
        child->MapHitPoint(mx, my);
        // A child that refuses the point does not stop the search: lower ones are tried.
        if (child->InsetRectContains(mx, my) && child->IsPointVisible(mx - cx, my - cy)) {
            if (widgetX != nullptr)
                *widgetX = mx - cx;
            if (widgetY != nullptr)
                *widgetY = my - cy;
            return child;
        }
    }
    return nullptr;
}

}  // namespace Engine
