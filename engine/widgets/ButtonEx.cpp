#include "engine/widgets/ButtonEx.h"

namespace Engine {

ButtonEx::ButtonEx(int id, ButtonListener* listener) : ButtonWidget(id, listener) {}

ButtonEx::~ButtonEx() = default;

void ButtonEx::MouseDown(int x, int y, int button, int clickCount)
{
    // A handler may let go of the last owner of this button: it stays for the call.
    std::shared_ptr<Widget> keep = weak_from_this().lock();
    if (button == 0 && mPressHandler)
        mPressHandler();
    ButtonWidget::MouseDown(x, y, button, clickCount);
}

void ButtonEx::MouseUp(int x, int y, int button, int clickCount)
{
    std::shared_ptr<Widget> keep = weak_from_this().lock();
    if (button == 0 && mReleaseHandler)
        mReleaseHandler();
    ButtonWidget::MouseUp(x, y, button, clickCount);
}

void ButtonEx::MouseEnter()
{
    ButtonWidget::MouseEnter();
}

void ButtonEx::MouseLeave()
{
    ButtonWidget::MouseLeave();
}

}  // namespace Engine
