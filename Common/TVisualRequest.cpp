/*
 * Keeps the bubble's visibility in step with the request's events and announces each change
 * through a hook first, then its handler.
 */
#include "Common/TVisualRequest.h"

bool TVisualRequest::Init(const std::shared_ptr<TRequest>& self, const std::shared_ptr<IGame>& owner,
                          const std::shared_ptr<TRequestSource>& source, const std::shared_ptr<TItem>& item,
                          float delay)
{
    if (!TRequest::Init(self, owner, source, item, delay))
        return false;
    mVisible = false;
    mShowOnActivate = false;
    return true;
}

void TVisualRequest::SetVisible(bool visible)
{
    if (visible == mVisible)
        return;
    // The strong reference keeps the request alive while the handlers run, even if one of them
    // drops its last other owner.
    const std::shared_ptr<TRequest> keepAlive = mSelf.lock();
    // Set before announcing, so a handler sees the new value, and a nested call with the same
    // value does nothing.
    mVisible = visible;
    if (visible)
        FireShown();
    else
        FireHidden();
}

void TVisualRequest::FireActivated()
{
    TRequest::FireActivated();
    // The activated handler may have finished the request: its bubble stays hidden.
    if (mShowOnActivate && !IsFinished())
        SetVisible(true);
}

void TVisualRequest::FireHandled()
{
    if (mHideOnFinish)
        SetVisible(false);
    TRequest::FireHandled();
}

void TVisualRequest::FireCanceled()
{
    if (mHideOnFinish)
        SetVisible(false);
    TRequest::FireCanceled();
}

void TVisualRequest::FireShown()
{
    OnShown();
    CallHandler(mShownHandler);
}

void TVisualRequest::FireHidden()
{
    OnHidden();
    CallHandler(mHiddenHandler);
}
