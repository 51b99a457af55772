#pragma once
// The hotel's game mode: the level object the hotel game screen owns. It builds a
// stage from the level scene the screen loaded, runs it frame by frame and takes the
// input the screen forwards. THotelImpl holds everything of a stage. The hotel's
// characters and rooms reach the few services they need of the level through this
// interface, not through the whole stage.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/IGame.h"

class TGameBase;
class THotelCustomer;
class THotelPlayer;
class THotelRoom;
class THotelTrap;

namespace Engine {
class TButton;
class TGraphNode;
}  // namespace Engine

class THotel : public IGame {
public:
    // A built stage in its first state (the briefing); empty when the stage can't be
    // built, and then the reason is in the log with the level file's name.
    static std::shared_ptr<THotel> Create(std::shared_ptr<TGameBase> screen);

    // One frame: the level's commands, then the current state's work.
    virtual void Update(float dt) = 0;

    // Input the game screen forwards, in game coordinates.
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDown(int x, int y, int button) = 0;
    virtual void MouseUp(int x, int y, int button) = 0;
    virtual void OnButton(std::shared_ptr<Engine::TButton> button) = 0;
    virtual void OnKeyDown(int key) = 0;
    virtual void OnKeyUp(int key) = 0;

    // Ends the stage while its screen still stands; the screen calls it before it lets
    // the level go. Later calls do nothing.
    virtual void Teardown() = 0;

    // ---- What the stage's characters and rooms ask of the level ---------------------
    // A guest's request that disturbs the other guests on its floor while it runs.
    using Disturbance = std::pair<std::shared_ptr<THotelCustomer>, std::shared_ptr<void>>;

    // Nodes of the level's first navigation graph by id; empty for none.
    virtual std::shared_ptr<Engine::TGraphNode> FindDefinition(const std::string& id) = 0;
    // The room a 9-character definition id ("Room07Def") stands for: only the length
    // and the two digits at index 4 count. Empty for any other node or a missing room.
    virtual std::shared_ptr<THotelRoom> FindRoomForDefinition(
        const std::shared_ptr<Engine::TGraphNode>& node) const = 0;
    // The rooms of that floor, by number; empty for a floor without rooms.
    virtual std::vector<std::shared_ptr<THotelRoom>> GetRoomsOnFloor(int floor) const = 0;
    // Keeps and deploys the trap; the guests on its floor react to it.
    virtual void AddTrap(std::shared_ptr<THotelTrap> trap) = 0;
    // The player's queued actions were cleared since the flag was last cleared.
    virtual bool AreActionsCleared() const = 0;
    virtual void ClearActionsClearedFlag() = 0;
    // A guest gave up: the tallies, the points and the hotel's health.
    virtual void OnCustomerLost(std::shared_ptr<THotelCustomer> customer) = 0;
    // A guest was served: its room's stars, the tallies and the points.
    virtual void OnCustomerServed(std::shared_ptr<THotelCustomer> customer) = 0;
    virtual const std::vector<std::shared_ptr<THotelCustomer>>& GetCustomers() const = 0;
    virtual const std::shared_ptr<THotelPlayer>& GetHotelPlayer() const = 0;
    // A disturbance the source guest causes while it lasts (RemoveDisturbance ends it).
    virtual void AddFloorDisturbance(const std::shared_ptr<THotelCustomer>& source,
                                     const std::shared_ptr<void>& detail) = 0;
    virtual void RemoveDisturbance(const Disturbance& disturbance) = 0;
    // Lets the guest react to the disturbances other guests cause on its room's floor.
    virtual void ApplyFloorDisturbances(const std::shared_ptr<THotelCustomer>& guest) = 0;

protected:
    std::shared_ptr<THotel> LockSelf() const { return mSelf.lock(); }

    std::weak_ptr<THotel> mSelf;
};
