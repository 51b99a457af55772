#pragma once
// The base of every figure that stands or walks in a level: guests, the player, Igor,
// intruders and the boarding house's visitors. A character binds one clip of the level
// scene to a small model: an animation state and a facing that together pick the
// animation child shown ("Anim" + state + direction, with fallbacks), a colour tag that
// tints the clip, the character record (its speed), regions for pointer tests, and the
// walk along the level's navigation graph with its elevator rides.
//
// Made by the subclasses' create functions, held by shared pointers, bound to the level
// by Init. Everything runs on the game thread.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/EDirection.h"
#include "Common/TRequestSource.h"
#include "app/TColorTag.h"
#include "engine/app/core/Vector.h"

class IGame;
class TCharacterConfig;
class TElevator;

namespace Engine {
class Clip;
class cImageHitMap;
struct TGraphNode;
}  // namespace Engine

class TCharacter : public TRequestSource {
public:
    using ClipHandle = std::shared_ptr<Engine::Clip>;
    using NodeHandle = std::shared_ptr<Engine::TGraphNode>;
    // Asked at every node a walk reaches with the character, the node walked from, the
    // node reached and the next one (empty at the end of the path); false ends the walk
    // there.
    using ArrivedHandler =
        std::function<bool(std::shared_ptr<TCharacter>, NodeHandle from, NodeHandle reached, NodeHandle next)>;

    // One region of the pointer test: an image below the character clip.
    struct THitMap {
        ClipHandle mClip;
        // The region clip's world position minus the character clip's, taken when the
        // region was made.
        Engine::Vector2 mOffset;
        // The frame size of the region's picture.
        int mWidth = 0;
        int mHeight = 0;
        // Empty while rectangle tests are on.
        std::shared_ptr<Engine::cImageHitMap> mImageHitMap;
    };

    TCharacter() = default;
    TCharacter(const TCharacter&) = delete;
    TCharacter& operator=(const TCharacter&) = delete;
    ~TCharacter() override;

    std::shared_ptr<IGame> LockOwner() const;
    ClipHandle GetClip() const;

    // Animation state and facing. Each setter books the old value as the previous one
    // when the value changes, always plays the matching clip again, and then calls
    // OnAnimationChanged when something changed.
    virtual void SetAnimation(int state, int direction, int fallbackState);
    virtual void SetAnimationState(int state, int fallbackState);
    virtual void SetDirection(int direction);
    virtual int GetAnimationState() const;
    virtual int GetPreviousAnimationState() const;
    virtual int GetDirection() const;
    virtual int GetPreviousDirection() const;
    virtual ClipHandle GetAnimationClip();
    // Plays the shown clip once; at its end the state becomes thenState (unless 0) and
    // the callback runs. A callback still waiting from an earlier call runs first, at
    // once; the earlier animation's end then no longer counts. The end is only seen
    // while the character lives.
    virtual void PlayAnimationOnce(int thenState, std::function<void()> callback);

    // The per-frame step: holds a standing character at its node, moves a walking one
    // along its path and calls the elevator where the path enters a shaft.
    virtual void Update(float dt);
    // Ending a walk. StopAt and PlaceAt run the walk's completion, StopWalking drops it;
    // all three give up an elevator wait or ride.
    virtual void StopAtPoint(const Engine::Vector2& point);
    virtual void StopAt(float x, float y);
    virtual void PlaceAt(const NodeHandle& node);
    // Busy: doing something in place; a walk does not advance meanwhile.
    virtual void SetBusy();
    virtual void ClearBusy();
    virtual bool IsBusy() const;

    // The walk's queries. The node the character stands at, or while walking the node
    // a new walk would start from: the node it walks to, the node it stands at before
    // the elevator (also while waiting there), or the node where its ride ends.
    virtual NodeHandle GetCurrentNode() const;
    virtual void StopWalking();
    // Starts a walk to the node; the callback runs once when the walk ends at its goal.
    virtual void WalkTo(const NodeHandle& node, std::function<void()> callback);
    virtual bool IsWalking() const;
    virtual void SetOnArrived(ArrivedHandler handler);
    virtual ArrivedHandler GetOnArrived() const;
    virtual bool IsWaitingForElevator() const;
    virtual bool IsInElevator() const;

    // Stores the tag and tints the images below the clip with its colour.
    virtual void SetColorTag(TColorTag tag);
    virtual TColorTag GetColorTag() const;
    // Handed to the elevator with each request; the elevator does not act on it.
    virtual int GetElevatorRequestTag() const;
    // Scene units per second: the record's "Speed" (1 without a record).
    virtual float GetSpeed() const;

