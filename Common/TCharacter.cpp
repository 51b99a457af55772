/*
 * Runs a character in a scene. It picks and shows one of its Anim child clips for the animation
 * state and facing. It tests hits against its picture regions. In Update it walks the character
 * node by node along a graph path. At an elevator shaft node the walk pauses: CallElevator calls
 * the cabin, OnElevatorArrived boards it and requests the ride, and OnRideFinished puts the
 * character at the exit node, after which Update resumes. Elevator callbacks carry a request
 * number that GiveUpElevator bumps, so callbacks from an abandoned walk are ignored. Init must run
 * first; it fills the clip map and the self and owner pointers the rest relies on.
 */
#include "Common/TCharacter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "Common/TElevator.h"
#include "app/IGame.h"
#include "app/TGameBase.h"
#include "app/TCharacterConfig.h"
#include "engine/app/core/Log.h"
#include "engine/resources/ImageHitMap.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

const std::string kAnimPrefix = "Anim";

// A move this much steeper than level (|dy / dx|, about 10.9 degrees) also faces up
// or down.
constexpr float kVerticalSlope = 0.1919f;

Engine::Vector2 WorldPositionOf(const std::shared_ptr<Engine::Clip>& clip)
{
    return clip ? clip->GetWorldPosition() : Engine::Vector2();
}

// Toward zero, as a cast would; false for a value no int holds (or NaN).
bool TruncateToInt(float value, int* out)
{
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    // 2147483648 is 2^31, the first float past INT_MAX.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return false;
    *out = static_cast<int>(value);
    return true;
}

const std::string kShaftPrefix = "ElevatorShaft";
// Shaft number at 13-14, floor number at 20-21.
constexpr std::size_t kShaftIdLength = 22;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool BeginsLikeShaft(const std::string& id)
{
    return id.compare(0, kShaftPrefix.size(), kShaftPrefix) == 0;
}

bool HasShaftNumbers(const std::string& id)
{
    // Only the prefix, the length and the four digit places are checked; the characters between
    // them may be anything.
    return id.size() >= kShaftIdLength && BeginsLikeShaft(id) && IsDigit(id[13]) && IsDigit(id[14]) &&
           IsDigit(id[20]) && IsDigit(id[21]);
}

int TwoDigitsAt(const std::string& id, std::size_t at)
{
    // The characters '4' and '2' give 42. Callers check both characters are digits first.
    return (id[at] - '0') * 10 + (id[at + 1] - '0');
}

Engine::Vector2 NodePosition(const std::shared_ptr<Engine::TGraphNode>& node)
{
    return Engine::Vector2(node->mX, node->mY);
}

// The cabin place still holds the rider: nobody else took it meanwhile.
bool SlotHolds(const TElevator& elevator, int slot, const std::shared_ptr<Engine::Clip>& rider)
{
    const std::vector<TElevator::TSlot>& slots = elevator.GetSlots();
    // An out-of-range slot or an empty rider counts as not held, so nothing is given back for it.
    return rider && slot >= 0 && slot < static_cast<int>(slots.size()) &&
           slots[static_cast<std::size_t>(slot)].mRider == rider;
}

std::string NodeName(const std::shared_ptr<Engine::TGraphNode>& node)
{
    return node ? node->mName : std::string("(none)");
}

}  // namespace

TCharacter::~TCharacter() = default;

std::shared_ptr<IGame> TCharacter::LockOwner() const
{
    return mOwner.lock();
}

TCharacter::ClipHandle TCharacter::GetClip() const
{
    return mClip;
}

// The previous values change only on a real change, so repeating a state keeps the older previous
// state. The clip is looked up and shown again either way.
void TCharacter::SetAnimation(int state, int direction, int fallbackState)
{
    bool changed = false;
    if (state != mAnimationState) {
        mPreviousAnimationState = mAnimationState;
        mAnimationState = state;
        changed = true;
    }
    if (direction != mDirection) {
        mPreviousDirection = mDirection;
        mDirection = direction;
        changed = true;
    }
    PlayAnimationOr(state, direction, fallbackState);
    if (changed)
        OnAnimationChanged();
}

void TCharacter::SetAnimationState(int state, int fallbackState)
{
    const bool changed = state != mAnimationState;
    if (changed) {
        mPreviousAnimationState = mAnimationState;
        mAnimationState = state;
    }
    PlayAnimationForState(state, fallbackState);
    if (changed)
        OnAnimationChanged();
}

