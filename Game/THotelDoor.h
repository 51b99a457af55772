#pragma once
// The door of a hotel room or of an elevator floor: an animated door whose clip may
// carry three decorations that follow it. "Frame" takes the tint of the door's colour
// tag (so the player can match coloured guests to coloured rooms); "Plate" (the room's
// number) and "DND" (a do-not-disturb sign) play together with the door's image when
// it opens and closes. The sign is hidden until the room shows it.

#include <memory>

#include "Common/TAnimatedDoor.h"
#include "Renderer/Renderer/Color.h"

class THotelDoor : public TAnimatedDoor {
public:
    // A door on the clip in the start state, set up with a weak copy of itself.
    static std::shared_ptr<THotelDoor> Create(const std::shared_ptr<Engine::Clip>& clip, std::weak_ptr<IGame> owner,
                                              EDoorState::TYPE state);

    ~THotelDoor() override;

    // Stores the tag and tints the frame with its colour ("none" is white).
    void SetColorTag(TColorTag tag) override;
    // The animated door's set-up, then the decorations: each stopped on the frame of
    // the start state, the sign hidden, the frame tinted.
    void Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state, const std::shared_ptr<Engine::Clip>& clip,
              std::weak_ptr<IGame> owner) override;
    void OnOpening() override;
    void OnClosing() override;

    // Shows or hides the "DND" sign, when the door has one.
    void ShowDnd(bool show);
    // Tints the frame, or the whole door clip when it has no "Frame".
    void ApplyColor(const Engine::Color& color);

    std::shared_ptr<Engine::Clip> GetFrameClip() const { return mFrameClip; }
    std::shared_ptr<Engine::Clip> GetPlateClip() const { return mPlateClip; }
    std::shared_ptr<Engine::Clip> GetDndClip() const { return mDndClip; }

private:
    void PlayDecorations(bool reversed);

    std::shared_ptr<Engine::Clip> mFrameClip;
    std::shared_ptr<Engine::Clip> mPlateClip;
    std::shared_ptr<Engine::Clip> mDndClip;
};
