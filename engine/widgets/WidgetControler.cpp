/*
 * Hosts a widget through a weak pointer. Drawing and transform changes reach the widget only while
 * something else still owns it; once it is gone they are dropped.
 */
#include "engine/widgets/WidgetControler.h"

#include "engine/widgets/Widget.h"

namespace Engine {

TWidgetControler::TWidgetControler(std::weak_ptr<Widget> widget) : mWidget(std::move(widget)) {}

TWidgetControler::~TWidgetControler() = default;

void TWidgetControler::Draw(Graphics* g, const Matrix3&)
{
    if (std::shared_ptr<Widget> widget = mWidget.lock())
        widget->Draw(g);
}

void TWidgetControler::SetTransform(const Matrix3& world)
{
    std::shared_ptr<Widget> widget = mWidget.lock();
    if (!widget)
        return;
    const Vector2 centre = world.GetTranslation();
    // The halves use integer division: a width of 101 gives 50.
    widget->Move(centre.x - static_cast<float>(widget->GetWidth() / 2),
                 centre.y - static_cast<float>(widget->GetHeight() / 2));
    widget->SetTransform(world);
}

}  // namespace Engine
