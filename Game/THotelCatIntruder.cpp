#include "Game/THotelCatIntruder.h"

#include <algorithm>

#include "Game/THotelItem.h"
#include "app/IGame.h"
#include "app/TGameBase.h"
#include "app/TItemKind.h"
#include "engine/app/core/Random.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

// A room's definition node: "Room", two digits, "Def".
bool IsRoomDefinitionId(const std::string& id)
{
    return id.size() == 9 && id.compare(0, 4, "Room") == 0 && id.compare(6, 3, "Def") == 0;
}

}  // namespace

std::shared_ptr<THotelCatIntruder> THotelCatIntruder::Create(const std::shared_ptr<IGame>& level,
                                                             const ClipHandle& clip,
                                                             const std::shared_ptr<TCharacterConfig>& config)
{
    auto cat = std::make_shared<THotelCatIntruder>();
    if (!cat->Init(cat, level, clip, config))
        return nullptr;
    return cat;
}

bool THotelCatIntruder::Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                             const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config)
{
    if (!THotelIntruder::Init(self, owner, clip, config))
        return false;
    mHeld = true;
    mRemoved = false;
    mStored = false;
    mWaitTimer = 0.0f;
    // The item names the cat as its source weakly: the cat owns its item, not the
    // other way round.
    auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(self);
    mItem = THotelItem::Create(owner, cat, EItemKind::Cat);
    return true;
}

void THotelCatIntruder::SetColorTag(TColorTag tag)
{
    THotelIntruder::SetColorTag(tag);
    if (!mItem)
        return;
    // In the chest and in its owner's request the cat shows its owner's colour.
    if (const ClipHandle& clip = mItem->GetItemClip())
        Engine::SetChildImagesColor(clip, tag.GetColor());
    if (const ClipHandle& clip = mItem->GetRequestClip())
        Engine::SetChildImagesColor(clip, tag.GetColor());
}

void THotelCatIntruder::UpdateIntruder(float dt, float timeLeft)
{
    THotelIntruder::UpdateIntruder(dt, timeLeft);
    if (mStored || mRemoved)
        return;
    if (!IsWalking() && !mHeld)
        mWaitTimer -= dt;
    if (mHeld || IsWalking() || !(mWaitTimer < 0.0f) || !GetClip())
        return;

    mFromNode = mHomeNode;
    mChosenNode = ChooseRoomNode(mFromNode);
    // The wait runs again whatever happens now: a cat with nowhere to go tries again
    // later instead of every frame.
    mWaitTimer = kWaitAtRoom;
    if (!mTargetNode) {
        // The first walk since the set-up or the chest starts at the home node. With no
        // room to go to, the cat stays there; the home node is then where the player
        // finds it.
        if (!mFromNode)
            return;
        PlaceAt(mFromNode);
        mTargetNode = mChosenNode ? mChosenNode : mFromNode;
        if (mChosenNode)
            WalkTo(mTargetNode, nullptr);
    } else if (mChosenNode) {
        // Grabbed between two nodes, the cat lost its place on the path: it goes on
        // from the node it was heading for.
        if (!GetCurrentNode())
            PlaceAt(mTargetNode);
        mTargetNode = mChosenNode;
        WalkTo(mTargetNode, nullptr);
    }
    // A walk that found no way leaves the cat where it stands: that is where it is met.
    if (!IsWalking() && GetCurrentNode())
        mTargetNode = GetCurrentNode();
}

TCharacter::NodeHandle THotelCatIntruder::GetTargetNode() const
{
    return mTargetNode;
}

void THotelCatIntruder::Hold()
{
    THotelIntruder::Hold();
    Grab();
}

void THotelCatIntruder::OnHoverChanged()
{
    if (mStored || mHeld || IsWalking())
        return;
    const int state = IsHovered() ? EAnimationState::Pick : EAnimationState::Idle;
    if (GetAnimationState() != state)
        SetAnimationState(state, EAnimationState::Idle);
}

void THotelCatIntruder::Release()
{
    mHeld = false;
    mWaitTimer = 0.0f;
}

void THotelCatIntruder::Grab()
{
    mHeld = true;
    // A standing cat keeps its node: it walks on from there once it is let go.
    if (IsWalking())
        StopWalking();
}

bool THotelCatIntruder::IsFree() const
{
    return !mHeld || mStored;
}

void THotelCatIntruder::Store()
{
    if (IsWalking())
        return;
    SetAnimationState(EAnimationState::None, EAnimationState::None);
    mStored = true;
    mTargetNode.reset();
}

void THotelCatIntruder::Restore(const NodeHandle& node)
{
    if (!mStored)
        return;
    mTargetNode.reset();
    mHeld = false;
    mStored = false;
    mWaitTimer = 0.0f;
    SetHomeNode(node);
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
    OnHoverChanged();
}

void THotelCatIntruder::RemoveFromScene()
{
    StopAt(kOffScene, kOffScene);
    if (const ClipHandle clip = GetClip()) {
        if (const ClipHandle parent = clip->GetParent())
            parent->RemoveChild(clip);
    }
    mRemoved = true;
}

TCharacter::NodeHandle THotelCatIntruder::ChooseRoomNode(const NodeHandle& from)
{
    const ClipHandle clip = GetClip();
    const std::shared_ptr<Engine::Scene> own = clip ? clip->GetScene() : nullptr;
    if (!own || own->GetGraphs().empty())
        return nullptr;
    const std::shared_ptr<Engine::Scene> screen = TGameBase::GetSceneOf(LockOwner());
    const int mask = (screen ? screen : own)->GetDrawMask();

    TGraph::NodeList candidates;
    for (const NodeHandle& node : own->GetGraphs().front().GetNodes()) {
        if (node && IsRoomDefinitionId(node->mId) && node != from && node != mHomeNode && (node->mMask & mask) != 0)
            candidates.push_back(node);
    }
    if (candidates.empty())
        return nullptr;
    std::shuffle(candidates.begin(), candidates.end(), Engine::CRandEngine{});
    return candidates[static_cast<std::size_t>(Engine::CRand()) % candidates.size()];
}
