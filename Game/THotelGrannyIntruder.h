#pragma once
// The granny who knocks at the guests' doors. This form stands where the stage put it;
// while she hits at a room's door she is in her "Hit" animation, and once dealt with
// she stops.

#include <memory>

#include "Game/THotelIntruder.h"

class THotelGrannyIntruder : public THotelIntruder {
public:
    // An intruder on the clip (a child of the level's "Characters"), its record named
    // like the clip; empty when the set-up fails (no clip). The stage build passes
    // false for spawned: the intruder is there from the start.
    static std::shared_ptr<THotelGrannyIntruder> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip,
                                                     bool spawned);

    // Her animation state is "Hit": she is plaguing the room of her marker node.
    bool IsInHitState() const;
    // Unless she is walking she ends her visit: back to her idle animation.
    void DriveAway() override;
};
