// Timed requests: start delay, activation, update handler and work timer on scaled
// steps; the transitions and what they announce; the visual request's bubble.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/TItem.h"
#include "Common/TRequest.h"
#include "Common/TVisualRequest.h"

namespace {

// Every handler of a request writes its event into one list.
struct Recorder {
    // Each entry reads "name:state", the handler's name and the request's state as a number at the
    // moment of the call, so the tests check both the order of the announcements and the state
    // each one sees: here Active reads 1, Completed 2, Canceled 3 and Handled 4; "update" entries
    // carry no state.
    std::vector<std::string> events;
    // The dt each update handler call received, in call order; the timing test compares its first
    // entry with the step times the speed.
    std::vector<float> updateSteps;

    void Attach(const std::shared_ptr<TRequest>& request)
    {
        // Makes one recording handler per event name; a null request would be written with state
        // -1.
        auto note = [this](const char* name) {
            return [this, name](std::shared_ptr<TRequest> r) {
                events.push_back(std::string(name) + ":" + std::to_string(r ? r->GetState() : -1));
            };
        };
        request->SetActivatedHandler(note("activated"));
        request->SetCompletedHandler(note("completed"));
        request->SetRestartedHandler(note("restarted"));
        request->SetHandledHandler(note("handled"));
        request->SetCanceledHandler(note("canceled"));
        // The update handler is set last, after the five state handlers, and records its step
        // separately so a test can check scaling without parsing strings.
        request->SetUpdateHandler([this](std::shared_ptr<TRequest>, float dt) {
            events.push_back("update");
            updateSteps.push_back(dt);
        });
        // Only a visual request has show and hide events, so plain requests get no entries of
        // those kinds.
        if (auto visual = std::dynamic_pointer_cast<TVisualRequest>(request)) {
            visual->SetShownHandler(note("shown"));
            visual->SetHiddenHandler(note("hidden"));
        }
    }
};

template <class T = TRequest>
std::shared_ptr<T> MakeRequest(float delay)
{
    auto request = std::make_shared<T>();
    // The check is EXPECT, not ASSERT, so a failed Init is reported but the request is still
    // returned and the test runs on.
    EXPECT_TRUE(request->Init(request, nullptr, nullptr, nullptr, delay));
    return request;
}

TEST(RequestTest, TimingOfDelayActivationUpdatesAndWork)
{
    // Numbers of updates count from 1; 0 means never within the run.
    struct Case {
        // updates is how many calls of Update(step) the case makes; the run must be long enough to
        // reach each expected number.
        const char* name;
        float delay, speed, workTime, step;
        int updates;
        ERequestState::TYPE initialState;
        int activatedAt, firstUpdateAt, completedAt;
        float handlerStep;
    } cases[] = {
        {"no delay: active at once, announced in the first update", 0, 1, 0, 0.5f, 6, ERequestState::Active, 1, 2, 0, 0.5f},
        {"a negative delay is none", -1, 1, 0, 0.5f, 6, ERequestState::Active, 1, 2, 0, 0.5f},
        {"delay 2 in steps of 0.5: run out (0 left) in the fourth", 2, 1, 0, 0.5f, 6, ERequestState::Delayed, 4, 5, 0, 0.5f},
        {"speed 2 halves the delay and doubles the handler's step", 2, 2, 0, 0.5f, 6, ERequestState::Delayed, 2, 3, 0, 1.0f},
        {"work 3 in steps of 1: the third active update completes", 0, 1, 3, 1, 6, ERequestState::Active, 1, 2, 4, 1.0f},
        {"speed 2 runs the work timer twice as fast", 2, 2, 3, 0.5f, 8, ERequestState::Delayed, 2, 3, 5, 1.0f},
        {"work 0: no timer, active for ever", 0, 1, 0, 10, 20, ERequestState::Active, 1, 2, 0, 10.0f},
    };
    // Trace of the fourth case: speed 2 turns each step of 0.5 into 1, so the delay of 2 reads 1
    // after update 1 and 0 after update 2, which activates; update 3 is the first to reach the
    // handler, with dt 1.0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = MakeRequest(c.delay);
        request->SetSpeed(c.speed);
        request->SetWorkTime(c.workTime);
        EXPECT_EQ(request->GetState(), c.initialState);
        // Delay and remaining delay are both clamped at zero, so the second case with -1 reads 0
        // and starts Active like the first.
        EXPECT_FLOAT_EQ(request->GetDelay(), c.delay > 0 ? c.delay : 0.0f);
        EXPECT_FLOAT_EQ(request->GetDelayRemaining(), c.delay > 0 ? c.delay : 0.0f);
        Recorder recorder;
        recorder.Attach(request);
        int activatedAt = 0, firstUpdateAt = 0, completedAt = 0;
        // Only the events added by this update are examined, so each kind is stamped with the
        // number of the first update that produced it.
        for (int i = 1; i <= c.updates; ++i) {
            const std::size_t before = recorder.events.size();
            request->Update(c.step);
            for (std::size_t e = before; e < recorder.events.size(); ++e) {
                const std::string& event = recorder.events[e];
                // rfind with position 0 is a prefix test: it matches "activated:" whatever state
                // follows.
                if (event.rfind("activated", 0) == 0 && !activatedAt) {
                    activatedAt = i;
                    // The activating update does nothing else.
                    EXPECT_EQ(recorder.events.size(), before + 1);
                    EXPECT_EQ(event, "activated:1");
                }
                if (event == "update" && !firstUpdateAt)
                    firstUpdateAt = i;
                if (event.rfind("completed", 0) == 0 && !completedAt)
                    completedAt = i;
            }
        }
        // In the work-3 case the timer reads 3, 2, 1, 0 after updates 2, 3 and 4, so completion
        // lands in update 4, the same update as the third handler call.
        EXPECT_EQ(activatedAt, c.activatedAt);
        EXPECT_EQ(firstUpdateAt, c.firstUpdateAt);
        EXPECT_EQ(completedAt, c.completedAt);
        ASSERT_FALSE(recorder.updateSteps.empty());
        // Each case makes at least one update after activation, which is why the list cannot be
        // empty here.
        EXPECT_FLOAT_EQ(recorder.updateSteps.front(), c.handlerStep);
        if (c.completedAt) {
            EXPECT_EQ(request->GetState(), ERequestState::Completed);
            EXPECT_EQ(request->GetCompletionCount(), 1);
            EXPECT_FLOAT_EQ(request->GetWorkRemaining(), 0.0f);
            // A completed request is not updated any more.
            EXPECT_EQ(recorder.events.back(), "completed:2");
        } else {
            EXPECT_EQ(request->GetState(), ERequestState::Active);
        }
    }
}

