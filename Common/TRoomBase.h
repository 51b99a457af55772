#pragma once
// The part of a room every game mode shares: its clip and the three layer clips beside
// it, its configuration, colour tag and guest, and its doors, which it opens and closes
// all together on request. A request waits in a queue and completes, telling its
// requester, once every door that is not disabled has arrived; requests complete in the
// order they were made. The game's own room derives from it.
//
// The room's completion functions may ask the room for more (a guest that has closed
// the doors opens them again) or let the room go: a request leaves the queue before its
// function runs, and the room keeps itself alive until its update has finished.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TColorTag.h"

class IGame;
class TCharacter;
class TDoorBase;
class TRoomConfig;

namespace Engine {
class Clip;
}  // namespace Engine

class TRoomBase {
public:
    struct TDoorCommand {
        // True to open every door, false to close them.
        bool mOpen = false;
        // Called when the doors have arrived; may be empty.
        std::function<void()> mDone;
    };

    struct TDoorEntry {
        int mPriority = 0;
        std::shared_ptr<TDoorBase> mDoor;
    };

    TRoomBase() = default;
    TRoomBase(const TRoomBase&) = delete;
    TRoomBase& operator=(const TRoomBase&) = delete;
    virtual ~TRoomBase() = default;

    virtual std::shared_ptr<IGame> LockOwner() const { return mOwner.lock(); }
    virtual std::shared_ptr<Engine::Clip> GetClip() const { return mClip; }
    virtual std::shared_ptr<Engine::Clip> GetDoorsLayer() const { return mDoorsLayer; }
    virtual std::shared_ptr<Engine::Clip> GetOverlayLayer() const { return mOverlayLayer; }
    virtual std::shared_ptr<Engine::Clip> GetVeryOverlayLayer() const { return mVeryOverlayLayer; }
    virtual void SetGuest(std::shared_ptr<TCharacter> guest) { mGuest = std::move(guest); }
    virtual std::shared_ptr<TCharacter> GetGuest() const { return mGuest; }
    // Advances every door, then works on the first queued request.
    virtual void Update(float dt);
    // The first enabled door of that name: its function runs now when the door is open
    // already, else the door is sent with it. False (and the function never runs) when
    // no enabled door has the name.
    virtual bool OpenDoor(const std::string& name, std::function<void()> done);
    // Queues a request to open every door; nothing moves before the next update.
    virtual void OpenDoors(std::function<void()> done);
    virtual bool CloseDoor(const std::string& name, std::function<void()> done);
    virtual void CloseDoors(std::function<void()> done);
    // Every enabled door open / closed; true for a room without doors.
    virtual bool AreDoorsOpen() const;
    virtual bool AreDoorsClosed() const;
    // Some enabled door has an open / close command first in its queue.
    virtual bool IsOpenPending() const;
    virtual bool IsClosePending() const;
    // Stores the tag and hands it to every door, disabled ones too.
    virtual void SetColorTag(TColorTag tag);
    virtual TColorTag GetColorTag() const { return mColorTag; }
    // The point in scene coordinates, tested in the room clip's own.
    virtual bool HitTest(int x, int y) const;
    // A room has no shape of its own to hit.
    virtual bool HitTestLocal(int x, int y) const;
    virtual bool HitTestInner(int x, int y) const;
    virtual bool HitTestInnerLocal(int x, int y) const;
    // Keeps all four and finds the layers beside the room clip: its name followed by
    // "Doors", "Overlay" and "VeryOverlay" in the clip's parent; a missing one stays empty.
    virtual void Init(std::weak_ptr<TRoomBase> self, std::weak_ptr<IGame> owner, std::shared_ptr<Engine::Clip> clip,
                      std::shared_ptr<TRoomConfig> config);
    virtual void OnDoorsOpening() {}
    virtual void OnDoorsClosing() {}
    virtual void OnDoorsOpened() {}
    virtual void OnDoorsClosed() {}

    std::shared_ptr<TRoomConfig> GetConfig() const { return mConfig; }
    // A negative priority counts as 0. Doors stay sorted by priority, highest first;
    // doors of one priority keep the order they came in.
    void AddDoor(std::shared_ptr<TDoorBase> door, int priority);
    // The first door, in priority order, of that name; empty when none.
    std::shared_ptr<TDoorBase> FindDoor(const std::string& name) const;
    // The first match of the path in the room clip, the doors layer, the overlay layer,
    // the very-overlay layer, then the room clip's child "Room".
    std::shared_ptr<Engine::Clip> FindChildClip(const std::string& path) const;
    const std::vector<TDoorEntry>& GetDoors() const { return mDoors; }
    std::size_t GetDoorCommandCount() const { return mDoorCommands.size(); }

protected:
    void QueueDoors(bool open, std::function<void()> done);
    bool SendDoor(const std::string& name, bool open, std::function<void()> done);
    bool AllDoorsIn(bool open) const;

    std::weak_ptr<TRoomBase> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::shared_ptr<Engine::Clip> mClip;
    std::shared_ptr<Engine::Clip> mDoorsLayer;
    std::shared_ptr<Engine::Clip> mOverlayLayer;
    std::shared_ptr<Engine::Clip> mVeryOverlayLayer;
    std::shared_ptr<TRoomConfig> mConfig;
    TColorTag mColorTag;
    std::shared_ptr<TCharacter> mGuest;
    std::deque<TDoorCommand> mDoorCommands;
    std::vector<TDoorEntry> mDoors;
};
