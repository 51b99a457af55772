#pragma once
// A clip content that hosts a widget: the widget is drawn where the clip is drawn
// and follows the clip's transform (its centre on the clip's world position, the
// clip's scale and rotation for its hit testing), so that widgets described in
// scene files take part in the scene's order and animations. The widget stays in
// the widget manager for input; the content never keeps it alive.

#include <memory>

#include "engine/scene/ClipContent.h"

namespace Engine {

class Widget;

class TWidgetControler : public TClipContent {
public:
    // Its update has nothing to do.
    bool UpdatesNothing() const override { return true; }
    explicit TWidgetControler(std::weak_ptr<Widget> widget);
    ~TWidgetControler() override;

    // A widget host is not copied with its clip.
    std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
    // The widget's own drawing; the matrix is not used.
    void Draw(Graphics* g, const Matrix3& m) override;
    void SetInheritedColor(const Color& c) override {}
    void Update(float dt) override {}
    // Centres the widget on the matrix's translation and hands it the matrix.
    void SetTransform(const Matrix3& world) override;
    void OnOwnerSet(const std::shared_ptr<Clip>& newOwner) override {}

    std::shared_ptr<Widget> GetWidget() const { return mWidget.lock(); }

protected:
    std::weak_ptr<Widget> mWidget;
};

}  // namespace Engine
