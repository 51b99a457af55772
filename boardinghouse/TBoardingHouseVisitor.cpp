/*
 * Drives one boarding house visitor: set-up on its clip with a random first pause, a per-frame
 * update that picks and walks to targets, and clip and facing rules for the character base. The
 * update counts the pause down only while the visitor stands. When the pause is over, it picks a
 * node from the first navigation graph of the clip's scene, filtered by the level scene's draw
 * mask. A visitor with no target first enters at a random "Offscreen" node, but only while the
 * level's CanActivateVisitor allows it. Each pick leaves through an "Offscreen" node about one
 * time in four and clears the target, so the next pick enters again.
 */
#include "boardinghouse/TBoardingHouseVisitor.h"

#include <cmath>

#include "Common/EAnimationState.h"
#include "Common/EDirection.h"
#include "app/TBoardingHouseVisitorConfig.h"
#include "app/TGameBase.h"
#include "boardinghouse/TBoardingHouseImpl.h"
#include "engine/app/core/Random.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

// A random fraction as the game draws it: it may slightly exceed 1.
float RandomFraction()
{
    // Example: a draw of 16383 gives 0.5, so Init's first pause is 10 s.
    return static_cast<float>(Engine::CRand()) / 32766.0f;
}

}  // namespace

TBoardingHouseVisitor::~TBoardingHouseVisitor()
{
    // Drops the node handle before the TCharacter destructor runs.
    mTargetNode.reset();
}

std::shared_ptr<TBoardingHouseVisitor> TBoardingHouseVisitor::Create(
    const std::shared_ptr<TBoardingHouse>& level, const ClipHandle& clip,
    const std::shared_ptr<TBoardingHouseVisitorConfig>& config)
{
    auto visitor = std::make_shared<TBoardingHouseVisitor>();
    // Init needs the finished shared pointer as its self, so it cannot run in a constructor; a
    // failed set-up yields null.
    if (!visitor->Init(visitor, level, clip, config))
        return nullptr;
    return visitor;
}

bool TBoardingHouseVisitor::Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                                 const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config)
{
    if (!TCharacter::Init(self, owner, clip, config))
        return false;
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
    Engine::StartRandomChildAnimations(GetClip());
    SetColorTag(TColorTag::Random());
    // Nothing in the mode tests the pointer against visitors: keep the box, not the
    // pixels.
    SetHitClip(GetAnimationClip());
    SetRectHitTest(true);
    // Staggers the first entries over 0 to about 20 s so the visitors do not all ask for the cap
    // on one frame.
    mWaitTime = RandomFraction() * 20.0f;
    return true;
}

std::shared_ptr<TBoardingHouse> TBoardingHouseVisitor::GetLevel() const
{
    // Null when the owner is gone or is not a boarding house.
    return std::dynamic_pointer_cast<TBoardingHouse>(LockOwner());
}

bool TBoardingHouseVisitor::IsFree() const
{
    // A visitor walking off has already lost its target but is not free until the walk ends.
    return !mTargetNode && !IsWalking();
}

