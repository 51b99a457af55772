#pragma once
// Riders of the elevator tests, made of callbacks: each calls the cabin to its floor,
// boards when served (or calls again when the cabin is full), asks for its floor and
// leaves when that ride is served. Everything they and the watched elevator do is
// written into one list of events.

#include <memory>
#include <string>
#include <vector>

#include "Common/TDoorBase.h"
#include "Common/TElevator.h"
#include "engine/scene/Clip.h"

namespace GameplayTest {

class ElevatorJournal {
public:
    struct Rider {
        std::string mName;
        std::shared_ptr<Engine::Clip> mClip;
        int mTo = 0;
        int mSlots = 1;
        int mSlot = -1;
    };

    // The rider calls the cabin to `from` and travels to `to`.
    std::shared_ptr<Rider> Travel(TElevator& elevator, const std::shared_ptr<Engine::Clip>& clip, int from, int to,
                                  int slots = 1)
    {
        auto rider = std::make_shared<Rider>(Rider{clip->GetName(), clip, to, slots});
        if (!elevator.Call(from, 0, OnCall(rider)))
            Add(rider->mName + " refused at " + std::to_string(from));
        return rider;
    }
    // The rider boards at once where the cabin stands and asks for `to`.
    std::shared_ptr<Rider> Ride(TElevator& elevator, const std::shared_ptr<Engine::Clip>& clip, int to)
    {
        auto rider = std::make_shared<Rider>(Rider{clip->GetName(), clip, to, 1});
        Board(elevator, rider);
        return rider;
    }

    // Once a frame after the elevator's update: the left doors (or right ones, where a
    // floor has no left door), then the cabin's state and floor, as they change.
    void Watch(const TElevator& elevator)
    {
        const std::vector<TElevator::TFloor>& floors = elevator.GetFloors();
        mDoors.resize(floors.size(), -1);
        for (std::size_t i = 0; i < floors.size(); ++i) {
            const std::shared_ptr<TDoorBase> door = floors[i].mLeftDoor ? floors[i].mLeftDoor : floors[i].mRightDoor;
            if (!door || door->GetState() == mDoors[i])
                continue;
            static const char* const doorStates[] = {"open", "closed", "opening", "closing"};
            if (mDoors[i] != -1)
                Add("doors " + std::to_string(floors[i].mNumber) + " " + doorStates[door->GetState()]);
            mDoors[i] = door->GetState();
        }
        static const char* const states[] = {"idle", "up", "down", "arriving", "departing"};
        const std::string where = std::string(states[elevator.GetState()]) +
                                  (elevator.GetFloorIndex() >= 0
                                       ? " at " + std::to_string(elevator.GetCurrentFloorNumber())
                                       : std::string());
        if (where != mWhere)
            Add(mWhere = where);
    }

    void Add(const std::string& event) { mEvents.push_back(event); }
    // The events from the given one on, and forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(mEvents);
        return taken;
    }

private:
    TElevator::ArriveFunction OnCall(const std::shared_ptr<Rider>& rider)
    {
        return [this, rider](std::shared_ptr<TElevator> elevator, int floor) {
            Add(rider->mName + " called at " + std::to_string(floor));
            if (!elevator->HasFreeSlots(rider->mSlots)) {
                Add(rider->mName + " finds it full");
                elevator->Call(floor, 0, OnCall(rider));
                return;
            }
            Board(*elevator, rider);
        };
    }
    void Board(TElevator& elevator, const std::shared_ptr<Rider>& rider)
    {
        rider->mSlot = elevator.Board(rider->mClip, rider->mSlots);
        Add(rider->mName + " boards " + std::to_string(rider->mSlot));
        elevator.RequestRide(rider->mTo, 0, [this, rider](std::shared_ptr<TElevator> elevator, int floor) {
            Add(rider->mName + " gets off at " + std::to_string(floor) +
                (elevator->Leave(rider->mSlot, false) ? "" : " (cannot leave)"));
        });
    }

    std::vector<std::string> mEvents;
    std::string mWhere;
    std::vector<int> mDoors;
};

}  // namespace GameplayTest
