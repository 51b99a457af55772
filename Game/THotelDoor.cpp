/*
 * Builds the hotel door on top of the animated door and drives its three optional child clips.
 * Create makes the door and hands Init a weak copy of itself. Init finds "Frame", "Plate" and
 * "DND", rests the plate and sign on the door's cel, hides the sign and tints the frame. A new
 * colour tag re-tints the frame; opening plays the decorations forward and closing plays them
 * backward.
 */
#include "Game/THotelDoor.h"

#include "engine/scene/Clip.h"

std::shared_ptr<THotelDoor> THotelDoor::Create(const std::shared_ptr<Engine::Clip>& clip, std::weak_ptr<IGame> owner,
                                               EDoorState::TYPE state)
{
    auto door = std::make_shared<THotelDoor>();
    // Init runs only after make_shared, so the weak copy it receives already points at a living
    // door.
    door->Init(door, state, clip, std::move(owner));
    return door;
}

THotelDoor::~THotelDoor()
{
    mFrameClip.reset();
    mPlateClip.reset();
    mDndClip.reset();
}

void THotelDoor::Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state, const std::shared_ptr<Engine::Clip>& clip,
                      std::weak_ptr<IGame> owner)
{
    TAnimatedDoor::Init(std::move(self), state, clip, std::move(owner));
    mFrameClip = clip ? clip->FindChildByPath("Frame") : nullptr;
    mPlateClip = clip ? clip->FindChildByPath("Plate") : nullptr;
    mDndClip = clip ? clip->FindChildByPath("DND") : nullptr;
    // The decorations rest on the door's cel until the door moves.
    if (mPlateClip)
        RefreshClip(mPlateClip);
    if (mDndClip) {
        RefreshClip(mDndClip);
        mDndClip->SetVisible(false);
    }
    ApplyColor(mColorTag.GetColor());
}

void THotelDoor::SetColorTag(TColorTag tag)
{
    TAnimatedDoor::SetColorTag(tag);
    ApplyColor(tag.GetColor());
}

void THotelDoor::ApplyColor(const Engine::Color& color)
{
    // A door without "Frame" tints its whole clip; when that clip has also expired, nothing is
    // tinted.
    const std::shared_ptr<Engine::Clip> target = mFrameClip ? mFrameClip : mClip.lock();
    // The clip passes the colour on to its content and to everything drawn under it.
    if (target)
        target->SetInheritedColor(color);
}

void THotelDoor::ShowDnd(bool show)
{
    if (mDndClip)
        mDndClip->SetVisible(show);
}

void THotelDoor::PlayDecorations(bool reversed)
{
    if (mPlateClip)
        PlayClip(mPlateClip, reversed, nullptr);
    if (mDndClip)
        PlayClip(mDndClip, reversed, nullptr);
}

void THotelDoor::OnOpening()
{
    PlayDecorations(false);
}

void THotelDoor::OnClosing()
{
    // Closing plays the same decorations backward, so they retrace the frames of the opening.
    PlayDecorations(true);
}