void TCharacter::SetDirection(int direction)
{
    const bool changed = direction != mDirection;
    if (changed) {
        mPreviousDirection = mDirection;
        mDirection = direction;
    }
    // Keeps the current state and retries it under the new facing, with no fallback.
    PlayAnimationOr(GetAnimationState(), direction, EAnimationState::None);
    if (changed)
        OnAnimationChanged();
}

int TCharacter::GetAnimationState() const
{
    return mAnimationState;
}

int TCharacter::GetPreviousAnimationState() const
{
    return mPreviousAnimationState;
}

int TCharacter::GetDirection() const
{
    return mDirection;
}

int TCharacter::GetPreviousDirection() const
{
    return mPreviousDirection;
}

TCharacter::ClipHandle TCharacter::GetAnimationClip()
{
    return ResolveAnimationClip(mAnimationClip);
}

void TCharacter::PlayAnimationOnce(int thenState, std::function<void()> callback)
{
    // A callback may drop the last reference its owner held to this character.
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    // A callback still pending runs now, before the new one takes its place, instead of being
    // dropped.
    if (mOnAnimationDone) {
        std::function<void()> earlier = std::move(mOnAnimationDone);
        mOnAnimationDone = nullptr;
        earlier();
    }
    mOnAnimationDone = std::move(callback);
    // The earlier animation may still be running on another clip: its end must not
    // finish this one.
    const unsigned once = ++mAnimationOnceCount;
    const std::weak_ptr<TCharacter> weak = mSelf;
    // Two calls give counts 1 and 2. When the first clip ends, 1 no longer matches the count and
    // that end is ignored.
    Engine::PlayClipAnimation(GetAnimationClip(), [weak, once, thenState]() {
        const std::shared_ptr<TCharacter> self = weak.lock();
        if (self && self->mAnimationOnceCount == once)
            self->OnAnimationFinished(thenState);
    });
}

void TCharacter::SetBusy()
{
    // Busy shows Idle, and in Update it freezes an ongoing walk without ending it.
    mBusy = true;
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
}

void TCharacter::ClearBusy()
{
    mBusy = false;
}

bool TCharacter::IsBusy() const
{
    return mBusy;
}

TCharacter::NodeHandle TCharacter::GetCurrentNode() const
{
    if (mWalking) {
        if (mWaitingForElevator && mElevatorEntry)
            return mElevatorEntry;
        // A rider gets out at the first node of its path.
        if (mInElevator && !mPath.empty())
            return mPath.front();
        // Nobody walks into a shaft: before it the character stands at its first node.
        if (mPath.size() >= 2)
            return IsElevatorShaftNode(mPath[1]) ? mPath[0] : mPath[1];
        // The goal is reached; the walk ends in the next update that moves.
        if (mPath.size() == 1)
            return mPath[0];
    }
    // While standing, this is the node set by the last finish or placement. It is empty after
    // StopWalking or StopAt.
    return mCurrentNode;
}

bool TCharacter::IsWalking() const
{
    return mWalking;
}

void TCharacter::SetOnArrived(ArrivedHandler handler)
{
    mOnArrived = std::move(handler);
}

TCharacter::ArrivedHandler TCharacter::GetOnArrived() const
{
    return mOnArrived;
}

bool TCharacter::IsWaitingForElevator() const
{
    return mWaitingForElevator;
}

bool TCharacter::IsInElevator() const
{
    return mInElevator;
}

void TCharacter::SetColorTag(TColorTag tag)
{
    mColorTag = tag;
    // Stored, then applied to the clip's child images in one step.
    Engine::SetChildImagesColor(GetClip(), tag.GetColor());
}

TColorTag TCharacter::GetColorTag() const
{
    return mColorTag;
}

int TCharacter::GetElevatorRequestTag() const
{
    // A base character sends tag 0 with every elevator call and ride.
    return 0;
}

float TCharacter::GetSpeed() const
{
    // The record reader's own default when there is no record.
    return mConfig ? mConfig->mSpeed : 1.0f;
}

