#pragma once
// The base of the figures that walk into the hotel by themselves and disturb the
// guests (the granny, the huckster, a guest's cat). Every intruder walks at one fixed
// speed and knows whether the pointer is over it; the level updates each one every
// frame with the time left in the shift, asks it where the player deals with it, and
// tells it when the player has picked it and when the player has reached it. Like
// every character it is a request source already.

#include <memory>

#include "Common/TCharacter.h"

namespace Engine {
struct TGraphNode;
}  // namespace Engine

class THotelIntruder : public TCharacter {
public:
    // Scene units per second, the same for every intruder.
    static constexpr float kSpeed = 100.0f;

    float GetSpeed() const override;
    // With no record, the character record named like the clip (none is fine here; a
    // kind that needs its record checks it). The character's set-up first (false when
    // it fails), then idle, not hovered, with a pointer region from the idle clip
    // tested as a rectangle.
    bool Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner, const ClipHandle& clip,
              const std::shared_ptr<TCharacterConfig>& config) override;

    // One frame in the level; timeLeft is the shift's clock in seconds. The base
    // updates the character and its hover flag from the pointer's game position, then
    // runs OnHoverChanged whether or not the flag changed.
    virtual void UpdateIntruder(float dt, float timeLeft);
    // The node where the intruder is busy (where the player deals with it); empty while
    // it has none.
    virtual NodeHandle GetTargetNode() const;
    // The player's press picked the intruder and the level took it as the target.
    virtual void Hold();
    // The player has reached the intruder.
    virtual void DriveAway() {}
    // The level takes a press on a walking intruder only when this answers true.
    virtual bool IsClickableWhileWalking() const { return false; }
    // Runs after every hover update.
    virtual void OnHoverChanged() {}

    bool IsHovered() const { return mHovered; }
    // Stores the flag; OnHoverChanged runs only when it changed.
    void SetHovered(bool hovered);

    // Where the intruder is dealt with from now on.
    void SetTargetNode(const NodeHandle& node) { mTargetNode = node; }
    bool IsTargeted() const { return mTargeted; }

protected:
    NodeHandle mTargetNode;
    bool mTargeted = false;
    bool mHovered = false;
};
