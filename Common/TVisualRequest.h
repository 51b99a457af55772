#pragma once
// A request with a bubble that is shown or hidden, announced like the request's own
// events. It may show its bubble when it activates and hide it when it is handled or
// canceled (before those are announced).

#include "Common/TRequest.h"

class TVisualRequest : public TRequest {
public:
    // Runs the request's Init, then hides the bubble (silently) and clears
    // show-on-activate; hide-on-finish keeps its value.
    bool Init(const std::shared_ptr<TRequest>& self, const std::shared_ptr<IGame>& owner,
              const std::shared_ptr<TRequestSource>& source, const std::shared_ptr<TItem>& item,
              float delay) override;

    // Announces only a change.
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const { return mVisible; }
    virtual void SetShowOnActivate(bool show) { mShowOnActivate = show; }
    virtual bool GetShowOnActivate() const { return mShowOnActivate; }
    virtual void SetHideOnFinish(bool hide) { mHideOnFinish = hide; }
    virtual bool GetHideOnFinish() const { return mHideOnFinish; }
    virtual void SetShownHandler(const TRequestHandler& handler) { mShownHandler = handler; }
    virtual TRequestHandler GetShownHandler() const { return mShownHandler; }
    virtual void SetHiddenHandler(const TRequestHandler& handler) { mHiddenHandler = handler; }
    virtual TRequestHandler GetHiddenHandler() const { return mHiddenHandler; }

protected:
    void FireActivated() override;
    void FireHandled() override;
    void FireCanceled() override;

    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void FireShown();
    virtual void FireHidden();

    bool mVisible = false;
    bool mShowOnActivate = false;
    bool mHideOnFinish = false;
    TRequestHandler mShownHandler;
    TRequestHandler mHiddenHandler;
};