bool TCharacter::Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                      const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config)
{
    mSelf = self;
    mOwner = owner;
    mClip = clip;
    mConfig = config;

    // The state starts as None, so Update does nothing until an animation state is set.
    mAnimationState = EAnimationState::None;
    mPreviousAnimationState = EAnimationState::None;
    mDirection = EDirection::Right;
    mPreviousDirection = EDirection::Right;
    mWalking = false;
    mBusy = false;
    mWaitingForElevator = false;
    mInElevator = false;
    mRectHitTest = false;
    mBoundsWidth = 0.0f;
    mBoundsHeight = 0.0f;
    mOnWalkDone = nullptr;

    if (!mClip) {
        MV_LOG(Engine::ELogLevel::Warning, "A character was set up without a clip: it shows nothing");
        return false;
    }
    for (const ClipHandle& child : mClip->GetChildren()) {
        const std::string& name = child->GetName();
        // Only children whose names start with Anim are kept, keyed by full name. A later child
        // with a name already seen replaces the earlier one.
        if (!name.empty() && name.compare(0, kAnimPrefix.size(), kAnimPrefix) == 0)
            mAnimationClips[name] = child;
    }
    Engine::StartRandomChildAnimations(GetClip());
    return true;
}

TCharacter::ClipHandle TCharacter::FindAnimationClip(int state, int direction) const
{
    const std::string stateName = AnimationStateToString(state);
    // None has no clips, and a state outside the table has no name.
    if (state == EAnimationState::None || stateName.empty())
        return nullptr;
    // For example, Walk facing DownLeft tries AnimWalkDownLeft, AnimWalkLeft, AnimWalkDown, then
    // AnimWalk.
    for (const std::string& name : DirectionalNames(kAnimPrefix + stateName, direction)) {
        if (const auto found = mAnimationClips.find(name); found != mAnimationClips.end())
            return found->second;
    }
    return nullptr;
}

bool TCharacter::PlayAnimation(int state, int direction)
{
    // Every Anim clip is hidden first, so at most one shows. A state with no matching clip leaves
    // the character invisible and returns false.
    for (const auto& entry : mAnimationClips)
        HideClip(entry.second);
    if (state == EAnimationState::None) {
        mAnimationClip = nullptr;
        return true;
    }
    mAnimationClip = FindAnimationClip(state, direction);
    if (!mAnimationClip)
        return false;
    ShowClip(mAnimationClip);
    return true;
}

bool TCharacter::PlayAnimationOr(int state, int direction, int fallbackState)
{
    if (PlayAnimation(state, direction))
        return true;
    if (fallbackState == EAnimationState::None)
        return false;
    // The fallback is tried with no fallback of its own, so the recursion goes one level deep.
    return PlayAnimationOr(fallbackState, direction, EAnimationState::None);
}

bool TCharacter::PlayAnimationForState(int state, int fallbackState)
{
    return PlayAnimationOr(state, GetDirection(), fallbackState);
}

void TCharacter::HideAnimation()
{
    // State None hides every clip and clears the current animation clip.
    PlayAnimationForState(EAnimationState::None, EAnimationState::None);
}

void TCharacter::ShowClip(const ClipHandle& clip)
{
    if (clip)
        clip->SetActive(true);
}

void TCharacter::HideClip(const ClipHandle& clip)
{
    if (clip)
        clip->SetActive(false);
}

TCharacter::ClipHandle TCharacter::ResolveAnimationClip(const ClipHandle& clip)
{
    return clip;
}

int TCharacter::DirectionFromVector(const Engine::Vector2& v)
{
    const Engine::Vector2 n = v.Normalize();
    // Also catches what cannot be normalised (NaN or infinite parts).
    if (!(n.MagnitudeSquared() >= 0.5f))
        return EDirection::Right;
    // The set always holds one horizontal bit, so a purely vertical vector also gets Right. Worked
    // example: (1, 0.3) normalised has slope 0.3, above 0.1919, so it gives Right|Down =
    // DownRight. (1, 0.1) stays Right.
    int direction = n.x < 0.0f ? EDirection::Left : EDirection::Right;
    if (n.y != 0.0f) {
        const float slope = n.x == 0.0f ? std::numeric_limits<float>::infinity() : std::fabs(n.y / n.x);
        if (slope > kVerticalSlope)
            direction |= n.y < 0.0f ? EDirection::Up : EDirection::Down;
    }
    return direction;
}

void TCharacter::OnAnimationChanged()
{
}

