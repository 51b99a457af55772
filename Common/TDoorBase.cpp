/*
 * Holds a door's state and a queue of open and close commands, each with an optional completion
 * function. Open and Close only queue commands. A door marked still by MarkStill is served in
 * Update, which jumps straight to each queued target state. CompleteCommands finishes every queued
 * command for one target. RestState maps a moving state to the state it ends in.
 */
#include "Common/TDoorBase.h"

#include <vector>

#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"

void TDoorBase::Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state, const std::shared_ptr<Engine::Clip>& clip,
                     std::weak_ptr<IGame> owner)
{
    // Re-running Init resets speed, the disabled flag and the still flag, so a door marked still
    // before stops being still.
    mSpeed = 300.0f;
    mDisabled = false;
    mStill = false;
    mState = state;
    mSelf = std::move(self);
    mClip = clip;
    mOwner = std::move(owner);
    mImage.reset();
    if (clip)
        mImage = clip->FindChildByPath("Image");
}

void TDoorBase::SetState(EDoorState::TYPE state)
{
    mState = state;
}

void TDoorBase::Update(float)
{
    // Only still, enabled doors are served here. For other doors, commands wait for
    // CompleteCommands.
    if (!mStill || mDisabled || mCommands.empty())
        return;
    // Only the commands queued before this update: a completion function that queues
    // again is served in the next one.
    std::deque<TCommand> taken;
    taken.swap(mCommands);
    while (!taken.empty()) {
        TCommand command = std::move(taken.front());
        taken.pop_front();
        mState = command.mTarget;
        if (command.mDone)
            command.mDone();
    }
}

void TDoorBase::Open(std::function<void()> done)
{
    mCommands.push_back(TCommand{EDoorState::Open, std::move(done)});
}

void TDoorBase::Close(std::function<void()> done)
{
    mCommands.push_back(TCommand{EDoorState::Closed, std::move(done)});
}

bool TDoorBase::IsOpenPending() const
{
    return !mCommands.empty() && mCommands.front().mTarget == EDoorState::Open;
}

bool TDoorBase::IsClosePending() const
{
    return !mCommands.empty() && mCommands.front().mTarget == EDoorState::Closed;
}

void TDoorBase::SetSpeed(float speed)
{
    // A zero or negative speed becomes 0.01, so the stored speed is always positive.
    mSpeed = speed <= 0.0f ? 0.01f : speed;
}

std::string TDoorBase::GetName() const
{
    const std::shared_ptr<Engine::Clip> clip = mClip.lock();
    if (!clip)
        return std::string();
    const std::string& name = clip->GetName();
    // Strips a trailing "Door": "LobbyDoor" gives "Lobby". find takes the first match, so
    // "DoorFrame" and even "DoorDoor" (match at 0, 0+4 ≠ 8) are returned whole.
    const std::size_t at = name.find("Door");
    if (at != std::string::npos && at + 4 == name.size())
        return name.substr(0, at);
    return name;
}

void TDoorBase::CompleteCommands(EDoorState::TYPE target)
{
    // Functions are gathered first and run after the loop, so one that queues new commands cannot
    // invalidate the iterator. Commands for the other target keep their order.
    std::vector<std::function<void()>> done;
    for (auto it = mCommands.begin(); it != mCommands.end();) {
        if (it->mTarget == target) {
            done.push_back(std::move(it->mDone));
            it = mCommands.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::function<void()>& fn : done) {
        if (fn)
            fn();
    }
}

void TDoorBase::MarkStill(const char* lack)
{
    mStill = true;
    const std::shared_ptr<Engine::Clip> clip = mClip.lock();
    MV_LOG(Engine::ELogLevel::Warning, "Door %s has no %s: it reaches each commanded state at once",
           clip ? clip->GetFullName().c_str() : "without a clip", lack);
}

// Open and Closed, or any other state, come back unchanged.
TDoorBase::EDoorState::TYPE TDoorBase::RestState(EDoorState::TYPE state)
{
    if (state == EDoorState::Opening)
        return EDoorState::Open;
    if (state == EDoorState::Closing)
        return EDoorState::Closed;
    return state;
}
