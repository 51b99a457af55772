/*
 * Runs a request through its states. Init picks Delayed or Active. Update counts down the delay,
 * announces activation once, and then feeds the update handler and the work timer, which calls
 * Complete when it runs out. Restart, Handle and Cancel change the state from outside. Each state
 * change goes through a Fire method, which calls the virtual hook first and then the stored
 * handler with a locked self. Every state change locks self beforehand, so the request outlives a
 * handler that drops it.
 */
#include "Common/TRequest.h"

#include "Common/TItem.h"
#include "Common/TRequestSource.h"

bool TRequest::Init(const std::shared_ptr<TRequest>& self, const std::shared_ptr<IGame>& owner,
                    const std::shared_ptr<TRequestSource>& source, const std::shared_ptr<TItem>& item, float delay)
{
    mSelf = self;
    mOwner = owner;
    mSource = source;
    mItem = item;
    if (delay > 0.0f) {
        mDelay = delay;
        mDelayRemaining = delay;
        mState = ERequestState::Delayed;
    } else {
        // -1 marks "no delay": the delay is never counted, and the first Update activates the
        // request at once.
        mDelay = -1.0f;
        mDelayRemaining = -1.0f;
        mState = ERequestState::Active;
    }
    mActivated = false;
    mSpeed = 1.0f;
    mWorkTime = 0.0f;
    mWorkRemaining = 0.0f;
    mCompletionCount = 0;
    return true;
}

void TRequest::Update(float dt)
{
    // A handler may drop the last outside reference; the request lives to the end of
    // its update.
    const std::shared_ptr<TRequest> keepAlive = mSelf.lock();
    // Speed scales everything below. At speed 0 the delay and the work timer stand still, but a
    // request without a delay still activates.
    dt *= mSpeed;
    if (mState != ERequestState::Delayed && mState != ERequestState::Active)
        return;
    if (mDelayRemaining >= 0.0f)
        mDelayRemaining -= dt;
    // Example: delay 2, speed 1, frames of 0.5 s. What is left goes 1.5, 1, 0.5, then 0 on the
    // fourth frame, which activates the request and returns; the update handler first runs on the
    // fifth frame.
    if (!mActivated &&
        ((mDelay < 0.0f && mDelayRemaining < 0.0f) || (mDelay > 0.0f && mDelayRemaining <= 0.0f))) {
        if (mState == ERequestState::Delayed)
            mState = ERequestState::Active;
        // Marked before the announcement, so an update from inside a handler does not
        // announce it twice.
        mActivated = true;
        FireActivated();
        return;
    }
    if (mState != ERequestState::Active)
        return;
    FireUpdate(dt);
    // With a work time of 0 the request never completes by itself; only a call to Complete ends
    // it.
    if (GetWorkTime() != 0.0f) {
        if (mWorkRemaining >= 0.0f)
            mWorkRemaining -= dt;
        // Once Completed, later Updates return early until Restart makes the request Active again.
        if (mWorkRemaining <= 0.0f)
            Complete();
    }
}

void TRequest::Restart()
{
    if (mState != ERequestState::Completed)
        return;
    const std::shared_ptr<TRequest> keepAlive = mSelf.lock();
    mState = ERequestState::Active;
    // The timer starts full again, so the next completion takes the whole work time.
    mWorkRemaining = mWorkTime;
    FireRestarted();
}

void TRequest::Handle()
{
    // Handle and Cancel end a Delayed, Active or Completed request alike. A second call after
    // either one does nothing.
    if (IsFinished())
        return;
    const std::shared_ptr<TRequest> keepAlive = mSelf.lock();
    mState = ERequestState::Handled;
    FireHandled();
}

void TRequest::Cancel()
{
    if (IsFinished())
        return;
    const std::shared_ptr<TRequest> keepAlive = mSelf.lock();
    mState = ERequestState::Canceled;
    FireCanceled();
}

void TRequest::Complete()
{
    if (mState != ERequestState::Active)
        return;
    const std::shared_ptr<TRequest> keepAlive = mSelf.lock();
    mState = ERequestState::Completed;
    ++mCompletionCount;
    FireCompleted();
}

bool TRequest::IsFinished() const
{
    return mState == ERequestState::Canceled || mState == ERequestState::Handled;
}

float TRequest::GetDelay() const
{
    return mDelay > 0.0f ? mDelay : 0.0f;
}

float TRequest::GetDelayRemaining() const
{
    return mDelayRemaining > 0.0f ? mDelayRemaining : 0.0f;
}

void TRequest::SetWorkTime(float time)
{
    if (time < 0.0f)
        time = 0.0f;
    mWorkTime = time;
    mWorkRemaining = time;
}

void TRequest::AddWorkTime(float time)
{
    if (time < 0.0f)
        time = 0.0f;
    mWorkTime += time;
    mWorkRemaining += time;
}

float TRequest::GetWorkRemaining() const
{
    return mState == ERequestState::Completed ? 0.0f : mWorkRemaining;
}

void TRequest::CallHandler(const TRequestHandler& handler)
{
    if (!handler)
        return;
    const TRequestHandler call = handler;
    // If no shared_ptr owns the request, the lock is empty and the handler receives an empty
    // pointer.
    call(mSelf.lock());
}

void TRequest::FireActivated()
{
    // The subclass hook always runs before the creator's handler.
    OnActivated();
    CallHandler(mActivatedHandler);
}

void TRequest::FireCompleted()
{
    OnCompleted();
    CallHandler(mCompletedHandler);
}

void TRequest::FireRestarted()
{
    OnRestarted();
    CallHandler(mRestartedHandler);
}

void TRequest::FireHandled()
{
    OnHandled();
    CallHandler(mHandledHandler);
}

void TRequest::FireCanceled()
{
    OnCanceled();
    CallHandler(mCanceledHandler);
}

void TRequest::FireUpdate(float dt)
{
    OnUpdated(dt);
    if (!mUpdateHandler)
        return;
    const TRequestUpdateHandler call = mUpdateHandler;
    call(mSelf.lock(), dt);
}
