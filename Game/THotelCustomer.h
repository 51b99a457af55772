#pragma once
// A hotel guest. It arrives with its luggage (and maybe a cat), waits at the reception
// with a Reception request whose timer is its patience, is dragged by the player into
// a room, walks there and goes in. From then on it comes out to its door for each of
// its wishes (its luggage items first, then the record's requests that came up at
// set-up), one request at a time: a request's work timer is the patience clock, and
// every time it runs out the guest loses an icon of its patience meter and the clock
// starts again, shorter by the record's "PatiencePenalty". With the last icon gone it
// leaves unhappy (Leaving); with nothing left to ask for it leaves happy (Served).
// Either way it leaves its laundry in the room; the stay ends (HasLeftRoom) once the
// laundry has been collected, or at once for a guest without a room.
//
// Some kinds act on their own: the Invisible flashes a requesting neighbour, a
// sleepwalker wanders between its floor's sleepwalk nodes, an Elvis request howls at
// the floor, a Devil disturbs its floor with every wish, a granny or a trap on the
// floor interrupts what a guest wants. Others react: a Werewolf does not mind the
// howling, a Vampire is not sad about a granny, a Frankenstein notices the guests
// passing it, a Scientist or a Zombie is happy a long time.
//
// The level owns its guests; everything a guest hands out (request handlers, walk and
// animation continuations, delayed calls) holds it weakly, so a guest the level lets go
// is gone, and whatever was still waiting for it does nothing.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/TCustomer.h"
#include "app/TRequestConfig.h"

class THotel;
class THotelCatIntruder;
class THotelCustomerConfig;
class THotelIntruder;
class THotelRequest;
class THotelRoom;
class THotelTrap;
class TRequest;
class TTutorial;
class TLuggage;
class TLuggageSlot;

class THotelCustomer : public TCustomer {
public:
    using Continuation = std::function<void()>;

    // A guest set up on the clip with the configuration; empty when the set-up fails.
    static std::shared_ptr<THotelCustomer> Create(const std::shared_ptr<IGame>& level,
                                                  const std::shared_ptr<Engine::Clip>& clip,
                                                  const std::shared_ptr<THotelCustomerConfig>& config);
    // Lets the cat go (out of the scene).
    ~THotelCustomer() override;

    bool Init(const std::shared_ptr<THotelCustomer>& self, const std::shared_ptr<IGame>& level,
              const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<THotelCustomerConfig>& config);

    // One line of the guest's trail: "<clip name>(<owners>): <message>".
    void Log(int level, const char* format, ...) const MV_PRINTF_FORMAT(3, 4);

    // ---- Data and kinds
    int GetState() const { return mState; }
    bool IsRequesting() const;
    bool IsPicked() const { return mPicked; }
    // A change re-applies the animation of the current state ("Pick" while marked at
    // the reception).
    void SetPicked(bool picked);
    bool IsDevil() const { return mIsDevil; }
    bool IsWerewolf() const { return mIsWerewolf; }
    bool IsInvisible() const { return mIsInvisible; }
    bool IsDracula() const { return mIsDracula; }
    bool IsHeadless() const { return mIsHeadless; }
    bool IsFrankenstein() const { return mIsFrankenstein; }
    bool IsScientist() const { return mIsScientist; }
    bool IsZombie() const { return mIsZombie; }
    bool IsVampire() const { return mIsVampire; }
    bool IsFlashing() const { return mIsFlashing; }
    bool IsAsleep() const { return mAsleep; }
    int GetRepeatCount() const { return mRepeatCount; }
    int GetPassCount() const { return mPassCount; }
    int GetOccupancy() const;
    std::shared_ptr<THotelRoom> GetRoom() const { return mRoom.lock(); }
    std::shared_ptr<THotel> GetHotel() const;
    std::shared_ptr<TLuggageSlot> GetLuggageSlot() const { return mLuggageSlot.lock(); }
    void SetLuggageSlot(const std::shared_ptr<TLuggageSlot>& slot) { mLuggageSlot = slot; }
    std::shared_ptr<TRequest> GetCurrentRequest() const { return mCurrentRequest; }
    std::shared_ptr<TRequest> GetSecondRequest() const { return mSecondRequest; }
    std::shared_ptr<TLuggage> GetLuggage() const { return mLuggage; }
    std::shared_ptr<THotelCatIntruder> GetCat() const { return mCat; }
    void SetCat(const std::shared_ptr<THotelCatIntruder>& cat) { mCat = cat; }
    // The cat leaves the scene and the guest forgets it.
    void ReleaseCat();
    bool HasLeftRoom() const { return mLeftRoom; }
    const std::shared_ptr<THotelCustomerConfig>& GetCustomerConfig() const { return mCustomerConfig; }
    // The requests still to come, front first, and their kinds.
    const std::deque<TRequestConfig>& GetPendingRequests() const { return mPendingRequests; }
    std::vector<int> GetPendingRequestKinds() const;
    // Stars a served guest earns by its patience: one for every full third of its
    // patience meter (three for a guest without one).
    int CountEarnedStars() const;
    // The kind of the current request; -1 without one.
    int GetCurrentRequestKind() const;