void TCharacter::OnAnimationFinished(int state)
{
    // The state is set before the callback runs, so the callback sees thenState and may replace
    // it.
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    if (state != EAnimationState::None)
        SetAnimationState(state, EAnimationState::None);
    if (mOnAnimationDone) {
        std::function<void()> done = std::move(mOnAnimationDone);
        mOnAnimationDone = nullptr;
        done();
    }
}

float TCharacter::GetWidth() const
{
    return mBoundsWidth;
}

float TCharacter::GetHeight() const
{
    return mBoundsHeight;
}

bool TCharacter::SetHitMap(const std::vector<ClipHandle>& clips)
{
    mHitMaps.clear();
    const Engine::Vector2 origin = WorldPositionOf(GetClip());
    float left = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::lowest();
    for (const ClipHandle& clip : clips) {
        float w = 0.0f;
        float h = 0.0f;
        std::shared_ptr<Engine::cImageHitMap> map;
        // Under rectangle tests only the frame size counts, which the picture knows
        // without its pixels (a renderer that keeps none still gets its regions).
        if (mRectHitTest) {
            if (!Engine::GetClipPictureSize(clip, &w, &h))
                continue;
        } else {
            // A clip that yields no hit map is skipped. Under rectangle tests, a clip with no
            // picture size is skipped instead.
            map = clip ? Engine::CreateClipHitMap(clip) : nullptr;
            if (!map)
                continue;
            w = map->GetWidth();
            h = map->GetHeight();
        }
        auto region = std::make_shared<THitMap>();
        region->mClip = clip;
        // The offset is from the character's clip. Only the spans count: a 20-wide part at x
        // offset 0 and a 10-wide part at offset -5 give edges 0..20 and 5..15, so the width is 20.
        region->mOffset = clip->GetWorldPosition() - origin;
        // Sizes are truncated to whole pixels.
        region->mWidth = static_cast<int>(w);
        region->mHeight = static_cast<int>(h);
        region->mImageHitMap = std::move(map);
        left = std::min(left, -region->mOffset.x);
        top = std::min(top, -region->mOffset.y);
        right = std::max(right, -region->mOffset.x + w);
        bottom = std::max(bottom, -region->mOffset.y + h);
        mHitMaps.push_back(std::move(region));
    }
    // With no usable region the old bounds stay, though the region list is already cleared.
    if (mHitMaps.empty())
        return false;
    mBoundsWidth = right - left;
    mBoundsHeight = bottom - top;
    return true;
}

bool TCharacter::SetHitClip(const ClipHandle& clip)
{
    return SetHitMap(std::vector<ClipHandle>{clip});
}

// Bounds are zeroed too, unlike after a SetHitMap that finds no region.
void TCharacter::ClearHitMap()
{
    mHitMaps.clear();
    mBoundsWidth = 0.0f;
    mBoundsHeight = 0.0f;
}

bool TCharacter::HasHitMap() const
{
    return !mHitMaps.empty();
}

void TCharacter::SetRectHitTest(bool rectangles)
{
    if (rectangles == mRectHitTest)
        return;
    if (rectangles) {
        // Turning rectangles on only drops the pixel maps; offsets and sizes stay.
        for (const std::shared_ptr<THitMap>& region : mHitMaps)
            region->mImageHitMap.reset();
    } else {
        std::vector<ClipHandle> clips;
        clips.reserve(mHitMaps.size());
        for (const std::shared_ptr<THitMap>& region : mHitMaps)
            clips.push_back(region->mClip);
        // Set false first so that SetHitMap builds pixel maps. A region whose clip yields no map
        // drops out.
        mRectHitTest = false;
        SetHitMap(clips);
    }
    mRectHitTest = rectangles;
}

std::shared_ptr<TCharacter::THitMap> TCharacter::FindHitRegion(int x, int y) const
{
    for (const std::shared_ptr<THitMap>& region : mHitMaps) {
        // The region is anchored at its bottom centre. A 20 by 40 region at offset (0, 0) covers
        // local x from -10 to 9 and y from -40 to -1. The first region hit, in insertion order, is
        // returned.
        const float lx = static_cast<float>(x) - region->mOffset.x + static_cast<float>(region->mWidth / 2);
        const float ly = static_cast<float>(y) - region->mOffset.y + static_cast<float>(region->mHeight);
        bool hit = false;
        int cellX = 0;
        int cellY = 0;
        if (mRectHitTest)
            hit = lx >= 0.0f && lx < static_cast<float>(region->mWidth) && ly >= 0.0f &&
                  ly < static_cast<float>(region->mHeight);
        else if (region->mImageHitMap && TruncateToInt(lx, &cellX) && TruncateToInt(ly, &cellY))
            hit = region->mImageHitMap->IsHit(cellX, cellY);
        if (hit)
            return region;
    }
    return nullptr;
}

