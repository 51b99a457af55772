#pragma once
// One thing a character wants done (a guest's wish for a drink, a wake-up call ...):
// the item that satisfies it, an optional start delay, an optional work timer while
// it is active, and two ways to end: handled (served) or canceled (dropped). What
// happens to a request is announced first to an empty virtual hook, then to the
// handler its creator set. Game thread only.

#include <functional>
#include <memory>

#include "Common/ERequestState.h"
#include "Common/TItemSource.h"

class IGame;
class TItem;
class TRequest;
class TRequestSource;

using TRequestHandler = std::function<void(std::shared_ptr<TRequest>)>;
// Takes the request and the step scaled by its speed, in seconds.
using TRequestUpdateHandler = std::function<void(std::shared_ptr<TRequest>, float)>;

class TRequest : public TItemSource {
public:
    TRequest() = default;
    TRequest(const TRequest&) = delete;
    TRequest& operator=(const TRequest&) = delete;
    ~TRequest() override = default;

    virtual ERequestState::TYPE GetState() const { return mState; }
    virtual std::shared_ptr<TItem> GetItem() const { return mItem; }
    // One frame: the start delay, the activation, the update handler and the work
    // timer, all on dt times the speed.
    virtual void Update(float dt);
    virtual void SetSpeed(float speed) { mSpeed = speed; }
    virtual float GetSpeed() const { return mSpeed; }
    // Completed -> Active with the work timer full again.
    virtual void Restart();
    // Any state but a final one -> Handled.
    virtual void Handle();
    // Any state but a final one -> Canceled.
    virtual void Cancel();
    // Active -> Completed; counts the completion.
    virtual void Complete();
    virtual bool IsFinished() const;
    // The start delay and what is left of it; 0 when there is none.
    virtual float GetDelay() const;
    virtual float GetDelayRemaining() const;
    // A negative time counts as 0 (no work timer). Setting fills the timer; adding
    // lengthens both the timer and what is left of it.
    virtual void SetWorkTime(float time);
    virtual void AddWorkTime(float time);
    virtual float GetWorkTime() const { return mWorkTime; }
    // 0 while Completed; otherwise what is left (a little below 0 once run out).
    virtual float GetWorkRemaining() const;
    virtual int GetCompletionCount() const { return mCompletionCount; }

    virtual void SetActivatedHandler(const TRequestHandler& handler) { mActivatedHandler = handler; }
    virtual TRequestHandler GetActivatedHandler() const { return mActivatedHandler; }
    virtual void SetCompletedHandler(const TRequestHandler& handler) { mCompletedHandler = handler; }
    virtual TRequestHandler GetCompletedHandler() const { return mCompletedHandler; }
    virtual void SetRestartedHandler(const TRequestHandler& handler) { mRestartedHandler = handler; }
    virtual TRequestHandler GetRestartedHandler() const { return mRestartedHandler; }
    virtual void SetHandledHandler(const TRequestHandler& handler) { mHandledHandler = handler; }
    virtual TRequestHandler GetHandledHandler() const { return mHandledHandler; }
    virtual void SetCanceledHandler(const TRequestHandler& handler) { mCanceledHandler = handler; }
    virtual TRequestHandler GetCanceledHandler() const { return mCanceledHandler; }
    virtual void SetUpdateHandler(const TRequestUpdateHandler& handler) { mUpdateHandler = handler; }
    virtual TRequestUpdateHandler GetUpdateHandler() const { return mUpdateHandler; }

    // Keeps self, owner and source weakly and the item strongly. A delay above 0
    // starts the request Delayed, otherwise Active. Handlers are left as they are.
    virtual bool Init(const std::shared_ptr<TRequest>& self, const std::shared_ptr<IGame>& owner,
                      const std::shared_ptr<TRequestSource>& source, const std::shared_ptr<TItem>& item,
                      float delay);

    std::shared_ptr<IGame> LockOwner() const { return mOwner.lock(); }
    std::shared_ptr<TRequestSource> GetSource() const { return mSource.lock(); }

protected:
    virtual void OnActivated() {}
    virtual void OnCompleted() {}
    virtual void OnRestarted() {}
    virtual void OnHandled() {}
    virtual void OnCanceled() {}
    virtual void OnUpdated(float dt) {}

    virtual void FireActivated();
    virtual void FireCompleted();
    virtual void FireRestarted();
    virtual void FireHandled();
    virtual void FireCanceled();
    virtual void FireUpdate(float dt);

    // Calls the handler, when it is set, with the request. The handler is called
    // through a copy, so it may replace itself.
    void CallHandler(const TRequestHandler& handler);

    std::weak_ptr<TRequest> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::weak_ptr<TRequestSource> mSource;
    ERequestState::TYPE mState = ERequestState::Delayed;
    std::shared_ptr<TItem> mItem;
    float mSpeed = 1.0f;
    float mDelay = -1.0f;
    float mDelayRemaining = -1.0f;
    bool mActivated = false;
    float mWorkTime = 0.0f;
    float mWorkRemaining = 0.0f;
    int mCompletionCount = 0;
    TRequestHandler mActivatedHandler;
    TRequestHandler mCompletedHandler;
    TRequestHandler mRestartedHandler;
    TRequestHandler mHandledHandler;
    TRequestHandler mCanceledHandler;
    TRequestUpdateHandler mUpdateHandler;
};
