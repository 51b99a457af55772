/*
 * Keeps a room's clip, its sibling layers and its doors, and drives the doors through a first-in,
 * first-out queue of open and close requests. Update steps every door, then works on the front
 * request. It sends each enabled door that has neither arrived nor started moving, and once all
 * have arrived it calls the Opened or Closed hook, then pops and runs the run of same-direction
 * requests at the front. Requests for a single door bypass the queue and go straight to the door
 * through SendDoor. AddDoor keeps the doors in priority order; the hit tests shift scene points to
 * the room clip's origin.
 */
#include "Common/TRoomBase.h"

#include <algorithm>
#include <utility>

#include "Common/TDoorBase.h"
#include "engine/scene/Clip.h"

void TRoomBase::Init(std::weak_ptr<TRoomBase> self, std::weak_ptr<IGame> owner, std::shared_ptr<Engine::Clip> clip,
                     std::shared_ptr<TRoomConfig> config)
{
    mSelf = std::move(self);
    mOwner = std::move(owner);
    mClip = std::move(clip);
    mConfig = std::move(config);
    // Clearing the layers means a repeated Init, with a new clip or one without a parent, keeps no
    // layer from before.
    mDoorsLayer.reset();
    mOverlayLayer.reset();
    mVeryOverlayLayer.reset();
    if (!mClip)
        return;
    // A room clip without a parent gets no layers.
    if (const std::shared_ptr<Engine::Clip> parent = mClip->GetParent()) {
        const std::string& name = mClip->GetName();
        // A room clip named "Room1" looks for "Room1Doors" among its siblings.
        mDoorsLayer = parent->FindChildByPath(name + "Doors");
        mOverlayLayer = parent->FindChildByPath(name + "Overlay");
        mVeryOverlayLayer = parent->FindChildByPath(name + "VeryOverlay");
    }
}

void TRoomBase::Update(float dt)
{
    // A completion function may let the room's last owner go; the update finishes first.
    const std::shared_ptr<TRoomBase> keep = mSelf.lock();

    // By index: a door's completion may add a door to the room.
    for (std::size_t i = 0; i < mDoors.size(); ++i) {
        // A copy of the pointer survives the vector growing if an insert happens during the call.
        const std::shared_ptr<TDoorBase> door = mDoors[i].mDoor;
        door->Update(dt);
    }
    if (mDoorCommands.empty())
        return;

    // The opening and closing hooks run on every update while the request waits, not only once.
    const bool open = mDoorCommands.front().mOpen;
    if (open)
        OnDoorsOpening();
    else
        OnDoorsClosing();

    bool done = true;
    for (std::size_t i = 0; i < mDoors.size(); ++i) {
        const std::shared_ptr<TDoorBase> door = mDoors[i].mDoor;
        // Disabled doors are neither sent nor waited for.
        if (door->IsDisabled())
            continue;
        if (open) {
            // A door already moving the right way is left alone, so it is sent only once. It is
            // sent without a function because the queued request's own function reports the
            // arrival.
            if (!door->IsOpen() && !door->IsOpening())
                door->Open(nullptr);
            done = done && door->IsOpen();
        } else {
            if (!door->IsClosed() && !door->IsClosing())
                door->Close(nullptr);
            done = done && door->IsClosed();
        }
    }
    if (!done)
        return;

    // The requests of this direction that wait now complete together. One that a
    // completion function makes waits for the next update, so a function that asks
    // again each time cannot keep this loop going.
    std::size_t count = 0;
    // Example: a queue of open, open, close gives count 2. The close waits until a later update
    // has moved the doors back.
    while (count < mDoorCommands.size() && mDoorCommands[count].mOpen == open)
        ++count;
    if (open)
        OnDoorsOpened();
    else
        OnDoorsClosed();
    // Functions only add to the back, so the front stays this update's requests.
    for (; count > 0 && !mDoorCommands.empty(); --count) {
        // The function is moved out before the pop, so it runs after its request has left the
        // queue. Anything it queues lands behind the rest.
        std::function<void()> fn = std::move(mDoorCommands.front().mDone);
        mDoorCommands.pop_front();
        if (fn)
            fn();
    }
}

void TRoomBase::QueueDoors(bool open, std::function<void()> done)
{
    mDoorCommands.push_back(TDoorCommand{open, std::move(done)});
}

void TRoomBase::OpenDoors(std::function<void()> done)
{
    QueueDoors(true, std::move(done));
}

void TRoomBase::CloseDoors(std::function<void()> done)
{
    QueueDoors(false, std::move(done));
}