TEST(RequestTest, RestartRefillsTheWorkTimerAndCountsTheNextCompletion)
{
    auto request = MakeRequest(0);
    request->SetWorkTime(3);
    Recorder recorder;
    recorder.Attach(request);
    // Update 1 activates; updates 2 to 4 spend the three seconds of work.
    for (int i = 0; i < 4; ++i)
        request->Update(1);
    ASSERT_EQ(request->GetState(), ERequestState::Completed);
    // Restart is valid only from Completed; it returns the request to Active without a new
    // activation announcement.
    request->Restart();
    EXPECT_EQ(request->GetState(), ERequestState::Active);
    EXPECT_FLOAT_EQ(request->GetWorkRemaining(), 3.0f);
    EXPECT_EQ(recorder.events.back(), "restarted:1");
    // Three steps of 1 empty the refilled timer again, raising the completion count to 2.
    for (int i = 0; i < 3; ++i)
        request->Update(1);
    EXPECT_EQ(request->GetState(), ERequestState::Completed);
    EXPECT_EQ(request->GetCompletionCount(), 2);
    // The activation was announced once only.
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "activated:1"), 1);
}

TEST(RequestTest, NegativeWorkTimesCountAsNone)
{
    auto request = MakeRequest(0);
    request->SetWorkTime(-1);
    EXPECT_FLOAT_EQ(request->GetWorkTime(), 0.0f);
    request->SetWorkTime(2);
    // A negative amount is ignored rather than subtracted, so total and remaining stay at 2.
    request->AddWorkTime(-1);
    EXPECT_FLOAT_EQ(request->GetWorkTime(), 2.0f);
    EXPECT_FLOAT_EQ(request->GetWorkRemaining(), 2.0f);
    // Adding raises the total and the remaining time together: 2 + 1.5 gives 3.5 for both, since
    // no work has been done yet.
    request->AddWorkTime(1.5f);
    EXPECT_FLOAT_EQ(request->GetWorkTime(), 3.5f);
    EXPECT_FLOAT_EQ(request->GetWorkRemaining(), 3.5f);
}

