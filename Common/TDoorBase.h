#pragma once
// A door of a room or of an elevator floor: a small state machine that takes open and
// close commands from a queue and shows them on its clip. The kinds differ in how the
// door moves (TSlidingDoor slides its leaf, TAnimatedDoor plays its image); the base
// keeps the state, the queue and the shared settings. Doors have no update of their
// own: their room or elevator advances them once a frame.
//
// A door that cannot move (no "Image" child, or a sliding door without its "Open" or
// "Close" end) reaches each commanded state at once in its next update, calling the
// completion functions in queue order; its owner would otherwise wait for ever while
// queueing a new command every frame. One warning is logged when such a door is made.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/TColorTag.h"

class IGame;

namespace Engine {
class Clip;
}  // namespace Engine

class TDoorBase {
public:
    struct EDoorState {
        enum TYPE { Open = 0, Closed = 1, Opening = 2, Closing = 3 };
    };

    struct TCommand {
        // Open for an open command, Closed for a close command.
        EDoorState::TYPE mTarget = EDoorState::Open;
        // Called when the door takes the command; may be empty.
        std::function<void()> mDone;
    };

    TDoorBase() = default;
    TDoorBase(const TDoorBase&) = delete;
    TDoorBase& operator=(const TDoorBase&) = delete;
    virtual ~TDoorBase() = default;

    virtual void SetState(EDoorState::TYPE state);
    // Here: completes the commands of a door that cannot move; nothing else.
    virtual void Update(float dt);
    virtual void SetColorTag(TColorTag tag) { mColorTag = tag; }
    // Speed 300, enabled, the given state; keeps the clip and its child "Image" weakly.
    virtual void Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state, const std::shared_ptr<Engine::Clip>& clip,
                      std::weak_ptr<IGame> owner);

    // Queue a command; neither looks at the current state.
    void Open(std::function<void()> done);
    void Close(std::function<void()> done);

    EDoorState::TYPE GetState() const { return mState; }
    bool IsOpen() const { return mState == EDoorState::Open; }
    bool IsClosed() const { return mState == EDoorState::Closed; }
    bool IsOpening() const { return mState == EDoorState::Opening; }
    bool IsClosing() const { return mState == EDoorState::Closing; }
    // The first queued command targets that state.
    bool IsOpenPending() const;
    bool IsClosePending() const;
    std::size_t GetCommandCount() const { return mCommands.size(); }

    // Scene units per second; 0 or less is stored as 0.01.
    void SetSpeed(float speed);
    float GetSpeed() const { return mSpeed; }
    TColorTag GetColorTag() const { return mColorTag; }
    bool IsDisabled() const { return mDisabled; }
    // The clip's name without a trailing "Door" ("LeftDoor" gives "Left"); the whole
    // name when its first "Door" does not end it; empty when the clip is gone.
    std::string GetName() const;
    // Whether the door was made without the clips it moves.
    bool IsStill() const { return mStill; }

protected:
    // Takes every queued command of that target out of the queue (the others keep
    // their order) and then calls their completion functions, front first.
    void CompleteCommands(EDoorState::TYPE target);
    // The door has nothing to move: from now on its commands complete at once. Logs one
    // warning naming the door and what it lacks.
    void MarkStill(const char* lack);
    // The rest state a commanded or moving state leads to.
    static EDoorState::TYPE RestState(EDoorState::TYPE state);

    std::weak_ptr<TDoorBase> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::weak_ptr<Engine::Clip> mClip;
    std::weak_ptr<Engine::Clip> mImage;
    EDoorState::TYPE mState = EDoorState::Closed;
    std::deque<TCommand> mCommands;
    float mSpeed = 300.0f;
    bool mDisabled = false;
    bool mStill = false;
    TColorTag mColorTag;
};