bool TRoomBase::SendDoor(const std::string& name, bool open, std::function<void()> done)
{
    for (const TDoorEntry& entry : mDoors) {
        const std::shared_ptr<TDoorBase> door = entry.mDoor;
        if (door->IsDisabled() || door->GetName() != name)
            continue;
        // A door that is already there runs the function at once. A door that is moving the other
        // way is sent again with the function.
        if (open ? door->IsOpen() : door->IsClosed()) {
            if (done)
                done();
        } else if (open) {
            door->Open(std::move(done));
        } else {
            door->Close(std::move(done));
        }
        // Only the first enabled door with that name is used; later doors with the same name are
        // left alone.
        return true;
    }
    return false;
}

bool TRoomBase::OpenDoor(const std::string& name, std::function<void()> done)
{
    return SendDoor(name, true, std::move(done));
}

bool TRoomBase::CloseDoor(const std::string& name, std::function<void()> done)
{
    return SendDoor(name, false, std::move(done));
}

bool TRoomBase::AllDoorsIn(bool open) const
{
    return std::all_of(mDoors.begin(), mDoors.end(), [open](const TDoorEntry& entry) {
        // Disabled doors count as arrived, and an empty door list gives true.
        return entry.mDoor->IsDisabled() || (open ? entry.mDoor->IsOpen() : entry.mDoor->IsClosed());
    });
}

bool TRoomBase::AreDoorsOpen() const
{
    return AllDoorsIn(true);
}

bool TRoomBase::AreDoorsClosed() const
{
    return AllDoorsIn(false);
}

bool TRoomBase::IsOpenPending() const
{
    return std::any_of(mDoors.begin(), mDoors.end(), [](const TDoorEntry& entry) {
        return !entry.mDoor->IsDisabled() && entry.mDoor->IsOpenPending();
    });
}

bool TRoomBase::IsClosePending() const
{
    return std::any_of(mDoors.begin(), mDoors.end(), [](const TDoorEntry& entry) {
        return !entry.mDoor->IsDisabled() && entry.mDoor->IsClosePending();
    });
}

void TRoomBase::SetColorTag(TColorTag tag)
{
    mColorTag = tag;
    for (std::size_t i = 0; i < mDoors.size(); ++i) {
        const std::shared_ptr<TDoorBase> door = mDoors[i].mDoor;
        door->SetColorTag(tag);
    }
}

namespace {

// The room clip's origin in whole scene units, truncated towards zero.
std::pair<int, int> OriginOf(const std::shared_ptr<Engine::Clip>& clip)
{
    if (!clip)
        return {0, 0};
    const Engine::Vector2 origin = clip->GetWorldPosition();
    // Example: an origin of (10.7, -3.2) becomes (10, -3).
    return {static_cast<int>(origin.x), static_cast<int>(origin.y)};
}

}  // namespace

bool TRoomBase::HitTest(int x, int y) const
{
    const auto [left, top] = OriginOf(mClip);
    // Example: the point (110, 50) with the origin at (100, 40) is tested as (10, 10).
    return HitTestLocal(x - left, y - top);
}

bool TRoomBase::HitTestLocal(int, int) const
{
    return false;
}

bool TRoomBase::HitTestInner(int x, int y) const
{
    const auto [left, top] = OriginOf(mClip);
    return HitTestInnerLocal(x - left, y - top);
}

bool TRoomBase::HitTestInnerLocal(int x, int y) const
{
    // Unless overridden, the inner area is the whole shape.
    return HitTestLocal(x, y);
}

void TRoomBase::AddDoor(std::shared_ptr<TDoorBase> door, int priority)
{
    if (!door)
        return;
    // A priority of -4 becomes 0.
    priority = std::max(priority, 0);
    // Before the first door of a lower priority: equal ones keep their order.
    const auto at = std::find_if(mDoors.begin(), mDoors.end(),
                                 [priority](const TDoorEntry& entry) { return entry.mPriority < priority; });
    // Example: with priorities 5, 2, 2, a new 2 goes after both 2s and a new 3 goes between the 5
    // and the first 2.
    mDoors.insert(at, TDoorEntry{priority, std::move(door)});
}

std::shared_ptr<TDoorBase> TRoomBase::FindDoor(const std::string& name) const
{
    for (const TDoorEntry& entry : mDoors) {
        // Unlike SendDoor, this search also finds disabled doors.
        if (entry.mDoor->GetName() == name)
            return entry.mDoor;
    }
    return nullptr;
}

std::shared_ptr<Engine::Clip> TRoomBase::FindChildClip(const std::string& path) const
{
    // The first clip that is set and has a match wins; clips that are not set are skipped.
    for (const std::shared_ptr<Engine::Clip>& clip : {mClip, mDoorsLayer, mOverlayLayer, mVeryOverlayLayer}) {
        if (!clip)
            continue;
        if (std::shared_ptr<Engine::Clip> found = clip->FindChildByPath(path))
            return found;
    }
    if (mClip) {
        // The child "Room" is searched only when no clip or layer matched.
        if (const std::shared_ptr<Engine::Clip> room = mClip->FindChildByPath("Room"))
            return room->FindChildByPath(path);
    }
    return nullptr;
}