TEST(RequestTest, TransitionsOutsideTheirStatesDoNothing)
{
    // Brings a request into a state: Delayed, Active (announced), Completed, Handled,
    // Canceled.
    auto inState = [](ERequestState::TYPE state) {
        // With delay 5 the single update of 0.1 leaves 4.9 of delay, so the request stays Delayed;
        // with delay 0 that update is the activating one and does nothing else, leaving it Active
        // with its work of 1 untouched.
        auto request = MakeRequest(state == ERequestState::Delayed ? 5.0f : 0.0f);
        request->SetWorkTime(1);
        request->Update(0.1f);
        if (state == ERequestState::Completed)
            request->Complete();
        if (state == ERequestState::Handled)
            request->Handle();
        if (state == ERequestState::Canceled)
            request->Cancel();
        EXPECT_EQ(request->GetState(), state);
        return request;
    };
    struct Case {
        ERequestState::TYPE state;
        // Pointer to a member function, called on the request below; every operation listed takes
        // no arguments.
        void (TRequest::*operation)();
        const char* name;
    } cases[] = {
        {ERequestState::Delayed, &TRequest::Complete, "Complete on Delayed"},
        {ERequestState::Completed, &TRequest::Complete, "Complete on Completed"},
        {ERequestState::Handled, &TRequest::Complete, "Complete on Handled"},
        {ERequestState::Delayed, &TRequest::Restart, "Restart on Delayed"},
        {ERequestState::Active, &TRequest::Restart, "Restart on Active"},
        {ERequestState::Canceled, &TRequest::Restart, "Restart on Canceled"},
        {ERequestState::Handled, &TRequest::Handle, "Handle on Handled"},
        {ERequestState::Canceled, &TRequest::Handle, "Handle on Canceled"},
        {ERequestState::Handled, &TRequest::Cancel, "Cancel on Handled"},
        {ERequestState::Canceled, &TRequest::Cancel, "Cancel on Canceled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = inState(c.state);
        Recorder recorder;
        // The recorder is attached only after the state is reached, so the events caused by
        // getting there are not counted.
        recorder.Attach(request);
        ((*request).*c.operation)();
        EXPECT_EQ(request->GetState(), c.state);
        EXPECT_TRUE(recorder.events.empty());
        // Nor does an update of a request that is neither Delayed nor Active.
        if (c.state != ERequestState::Delayed && c.state != ERequestState::Active) {
            const int completions = request->GetCompletionCount();
            const float remaining = request->GetWorkRemaining();
            // A step of 10 would complete any remaining work, so unchanged counters show the
            // update was ignored.
            request->Update(10);
            EXPECT_TRUE(recorder.events.empty());
            EXPECT_EQ(request->GetCompletionCount(), completions);
            EXPECT_FLOAT_EQ(request->GetWorkRemaining(), remaining);
        }
    }
}

TEST(RequestTest, EveryNonFinalStateCanBeHandledOrCanceled)
{
    // Delay 5 leaves the request Delayed and delay 0 leaves it Active, covering both states that
    // can still change.
    for (float delay : {5.0f, 0.0f}) {
        for (bool handle : {true, false}) {
            auto request = MakeRequest(delay);
            Recorder recorder;
            recorder.Attach(request);
            // The event list holds exactly one entry whose state is already the final one, 4 or 3.
            handle ? request->Handle() : request->Cancel();
            EXPECT_TRUE(request->IsFinished());
            // The handler already sees the new state.
            EXPECT_EQ(recorder.events, (std::vector<std::string>{handle ? "handled:4" : "canceled:3"}));
            // A request handled in its delay never announces its activation.
            for (int i = 0; i < 10; ++i)
                request->Update(1);
            EXPECT_EQ(recorder.events.size(), 1u);
        }
    }
}

TEST(RequestTest, KeepsTheItemAndHoldsItselfWhileAHandlerDropsIt)
{
    auto item = std::make_shared<TItem>();
    auto request = std::make_shared<TRequest>();
    ASSERT_TRUE(request->Init(request, nullptr, nullptr, item, 0));
    EXPECT_EQ(request->GetItem(), item);

    // The owner's list is the only holder, and the update handler cancels and drops
    // the request in the middle of its update.
    std::vector<std::shared_ptr<TRequest>> owner{request};
    // The weak pointer observes the request without keeping it, so its expiry shows when the last
    // owner went.
    std::weak_ptr<TRequest> weak = request;
    request.reset();
    bool canceled = false;
    owner[0]->SetUpdateHandler([&owner](std::shared_ptr<TRequest> r, float) {
        r->Cancel();
        owner.clear();
    });
    owner[0]->SetCanceledHandler([&canceled](std::shared_ptr<TRequest>) { canceled = true; });
    owner[0]->SetWorkTime(0.5f);
    // This copy exists only for the activating update, in which the update handler is not yet
    // called.
    std::shared_ptr<TRequest> updating = owner[0];
    updating->Update(1);  // activation
    // A raw pointer is used so that, once updating is reset, the owner's list holds the only
    // reference and the handler's clear() removes the last one during Update.
    TRequest* raw = updating.get();
    updating.reset();
    raw->Update(1);  // the handler drops the last holder
    EXPECT_TRUE(canceled);
    // The handler ran and the request is gone once Update has returned, with no other reference
    // left.
    EXPECT_TRUE(weak.expired());
}

TEST(VisualRequestTest, TheBubbleIsHiddenBeforeTheFinishIsAnnounced)
{
    for (bool handle : {false, true}) {
        auto request = MakeRequest<TVisualRequest>(0);
        request->SetHideOnFinish(true);
        Recorder recorder;
        recorder.Attach(request);
        // Showing a hidden bubble announces "shown" with the current state, Active.
        request->SetVisible(true);
        handle ? request->Handle() : request->Cancel();
        EXPECT_FALSE(request->IsVisible());
        if (handle)
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"shown:1", "hidden:4", "handled:4"}));
        else
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"shown:1", "hidden:3", "canceled:3"}));
    }
    // A hidden bubble is not hidden again, and without hide-on-finish it stays shown.
    auto hidden = MakeRequest<TVisualRequest>(0);
    hidden->SetHideOnFinish(true);
    auto kept = MakeRequest<TVisualRequest>(0);
    Recorder hiddenEvents, keptEvents;
    hiddenEvents.Attach(hidden);
    keptEvents.Attach(kept);
    hidden->Cancel();
    kept->SetVisible(true);
    kept->Cancel();
    EXPECT_EQ(hiddenEvents.events, (std::vector<std::string>{"canceled:3"}));
    EXPECT_EQ(keptEvents.events, (std::vector<std::string>{"shown:1", "canceled:3"}));
    EXPECT_TRUE(kept->IsVisible());
}

