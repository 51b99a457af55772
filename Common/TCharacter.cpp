#include "Common/TCharacter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/IGame.h"
#include "app/TCharacterConfig.h"
#include "engine/app/core/Log.h"
#include "engine/resources/ImageHitMap.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"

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
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return false;
    *out = static_cast<int>(value);
    return true;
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
    Engine::PlayClipAnimation(GetAnimationClip(), [weak, once, thenState]() {
        const std::shared_ptr<TCharacter> self = weak.lock();
        if (self && self->mAnimationOnceCount == once)
            self->OnAnimationFinished(thenState);
    });
}

void TCharacter::SetBusy()
{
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
    if (mWalking && mPath.size() >= 2)
        return mPath[1];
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
    Engine::SetChildImagesColor(GetClip(), tag.GetColor());
}

TColorTag TCharacter::GetColorTag() const
{
    return mColorTag;
}

int TCharacter::GetElevatorRequestTag() const
{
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
        if (!name.empty() && name.compare(0, kAnimPrefix.size(), kAnimPrefix) == 0)
            mAnimationClips[name] = child;
    }
    Engine::StartRandomChildAnimations(GetClip());
    return true;
}

TCharacter::ClipHandle TCharacter::FindAnimationClip(int state, int direction) const
{
    const std::string stateName = AnimationStateToString(state);
    if (state == EAnimationState::None || stateName.empty())
        return nullptr;
    const std::string base = kAnimPrefix + stateName;
    auto find = [this](const std::string& name) -> ClipHandle {
        const auto found = mAnimationClips.find(name);
        return found == mAnimationClips.end() ? nullptr : found->second;
    };
    if (ClipHandle clip = find(base + DirectionToString(direction)))
        return clip;
    const int horizontal = direction & ~(EDirection::Up | EDirection::Down);
    if (horizontal != 0)
        if (ClipHandle clip = find(base + DirectionToString(horizontal)))
            return clip;
    const int vertical = direction & ~(EDirection::Right | EDirection::Left);
    if (vertical != 0)
        if (ClipHandle clip = find(base + DirectionToString(vertical)))
            return clip;
    return find(base);
}

bool TCharacter::PlayAnimation(int state, int direction)
{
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
    return PlayAnimationOr(fallbackState, direction, EAnimationState::None);
}

bool TCharacter::PlayAnimationForState(int state, int fallbackState)
{
    return PlayAnimationOr(state, GetDirection(), fallbackState);
}

void TCharacter::HideAnimation()
{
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
        std::shared_ptr<Engine::cImageHitMap> map = clip ? Engine::CreateClipHitMap(clip) : nullptr;
        if (!map)
            continue;
        auto region = std::make_shared<THitMap>();
        region->mClip = clip;
        region->mOffset = clip->GetWorldPosition() - origin;
        const float w = map->GetWidth();
        const float h = map->GetHeight();
        region->mWidth = static_cast<int>(w);
        region->mHeight = static_cast<int>(h);
        // Under rectangle tests only the frame size is kept.
        if (!mRectHitTest)
            region->mImageHitMap = std::move(map);
        left = std::min(left, -region->mOffset.x);
        top = std::min(top, -region->mOffset.y);
        right = std::max(right, -region->mOffset.x + w);
        bottom = std::max(bottom, -region->mOffset.y + h);
        mHitMaps.push_back(std::move(region));
    }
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
        for (const std::shared_ptr<THitMap>& region : mHitMaps)
            region->mImageHitMap.reset();
    } else {
        std::vector<ClipHandle> clips;
        clips.reserve(mHitMaps.size());
        for (const std::shared_ptr<THitMap>& region : mHitMaps)
            clips.push_back(region->mClip);
        mRectHitTest = false;
        SetHitMap(clips);
    }
    mRectHitTest = rectangles;
}

std::shared_ptr<TCharacter::THitMap> TCharacter::FindHitRegion(int x, int y) const
{
    for (const std::shared_ptr<THitMap>& region : mHitMaps) {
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
    const long long lx = static_cast<long long>(x) - wx;
    const long long ly = static_cast<long long>(y) - wy;
    if (lx < std::numeric_limits<int>::min() || lx > std::numeric_limits<int>::max() ||
        ly < std::numeric_limits<int>::min() || ly > std::numeric_limits<int>::max())
        return false;
    return HitTestLocal(static_cast<int>(lx), static_cast<int>(ly));
}

// The walk: to be filled in.
void TCharacter::Update(float) {}
void TCharacter::StopAtPoint(const Engine::Vector2& point) { StopAt(point.x, point.y); }
void TCharacter::StopAt(float, float) {}
void TCharacter::PlaceAt(const NodeHandle&) {}
void TCharacter::StopWalking() {}
void TCharacter::WalkTo(const NodeHandle&, std::function<void()>) {}
void TCharacter::OnElevatorArrived(const std::shared_ptr<TElevator>&, int, int) {}
void TCharacter::OnRideFinished(const std::shared_ptr<TElevator>&, int, int) {}
void TCharacter::ElevatorArrivedCallback(const std::weak_ptr<TCharacter>&, const std::shared_ptr<TElevator>&, int, int) {}
void TCharacter::RideFinishedCallback(const std::weak_ptr<TCharacter>&, const std::shared_ptr<TElevator>&, int, int) {}
bool TCharacter::IsElevatorShaftNode(const NodeHandle&) { return false; }
int TCharacter::GetShaftNumber(const NodeHandle&) { return -1; }
int TCharacter::GetFloorNumber(const NodeHandle&) { return -1; }
