#pragma once
// The huckster who lays traps. This form stands still where the stage put it; it may
// be given the trap it holds.

#include <memory>

#include "Game/THotelIntruder.h"

class THotelTrap;

class THotelHucksterIntruder : public THotelIntruder {
public:
    // An intruder on the clip (a child of the level's "Characters"), its record named
    // like the clip; empty when the set-up fails (no clip). The stage build passes
    // false for spawned: the intruder is there from the start.
    static std::shared_ptr<THotelHucksterIntruder> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip,
                                                     bool spawned);

    // The player has (or no longer has) sent someone against the huckster: his flag and
    // the armed flag of the trap he holds.
    void SetTrapArmed(bool armed);
    bool IsTrapArmed() const { return mTrapArmed; }
    // The trap he holds; empty when none.
    void SetTrap(const std::shared_ptr<THotelTrap>& trap) { mTrap = trap; }
    const std::shared_ptr<THotelTrap>& GetTrap() const { return mTrap; }

private:
    std::shared_ptr<THotelTrap> mTrap;
    bool mTrapArmed = false;
};
