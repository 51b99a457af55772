/*
 * Slides a door's leaf between the positions of its two end clips and reports arrivals to the
 * base's command queue. Init finds the ends and places the leaf. Update steps the leaf each frame
 * toward the front command's target. SetState jumps straight to an end by queuing a command with
 * the leaf already there and running one update.
 */
#include "Common/TSlidingDoor.h"

#include "engine/scene/Clip.h"

std::shared_ptr<TSlidingDoor> TSlidingDoor::Create(const std::shared_ptr<Engine::Clip>& clip,
                                                   std::weak_ptr<IGame> owner, EDoorState::TYPE state)
{
    auto door = std::make_shared<TSlidingDoor>();
    door->Init(door, state, clip, std::move(owner));
    return door;
}

void TSlidingDoor::Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state,
                        const std::shared_ptr<Engine::Clip>& clip, std::weak_ptr<IGame> owner)
{
    TDoorBase::Init(std::move(self), state, clip, std::move(owner));
    // Clearing first means a repeated Init on a clip without these children keeps no ends from
    // before.
    mOpenClip.reset();
    mCloseClip.reset();
    if (clip) {
        mOpenClip = clip->FindChildByPath("Open");
        mCloseClip = clip->FindChildByPath("Close");
    }
    const std::shared_ptr<Engine::Clip> image = mImage.lock();
    if (!image) {
        MarkStill("\"Image\" child");
        return;
    }
    // For a moving state GetEndPosition gives (0, 0), so the leaf starts at the clip's origin.
    mPosition = GetEndPosition(state);
    image->SetPosition(mPosition.x, mPosition.y);
    if (mOpenClip.expired() || mCloseClip.expired())
        MarkStill(mOpenClip.expired() ? "\"Open\" child" : "\"Close\" child");
}

Engine::Vector2 TSlidingDoor::GetEndPosition(EDoorState::TYPE state) const
{
    std::shared_ptr<Engine::Clip> end;
    if (state == EDoorState::Open)
        end = mOpenClip.lock();
    else if (state == EDoorState::Closed)
        end = mCloseClip.lock();
    return end ? end->GetPosition() : Engine::Vector2();
}

void TSlidingDoor::SetState(EDoorState::TYPE state)
{
    mState = state;
    if (mImage.expired() || mOpenClip.expired() || mCloseClip.expired()) {
        // Nothing moves: the door rests where it was told to go.
        mState = RestState(state);
        return;
    }
    if (state == EDoorState::Closed || state == EDoorState::Closing) {
        mPosition = GetEndPosition(EDoorState::Closed);
        // The leaf already stands at the end, so the Update below finishes the command at once:
        // travelled is the full path length plus mSpeed * 0.1, which reaches total whenever that
        // step isn't negative.
        Close(nullptr);
    } else if (state == EDoorState::Open || state == EDoorState::Opening) {
        mPosition = GetEndPosition(EDoorState::Open);
        Open(nullptr);
    } else {
        // Other states stay recorded in mState, but nothing moves and no command is queued.
        return;
    }
    Update(0.1f);
}

void TSlidingDoor::Update(float dt)
{
    TDoorBase::Update(dt);
    const std::shared_ptr<Engine::Clip> image = mImage.lock();
    if (mDisabled || !image || mOpenClip.expired() || mCloseClip.expired() || mCommands.empty())
        return;

    const EDoorState::TYPE target = mCommands.front().mTarget;
    const bool opening = target == EDoorState::Open;
    mState = opening ? EDoorState::Opening : EDoorState::Closing;
    // Any target but Open counts as closing, which starts from the open end.
    const Engine::Vector2 from = GetEndPosition(opening ? EDoorState::Closed : EDoorState::Open);
    const Engine::Vector2 to = GetEndPosition(target);
    const float total = (to - from).Length();
    // Distance is measured from the start end, so a leaf that turned round midway goes on from
    // where it stands. Example: ends (0, 0) and (100, 0), leaf at (40, 0), speed 200, dt 0.1:
    // travelled 60, below 100, so the leaf moves to (60, 0).
    const float travelled = (mPosition - from).Length() + mSpeed * dt;
    // A zero-length path counts as arrived once the step isn't negative, which keeps Normalize off
    // a zero vector.
    const bool arrived = total <= travelled;
    if (arrived) {
        mState = target;
        mPosition = to;
    } else {
        mPosition = from + (to - from).Normalize() * travelled;
    }
    image->SetPosition(mPosition.x, mPosition.y);
    // The leaf is placed before the commands complete, so their handlers find it at the end.
    if (arrived)
        CompleteCommands(target);
}