    // Binds the character: see the class comment. False (with a warning) without a
    // clip; the arguments are stored all the same. May run again; the animation clips
    // found before stay entered.
    virtual bool Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                      const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config);

    // "Anim" + state + direction, then the horizontal part of the direction alone, then
    // its vertical part, then no direction; empty for state None or an unknown state.
    virtual ClipHandle FindAnimationClip(int state, int direction) const;
    // Hide every animation clip, then show the one found (none for state None). False
    // when none is found for another state. The stored state and facing stay.
    virtual bool PlayAnimation(int state, int direction);
    // PlayAnimation, and when that fails the fallback state (unless 0).
    virtual bool PlayAnimationOr(int state, int direction, int fallbackState);
    // PlayAnimationOr with the stored facing.
    virtual bool PlayAnimationForState(int state, int fallbackState);
    // Hides every animation clip; the stored state stays.
    virtual void HideAnimation();
    virtual void ShowClip(const ClipHandle& clip);
    virtual void HideClip(const ClipHandle& clip);
    // The part of an animation clip that is shown and played; here the clip itself.
    virtual ClipHandle ResolveAnimationClip(const ClipHandle& clip);
    // The facing of a move along v (y grows downward): Left or Right, with Up or Down
    // added when the move is steeper than about 11 degrees. Right for a zero vector.
    virtual int DirectionFromVector(const Engine::Vector2& v);
    virtual void OnAnimationChanged();
    // Run by the elevator callbacks below.
    virtual void OnElevatorArrived(const std::shared_ptr<TElevator>& elevator, int floor, int destinationFloor);
    virtual void OnRideFinished(const std::shared_ptr<TElevator>& elevator, int floor, int slot);
    // Run when a PlayAnimationOnce animation ends.
    virtual void OnAnimationFinished(int state);

    // Pointer tests. The box around all regions (0 without regions).
    float GetWidth() const;
    float GetHeight() const;
    // One region per clip that holds a picture (the first image of its subtree); the
    // others are skipped. False when none was kept; the box then stays as it was.
    bool SetHitMap(const std::vector<ClipHandle>& clips);
    bool SetHitClip(const ClipHandle& clip);
    void ClearHitMap();
    bool HasHitMap() const;
    // On: regions hit as their whole frame rectangle. Off again: the regions are made
    // anew from their clips (a clip that lost its picture drops out).
    void SetRectHitTest(bool rectangles);
    // x, y relative to the character clip's world position; each region's clip stands
    // at the bottom centre of its picture. The first region hit, or empty.
    std::shared_ptr<THitMap> FindHitRegion(int x, int y) const;
    bool HitTestLocal(int x, int y) const;
    // x, y in level coordinates.
    bool HitTest(int x, int y) const;

    // Bound as elevator arrival functions with the weak character and the number of the
    // elevator request they belong to: a call or ride acts only while the character
    // still waits for, or rides on, that request. A ride gives its cabin place back
    // when the place still holds the rider's clip and the character rides on it or is
    // gone.
    static void ElevatorArrivedCallback(const std::weak_ptr<TCharacter>& character, unsigned request,
                                        const std::shared_ptr<TElevator>& elevator, int floor,
                                        int destinationFloor);
    static void RideFinishedCallback(const std::weak_ptr<TCharacter>& character,
                                     const std::weak_ptr<Engine::Clip>& rider, unsigned request,
                                     const std::shared_ptr<TElevator>& elevator, int floor, int slot);
    // Shaft nodes: ids of 22 characters or more, "ElevatorShaft" + shaft number (2
    // digits) + 5 free characters + floor number (2 digits). Another id that begins
    // with "ElevatorShaft" is a walking node (warned about once per id). The numbers
    // are -1 for a node that is no shaft node.
    static bool IsElevatorShaftNode(const NodeHandle& node);
    static int GetShaftNumber(const NodeHandle& node);
    static int GetFloorNumber(const NodeHandle& node);

protected:
    std::weak_ptr<TCharacter> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::shared_ptr<TCharacterConfig> mConfig;
    ClipHandle mClip;
    // The clip's "Anim..." children by their full name.
    std::map<std::string, ClipHandle> mAnimationClips;
    int mAnimationState = EAnimationState::None;
    int mPreviousAnimationState = EAnimationState::None;
    int mDirection = EDirection::Right;
    int mPreviousDirection = EDirection::Right;
    // The animation clip shown; empty when none.
    ClipHandle mAnimationClip;
    TColorTag mColorTag;

    // The walk: the node stood at or last started from, the path left (its first node
    // the one walked from), the walk's completion, and the elevator ride.
    NodeHandle mCurrentNode;
    bool mWalking = false;
    bool mBusy = false;
    std::deque<NodeHandle> mPath;
    std::function<void()> mOnWalkDone;
    bool mWaitingForElevator = false;
    bool mInElevator = false;
    std::weak_ptr<TElevator> mElevator;
    int mElevatorSlot = -1;
    // While waiting for the elevator: the walking node before the shaft, where the
    // character stands.
    NodeHandle mElevatorEntry;
    // Numbers the elevator requests: a new wait takes the next number, and giving up a
    // wait or a ride moves past it, so what the elevator serves later is stale.
    unsigned mElevatorRequest = 0;

    std::vector<std::shared_ptr<THitMap>> mHitMaps;
    float mBoundsWidth = 0.0f;
    float mBoundsHeight = 0.0f;
    bool mRectHitTest = false;
    // Waiting for the end of a PlayAnimationOnce animation.
    std::function<void()> mOnAnimationDone;
    ArrivedHandler mOnArrived;

private:
    // The walk's steps (see Update).
    void CallElevator();
    // Ends a walk at its goal: Idle, standing at the last path node, the completion run.
    void FinishWalk();
    // Ends a walk that cannot go on (logged by the caller): Idle, standing at the node,
    // the completion dropped.
    void AbandonWalkAt(const NodeHandle& node);
    // Takes the character off its path and out of any elevator wait or ride; returns
    // the walk's completion, taken out.
    std::function<void()> BreakOffWalk();
    void GiveUpElevator();
    // The mask the navigation graph is searched with.
    int GetWalkingMask() const;

    // Counts PlayAnimationOnce calls: only the end of the latest one-shot animation
    // finishes it.
    unsigned mAnimationOnceCount = 0;
};
