#pragma once
// The widget host of a button described in a scene file: an image button is drawn
// here, once, by the clip tree (the widget manager's pass skips it); a button
// without a normal image draws nothing here, its look being its text clips.

#include "engine/widgets/WidgetControler.h"

class TButtonWidgetControler : public Engine::TWidgetControler {
public:
    explicit TButtonWidgetControler(std::weak_ptr<Engine::Widget> widget);

    void Draw(Engine::Graphics* g, const Engine::Matrix3& m) override;
};
