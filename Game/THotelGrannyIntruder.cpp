/*
 * Runs a granny who now and then visits one floor. After a random wait she walks between two
 * random "Offscreen" nodes of her configured floor. At the first room she reaches whose guest is
 * requesting, she stops, knocks and tells the guest. UpdateIntruder counts the wait down and calls
 * PlanVisit, which picks the nodes and installs StepFilter as the check run at each step.
 * DriveAway resumes a stopped visit; WalkToEnd and OnWalkEnded close it, and mKnocked keeps the
 * end node passed on the resumed walk from ending the visit twice. mEngaged blocks new visits.
 */
#include "Game/THotelGrannyIntruder.h"

#include <algorithm>

#include "Common/EAnimationState.h"
#include "Game/THotel.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelRoom.h"
#include "app/IGame.h"
#include "app/TGameBase.h"
#include "app/THotelGrannyIntruderConfig.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

// Used only in log lines; "<unnamed>" stands in when the character has no clip.
std::string ClipNameOf(const TCharacter& character)
{
    const TCharacter::ClipHandle clip = character.GetClip();
    return clip ? clip->GetName() : std::string("<unnamed>");
}

}  // namespace

std::shared_ptr<THotelGrannyIntruder> THotelGrannyIntruder::Create(const std::shared_ptr<IGame>& level,
                                                                 const ClipHandle& clip)
{
    auto granny = std::make_shared<THotelGrannyIntruder>();
    // Null when the intruder set-up or the granny record fails, so callers must check the result.
    if (!granny->Setup(granny, level, clip))
        return nullptr;
    return granny;
}

bool THotelGrannyIntruder::Setup(const std::shared_ptr<THotelGrannyIntruder>& self,
                                 const std::shared_ptr<IGame>& level, const ClipHandle& clip)
{
    if (!THotelIntruder::Init(self, level, clip, nullptr))
        return false;
    mGrannyConfig = std::dynamic_pointer_cast<THotelGrannyIntruderConfig>(mConfig);
    if (!mGrannyConfig) {
        MV_LOG(Engine::ELogLevel::Error, "The granny \"%s\" has no granny record of her name: she stays out",
               ClipNameOf(*this).c_str());
        return false;
    }
    // The first visit waits a random time drawn from the record's range.
    mWaitTimer = DrawWait();
    mEngaged = false;
    mKnocked = false;
    return true;
}

float THotelGrannyIntruder::DrawWait() const
{
    const float low = mGrannyConfig ? mGrannyConfig->mMinTime : 15.0f;
    const float high = mGrannyConfig ? mGrannyConfig->mMaxTime : 20.0f;
    // A draw between low and high: with 15 and 20 and a fraction of 0.4, the wait is 15 + 5 × 0.4
    // = 17 s.
    return low + (high - low) * static_cast<float>(Engine::CRandFraction());
}

void THotelGrannyIntruder::UpdateIntruder(float dt, float timeLeft)
{
    TCharacter::Update(dt);
    // The wait runs down only while she stands idle and no visit holds her.
    if (!IsWalking() && !mEngaged)
        mWaitTimer -= dt;
    // She acts only once the wait has run out; a fresh wait is then drawn, whether or not a visit
    // starts.
    if (mEngaged || IsWalking() || !(mWaitTimer < 0.0f) || !GetClip())
        return;
    mWaitTimer = DrawWait();
    // A target that is still set means a visit is under way, so no new one starts.
    if (mTargetNode)
        return;
    if (timeLeft > kMinTimeLeft && PlanVisit()) {
        TGameBase::PlaySoundOf(LockOwner(), "SOUND_MV_EVENT_GRANNY");
        mTargetNode = mStartNode;
        // Each visit begins with her placed at the start node, one of the floor's "Offscreen"
        // nodes.
        PlaceAt(mStartNode);
        WalkToEnd();
    } else {
        // Nothing clears this but the end of a visit: she is done for the shift.
        mEngaged = true;
    }
}

TCharacter::NodeHandle THotelGrannyIntruder::GetTargetNode() const
{
    return mTargetNode;
}

void THotelGrannyIntruder::Hold()
{
    THotelIntruder::Hold();
    // A held granny counts as engaged, so the update starts no visit until OnWalkEnded clears the
    // flag.
    mEngaged = true;
}

