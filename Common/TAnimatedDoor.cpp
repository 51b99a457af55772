/*
 * Drives a door by animating its image clip. Update takes the front queued command, puts the door
 * into Opening or Closing, and plays the image forwards or backwards. The animation's end callback
 * then sets the rest state. That callback holds only weak pointers to the door and the image, so a
 * door destroyed mid-motion is left alone. Init shows the start state's still frame through
 * RefreshClip. SetState queues a command and runs an update at once.
 */
#include "Common/TAnimatedDoor.h"

#include <algorithm>

#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"

std::shared_ptr<TAnimatedDoor> TAnimatedDoor::Create(const std::shared_ptr<Engine::Clip>& clip,
                                                     std::weak_ptr<IGame> owner, EDoorState::TYPE state)
{
    auto door = std::make_shared<TAnimatedDoor>();
    // Init receives a weak copy of the finished shared pointer; Update's end callback locks it
    // later.
    door->Init(door, state, clip, std::move(owner));
    return door;
}

void TAnimatedDoor::Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state,
                         const std::shared_ptr<Engine::Clip>& clip, std::weak_ptr<IGame> owner)
{
    TDoorBase::Init(std::move(self), state, clip, std::move(owner));
    const std::shared_ptr<Engine::Clip> image = mImage.lock();
    if (!image)
        MarkStill("\"Image\" child");
    RefreshClip(image);
}

void TAnimatedDoor::SetState(EDoorState::TYPE state)
{
    // A moving state is asked for as the motion towards its rest state.
    mState = RestState(state);
    // Without an image no command is queued; only the state changes.
    if (mImage.expired())
        return;
    if (mState == EDoorState::Closed)
        Close(nullptr);
    else if (mState == EDoorState::Open)
        Open(nullptr);
    else
        return;
    // Runs the update right away so the command just queued starts its motion now.
    Update(0.1f);
}

void TAnimatedDoor::Update(float dt)
{
    TDoorBase::Update(dt);
    const std::shared_ptr<Engine::Clip> image = mImage.lock();
    // Commands wait in the queue until there is an image and the door is not disabled.
    if (mDisabled || !image || mCommands.empty())
        return;
    // The running animation ends the motion.
    if (mState == EDoorState::Opening || mState == EDoorState::Closing)
        return;

    const EDoorState::TYPE target = mCommands.front().mTarget;
    const bool opening = target == EDoorState::Open;
    // While this moving state lasts, every Update returns early, until the end callback stores the
    // target.
    mState = opening ? EDoorState::Opening : EDoorState::Closing;
    const std::weak_ptr<TDoorBase> self = mSelf;
    const std::weak_ptr<Engine::Clip> weakImage = image;
    PlayClip(image, !opening, [self, weakImage, target]() {
        const std::shared_ptr<TDoorBase> door = self.lock();
        if (!door)
            return;
        // The static cast holds because the weak self was set to this door in Init.
        auto* animated = static_cast<TAnimatedDoor*>(door.get());
        animated->mState = target;
        StopClip(weakImage.lock());
    });
    if (opening)
        OnOpening();
    else
        OnClosing();
    CompleteCommands(target);
}

void TAnimatedDoor::PlayClip(const std::shared_ptr<Engine::Clip>& clip, bool reversed, std::function<void()> done)
{
    const std::shared_ptr<Engine::TImageExRenderable> image = Engine::GetClipImage(clip);
    // A single-frame image has nothing to play, so it counts as played at once.
    if (image && image->GetFrameCount() > 1) {
        image->SetReversed(reversed);
        image->SetOnAnimationEnd(std::move(done));
        image->ResetAnimation();
        return;
    }
    if (done)
        done();
}

void TAnimatedDoor::StopClip(const std::shared_ptr<Engine::Clip>& clip)
{
    const std::shared_ptr<Engine::TImageExRenderable> image = Engine::GetClipImage(clip);
    if (image && image->IsAnimating())
        image->StopAnimating();
}

void TAnimatedDoor::RefreshClip(const std::shared_ptr<Engine::Clip>& clip) const
{
    const std::shared_ptr<Engine::TImageExRenderable> image = Engine::GetClipImage(clip);
    if (!image)
        return;
    const bool open = RestState(mState) == EDoorState::Open;
    // A three-frame image shows frame 2 when open and frame 0 when closed. The max keeps an image
    // that reports no frames on frame 0.
    image->SetStartFrame(open ? std::max(image->GetFrameCount() - 1, 0) : 0);
    image->StopAnimating();
}
