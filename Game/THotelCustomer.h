#pragma once
// A hotel guest. It arrives at a reception place and waits there while its patience
// runs; when the patience is gone it is lost: it gives up its place and walks out to
// the hotel's entrance ("StartDef"), where its stay ends. A guest given a room walks
// from its place to the room's definition node, waits for the room's doors to open,
// goes in and closes them behind it. The level owns its guests and removes one once
// its stay has ended.
//
// In its room the guest asks for the things its record's "Requests" list (after its
// luggage, when it brought some), one request at a time, each shown as a bubble in
// the room. A request's timer is the guest's patience: each time it runs out the
// guest loses a patience icon and the timer starts again, shorter by the record's
// "PatiencePenalty"; with the last icon gone the guest is lost. With nothing left to
// ask for it is served (lost when no patience is left), its room lights a star for
// every full third of its patience meter, and it leaves the room and the hotel.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Common/TCustomer.h"
#include "Game/ECustomerState.h"
#include "app/TRequestConfig.h"

class THotelCatIntruder;
class THotelCustomerConfig;
class THotelIntruder;
class THotelRoom;
class THotelTrap;
class TRequest;
class TTutorial;
class TLuggage;
class TLuggageSlot;

class THotelCustomer : public TCustomer {
public:
    // A guest set up on the clip with the configuration; empty when the set-up fails.
    static std::shared_ptr<THotelCustomer> Create(const std::shared_ptr<IGame>& level,
                                                  const std::shared_ptr<Engine::Clip>& clip,
                                                  const std::shared_ptr<THotelCustomerConfig>& config);

    bool Init(const std::shared_ptr<THotelCustomer>& self, const std::shared_ptr<IGame>& level,
              const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<THotelCustomerConfig>& config);

    // Enters a state (ECustomerState): 0 starts the wait at the reception (the patience
    // runs only while the guest holds a place); 7 tells the level the guest is lost, 8
    // that it is served, and sends it out of the hotel; once: the first of the two ends
    // the stay.
    void SetState(int state);
    int GetState() const { return mState; }

    // Logs "In reception at slot %d", keeps the place and stands on its node.
    void SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot) override;
    void TakeReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot) { SetReceptionSlot(slot); }

    // The guest's room (kept weakly), empty when it has none.
    std::shared_ptr<THotelRoom> GetRoom() const { return mRoom.lock(); }
    // Logs the assignment and keeps the room as the guest's own.
    void AssignRoom(const std::shared_ptr<THotelRoom>& room);
    // The customer's move (onto the place's waiting node), then the way into the room
    // from the reception place, which the guest gives up as it sets off.
    void MoveToRoom() override;
    // The guest's reaction to a disturbance another guest causes on its floor; the
    // guests here do not react.
    virtual void OnDisturbed(const std::shared_ptr<THotelCustomer>& source, const std::shared_ptr<void>& detail) {}

    // Ends the stay: the level removes the guest.
    void LeaveRoom() override;
    bool HasLeftRoom() const { return mLeftRoom; }

    void Update(float dt) override;

    std::shared_ptr<TLuggage> GetLuggage() const { return mLuggage; }
    void SetLuggageSlot(const std::shared_ptr<TLuggageSlot>& slot) { mLuggageSlot = slot; }
    std::shared_ptr<TLuggageSlot> GetLuggageSlot() const { return mLuggageSlot.lock(); }
    // The cat that came with the guest; empty when none.
    std::shared_ptr<THotelCatIntruder> GetCat() const { return mCat; }
    // Outside its room asking for something (the granny knocks only then).
    bool IsRequesting() const { return mState == ECustomerState::Requesting; }
    // A granny knocks at the guest's door / has been driven away from it.
    void OnGrannyArrived(const std::shared_ptr<THotelIntruder>& granny) {}
    void OnGrannyLeft(const std::shared_ptr<THotelIntruder>& granny) {}
    // The request the guest is asking for now; empty when none.
    std::shared_ptr<TRequest> GetCurrentRequest() const { return mCurrentRequest; }
    // Makes the request the current one and registers it with the level under the
    // name of the guest's clip.
    void SetRequest(const std::shared_ptr<TRequest>& request);
    // The requests still to come: their kinds, front first.
    std::vector<int> GetPendingRequestKinds() const;
    // The guest made from the "Dracula" template (he tips four times as much).
    bool IsDracula() const;
    // A sleepwalking guest (state 5 with a "Sleepwalk" request) is woken: its request
    // is served and it goes back to its room.
    void StopSleepwalk();
    // The guest asking to be combed (state 3 with a "Yeti" request) is being combed:
    // state 5 until the request ends.
    void StartCombing();
    // Stars a served guest earns by its patience: one for every full third of its
    // patience meter (three for a guest without one).
    int CountEarnedStars() const;
    // The traps that block the guest's floor (each once).
    void AddBlockingTrap(const std::shared_ptr<THotelTrap>& trap);
    void RemoveBlockingTrap(const std::shared_ptr<THotelTrap>& trap);
    // The cat that comes with the guest (until guests bring their cats themselves).
    void SetCat(const std::shared_ptr<THotelCatIntruder>& cat) { mCat = cat; }
    const std::vector<std::shared_ptr<THotelTrap>>& GetBlockingTraps() const { return mBlockingTraps; }
    int GetOccupancy() const;
    // The hover mark: the guest under the pointer at the reception, the one a press
    // drags. A change re-applies the state's animation ("Pick" while marked at the
    // reception).
    bool IsPicked() const { return mPicked; }
    void SetPicked(bool picked);
    // The guest made from the "Frankenstein" template.
    bool IsFrankenstein() const;
    const std::shared_ptr<THotelCustomerConfig>& GetCustomerConfig() const { return mCustomerConfig; }