bool THotelGrannyIntruder::PlanVisit()
{
    const ClipHandle clip = GetClip();
    const std::shared_ptr<Engine::Scene> own = clip ? clip->GetScene() : nullptr;
    if (!own || own->GetGraphs().empty() || !mGrannyConfig) {
        MV_LOG(Engine::ELogLevel::Warning, "The granny \"%s\" has no walking graph: no visit",
               ClipNameOf(*this).c_str());
        return false;
    }
    const TGraph& graph = own->GetGraphs().front();
    // Floor 3 gives "Floor03"; a node belongs to the floor when its name begins with this prefix.
    const std::string floor = Engine::StrFormat("Floor%02d", mGrannyConfig->mFloor);
    const std::shared_ptr<Engine::Scene> screen = TGameBase::GetSceneOf(LockOwner());
    // The screen's draw mask is preferred so that only this stage's nodes count; her own scene's
    // mask is the fallback.
    const int mask = (screen ? screen : own)->GetDrawMask();

    const auto offFloor = [&floor](const NodeHandle& node) { return node->mName.compare(0, floor.size(), floor) != 0; };
    TGraph::NodeList ends = graph.FindNodes("Offscreen", mask);
    // Only the floor's exits stay; at least two are needed for a distinct start and end.
    ends.erase(std::remove_if(ends.begin(), ends.end(), offFloor), ends.end());
    if (ends.size() < 2) {
        MV_LOG(Engine::ELogLevel::Warning, "The granny \"%s\" finds %d \"Offscreen\" node(s) on %s: no visit",
               ClipNameOf(*this).c_str(), static_cast<int>(ends.size()), floor.c_str());
        return false;
    }
    // After the shuffle, the first two exits are a random start and end pair.
    std::shuffle(ends.begin(), ends.end(), Engine::CRandEngine{});
    const NodeHandle start = ends[0];
    const NodeHandle end = ends[1];
    const TGraph::NodeList path = graph.FindPath(start, end, mask);
    // No way at all would leave her standing off-screen for good.
    if (path.empty()) {
        MV_LOG(Engine::ELogLevel::Warning, "The granny \"%s\" finds no way from %s to %s: no visit",
               ClipNameOf(*this).c_str(), start->mName.c_str(), end->mName.c_str());
        return false;
    }
    // The whole path must stay on her floor; one node elsewhere cancels the visit.
    for (const NodeHandle& node : path) {
        if (offFloor(node)) {
            MV_LOG(Engine::ELogLevel::Warning, "The granny's way from %s to %s leaves %s at %s: no visit",
                   start->mName.c_str(), end->mName.c_str(), floor.c_str(), node->mName.c_str());
            return false;
        }
    }

    // Runs at each node she reaches, and a false result stops the walk. It holds no pointer to
    // her, and a character that is not a granny always passes.
    SetOnArrived([](std::shared_ptr<TCharacter> character, NodeHandle, NodeHandle reached, NodeHandle) {
        auto granny = std::dynamic_pointer_cast<THotelGrannyIntruder>(character);
        return !granny || granny->StepFilter(reached);
    });
    mStartNode = start;
    mEndNode = end;
    // Reset per visit, so she knocks at most once each time.
    mKnockCount = 0;
    return true;
}

bool THotelGrannyIntruder::StepFilter(const NodeHandle& node)
{
    if (mKnockCount < 1) {
        const auto level = std::dynamic_pointer_cast<THotel>(LockOwner());
        // The node reached is matched to a room through its definition node; only a requesting
        // guest gets a knock.
        const std::shared_ptr<THotelRoom> room = level ? level->FindRoomForDefinition(node) : nullptr;
        const auto guest = std::dynamic_pointer_cast<THotelCustomer>(room ? room->GetGuest() : nullptr);
        if (guest && guest->IsRequesting()) {
            // Facing the door she knocks at.
            if (const ClipHandle clip = GetClip()) {
                const Engine::Vector2 towards = Engine::Vector2(node->mX, node->mY) - clip->GetWorldPosition();
                if (towards.MagnitudeSquared() > 0.0f)
                    SetDirection(DirectionFromVector(towards.Normalize()));
            }
            SetAnimationState(EAnimationState::Hit, EAnimationState::Idle);
            mEngaged = true;
            // The knock's node becomes the target, which DriveAway later uses to find the room
            // again.
            mTargetNode = node;
            mKnocked = true;
            // The walk stops here; its end comes with the walk that follows the knock.
            mOnWalkDone = nullptr;
            guest->OnGrannyArrived(std::static_pointer_cast<THotelGrannyIntruder>(mSelf.lock()));
            ++mKnockCount;
            return false;
        }
    }
    // The end node closes the visit from inside the walk, through OnWalkEnded.
    if (node == mEndNode)
        OnWalkEnded();
    return true;
}

void THotelGrannyIntruder::OnWalkEnded()
{
    // Passing the end node on the walk that follows a knock: that walk itself ends it.
    if (mKnocked) {
        mKnocked = false;
        return;
    }
    mTargetNode.reset();
    mStartNode.reset();
    mEndNode.reset();
    mEngaged = false;
    StopWalking();
}

void THotelGrannyIntruder::DriveAway()
{
    // Only a granny stopped at a knock, with a target set and not walking, can be driven away.
    if (!mTargetNode || IsWalking())
        return;
    const auto level = std::dynamic_pointer_cast<THotel>(LockOwner());
    const std::shared_ptr<THotelRoom> room = level ? level->FindRoomForDefinition(mTargetNode) : nullptr;
    // The guest hears that she left only while the room's doors are open.
    if (room && room->AreDoorsOpen()) {
        if (const auto guest = std::dynamic_pointer_cast<THotelCustomer>(room->GetGuest()))
            guest->OnGrannyLeft(std::static_pointer_cast<THotelGrannyIntruder>(mSelf.lock()));
    }
    SetAnimationState(EAnimationState::Idle, EAnimationState::None);
    WalkToEnd();
}

void THotelGrannyIntruder::WalkToEnd()
{
    const std::weak_ptr<TCharacter> weak = mSelf;
    // The continuation holds her weakly, so the walk of a granny who is already gone does nothing.
    WalkTo(mEndNode, [weak] {
        if (auto granny = std::static_pointer_cast<THotelGrannyIntruder>(weak.lock()))
            granny->OnWalkEnded();
    });
    // A walk that cannot start (no end, no way) would keep the visit open for good.
    if (!IsWalking() && mTargetNode) {
        MV_LOG(Engine::ELogLevel::Warning, "The granny \"%s\" cannot walk to the end of her visit: it ends here",
               ClipNameOf(*this).c_str());
        mKnocked = false;
        OnWalkEnded();
    }
}

bool THotelGrannyIntruder::IsInHitState() const
{
    // The Hit state is the one StepFilter sets when she knocks.
    return GetAnimationState() == EAnimationState::Hit;
}