void TBoardingHouseVisitor::Update(float dt)
{
    TCharacter::Update(dt);
    // The pause counts only while standing and stops one step below zero, so a pause set in the
    // same update as WalkTo starts only after arrival.
    if (!IsWalking() && mWaitTime >= 0.0f)
        mWaitTime -= dt;
    // A new target is chosen only after a walk ended and its pause ran out.
    if (mWaitTime > 0.0f || IsWalking())
        return;

    const ClipHandle clip = GetClip();
    const std::shared_ptr<Engine::Scene> own = clip ? clip->GetScene() : nullptr;
    // A scene without a navigation graph keeps its visitors off stage.
    if (!own || own->GetGraphs().empty())
        return;
    const TGraph& graph = own->GetGraphs().front();
    const std::shared_ptr<Engine::Scene> levelScene = TGameBase::GetSceneOf(LockOwner());
    // The level scene's mask (the bought kinds) decides which nodes are open; the clip's own scene
    // is only the fallback.
    const int mask = levelScene ? levelScene->GetDrawMask() : own->GetDrawMask();
    NodeHandle entry;

    if (!mTargetNode) {
        auto level = std::dynamic_pointer_cast<TBoardingHouseImpl>(GetLevel());
        if (level && !level->CanActivateVisitor()) {
            // The cap is full: ask again in 5 s rather than every frame.
            mWaitTime = 5.0f;
            return;
        }
        const TGraph::NodeList exits = graph.FindNodes("Offscreen", mask);
        if (exits.empty())
            return;
        entry = exits[static_cast<std::size_t>(Engine::CRand()) % exits.size()];
    }

    // This also applies to a visitor just entering, which then walks straight from one off-stage
    // node to another.
    const bool leave = RandomFraction() < 0.25f;
    TGraph::NodeList candidates;
    if (leave) {
        candidates = graph.FindNodes("Offscreen", mask);
    } else {
        // Staying spots are unnamed nodes open under the mask; the current target is excluded so a
        // staying visitor always moves.
        for (const NodeHandle& node : graph.GetNodes())
            if (node && node->mId.empty() && (node->mMask & mask) != 0 && node != mTargetNode)
                candidates.push_back(node);
    }
    // No wait is set here, so the same pick is tried again next frame; an entering visitor is not
    // placed, because PlaceAt only comes after this check.
    if (candidates.empty())
        return;
    mTargetNode = candidates[static_cast<std::size_t>(Engine::CRand()) % candidates.size()];
    if (entry)
        PlaceAt(entry);
    WalkTo(mTargetNode, nullptr);
    if (leave) {
        // Leaving: a pause of 5 to about 15 s once off stage, then the cleared target makes the
        // next pick enter anew.
        mWaitTime = RandomFraction() * 10.0f + 5.0f;
        mTargetNode.reset();
    } else {
        // Staying: a 5 s pause after arriving.
        mWaitTime = 5.0f;
    }
}

void TBoardingHouseVisitor::ShowClip(const ClipHandle& clip)
{
    // The children are hidden through the base class, so the "Normal" child is the only one left
    // shown.
    const ClipHandle normal = clip ? clip->FindChildByPath("Normal") : nullptr;
    if (!normal) {
        TCharacter::ShowClip(clip);
        return;
    }
    for (const ClipHandle& child : clip->GetChildren())
        TCharacter::HideClip(child);
    TCharacter::ShowClip(normal);
}

void TBoardingHouseVisitor::HideClip(const ClipHandle& clip)
{
    const ClipHandle normal = clip ? clip->FindChildByPath("Normal") : nullptr;
    if (!normal) {
        TCharacter::HideClip(clip);
        return;
    }
    for (const ClipHandle& child : clip->GetChildren())
        TCharacter::HideClip(child);
    TCharacter::HideClip(normal);
}

TBoardingHouseVisitor::ClipHandle TBoardingHouseVisitor::ResolveAnimationClip(const ClipHandle& clip)
{
    const ClipHandle normal = clip ? clip->FindChildByPath("Normal") : nullptr;
    // Animation runs on the "Normal" child when it exists, matching what ShowClip shows.
    return normal ? normal : clip;
}

int TBoardingHouseVisitor::DirectionFromVector(const Engine::Vector2& v)
{
    // A zero vector (and a NaN) leaves the unit length below 0.5 and faces Right.
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    const float ux = length > 0.0f ? v.x / length : 0.0f;
    const float uy = length > 0.0f ? v.y / length : 0.0f;
    if (!(ux * ux + uy * uy >= 0.5f))
        return EDirection::Right;
    // Screen y grows downward: positive angles point up. The game's own divisor.
    const float a = std::atan2(-uy, ux) * 180.0f / 3.1415f;
    int direction;
    if (a > -157.5f && a <= -112.5f)
        direction = EDirection::DownLeft;
    else if (a <= -67.5f)
        direction = EDirection::Down;
    else if (a <= -22.5f)
        direction = EDirection::DownRight;
    else if (a <= 22.5f)
        direction = EDirection::Right;
    else if (a <= 67.5f)
        direction = EDirection::UpRight;
    else if (a <= 112.5f)
        direction = EDirection::Up;
    else if (a <= 157.5f)
        direction = EDirection::UpLeft;
    else
        direction = EDirection::Left;
    // A vertical result becomes a diagonal by the sign of ux. Example: v = (0, -1) gives 90
    // degrees, Up, and ux = 0 is not above 0, so Up|Left.
    if (direction == EDirection::Up || direction == EDirection::Down)
        direction |= ux > 0.0f ? EDirection::Right : EDirection::Left;
    return direction;
}