    // ---- States and the frame
    // The only writer of the state; runs the state's entry action.
    void SetState(int state);
    void ApplyStateAnimation(int state);
    void Update(float dt) override;
    // Asked before every step of a walk: a requesting Frankenstein at the node ahead
    // notices the guest passing.
    bool CheckPathStep(const NodeHandle& from, const NodeHandle& reached, const NodeHandle& next);
    void OnPassedBy(const std::shared_ptr<THotelCustomer>& passer);
    // 40 while sleepwalking.
    float GetSpeed() const override;

    // ---- Patience, mood and requests
    std::shared_ptr<THotelRequest> CreateRequest(int kind, float delay);
    // False when the request could not be made.
    bool AddRequest(int kind, float delay);
    void SetCurrentRequest(const std::shared_ptr<TRequest>& request);
    void ShowNextRequest();
    void AbortCurrentRequest(bool showNext, bool notify);
    void InterruptWith(int kind, float delay);
    void PushFrontRequest(int kind, float delay);
    bool RemovePendingOfKind(int kind);
    float GetPatienceTime(int kind);
    void UpdateRequestSpeed();
    bool CanBeDisturbed() const;
    static int AnnoyKindFor(int kind);
    bool IsAnnoyedBy(int kind) const;
    bool HasAnnoyance(int annoyKind) const;
    // A disturbing request of another character: kept while it runs; once it has
    // ended, what it caused here ends too.
    void UpdateAnnoyer(const std::shared_ptr<TRequest>& request);
    std::shared_ptr<TRequest> StartSecondRequest(int kind);
    void OnGrannyArrived(const std::shared_ptr<THotelIntruder>& granny);
    void OnGrannyLeft(const std::shared_ptr<THotelIntruder>& granny);
    void OnFlashed(const std::shared_ptr<THotelCustomer>& flasher);
    // A trap on the guest's floor; while one is there the guest wants it gone.
    void AddTrapSource(const std::shared_ptr<THotelTrap>& trap);
    void RemoveTrapSource(const std::shared_ptr<THotelTrap>& trap);
    const std::vector<std::shared_ptr<THotelTrap>>& GetBlockingTraps() const { return mTrapSources; }
    // The level hands a guest entering its room the disturbances going on at its floor:
    // the source guest and the request that disturbs.
    virtual void OnDisturbed(const std::shared_ptr<THotelCustomer>& source, const std::shared_ptr<void>& detail);
    // "Angry" (0-2), "Irritated" (3, 4), "Normal" (5), else empty.
    static std::string GetMoodName(int level);
    // The variant of an animation clip for the mood of a patience level (-1: the
    // present one), "Sleepwalk" while sleepwalking; the clip itself without one.
    ClipHandle FindMoodClip(const ClipHandle& clip, int level) const;
    ClipHandle ResolveAnimationClip(const ClipHandle& clip) override;
    void ShowClip(const ClipHandle& clip) override;
    void HideClip(const ClipHandle& clip) override;
    void HidePatience();
    void ShowNewRequest(Continuation continuation);
    void OnNewRequestShown();

