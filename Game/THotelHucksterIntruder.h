#pragma once
// The huckster who lays traps. After a wait drawn between his record's "MinTime" and
// "MaxTime" he comes in at an entrance of the ground floor, walks to one of the
// level's trap spots, lays the trap of his record ("Trap", a clip of the scene's
// library) "TrapDeployTime" seconds after he got there, hands it to the level and
// hides. When the trap has been removed he shows again and walks out; after his next
// wait he comes again. With 10 s or less of the shift left when his wait ends he stays
// out for the rest of the stage.
//
// His node (the intruder's target node) is his trap spot while he is in the hotel and
// empty outside.

#include <memory>

#include "Game/THotelIntruder.h"

class THotelTrap;

class THotelHucksterIntruder : public THotelIntruder {
public:
    // A huckster on the clip (a child of the level's "Characters"), his record named
    // like the clip; empty when the set-up fails (no clip, no record).
    static std::shared_ptr<THotelHucksterIntruder> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip);

    void UpdateIntruder(float dt, float timeLeft) override;
    NodeHandle GetTargetNode() const override;
    // Picked by the player: his wait stops until he is driven away.
    void Hold() override;
    // Reached by the player, or his trap is gone: while he stands at his spot he shows
    // and walks out through an entrance.
    void DriveAway() override;
    // A hover is not shown while the player's action reserves him.
    void OnHoverChanged() override;

    // The intruder's set-up with the record named like the clip, and the first wait.
    virtual bool Setup(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& level,
                       const ClipHandle& clip);

    // The player has (or no longer has) an action on him: his flag and the armed flag
    // of his trap while it lives.
    void SetTrapArmed(bool armed);
    bool IsTrapArmed() const { return mTrapArmed; }
    // A random "Entrance" node of the ground floor in the scene's mask; empty when there
    // is none.
    NodeHandle ChooseEntrance() const;
    // A random "Trap" node in the scene's mask, not `avoid` unless it is the only one;
    // empty when there is none.
    NodeHandle ChooseTrapNode(const NodeHandle& avoid) const;

    // The trap he laid last, while it lives. SetTrap hands him one as if he had laid it.
    std::shared_ptr<THotelTrap> GetTrap() const { return mTrap.lock(); }
    void SetTrap(const std::shared_ptr<THotelTrap>& trap) { mTrap = trap; }
    float GetWaitTimer() const { return mWaitTimer; }
    bool IsWaitHeld() const { return mBusy; }

private:
    // A wait drawn between "MinTime" and "MaxTime".
    float DrawWait() const;
    // At his spot: the trap of his record, handed to the level; he hides.
    void LayTrap();
    // Shows and walks out through an entrance; his node is empty afterwards.
    void WalkOut();

    float mWaitTimer = 0.0f;
    std::weak_ptr<THotelTrap> mTrap;
    // His wait does not run: picked, hidden behind his trap, or out for the stage.
    bool mBusy = false;
    bool mTrapArmed = false;
};