bool TCharacter::HitTestLocal(int x, int y) const
{
    return FindHitRegion(x, y) != nullptr;
}

bool TCharacter::HitTest(int x, int y) const
{
    const Engine::Vector2 world = WorldPositionOf(GetClip());
    int wx = 0;
    int wy = 0;
    // A clip thrown to no place at all is hit nowhere.
    if (!TruncateToInt(world.x, &wx) || !TruncateToInt(world.y, &wy))
        return false;
    // Subtracted in 64 bits so a far point cannot overflow; a difference outside the int range is
    // a miss.
    const long long lx = static_cast<long long>(x) - wx;
    const long long ly = static_cast<long long>(y) - wy;
    if (lx < std::numeric_limits<int>::min() || lx > std::numeric_limits<int>::max() ||
        ly < std::numeric_limits<int>::min() || ly > std::numeric_limits<int>::max())
        return false;
    return HitTestLocal(static_cast<int>(lx), static_cast<int>(ly));
}


// ---- The walk ---------------------------------------------------------------------

void TCharacter::Update(float dt)
{
    // Nothing moves while the state is None, without a current node, or without a clip.
    if (GetAnimationState() == EAnimationState::None || !mCurrentNode || !mClip)
        return;
    if (!mWalking) {
        // A standing character is held at its node.
        mClip->SetWorldPosition(mCurrentNode->mX, mCurrentNode->mY);
        return;
    }
    // The elevator and its callbacks move the character meanwhile.
    if (mWaitingForElevator || mInElevator)
        return;

    // The node handler, the completion and the animation hooks may drop the last
    // reference to this character.
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    // A busy character keeps its walk but covers no distance.
    float time = mBusy ? 0.0f : dt;
    float speed = GetSpeed();
    // Speeds below 1, zero and NaN are all raised to 1.
    if (!(speed >= 1.0f))
        speed = 1.0f;

    while (time > 0.0f) {
        // Fewer than two nodes means the goal was reached on an earlier frame.
        if (mPath.size() < 2) {
            FinishWalk();
            return;
        }
        const NodeHandle from = mPath[0];
        const NodeHandle to = mPath[1];
        if (IsElevatorShaftNode(from)) {
            // Only a ride takes a character out of a shaft; this walk began in one.
            MV_LOG(Engine::ELogLevel::Warning, "A walk from the elevator shaft node %s cannot start: it ends there",
                   from->mName.c_str());
            AbandonWalkAt(from);
            return;
        }
        const Engine::Vector2 fromPosition = NodePosition(from);
        const Engine::Vector2 toPosition = NodePosition(to);
        const Engine::Vector2 segment = toPosition - fromPosition;
        const float length = segment.Magnitude();
        // Zero for two nodes at one place.
        const Engine::Vector2 direction = segment.Normalize();
        // Distance runs from the segment's start to the clip, plus this frame's travel. Speed 2
        // and dt 0.5 on a 10-long segment, with the clip 3 along, gives 4, which is short of 10,
        // so the clip moves to 4 along the segment.
        float distance = (mClip->GetWorldPosition() - fromPosition).Magnitude() + speed * time;
        const bool reached = length <= distance;
        if (reached) {
            // At most one node a frame: what is left of the frame's way is dropped.
            time = (length - distance) / speed;
            distance = length;
        } else {
            time = 0.0f;
        }

        // The handler gets the left node, the reached node and the next one, if any. Returning
        // false stops the walk at the reached node.
        if (reached && mOnArrived) {
            const ArrivedHandler handler = mOnArrived;
            const NodeHandle next = mPath.size() > 2 ? mPath[2] : nullptr;
            if (!handler(keep, from, to, next)) {
                mClip->SetWorldPosition(toPosition.x, toPosition.y);
                const int state = GetAnimationState();
                if (state == EAnimationState::Walk || state == EAnimationState::None)
                    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
                mCurrentNode = to;
                // The walk's completion runs last, after position, state and node are settled.
                if (const std::function<void()> done = BreakOffWalk())
                    done();
                return;
            }
            // The handler may have ended this walk or started another.
            if (!mWalking || mPath.size() < 2 || mPath[0] != from || mPath[1] != to)
                return;
        }

        // Checked before any move, so this frame the character stays where it is and calls the
        // cabin instead.
        if (IsElevatorShaftNode(to)) {
            CallElevator();
            return;
        }
        if (!mBusy) {
            // A step of no length keeps the facing.
            const int facing = length > 0.0f ? DirectionFromVector(direction) : GetDirection();
            SetAnimation(EAnimationState::Walk, facing, EAnimationState::None);
        }
        if (reached) {
            mClip->SetWorldPosition(toPosition.x, toPosition.y);
            // Popping makes the reached node the new start of the path.
            mPath.pop_front();
        } else {
            const Engine::Vector2 at = fromPosition + direction * distance;
            mClip->SetWorldPosition(at.x, at.y);
        }
    }
}

