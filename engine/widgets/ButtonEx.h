#pragma once
// A push button with two handlers of its own: one for the left press, one for every
// left release that follows a left press on it (over the button or not).

#include <functional>

#include "engine/widgets/ButtonWidget.h"

namespace Engine {

class ButtonEx : public ButtonWidget {
public:
    using Handler = std::function<void()>;

    ButtonEx(int id, ButtonListener* listener);
    ~ButtonEx() override;

    using ButtonWidget::MouseDown;
    using ButtonWidget::MouseUp;

    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseEnter() override;
    void MouseLeave() override;

    void SetPressHandler(Handler handler) { mPressHandler = std::move(handler); }
    void SetReleaseHandler(Handler handler) { mReleaseHandler = std::move(handler); }

private:
    Handler mPressHandler;
    Handler mReleaseHandler;
};

}  // namespace Engine
