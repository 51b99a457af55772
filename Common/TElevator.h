#pragma once
// The elevator of one shaft of a stage. Characters call it to their floor, board a
// free slot of its cabin, ask to be taken to another floor and leave there; nothing
// else moves it. Each frame a five-state scheduler picks the floor to go to, closes
// the doors, moves the cabin, stops where somebody gets off or can get on, opens the
// doors and hands each waiting character its turn through the function it gave.
//
// Everything is read from the level scene when the elevator is set up: the shaft clip
// named like the elevator, its "Floor<number>" children (each with its doors), the
// cabin "Elevator" with its "Slot..." children, and the scene variable of the same name
// (Width, Height). The speeds come every frame from the elevator's configuration
// record ("Elevator" + the two digits that end the name + "Cfg"), so an upgrade takes
// effect at once; without a record, or with a scaled speed that is no positive finite
// number, the record's defaults apply (lift 280, doors 200) and one warning says why.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IGame;
class TDoorBase;

namespace Engine {
class Clip;
}  // namespace Engine

class TElevator {
public:
    struct EState {
        enum TYPE { Idle = 0, MovingUp = 1, MovingDown = 2, Arriving = 3, Departing = 4 };
    };

    // Called with the elevator and the floor number when a request is served.
    using ArriveFunction = std::function<void(std::shared_ptr<TElevator>, int)>;

    struct TRequest {
        // True: a rider wants to get off at mFloor; false: somebody there wants on.
        bool mRide = false;
        int mFloor = 0;
        ArriveFunction mOnArrive;
    };

    struct TFloor {
        // Where the cabin stands at this floor.
        std::shared_ptr<Engine::Clip> mClip;
        int mNumber = 0;
        std::shared_ptr<TDoorBase> mLeftDoor;
        std::shared_ptr<TDoorBase> mRightDoor;
    };

    struct TSlot {
        int mIndex = 0;
        std::shared_ptr<Engine::Clip> mClip;
        // The rider's clip; empty when the slot is free.
        std::shared_ptr<Engine::Clip> mRider;
        // On a rider's first slot: puts the rider's clip back where it was.
        std::function<void()> mRestore;
    };

    TElevator() = default;
    TElevator(const TElevator&) = delete;
    TElevator& operator=(const TElevator&) = delete;
    virtual ~TElevator() = default;

    // Keeps itself and its owner weakly, stores the name and lays the elevator out.
    virtual void Init(const std::shared_ptr<TElevator>& self, const std::string& name,
                      const std::shared_ptr<IGame>& owner);
    // The doors of a floor: here sliding doors on its "LeftDoor" and "RightDoor"
    // children, made closed; none without the child. Called during the layout, before
    // the floors, the cabin and the slots are known.
    virtual std::shared_ptr<TDoorBase> CreateLeftDoor(const std::shared_ptr<Engine::Clip>& floorClip);
    virtual std::shared_ptr<TDoorBase> CreateRightDoor(const std::shared_ptr<Engine::Clip>& floorClip);

    // Requests. A request for a floor number the elevator lacks is dropped (its
    // function never runs) and false is returned. Equal requests are not merged. The
    // requester's tag has no effect.
    bool Call(int floorNumber, int requesterTag, ArriveFunction onArrive);
    bool RequestRide(int floorNumber, int requesterTag, ArriveFunction onArrive);
    // Puts the rider's clip into the first of `slotCount` free slots of an idle cabin;
    // its index, or -1. A placeholder keeps the rider's place among its old siblings.
    int Board(const std::shared_ptr<Engine::Clip>& rider, int slotCount);
    // Frees a rider's slots by its first slot's index and puts the rider's clip back;
    // only while idle unless evenWhileMoving.
    bool Leave(int slotIndex, bool evenWhileMoving);
    // At least n (1 or more) slots are free.
    bool HasFreeSlots(int n) const;

    // Queries.
    int FindFloorIndex(int floorNumber) const;
    // -1 for an index outside the floors.
    int GetFloorNumber(int index) const;
    int GetCurrentFloorNumber() const;
    // The y of the floor clip at the index, clamped into the floors.
    float GetFloorY(int index) const;
    // Empty when none.
    TSlot* FindFreeSlot();
    TSlot* FindRiderSlot(const std::shared_ptr<Engine::Clip>& rider);
    bool HasCallAt(int floorNumber) const;
    bool HasRideTo(int floorNumber) const;

    void PlaceCabinAtFloor(int index);
    void SetCabinY(float y);

    // One frame of the scheduler, dt in seconds.
    void Update(float dt);

    // Rebuilds the elevator from the scene: see the top of this file. A layout that
    // fails leaves it empty (no floors, no slots); it then takes no requests.
    void Layout();

    // The number of the configuration record: the two digits ending a 15-character
    // name ("ElevatorShaft07" gives 7); 0 for any other name.
    int GetConfigNumber() const;

    EState::TYPE GetState() const { return mState; }
    const std::string& GetName() const { return mName; }
    std::shared_ptr<Engine::Clip> GetClip() const { return mClip; }
    std::shared_ptr<Engine::Clip> GetCabin() const { return mCabin; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    float GetCabinY() const { return mCabinY; }
    int GetFloorIndex() const { return mFloorIndex; }
    const std::vector<TFloor>& GetFloors() const { return mFloors; }
    const std::vector<TSlot>& GetSlots() const { return mSlots; }
    const std::deque<std::shared_ptr<TRequest>>& GetRequests() const { return mRequests; }

protected:
    std::shared_ptr<IGame> LockOwner() const { return mOwner.lock(); }

    std::weak_ptr<TElevator> mSelf;
    std::weak_ptr<IGame> mOwner;

private:
    bool Queue(bool ride, int floorNumber, ArriveFunction onArrive);
    // Takes the requests for the floor out of the queue, the others keeping their order.
    std::vector<std::shared_ptr<TRequest>> TakeRequestsFor(int floorNumber);
    void ServeFloor();
    void Depart();
    // A full cabin first goes where its riders get off: rides before calls.
    void PrioritiseRides();
    // Asks the floor's doors towards the state; true when every door is there.
    bool DoorsReach(const TFloor& floor, bool open);
    // The speeds of this frame, defaults when the record gives none that works.
    void ReadSpeeds(float* liftSpeed, float* doorSpeed);
    static void RestoreRiderClip(const std::shared_ptr<Engine::Clip>& rider,
                                 const std::shared_ptr<Engine::Clip>& placeholder);

    EState::TYPE mState = EState::Idle;
    std::string mName;
    std::shared_ptr<Engine::Clip> mClip;
    int mWidth = 0;
    int mHeight = 0;
    std::shared_ptr<Engine::Clip> mCabin;
    std::vector<TFloor> mFloors;
    std::vector<TSlot> mSlots;
    float mCabinY = 0.0f;
    int mFloorIndex = -1;
    std::deque<std::shared_ptr<TRequest>> mRequests;
    // The fallback to the default speeds has been reported.
    bool mSpeedWarned = false;
};