void TCharacter::CallElevator()
{
    // The character stands at the walking node before the shaft and does not move on.
    const NodeHandle entry = mPath[0];
    const NodeHandle shaftNode = mPath[1];
    const int shaft = GetShaftNumber(shaftNode);
    const int startFloor = GetFloorNumber(shaftNode);
    // A path entry, S1, S2, exit becomes S2, exit. The last shaft node gives the destination floor
    // and stays first until boarding pops it.
    while (mPath.size() >= 2 && IsElevatorShaftNode(mPath[1]))
        mPath.pop_front();
    // A path that ends inside the shaft has no node to get out at.
    if (mPath.size() < 2) {
        MV_LOG(Engine::ELogLevel::Warning, "The walk to %s ends inside the elevator shaft: it ends at %s",
               NodeName(mPath.empty() ? nullptr : mPath.back()).c_str(), entry->mName.c_str());
        AbandonWalkAt(entry);
        return;
    }
    const int destinationFloor = GetFloorNumber(mPath[0]);
    const std::shared_ptr<IGame> owner = LockOwner();
    const std::shared_ptr<TElevator> elevator = owner ? owner->GetElevator(shaft) : nullptr;
    if (!elevator) {
        MV_LOG(Engine::ELogLevel::Warning, "No elevator runs in shaft %d: the walk ends at %s", shaft,
               entry->mName.c_str());
        AbandonWalkAt(entry);
        return;
    }
    // Both floors must be known to this elevator before anything is called.
    if (elevator->FindFloorIndex(startFloor) < 0 || elevator->FindFloorIndex(destinationFloor) < 0) {
        MV_LOG(Engine::ELogLevel::Warning, "Elevator %s has no floor %d or %d: the walk ends at %s",
               elevator->GetName().c_str(), startFloor, destinationFloor, entry->mName.c_str());
        AbandonWalkAt(entry);
        return;
    }

    mElevatorEntry = entry;
    mWaitingForElevator = true;
    // A fresh request number; any later give-up bumps it, and this call's callback is then
    // ignored.
    const unsigned request = ++mElevatorRequest;
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
    const std::weak_ptr<TCharacter> weak = mSelf;
    elevator->Call(startFloor, GetElevatorRequestTag(),
                   [weak, request, destinationFloor](std::shared_ptr<TElevator> served, int floor) {
                       ElevatorArrivedCallback(weak, request, served, floor, destinationFloor);
                   });
}

void TCharacter::FinishWalk()
{
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
    // The single remaining path node becomes the current node.
    if (!mPath.empty())
        mCurrentNode = mPath.front();
    if (const std::function<void()> done = BreakOffWalk())
        done();
}

void TCharacter::AbandonWalkAt(const NodeHandle& node)
{
    // The completion is dropped here, not run.
    BreakOffWalk();
    mCurrentNode = node;
    if (node && mClip)
        mClip->SetWorldPosition(node->mX, node->mY);
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
}

// Returns the completion rather than calling it, so callers settle their own state first and
// decide whether to run it.
std::function<void()> TCharacter::BreakOffWalk()
{
    mPath.clear();
    mWalking = false;
    std::function<void()> done = std::move(mOnWalkDone);
    mOnWalkDone = nullptr;
    GiveUpElevator();
    return done;
}