TEST(VisualRequestTest, ShowOnActivate)
{
    // A delay of 1 so that the first update of 0.5 leaves it Delayed and the second activates it.
    auto request = MakeRequest<TVisualRequest>(1);
    request->SetShowOnActivate(true);
    Recorder recorder;
    recorder.Attach(request);
    request->Update(0.5f);
    EXPECT_FALSE(request->IsVisible());
    // The activating update announces the activation first and the show after it, both with state
    // Active.
    request->Update(0.5f);
    EXPECT_TRUE(request->IsVisible());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"activated:1", "shown:1"}));
    // Showing it again announces nothing; completing and restarting leave the bubble.
    request->SetVisible(true);
    request->Complete();
    request->Restart();
    EXPECT_TRUE(request->IsVisible());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"activated:1", "shown:1", "completed:2", "restarted:1"}));

    // An activated handler that handles the request at once keeps the bubble hidden.
    auto served = MakeRequest<TVisualRequest>(0);
    served->SetShowOnActivate(true);
    Recorder servedEvents;
    servedEvents.Attach(served);
    // This replaces the recorder's activated handler, so no "activated" entry appears; the request
    // is finished inside the handler, and neither a show nor a hide is announced.
    served->SetActivatedHandler([](std::shared_ptr<TRequest> r) { r->Handle(); });
    served->Update(0.1f);
    EXPECT_FALSE(served->IsVisible());
    EXPECT_EQ(servedEvents.events, (std::vector<std::string>{"handled:4"}));
}

TEST(VisualRequestTest, InitHidesTheBubbleSilentlyAndKeepsHideOnFinish)
{
    auto request = std::make_shared<TVisualRequest>();
    request->SetHideOnFinish(true);
    request->SetShowOnActivate(true);
    ASSERT_TRUE(request->Init(request, nullptr, nullptr, nullptr, 0));
    request->SetVisible(true);
    Recorder recorder;
    recorder.Attach(request);
    // The second Init runs on a visible bubble with show-on-activate set and the recorder
    // attached, to check what Init resets and that it announces none of it.
    ASSERT_TRUE(request->Init(request, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(request->IsVisible());
    // Init clears show-on-activate but keeps hide-on-finish, so show-on-activate must be set after
    // Init.
    EXPECT_FALSE(request->GetShowOnActivate());
    EXPECT_TRUE(request->GetHideOnFinish());
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