    // ---- Reception, room and doors
    // Logs "In reception at slot %d", keeps the place and stands on its node.
    void SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot) override;
    void AssignRoom(const std::shared_ptr<THotelRoom>& room);
    // Opens or closes the room's doors, then runs the continuation.
    void WorkRoomDoors(bool open, Continuation continuation);
    void OpenRoomDoors(Continuation continuation);
    void CloseRoomDoors(Continuation continuation);
    void AttachPatienceToRoom(Continuation continuation);
    void DetachFromRoom();
    void OnLeaveFinished();
    void OnLeftHotel();
    // Ends the stay: the level removes the guest.
    void LeaveRoom() override;

    // ---- Going to the room, staying and leaving
    void MoveToRoom() override;
    void GoToAssignedRoom();
    void ReturnToRoom();
    void EnterRoom(Continuation continuation);
    void ComeOutOfRoom(Continuation continuation);
    void ResumeAfterRequest();
    // What a handled and a cancelled request share: the flasher goes home, the second
    // request ends, an annoyance is told, and the next wish comes.
    void EndRequest(const std::shared_ptr<TRequest>& request, int kind);
    void LeaveHotel();
    void LeaveLaundry();
    void OnServedAnimationEnd();
    // Plays the clip's first animating image once, then the continuation; 1.5 s later
    // when nothing animates.
    void PlayClipThen(const ClipHandle& clip, Continuation continuation);
    void BuildHitMap();
    void CompleteRequestThen(Continuation continuation);

    // ---- Special behaviours
    std::vector<NodeHandle> FindSleepwalkNodes(const NodeHandle& exclude) const;
    void SleepwalkStep(const NodeHandle& from);
    void OnSleepwalkerCaught();
    std::shared_ptr<THotelCustomer> FindFlashTarget() const;
    void GoFlashing(const std::shared_ptr<THotelCustomer>& target);
    void FlashAt(const std::shared_ptr<THotelCustomer>& target);
    void StartCombing();
    void NotifyDisturbance();

    // ---- Request events
    void OnRequestActivated(const std::shared_ptr<TRequest>& request);
    void OnRequestShown(const std::shared_ptr<TRequest>& request);
    void OnRequestHidden(const std::shared_ptr<TRequest>& request);
    void OnRequestHandled(const std::shared_ptr<TRequest>& request);
    void OnRequestCancelled(const std::shared_ptr<TRequest>& request);
    void OnPatienceTimeout(const std::shared_ptr<TRequest>& request);
    void OnRequestUpdate(const std::shared_ptr<TRequest>& request);

private:
    std::shared_ptr<THotelCustomer> LockSelf() const { return mSelfCustomer.lock(); }
    // A function that runs the member on the guest while it lives.
    Continuation Weakly(void (THotelCustomer::*member)());
    // The same for a step that takes the continuation to run after it.
    Continuation Weakly(void (THotelCustomer::*step)(Continuation), Continuation next);
    std::shared_ptr<TTutorial> GetTutorial() const;
    // The tutorial runs and waits for the player (no step is pending).
    bool IsTutorialWaiting() const;
    // The room's definition nodes ("<room clip>Def"); the name looked for in `name`.
    std::vector<NodeHandle> FindRoomNodes(const std::shared_ptr<THotelRoom>& room, const std::string& suffix,
                                          std::string* name = nullptr) const;
    // The assigned room's definition nodes; a missing definition is logged as an error.
    std::vector<NodeHandle> FindAssignedRoomDefinitions() const;
    NodeHandle ChooseNode(const std::vector<NodeHandle>& nodes) const;
    static int KindOf(const std::shared_ptr<TRequest>& request);
    // One of the room's spots (its patience place, plates ...); empty without a room.
    ClipHandle RoomSpot(ClipHandle (THotelRoom::*spot)() const) const;
    void ShowZzz(bool show);
    void StopRoomProgress();
    int CountElvisListeners() const;
    void EndSecondRequest();
    void PlaySound(const char* id);
    bool HasPatienceLeft() const;
    void ClearPartner();

    std::weak_ptr<THotelCustomer> mSelfCustomer;
    std::shared_ptr<THotelCustomerConfig> mCustomerConfig;

    int mState = 0;
    std::weak_ptr<THotelRoom> mRoom;
    std::deque<TRequestConfig> mPendingRequests;
    std::shared_ptr<TLuggage> mLuggage;
    std::weak_ptr<TLuggageSlot> mLuggageSlot;
    ClipHandle mParticleClip;
    std::vector<std::shared_ptr<THotelTrap>> mTrapSources;
    std::shared_ptr<TRequest> mCurrentRequest;
    std::vector<std::weak_ptr<TRequest>> mAnnoyers;
    std::shared_ptr<THotelCatIntruder> mCat;
    bool mLeftRoom = false;
    bool mPicked = false;
    bool mSuppressNextRequest = false;
    bool mSuppressDisturbanceNotice = false;
    bool mDisturbanceQueued = false;
    std::shared_ptr<TRequest> mSecondRequest;
    bool mIsDevil = false;
    bool mIsWerewolf = false;
    bool mIsInvisible = false;
    bool mIsDracula = false;
    bool mIsHeadless = false;
    bool mIsFlashing = false;
    bool mIsScientist = false;
    bool mIsZombie = false;
    bool mIsVampire = false;
    int mRepeatCount = 5;
    bool mIsFrankenstein = false;
    // The Invisible that flashed this guest; weak: a flasher and its victim would
    // otherwise hold each other.
    std::weak_ptr<THotelCustomer> mFlasher;
    std::weak_ptr<THotelCustomer> mPartner;
    int mPassCount = 0;
    bool mAsleep = false;
    // The wake-up call's wait in the room (the room's bar would run it).
};