void TCharacter::GiveUpElevator()
{
    if (const std::shared_ptr<TElevator> elevator = mElevator.lock()) {
        // Only our own place: a place another rider holds is not ours to give back.
        if (mInElevator && SlotHolds(*elevator, mElevatorSlot, mClip))
            elevator->Leave(mElevatorSlot, true);
    }
    mInElevator = false;
    mElevator.reset();
    mElevatorSlot = -1;
    mWaitingForElevator = false;
    mElevatorEntry.reset();
    // Calls and rides still queued for this character are stale from now on.
    ++mElevatorRequest;
}

// The completion is discarded. With no current node, Update does nothing and WalkTo finds no path
// until PlaceAt gives one.
void TCharacter::StopWalking()
{
    BreakOffWalk();
    mCurrentNode.reset();
}

void TCharacter::StopAtPoint(const Engine::Vector2& point)
{
    StopAt(point.x, point.y);
}

void TCharacter::StopAt(float x, float y)
{
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    const std::function<void()> done = BreakOffWalk();
    mCurrentNode.reset();
    if (mClip)
        mClip->SetWorldPosition(x, y);
    // Last, so that a walk the completion starts is not undone.
    if (done)
        done();
}

void TCharacter::PlaceAt(const NodeHandle& node)
{
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    // Completion runs last, as in StopAt, after the clip is put on the node.
    mCurrentNode = node;
    const std::function<void()> done = BreakOffWalk();
    if (mCurrentNode && mClip)
        mClip->SetWorldPosition(mCurrentNode->mX, mCurrentNode->mY);
    if (done)
        done();
}

int TCharacter::GetWalkingMask() const
{
    // Returns -1, all bits set, only when neither the level's scene nor the clip's own scene
    // exists.
    if (const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(LockOwner()))
        return scene->GetDrawMask();
    // Without its level the character walks by its own scene's mask.
    const std::shared_ptr<Engine::Scene> own = mClip ? mClip->GetScene() : nullptr;
    return own ? own->GetDrawMask() : -1;
}

void TCharacter::WalkTo(const NodeHandle& node, std::function<void()> callback)
{
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    // A walk in progress is replaced, and its completion is dropped without running.
    if (mWalking) {
        if (mWaitingForElevator) {
            // The wait is given up: the character stands where it waited.
            const NodeHandle entry = mElevatorEntry;
            BreakOffWalk();
            mCurrentNode = entry;
        } else {
            mCurrentNode = GetCurrentNode();
        }
        mOnWalkDone = nullptr;
    }
    // Already there: the callback runs at once and no new path is searched.
    if (node && node == mCurrentNode) {
        if (callback)
            callback();
        return;
    }
    const std::shared_ptr<Engine::Scene> scene = mClip ? mClip->GetScene() : nullptr;
    // On any of these failures, or an empty path, the call returns without running the callback.
    if (!scene || scene->GetGraphs().empty() || !mCurrentNode || !node)
        return;
    // Only the scene's first graph is searched, with the walking mask passed along.
    const TGraph::NodeList path = scene->GetGraphs().front().FindPath(mCurrentNode, node, GetWalkingMask());
    if (path.empty())
        return;
    mPath.assign(path.begin(), path.end());
    mOnWalkDone = std::move(callback);
    mWalking = true;
    // Starting a walk clears busy.
    mBusy = false;
}

