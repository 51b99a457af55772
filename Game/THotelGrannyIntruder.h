#pragma once
// The granny. Now and then she walks along her floor from one off-screen node to
// another; on the way she stops at the first room whose guest stands outside asking for
// something, knocks (her "Hit" animation) and gives that guest a granny request. The
// player drives her away by picking her and reaching her: she walks on to the end of
// her floor and the guest drops the granny request. She knocks at most once a visit
// and starts no visit with 10 s or less left in the shift.

#include <memory>

#include "Game/THotelIntruder.h"

class THotelGrannyIntruderConfig;

class THotelGrannyIntruder : public THotelIntruder {
public:
    // No visit starts with this much time left in the shift, or less.
    static constexpr float kMinTimeLeft = 10.0f;

    // A granny on the clip (a child of the level's "Characters"), her record named like
    // the clip; empty when the set-up fails (no clip, or no granny record of that name).
    static std::shared_ptr<THotelGrannyIntruder> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip);

    // The intruder's set-up with the record of the clip's name, then a first wait.
    virtual bool Setup(const std::shared_ptr<THotelGrannyIntruder>& self, const std::shared_ptr<IGame>& level,
                       const ClipHandle& clip);

    // The character's update (no hover test). While she stands and is not busy her wait
    // counts down; when it is over a new wait is drawn and, between visits, a visit
    // starts (sound, placed at its start, walking to its end), or, with 10 s or less
    // left or no visit to plan, she retires for the rest of the shift.
    void UpdateIntruder(float dt, float timeLeft) override;
    // While a visit runs: its start node, then the room node where she knocked.
    NodeHandle GetTargetNode() const override;
    // Picked by the player: she stays busy.
    void Hold() override;
    // Reached by the player while she stands at a visit's node: the room's guest drops
    // its granny request (only when the room's doors are all open or disabled), and she
    // walks on to the end of her visit.
    void DriveAway() override;

    // Two distinct "Offscreen" nodes of her floor within the scene's draw mask, drawn
    // at random, with a way between them that stays on the floor: they become the
    // visit's start and end, and her steps are watched. False (with a warning) when
    // there is no such pair or no such way.
    bool PlanVisit();
    // Asked at every node of a visit's walk; false stops her there (she knocked).
    bool StepFilter(const NodeHandle& node);
    // The end of a visit's walk (see the source).
    void OnWalkEnded();

    // Her animation state is "Hit": she is knocking at the room of her target node.
    bool IsInHitState() const;
    // She plans no visit: while knocking and leaving, after a pick, and for the rest of
    // the shift once no visit could be started.
    bool IsEngaged() const { return mEngaged; }
    float GetWaitTimer() const { return mWaitTimer; }
    NodeHandle GetStartNode() const { return mStartNode; }
    NodeHandle GetEndNode() const { return mEndNode; }

private:
    // A wait in [MinTime, MaxTime) of her record.
    float DrawWait() const;
    // Walks to the visit's end, where OnWalkEnded runs; ends the visit at once when
    // the walk cannot start.
    void WalkToEnd();

    std::shared_ptr<THotelGrannyIntruderConfig> mGrannyConfig;
    float mWaitTimer = 0.0f;
    int mKnockCount = 0;
    NodeHandle mStartNode;
    NodeHandle mEndNode;
    // Busy in the visit's sense (the character's own busy flag freezes walks).
    bool mEngaged = false;
    // She knocked during this visit and has not passed the end node since.
    bool mKnocked = false;
};