private:
    // The look of the state: at the reception "Pick" while marked (its image animations
    // start afresh when the guest was not already showing it), else "Idle".
    void ApplyStateAnimation(int state);
    // The guest's pointer regions, made once: its figure's frame (each figure's, for a
    // guest of two).
    void BuildHitMap();
    // From the reception place to the room's node, through its doors, into the room.
    void GoToAssignedRoom();
    // Out of sight in the room, the room's guest; the doors close behind it.
    void EnterRoom();
    // Runs the continuation once every door of the room that is not disabled has
    // arrived open / closed (at once without a room).
    void OpenRoomDoors(std::function<void()> continuation);
    void CloseRoomDoors(std::function<void()> continuation);
    // Gives up the place and walks to the entrance; the stay ends there.
    void LeaveHotel();
    void ReleaseLuggage();

    // The request cycle in the room.
    // The next request, when the tutorial lets one come; none left ends the stay.
    void MaybeShowNextRequest();
    void ShowNextRequest();
    // False when no request could be made (an unknown kind, a missing luggage item).
    bool AddRequest(int kind, float delay);
    // The guest has patience left: a level above 0 (a guest without a meter always has).
    bool HasPatienceLeft() const;
    // The record's patience less the penalty for each icon lost; at least 1 s.
    float GetPatienceTime();
    // The level's tutorial; empty without one.
    std::shared_ptr<TTutorial> GetTutorial() const;
    bool IsTutorialRunning() const;
    // The running tutorial waits for a step's action (a guest's request shows at once
    // then).
    bool IsTutorialWaiting() const;
    // The running tutorial waits for a request to be shown.
    bool IsShowRequestStep() const;
    void OnRequestShown(const std::shared_ptr<TRequest>& request);
    void OnRequestHidden(const std::shared_ptr<TRequest>& request);
    void OnRequestHandled(const std::shared_ptr<TRequest>& request);
    void OnRequestCanceled(const std::shared_ptr<TRequest>& request);
    void OnPatienceTimeout(const std::shared_ptr<TRequest>& request);
    void OnRequestUpdate(const std::shared_ptr<TRequest>& request);
    // Out to the sleepwalk node of the room's floor, when there is one.
    void StartSleepwalk();
    // From outside back to the room's node, through its doors, in.
    void ReturnToRoom();
    int CurrentRequestKind() const;
    void PlaySound(const char* id);

    std::weak_ptr<THotelCustomer> mSelfCustomer;
    std::shared_ptr<THotelCustomerConfig> mCustomerConfig;
    int mState = 0;
    std::shared_ptr<TLuggage> mLuggage;
    std::weak_ptr<TLuggageSlot> mLuggageSlot;
    std::weak_ptr<THotelRoom> mRoom;
    std::shared_ptr<THotelCatIntruder> mCat;
    std::shared_ptr<TRequest> mCurrentRequest;
    std::vector<std::shared_ptr<THotelTrap>> mBlockingTraps;
    bool mLeftRoom = false;
    bool mPicked = false;
    // The guest is on its way out: its stay ends where the walk stops.
    bool mLeaving = false;
    // The stay has ended (served or lost): the level has been told.
    bool mStayOver = false;
    // The guest is inside its room (not drawn).
    bool mInside = false;
    // What the guest will still ask for, front first.
    std::deque<TRequestConfig> mPendingRequests;
    // Luggage requests made so far: the next one asks for that luggage slot's item.
    int mLuggageRequests = 0;
};
