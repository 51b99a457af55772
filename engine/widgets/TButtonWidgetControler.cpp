/*
 * Draws a button widget for the clip tree, turning its no-draw flag off only for the length of
 * that one call.
 */
#include "engine/widgets/TButtonWidgetControler.h"

#include "engine/widgets/ButtonEx.h"

TButtonWidgetControler::TButtonWidgetControler(std::weak_ptr<Engine::Widget> widget)
    : TWidgetControler(std::move(widget))
{
}

void TButtonWidgetControler::Draw(Engine::Graphics* g, const Engine::Matrix3& m)
{
    std::shared_ptr<Engine::Widget> widget = mWidget.lock();
    if (!widget)
        return;
    // Widgets that are not buttons get the base host's drawing.
    auto* button = dynamic_cast<Engine::ButtonEx*>(widget.get());
    if (button == nullptr) {
        TWidgetControler::Draw(g, m);
        return;
    }
    if (button->GetNormalImageId().empty())
        return;
    const bool noDraw = button->GetNoDraw();
    button->SetNoDraw(false);
    button->Draw(g);
    // The saved flag is put back so any later reader sees the value it had before this draw.
    button->SetNoDraw(noDraw);
}
