#include "engine/widgets/Widget.h"

#include <algorithm>

#include "engine/app/core/System.h"

namespace Engine {

Widget::Widget() = default;

Widget::~Widget()
{
    if (mParent != nullptr)
        mParent->Detach(this);
}

void Widget::Resize(float x, float y, int width, int height)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

ZoomTarget Widget::GetViewMatrix()
{
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager())
        return zoom->GetDefaultZoomTarget();
    return ZoomTarget{};
}

void Widget::Update(float)
{
}

void Widget::Draw(Graphics*)
{
    mDirty = false;
}

WidgetContainer::~WidgetContainer()
{
    for (const std::shared_ptr<Widget>& child : mWidgets)
        child->mParent = nullptr;
}

void WidgetContainer::AddWidget(const std::shared_ptr<Widget>& widget)
{
    if (!widget || HasWidget(widget.get()))
        return;
    if (widget->mParent != nullptr && widget->mParent != this)
        widget->mParent->RemoveWidget(widget.get());
    widget->mParent = this;
    mWidgets.push_back(widget);
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    auto it = std::find_if(mWidgets.begin(), mWidgets.end(),
                           [widget](const std::shared_ptr<Widget>& w) { return w.get() == widget; });
    if (it == mWidgets.end())
        return;
    // Kept alive until it is out of the list: its destructor may run now.
    std::shared_ptr<Widget> keep = *it;
    keep->mParent = nullptr;
    mWidgets.erase(it);
}

bool WidgetContainer::HasWidget(const Widget* widget) const
{
    return std::any_of(mWidgets.begin(), mWidgets.end(),
                       [widget](const std::shared_ptr<Widget>& w) { return w.get() == widget; });
}

void WidgetContainer::Detach(Widget* widget)
{
    // Called from the child's destructor: the entry (if any) no longer owns it.
    for (auto it = mWidgets.begin(); it != mWidgets.end(); ++it) {
        if (it->get() == widget) {
            mWidgets.erase(it);
            return;
        }
    }
}

void WidgetContainer::Update(float frameTime)
{
    Widget::Update(frameTime);
    // A copy: a child may add or remove widgets while it updates.
    std::vector<std::shared_ptr<Widget>> children = mWidgets;
    for (const std::shared_ptr<Widget>& child : children) {
        if (!child->IsDisabled())
            child->Update(frameTime);
    }
}

void WidgetContainer::Draw(Graphics* graphics)
{
    Widget::Draw(graphics);
    std::vector<std::shared_ptr<Widget>> children = mWidgets;
    for (const std::shared_ptr<Widget>& child : children) {
        if (child->IsVisible())
            child->Draw(graphics);
    }
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (const std::shared_ptr<Widget>& child : mWidgets) {
        child->MarkDirty();
        if (auto* container = dynamic_cast<WidgetContainer*>(child.get()))
            container->MarkAllDirty();
    }
}

}  // namespace Engine