void TCharacter::OnElevatorArrived(const std::shared_ptr<TElevator>& elevator, int floor, int destinationFloor)
{
    if (!mWalking || !mWaitingForElevator || !elevator)
        return;
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    const unsigned request = mElevatorRequest;
    const std::weak_ptr<TCharacter> weak = mSelf;
    if (!elevator->HasFreeSlots(1)) {
        // The cabin is full: wait for its next visit.
        elevator->Call(floor, GetElevatorRequestTag(),
                       [weak, request, destinationFloor](std::shared_ptr<TElevator> served, int at) {
                           ElevatorArrivedCallback(weak, request, served, at, destinationFloor);
                       });
        return;
    }
    // A negative result means the cabin took no rider.
    const int slot = elevator->Board(GetClip(), 1);
    if (slot < 0) {
        MV_LOG(Engine::ELogLevel::Warning, "The character cannot board elevator %s: the walk ends at %s",
               elevator->GetName().c_str(), NodeName(mElevatorEntry).c_str());
        AbandonWalkAt(mElevatorEntry);
        return;
    }
    mElevator = elevator;
    mWaitingForElevator = false;
    mElevatorEntry.reset();
    // Pops the last shaft node, so the exit node comes first and GetCurrentNode reports it during
    // the ride.
    mPath.pop_front();
    mElevatorSlot = slot;
    mInElevator = true;
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
    // The rider clip is held weakly so the finish can still give the place back after the
    // character is gone.
    const std::weak_ptr<Engine::Clip> rider = GetClip();
    elevator->RequestRide(destinationFloor, GetElevatorRequestTag(),
                          [weak, rider, request, slot](std::shared_ptr<TElevator> served, int at) {
                              RideFinishedCallback(weak, rider, request, served, at, slot);
                          });
}

void TCharacter::OnRideFinished(const std::shared_ptr<TElevator>&, int, int)
{
    // Only the ride state is cleared here; RideFinishedCallback has already given the place back.
    // The path stays, so Update resumes the walk from the exit node.
    if (!mWalking || !mInElevator)
        return;
    mElevator.reset();
    mInElevator = false;
    mElevatorSlot = -1;
    if (mPath.empty() || !mClip)
        return;
    const Engine::Vector2 exit = NodePosition(mPath[0]);
    mClip->SetWorldPosition(exit.x, exit.y);
    // Faces the next segment so the walk resumes with a fitting look; a zero-length step keeps the
    // facing.
    if (mPath.size() >= 2) {
        const Engine::Vector2 way = NodePosition(mPath[1]) - exit;
        if (way.MagnitudeSquared() > 0.0f)
            SetDirection(DirectionFromVector(way.Normalize()));
    }
}

void TCharacter::ElevatorArrivedCallback(const std::weak_ptr<TCharacter>& character, unsigned request,
                                         const std::shared_ptr<TElevator>& elevator, int floor,
                                         int destinationFloor)
{
    const std::shared_ptr<TCharacter> self = character.lock();
    // A stale callback fails the request check: a later give-up, stop or new walk has bumped the
    // number.
    if (self && self->mWaitingForElevator && self->mElevatorRequest == request)
        self->OnElevatorArrived(elevator, floor, destinationFloor);
}

void TCharacter::RideFinishedCallback(const std::weak_ptr<TCharacter>& character,
                                      const std::weak_ptr<Engine::Clip>& rider, unsigned request,
                                      const std::shared_ptr<TElevator>& elevator, int floor, int slot)
{
    const std::shared_ptr<TCharacter> self = character.lock();
    const bool riding = self && self->mInElevator && self->mElevatorRequest == request;
    // A character gone meanwhile still gives its place back; one that left the ride
    // early gave it back then, and the place may be another rider's by now.
    if (elevator && (riding || !self) && SlotHolds(*elevator, slot, rider.lock()))
        elevator->Leave(slot, false);
    if (riding)
        self->OnRideFinished(elevator, floor, slot);
}

bool TCharacter::IsElevatorShaftNode(const NodeHandle& node)
{
    if (!node || !BeginsLikeShaft(node->mId))
        return false;
    if (HasShaftNumbers(node->mId))
        return true;
    // Level data is read once per id; the game thread alone asks.
    static std::set<std::string> warned;
    // Each malformed id is warned about only once.
    if (warned.insert(node->mId).second)
        MV_LOG(Engine::ELogLevel::Warning,
               "Node id %s has no shaft and floor numbers (two digits each at characters 13 and 20): "
               "it is walked as a floor node",
               node->mId.c_str());
    return false;
}

int TCharacter::GetShaftNumber(const NodeHandle& node)
{
    // Returns -1 when the id lacks the numbers.
    return node && HasShaftNumbers(node->mId) ? TwoDigitsAt(node->mId, 13) : -1;
}

int TCharacter::GetFloorNumber(const NodeHandle& node)
{
    // Returns -1 when the id lacks the numbers; CallElevator then finds no such floor and abandons
    // the walk.
    return node && HasShaftNumbers(node->mId) ? TwoDigitsAt(node->mId, 20) : -1;
}
