/*
 * Implements the guest character. SetUp binds it through TCharacter::Init and makes its patience
 * meter. Each Update runs the guest's countdown before the character step. The reception place is
 * held weakly and is freed through the place's own mOnFree function. Work asked for while the
 * guest is held waits in mPending until SetWaiting(false) runs it. MoveToNode and PlaceAtNode log
 * the move and hand it to whichever character is given as the mover.
 */
#include "Common/TCustomer.h"

#include <cstdarg>
#include <string>
#include <utility>

#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"

namespace {

// Gives log lines a printable name. The pointer lives only as long as the node, so callers use it
// at once inside the format call.
const char* NodeName(const TCharacter::NodeHandle& node)
{
    return node ? node->mName.c_str() : "<no node>";
}

}  // namespace

TCustomer::~TCustomer()
{
    Log(Engine::ELogLevel::Debug, this, "Destroyed");
}

void TCustomer::Log(int level, const TCustomer* customer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // At most 2047 characters, as every engine message.
    const std::string message = Engine::VStrFormat(format, args);
    va_end(args);

    const char* name = "<unnamed>";
    int owners = 0;
    if (customer) {
        if (customer->mClip)
            name = customer->mClip->GetName().c_str();
        // The lock below is this call's own reference: it does not count.
        if (const std::shared_ptr<TCharacter> self = customer->mSelf.lock())
            owners = static_cast<int>(self.use_count() - 1);
    }
    // The name points into the clip's own string, and the clip is still held here. "%2d" pads the
    // owner count to two columns, for example " 3" for three owners.
    Engine::LogMessage(__FILE__, __LINE__, __func__, level, "%s(%2d): %s", name, owners, message.c_str());
}

bool TCustomer::SetUp(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                      const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config)
{
    if (!TCharacter::Init(self, owner, clip, config))
        return false;
    // Init fails without a clip, so clip is never null here.
    mPatience = TPatience::Create(LockOwner(), clip->FindChildByPath("Health"));
    Log(Engine::ELogLevel::Debug, this, "Created");
    mWaiting = false;
    mTimer = 0.0f;
    mOnTimer = nullptr;
    // For state None, PlayAnimation hides every animation clip and shows none, so the guest starts
    // invisible.
    SetAnimationState(EAnimationState::None, EAnimationState::None);
    return true;
}

void TCustomer::Update(float dt)
{
    // The countdown's function may drop the level's reference to this guest.
    const std::shared_ptr<TCharacter> keep = mSelf.lock();
    // The timer is clamped to 0 below, so an idle countdown stays at 0. For example, 0.5 s with
    // frames of 0.2 s gives 0.3, then 0.1, then -0.1, which is clamped to 0 and runs the function
    // on the third frame.
    mTimer -= dt;
    if (mTimer <= 0.0f) {
        mTimer = 0.0f;
        if (mOnTimer) {
            // The function is taken out and the field is reset before the call. A function that
            // starts a new countdown with SetTimer therefore keeps it. A moved-from std::function
            // is not guaranteed to be empty, hence the explicit reset.
            std::function<void()> onTimer = std::move(mOnTimer);
            mOnTimer = nullptr;
            onTimer();
        }
    }
    // Runs while keep still holds the guest, even if the countdown's function released it.
    TCharacter::Update(dt);
}

void TCustomer::SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot)
{
    mReceptionSlot = slot;
}

void TCustomer::MoveToRoom()
{
    Log(Engine::ELogLevel::Debug, this, "Moving to room");
    const std::shared_ptr<TReceptionSlot> slot = GetReceptionSlot();
    // Prefers the place's waiting node over the desk node itself.
    const NodeHandle start = slot ? (slot->mWaitNode ? slot->mWaitNode : slot->mNode) : nullptr;
    // A guest that lost its place while the player held it has no node to start from:
    // it walks to its room from where it stands.
    if (!start)
        Log(Engine::ELogLevel::Warning, this, "Moving to room without a reception place: not moved");
    else
        PlaceAt(start);
    // Cleared in both cases, so a guest leaving for its room can no longer be picked.
    ClearHitMap();
}

void TCustomer::LeaveRoom()
{
    if (mPatience) {
        mPatience->Detach();
        mPatience->SetVisible(false);
    }
    ClearReceptionSlot();
}

void TCustomer::LeaveReception(const NodeHandle& /*node*/, std::function<void()> /*callback*/)
{
    ClearHitMap();
    ClearReceptionSlot();
}

std::shared_ptr<TReceptionSlot> TCustomer::GetReceptionSlot() const
{
    return mReceptionSlot.lock();
}

void TCustomer::ClearReceptionSlot()
{
    if (const std::shared_ptr<TReceptionSlot> slot = mReceptionSlot.lock()) {
        if (slot->mOnFree) {
            // The release empties mOnFree while it runs.
            const std::function<void()> onFree = slot->mOnFree;
            onFree();
        }
    }
    mReceptionSlot.reset();
}

std::shared_ptr<TPatience> TCustomer::GetPatience() const
{
    return mPatience;
}

void TCustomer::SetTimer(float seconds, std::function<void()> callback)
{
    mTimer = seconds;
    mOnTimer = std::move(callback);
}

bool TCustomer::IsWaiting() const
{
    return mWaiting;
}

void TCustomer::SetWaiting(bool waiting)
{
    // The flag is cleared before the pending work runs. A RunWhenNotWaiting call inside that work
    // therefore runs at once instead of deferring again.
    if (mWaiting && !waiting && mPending) {
        std::function<void()> pending = std::move(mPending);
        mPending = nullptr;
        mWaiting = false;
        pending();
        return;
    }
    mWaiting = waiting;
}

void TCustomer::RunWhenNotWaiting(std::function<void()> callback)
{
    if (mWaiting) {
        // The guest keeps this work itself: the work holds the guest only weakly.
        mPending = [weak = mSelf, callback = std::move(callback)] {
            // mSelf is a TCharacter pointer; it is cast back to reach this class's method.
            if (const std::shared_ptr<TCustomer> self = std::static_pointer_cast<TCustomer>(weak.lock()))
                self->RunWhenNotWaiting(callback);
        };
        return;
    }
    if (callback)
        callback();
}

void TCustomer::MoveToNode(const std::shared_ptr<TCharacter>& mover, const NodeHandle& node,
                           std::function<void()> callback)
{
    Log(Engine::ELogLevel::Debug, this, "Moving to %s", NodeName(node));
    if (mover)
        mover->WalkTo(node, std::move(callback));
    else if (callback)
        callback();
}

void TCustomer::PlaceAtNode(const std::shared_ptr<TCharacter>& mover, const NodeHandle& node,
                            std::function<void()> callback)
{
    Log(Engine::ELogLevel::Debug, this, "Placing at %s", NodeName(node));
    if (mover)
        mover->PlaceAt(node);
    // Runs whether or not a mover was given.
    if (callback)
        callback();
}
