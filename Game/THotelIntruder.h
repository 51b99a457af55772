#pragma once
// The base of the figures that walk into the hotel by themselves and disturb the
// guests (the granny, the huckster, a guest's cat). Every intruder walks at one fixed
// speed; the level updates each one every frame with the time left in the shift and
// asks it where the player deals with it.
//
// This form stands where the stage put it: the kinds' own behaviour comes with the
// hotel's intruders.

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
    // With no record, the character record named like the clip. The character's
    // set-up first (false when it fails), then idle, with a pointer region from the
    // idle clip tested as a rectangle.
    bool Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner, const ClipHandle& clip,
              const std::shared_ptr<TCharacterConfig>& config) override;

    // One frame in the level; timeLeft is the shift's clock in seconds.
    virtual void UpdateInLevel(float dt, float timeLeft);
    // The node where the player deals with the intruder; empty while it has none.
    virtual NodeHandle GetMarkerNode() const;
    // Where the intruder is dealt with from now on (for a granny the definition node of
    // the room she visits).
    void SetMarkerNode(const NodeHandle& node) { mMarkerNode = node; }
    // The intruder has been dealt with (Igor came for it); each kind reacts its own way.
    virtual void OnHandled() {}
    // The player's press picked the intruder.
    virtual void SetTargeted();
    bool IsTargeted() const { return mTargeted; }

protected:
    NodeHandle mMarkerNode;
    bool mTargeted = false;
};
