#pragma once
// The one object that holds a hotel stage while it is played. The game screen creates
// it through THotel::Create and owns it; it owns every character, room, elevator,
// desk, effect and queue of the stage and reaches the scene through the screen.
//
// A stage runs through the states of EHotelState: briefing, play (with pauses while a
// dialog covers the screen), summary, and the upgrade shop, which the shop button or
// an affordable upgrade after the briefing opens. SetState is the only way from one
// state to another: it runs the leave handler of the old state and the enter handler
// of the new one. Main thread only.

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/THotel.h"
#include "Renderer/Renderer/Color.h"
#include "engine/app/core/Vector.h"

class TApplication;
class TCharacter;
class TGameProfile;
class THotelCatIntruder;
class TItem;
class THotelConfig;
class THotelCustomer;
class THotelElevator;
class THotelIgor;
class THotelIntruder;
class THotelPlayer;
class THotelRequest;
class THotelRoom;
class THotelTrap;
class TLuggage;
class TLuggageStore;
class TMenuBase;
class TPatience;
class TPointEffect;
class TReception;

namespace Engine {
class Clip;
class Scene;
class TGraphNode;
}  // namespace Engine

class THotelImpl : public THotel {
public:
    // ---- What a stage schedules and queues, and the points and colours it pays with ---------
    // One arrival of the stage's customer schedule.
    struct TCustomerInfo {
        // Place of the entry in the level's list; names the guest's clip.
        int mIndex = 0;
        // Seconds of play time from which the guest may arrive.
        float mArrivalTime = 0.0f;
        // The guest's configuration record.
        std::string mName;
        // Its template clip below "_library".
        std::string mTemplate;
        // The reception desk, an index of mReceptions.
        int mReception = 0;
        // The arrival has been started and not given back.
        bool mSpawned = false;
    };

    // An action the player (or Igor) is sent on.
    struct TAction {
        // The marker name that was clicked ("LaundryDef", "LuggageAt" + node name ...).
        std::string mName;
        std::shared_ptr<Engine::Clip> mMarker;
        std::weak_ptr<Engine::TButton> mTarget;
        Engine::Vector2 mMarkerPoint;
        // Walks to the target and completes the action on arrival.
        std::function<void()> mDeed;
        bool mCancelled = false;
        bool mStarted = false;
    };

    using ActionQueue = std::deque<std::shared_ptr<TAction>>;
    using RequestQueue = std::deque<std::shared_ptr<TRequest>>;

    // The hotel's points, in units of kPointUnit.
    static const int kPointUnit;
    static const int kChainBonusPoints;
    static const int kServicePoints;
    static const int kPatiencePointStep;
    static const int kQuickServiceBonusPoints;
    static const int kColorMatchBonusPoints;
    static const int kLostCustomerPoints;
    static const Engine::Color kBonusTextColor;
    static const Engine::Color kPointTextColor;

    // Frames the briefing, summary and shop states wait after they are entered
    // before they look at the game screen; one count for the whole program.
    static int sStateDelayFrames;

    // ---- Building the stage from the screen's scene, and tearing it down --------------------
    THotelImpl();
    // Tears the stage down.
    ~THotelImpl() override;

    // Builds the stage from the screen's scene and enters the briefing. Throws
    // std::exception when the stage can't be played; THotel::Create reports it.
    void BuildStage();

    // Ends the stage while the screen and the level still stand: the profile's level
    // points lose what this stage banked and no summary kept, the state goes to None
    // (running the shop's leave handler), the definition buttons go. Runs once; the
    // game screen calls it before it lets the level go, the destructor otherwise.
    void Teardown() override;

private:
    friend class THotel;

    // Empties the stage: no state, no objects.
    void ResetLevel();
    // Drops the scheduled arrivals the stage cannot play (no such desk, no template).
    void DropUnplayableArrivals(Engine::Scene& scene);
    // One room per room variable of the stage ("Room" + two digits + "Def").
    void BuildRooms(Engine::Scene& scene, const std::shared_ptr<THotel>& self);
    // "properties\level\" + the screen's level name + ".xml", for messages.
    std::string GetLevelFile();

public:
    // ---- The game mode's services, the frame, and the state machine with its handlers -------
    std::shared_ptr<TGameBase> GetGameScreen() override;
    std::shared_ptr<TConfig> GetConfig() override;
    std::shared_ptr<TPlayerCharacter> GetPlayer() override;
    std::shared_ptr<TTutorial> GetTutorial() override;
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() override;
    // Empty, with an error in the log, for a number outside the stage's elevators.
    std::shared_ptr<TElevator> GetElevator(int index) override;
    // The newest request of a name goes in front.
    void RegisterRequest(const std::string& name, std::shared_ptr<TRequest> request) override;
    void ExtensionHook1(std::shared_ptr<void> object) override {}
    // Opens the in-game menu in play (over the game screen) and in the shop (over the
    // shop or the game screen); never over the briefing or the summary.
    void OpenInGameMenu() override;
    // Clears the particle effects and lets the stage, entered again, skip its
    // cut-scene. The stage itself is built again by a new game screen.
    void Retry() override;
    bool IsRetryEnabled() override { return true; }
    // Adds to the player's points; in the shop they are banked at once.
    void AddPlayerPoints(int points) override;
    // Stars collected in the stage.
    void AddPoints(int points) override;
    void ExtensionHook2() override {}
    void ExtensionHook3() override {}

    void Update(float dt) override;
    // "RetryButton" retries; other buttons are the level's own business.
    void OnButton(std::shared_ptr<Engine::TButton> button) override;
    void OnKeyDown(int key) override {}
    void OnKeyUp(int key) override {}

    void SetState(int state);
    int GetState() const { return mState; }

private:
    void QueueStep(void (THotelImpl::*step)());

    // The state handlers.
    void EnterBriefing();
    void EnterPlaying();
    void EnterSummary();
    void EnterShop();
    void LeaveShop();
    void UpdateBriefing(float dt);
    void UpdatePlay(float dt);
    void UpdatePaused(float dt);
    void UpdateSummary(float dt);
    void UpdateShop(float dt);

    // The sound, particles, caption (the reason's) and gameplay log entry of a goal reached.
    void GoalFeedback(int reason, const char* logEntry);
    // The game screen is there and no dialog covers it.
    bool IsScreenEnabled();
    // Updates the named request queues (an active request holds back those behind it)
    // and drops the finished requests.
    void UpdateRequestQueues(float dt);
    // A call on this level for later (an action's completion, an animation's end): it
    // holds the level weakly and runs only while the level lives.
    template <class Call>
    std::function<void()> OnLevel(Call call) const
    {
        return [weak = mSelf, call]() {
            if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                call(*level);
        };
    }
    void RemoveFinishedTraps();
    // Characters lower on the screen are drawn later; the player counts 20 units lower.
    void SortCharacters();
    // The player's character update, when there is a player.
    void UpdatePlayer(float dt);
    void PlayMusic(const std::string& set);
    void PlayLevelMusic();
    // Applies every upgrade of the configuration to the stage.
    void ApplyUpgrades();
    std::shared_ptr<TApplication> GetApplication();
    std::shared_ptr<Engine::Clip> GetRoot();
    std::shared_ptr<TGameProfile> GetProfile() const { return mProfile.lock(); }

public:
    // ---- The briefing and summary panels, recording the result and going on -----------------
    // The briefing panel: opens the dialog and, once it is set up, fills it with the
    // stage's caption, text, picture, goals and best score.
    void ShowBriefing();
    // The summary panel: fills it with the stage's result and statistics, binds its
    // buttons and records the result in the current profile (once per stage) and saves.
    void ShowSummary();
    // The continue buttons of the summary: on to the next stage, the level select, a
    // post-stage cut-scene or the boarding house.
    void OnContinue();
    // The summary has written this stage's result into the profile.
    bool IsStageRecorded() const { return mStageRecorded; }
    // The summary's way back to the level selection: clears the effects, marks the
    // configuration's defaults applied and switches screens.
    void LeaveToLevelSelect();

private:
    // The menu manager's top entry is that dialog and it is set up; when it is not set
    // up yet, `again` runs once it is.
    std::shared_ptr<TMenuBase> GetSetUpDialog(int index, void (THotelImpl::*again)());
    // Writes the stage's result into the profile; the summary's part.
    void RecordStage(TGameProfile& profile, int score, bool won, bool expertReached);
    // The profile's total to the application's score boards that have an id.
    void OfferTotalToScoreBoards(int total);
    void BindSummaryButtons(TMenuBase& dialog);
    // The summary's map button: the stage's points stay, the level select opens.
    void LeaveSummaryForMap();
    void RemoveParticles();

public:
    // ---- Arrivals, served and lost guests, the HUD, and what screens and guests ask ---------
    float GetTimeLeft() const { return mTimeLeft; }
    // Sets the shift clock (tests and debugging).
    void SetTimeLeft(float seconds) { mTimeLeft = seconds; }
    float GetPlayTime() const { return mPlayTime; }
    // Sets the play time (tests and debugging).
    void SetPlayTime(float seconds) { mPlayTime = seconds; }
    // The stage record's "Time"; 0 without one.
    float GetLevelTime();
    // The stage record's goals in the player's difficulty; 0 without a record.
    float GetGoalPoints();
    float GetExpertPoints();
    // The player's points and the points banked during the stage.
    float GetScore();
    int GetLevelPointCount() const { return mLevelPointCount; }
    void SetLevelPointCount(int count) { mLevelPointCount = count; }
    int GetBonusPoints() const { return mBonusPoints; }
    int GetStarCount() const { return mPoints; }
    // Services of one kind in a row form a chain; answers the chain's length.
    int CountService(int kind, int previous);
    int GetLongestServiceChain() const { return mLongestServiceChain; }
    bool AreActionsCleared() const override { return mActionsCleared; }
    void ClearActionsClearedFlag() override { mActionsCleared = false; }
    // Nodes of the level's first navigation graph by id or by name; empty for none.
    std::shared_ptr<Engine::TGraphNode> FindDefinition(const std::string& id) override;
    std::shared_ptr<Engine::TGraphNode> FindNodeByName(const std::string& name);
    // The newest request of the name that is running; empty for none.
    std::shared_ptr<TRequest> FindRunningRequest(const std::string& name);
    void RemoveDisturbance(const Disturbance& disturbance) override;
    // The first Frankenstein guest of the hotel that is asking for something (state 3)
    // while it stands at the node; empty for none.
    std::shared_ptr<THotelCustomer> FindCustomerAtNode(const std::shared_ptr<Engine::TGraphNode>& node) const;
    // The point caption category of an item kind.
    static int GetPointCategory(int kind);
    static int GetLastLevel() { return 4; }
    static int GetLastStage() { return 9; }
    int GetLevel() const { return mLevel; }
    int GetStage() const { return mStage; }

    // Moves points from the player into the level's banked points and the profile.
    void BankPoints(int points);
    // Some upgrade the shop offers to this level has a next step the player can pay.
    bool CanAffordUpgrade();
    // Brings the heads-up display up to date.
    void UpdateHud();
    // A request served within 3 s of its start, and never completed before, earns the
    // quick-service bonus: a line on the effect and the points.
    void AwardQuickServiceBonus(float elapsed, const std::shared_ptr<TRequest>& request,
                                const std::shared_ptr<TPointEffect>& effect);
    // The lost guest's caption: its reason and colour.
    static constexpr int kReasonCustomerLost = 21;
    static const Engine::Color kLostTextColor;

    void OnCustomerServed(std::shared_ptr<THotelCustomer> customer) override;
    std::shared_ptr<THotelIntruder> FindHittingGranny(std::shared_ptr<THotelRoom> room);
    // Starts the arrivals that are due (once per play frame).
    void SpawnCustomers();
    // Brings the entry's guest into the hotel, or gives the entry back to the spawner.
    void ArriveCustomer(std::shared_ptr<TCustomerInfo> info);
    // A guest gave up: the tallies, the points and the hotel's health.
    void OnCustomerLost(std::shared_ptr<THotelCustomer> customer) override;
    int GetCustomersLost() const { return mCustomersLost; }
    int GetLostPoints() const { return mLostPoints; }
    const std::vector<std::shared_ptr<THotelCustomer>>& GetCustomers() const override { return mCustomers; }
    int GetCustomersServed() const { return mCustomersServed; }

    static void FinishRequest(const std::shared_ptr<TRequest>& request);
    static bool IsRequestFinished(const std::shared_ptr<TRequest>& request);
    // Top of the screen first; `lower` counts as standing 20 units lower.
    static bool CompareClipDepth(const std::shared_ptr<Engine::Clip>& a, const std::shared_ptr<Engine::Clip>& b,
                                 const std::shared_ptr<Engine::Clip>& lower);

    // What the stage holds (tests and the screens around the stage read them).
    const std::shared_ptr<THotelPlayer>& GetHotelPlayer() const override { return mPlayer; }
    const std::shared_ptr<THotelIgor>& GetIgor() const { return mIgor; }
    const std::vector<std::shared_ptr<THotelElevator>>& GetElevators() const { return mElevators; }
    const std::vector<std::shared_ptr<TReception>>& GetReceptions() const { return mReceptions; }
    const std::vector<std::shared_ptr<THotelIntruder>>& GetIntruders() const { return mIntruders; }
    // An intruder joins the stage (tests and debugging).
    void AddIntruder(const std::shared_ptr<THotelIntruder>& intruder)
    {
        if (intruder)
            mIntruders.push_back(intruder);
    }
    const std::map<std::wstring, std::shared_ptr<Engine::TButton>>& GetDefinitionButtons() const
    {
        return mDefinitionButtons;
    }
    const std::list<std::shared_ptr<TCustomerInfo>>& GetCustomerQueue() const { return mCustomerQueue; }
    const std::shared_ptr<TPatience>& GetHealth() const { return mHealth; }
    const std::vector<std::shared_ptr<Engine::TButton>>& GetHiddenButtons() const { return mHiddenButtons; }
    const std::shared_ptr<ActionQueue>& GetActions() const { return mActions; }
    bool IsShiftOver() const { return mShiftOver; }
    bool IsGoalReached() const { return mGoalReached; }
    bool IsExpertReached() const { return mExpertReached; }
    bool IsGoShown() const { return mGoShown; }

    const std::map<int, std::shared_ptr<THotelRoom>>& GetRooms() const { return mRooms; }
    // The rooms of that floor, by number; empty for a floor without rooms.
    std::vector<std::shared_ptr<THotelRoom>> GetRoomsOnFloor(int floor) const override;
    // The room a 9-character definition id ("Room07Def") stands for: only the length
    // and the two digits at index 4 count. Empty for any other node or a missing room.
    std::shared_ptr<THotelRoom> FindRoomForDefinition(const std::shared_ptr<Engine::TGraphNode>& node) const override;
    // A disturbance the source guest causes while it lasts (RemoveDisturbance ends it).
    void AddFloorDisturbance(const std::shared_ptr<THotelCustomer>& source,
                             const std::shared_ptr<void>& detail) override;
    // Lets the guest react to the disturbances other guests cause on its room's floor.
    void ApplyFloorDisturbances(const std::shared_ptr<THotelCustomer>& guest) override;
    const std::list<Disturbance>& GetDisturbances() const { return mDisturbances; }

private:
    std::shared_ptr<Engine::TGraphNode> FindNode(std::string Engine::TGraphNode::*field, const std::string& text);
    // "Customer%02d" with the entry's index, unless a guest in the hotel already has
    // that name (an endless entry comes back while its last guest may still be here).
    std::string MakeCustomerName(const TCustomerInfo& info, const std::shared_ptr<Engine::Clip>& characters) const;
    // Updates the guests and removes those whose stay has ended.
    void UpdateCustomers(float dt);

public:
    // ---- The action queue: clicks become queued walks with numbered markers -----------------
    // The handlers of the definition buttons (stations and rooms), bound by the stage
    // build: the press with the button's variable name and the button.
    void OnDefinitionButtonPress(const std::string& name, std::weak_ptr<Engine::TButton> button,
                                 const Engine::Vector2* point);
    void OnDefinitionButtonRelease();
    // Cancels and drops the player's queued actions (the one being completed stays);
    // silent: without the clearing sound.
    void ClearActions(bool silent);

    // A click on a station, room or marker point becomes the player's queued walk.
    void QueueAction(const std::string& name, std::weak_ptr<Engine::TButton> button, const Engine::Vector2* point);
    void QueueActionAtCharacter(const std::string& prefix, const std::string& suffix,
                                std::shared_ptr<TCharacter> character, std::shared_ptr<Engine::TGraphNode> node);
    void QueueActionAtTrap(const std::string& prefix, const std::string& suffix, std::shared_ptr<THotelTrap> trap,
                           std::shared_ptr<Engine::TGraphNode> node);
    void QueueActionAtLuggage(const std::string& prefix, const std::string& suffix, std::shared_ptr<TLuggage> luggage,
                              std::shared_ptr<Engine::TGraphNode> node);
    // Places, numbers and shows the markers of the queue's actions.
    void RefreshQueueMarkers(std::shared_ptr<ActionQueue> queue);
    // The pointer lies on a queued action's marker: that action's cancel mark toggles.
    bool ToggleCancelAt(std::shared_ptr<ActionQueue> queue);
    // The queued action whose shown marker covers the level position (a click there
    // toggles it); empty when none does.
    static std::shared_ptr<TAction> FindMarkedAction(const ActionQueue& queue, int x, int y);
    // The player plays "Deny" and the queued actions are cancelled.
    void DenyAndCancel(std::shared_ptr<ActionQueue> queue);
    // The arrival step of every deed: the front action leaves, its completion runs
    // unless it was cancelled.
    void OnActionDone(std::shared_ptr<ActionQueue> queue, std::function<void()> completion);
    static void CallInTurn(std::function<void()> first, std::function<void()> second);
    const std::shared_ptr<ActionQueue>& GetIgorActions() const { return mIgorActions; }

private:
    // Plays the sound through the game screen, while there is one.
    void PlaySound(const char* soundId);
    // Starts the front action of the queue, or drops it when it was cancelled, once the
    // character stands idle.
    void StartNextAction(const std::shared_ptr<ActionQueue>& queue, const std::shared_ptr<TCharacter>& character);
    // The pointer in game coordinates; (0, 0) without a zoom manager.
    Engine::Vector2 GetGameMousePosition() const;
    // The completion an action name stands for; may replace the target node (the "At"
    // kinds). `known` is false for a name of no kind.
    std::function<void()> ChooseCompletion(const std::string& name, std::shared_ptr<Engine::TGraphNode>& target,
                                           bool& known);
    // A copy of the marker template under "RequestQueue" with a name of its own; empty
    // when the level lacks either.
    std::shared_ptr<Engine::Clip> MakeMarker();
    // Logs a fault of the level's marker data, once a stage.
    void WarnMarkerData(const char* problem);
    // Marks the queued actions cancelled, all but the one being completed.
    void CancelQueued(ActionQueue& queue);
    // Releases the cancelled actions of the queue and takes them out.
    void RemoveCancelled(const std::shared_ptr<ActionQueue>& queue);

public:
    // ---- Pointer play: picking, dragging a guest to a room, dropping and hovering -----------
    // The pointer in game coordinates: a move (or drag) follows a dragged guest and
    // marks the guest and the luggage under the pointer; a left press picks what lies
    // under it (PickAt); a left release completes what the press began.
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button) override;
    void MouseUp(int x, int y, int button) override;
    // The pointer press in the level: true when it toggled a marker, picked something
    // (a request bubble, luggage, a trap, an intruder, a sleepwalker) or started
    // dragging a guest from the reception.
    bool PickAt(int x, int y);
    // The guest being dragged from the reception; empty when none.
    const std::shared_ptr<THotelCustomer>& GetDraggedCustomer() const { return mDraggedCustomer; }

private:
    // Starts dragging the guest from the reception: it is held, its clip moves into the
    // "DraggedCustomer" layer, the rooms show whether they can take it.
    void StartDrag(const std::shared_ptr<THotelCustomer>& guest, int x, int y);
    // Ends the drag without a room: the guest goes back to where it stood, no longer
    // held, and the rooms drop their invitations. Nothing while nothing is dragged.
    void CancelDrag();
    // The dragged guest's clip back under the parent it had before the drag.
    void RestoreDraggedClip(const std::shared_ptr<THotelCustomer>& guest);
    // Every room that can take the dragged guest opens its doors, every other one shows
    // its do-not-disturb sign; `renew`: on a move, where doors already open or opening
    // get no new command and a room freed meanwhile drops its sign.
    void InviteRooms(bool renew);
    // Every room hides its sign, or closes the doors it opened for the dragged guest.
    void DropInvitations();
    // The room under (x, y) that takes the dropped guest; empty for none.
    std::shared_ptr<THotelRoom> FindDropRoom(int x, int y);
    // The dropped guest gets the room, walks in and earns the flower and colour bonuses.
    void PlaceInRoom(const std::shared_ptr<THotelCustomer>& guest, const std::shared_ptr<THotelRoom>& room);
    // Marks the waiting guest under the pointer (the one drawn in front).
    void HoverCustomers(int x, int y);
    // Highlights the luggage under the pointer.
    void HoverLuggage(int x, int y);
    // The running tutorial shows a step that waits for an action.
    bool IsTutorialStepShown() const;
    void SetTouchMoveTracking(bool tracking);
    // Once a frame, after the guests moved: a lost dragged guest ends the drag, another
    // stays under the pointer (its own step holds it at its node).
    void KeepDragAtPointer();

public:
    // ---- Completions of the player's actions and the player's hands -------------------------
    // The laundry machine and the trash can reached; silent when the shop empties the
    // player's hands.
    void OnLaundryReached(bool silent);
    void OnTrashReached(bool silent);

    void OnRoomReached(std::shared_ptr<THotelRoom> room);
    // A good handed over in a chain of services of its kind: the chain counted, its
    // points (unit times the chain) paid and captioned, the quick-service bonus, the
    // request handled.
    void ServeInChain(int kind, int unit, int reason, const std::shared_ptr<THotelCustomer>& guest,
                      const std::shared_ptr<TRequest>& request, float activeTime);
    void OnItemStationReached(int kind);
    void OnLuggageReached(std::shared_ptr<TLuggage> luggage);
    void OnCustomerReached(std::shared_ptr<THotelCustomer> customer);
    void StartCombing(std::shared_ptr<THotelCustomer> customer, std::shared_ptr<TRequest> request);
    void OnCombingDone(std::shared_ptr<THotelCustomer> customer, std::shared_ptr<TRequest> request);
    std::shared_ptr<TPointEffect> PointEffectAt(const Engine::Vector2& point);
    std::shared_ptr<TPointEffect> PointEffectAtObject(const std::shared_ptr<THotelRoom>& room);
    std::shared_ptr<TPointEffect> PointEffectForCustomer(const std::shared_ptr<THotelCustomer>& customer);
    // A new item of the kind from a station, or the given item, into a free hand.
    bool PlayerPickUpKind(int kind);
    bool PlayerTryPickUp(std::shared_ptr<TItem> item);

    // ---- Igor's jobs, traps and the intruders the player is sent after ----------------------
    void RingIgor(std::string name, std::shared_ptr<TRequest> request, std::shared_ptr<Engine::TGraphNode> target,
                  std::function<void()> onDone);
    void OnIgorArrived(std::shared_ptr<TRequest> request);
    void AddTrap(std::shared_ptr<THotelTrap> trap) override;
    void ApplyTrapBlock(std::shared_ptr<THotelTrap> trap);
    void ApplyAllTrapBlocks();
    void OnTrapRemoved(std::shared_ptr<THotelTrap> trap);
    void OnTrapClicked(std::shared_ptr<THotelTrap> trap, std::function<void()> onDone,
                       std::shared_ptr<Engine::TGraphNode> node);
    void StopTrap(std::shared_ptr<THotelTrap> trap);
    // The action's marker leaves the scene, the intruders it aimed at are let go;
    // answers whether the action was cancelled.
    bool ReleaseAction(std::shared_ptr<TAction> action);
    void OnGrannyHandled(std::shared_ptr<THotelIntruder> intruder);
    void OnCatReached(std::shared_ptr<THotelCatIntruder> cat);
    void OnIntruderReached(std::shared_ptr<THotelIntruder> intruder, std::function<void()> onDone);
    const std::vector<std::shared_ptr<THotelTrap>>& GetTraps() const { return mTraps; }
    // The request kinds Igor washes and cleans up (any other job he throws out).
    static constexpr int kIgorMessKind = 13;
    static constexpr int kIgorPoolKind = 14;

private:
    // Igor walks back to "IgorDef" at once, unless a job waits for him.
    void SendIgorHome();

public:
    // ---- Point and star effects -------------------------------------------------------------
    // Where the stars of a served guest's room fly: the HUD's star count.
    static const Engine::Vector2 kStarTarget;
    // The colour of the start signal and the goal captions.
    static const Engine::Color kFeedbackColor;
    // The reasons of those captions.
    static constexpr int kReasonGoalReached = 19;
    static constexpr int kReasonExpertReached = 20;
    static constexpr int kReasonGo = 22;

    // A rising caption "PointEffect" at (x, y), running until it has faded; the caller
    // fills its lines. Empty when the level lacks the template or its container.
    std::shared_ptr<TPointEffect> AddPointEffect(float x, float y);
    // A large caption: "LargeZoomPointEffect" (grows and fades) when zoom, else
    // "LargePointEffect" (rises). Empty as above.
    std::shared_ptr<TPointEffect> AddLargePointEffect(float x, float y, bool zoom);
    const std::list<std::shared_ptr<TPointEffect>>& GetPointEffects() const { return mPointEffects; }
    // A copy of "_library." + name under the root's "MovableEffects" appears after
    // `delay`, starts its particles and slides from `from` to `to` in `duration`
    // seconds, then hides; it leaves the scene `delay` later. Nothing without the
    // template or the container.
    void AddMovableEffect(const std::string& name, const Engine::Vector2& from, const Engine::Vector2& to,
                          float delay, float duration);
    // The lit stars of a served guest's room (at most three are used, in order) fly to
    // kStarTarget a quarter of a second apart, one second each.
    void AddStarEffect(const std::vector<std::shared_ptr<Engine::Clip>>& stars);
    // Puts the clip at `from` and slides it in a straight line to `to` in `duration`
    // seconds through the level's command manager; a duration of 0 or less puts it at
    // `to` at once.
    void MoveClip(const std::shared_ptr<Engine::Clip>& clip, const Engine::Vector2& from, const Engine::Vector2& to,
                  float duration);

private:
    // Moves the running captions on and drops those that have faded.
    void UpdatePointEffects(float dt);

    // Numbers the movable effects' clips for the whole run.
    static int sMovableEffectCount;

    // ---- What the stage holds while it is played --------------------------------------------
    int mState = 0;
    std::weak_ptr<TGameBase> mGameScreen;
    float mTimeLeft = 0.0f;
    float mPlayTime = 0.0f;
    std::map<std::wstring, std::shared_ptr<Engine::TButton>> mDefinitionButtons;
    std::shared_ptr<ActionQueue> mActions;
    std::shared_ptr<ActionQueue> mIgorActions;
    std::map<int, std::shared_ptr<THotelRoom>> mRooms;
    std::vector<std::shared_ptr<THotelElevator>> mElevators;
    std::list<std::shared_ptr<TCustomerInfo>> mCustomerQueue;
    std::vector<std::shared_ptr<THotelCustomer>> mCustomers;
    std::vector<std::shared_ptr<THotelIntruder>> mIntruders;
    std::vector<std::shared_ptr<THotelTrap>> mTraps;
    std::vector<std::shared_ptr<TReception>> mReceptions;
    std::shared_ptr<TLuggageStore> mLuggageStore;
    std::shared_ptr<THotelPlayer> mPlayer;
    std::shared_ptr<THotelIgor> mIgor;
    std::shared_ptr<THotelConfig> mConfig;
    std::shared_ptr<TTutorial> mTutorial;
    std::shared_ptr<Engine::Clip> mEndOfShift;
    std::shared_ptr<Engine::TCommandManager> mCommandManager;
    std::shared_ptr<TLuggage> mPickedLuggage;
    std::shared_ptr<THotelTrap> mPickedTrap;
    std::shared_ptr<THotelCustomer> mPickedCustomer;
    std::shared_ptr<THotelIntruder> mPickedIntruder;
    std::shared_ptr<THotelRequest> mPickedRequest;
    std::shared_ptr<THotelCustomer> mDraggedCustomer;
    Engine::Vector2 mDragStartPos;
    Engine::Vector2 mDragOffset;
    std::shared_ptr<Engine::Clip> mDraggedClipParent;
    std::shared_ptr<Engine::Clip> mDraggedCustomerClip;
    std::map<std::string, RequestQueue> mRequestQueues;
    std::list<Disturbance> mDisturbances;
    std::shared_ptr<TPatience> mHealth;
    std::vector<std::shared_ptr<Engine::TButton>> mHiddenButtons;
    std::list<std::shared_ptr<TPointEffect>> mPointEffects;
    std::shared_ptr<Engine::Clip> mKeyClip;
    std::weak_ptr<TGameProfile> mProfile;
    int mLastServedKind = -1;
    int mServiceChain = 0;
    bool mGoalReached = false;
    bool mExpertReached = false;
    bool mGoShown = false;
    bool mShiftOver = false;
    bool mActionsCleared = false;
    // Numbers the action markers' names.
    int mMarkerCount = 0;
    // The level's marker data was found wanting (logged once).
    bool mMarkerDataWarned = false;
    bool mRightButtonDown = false;
    int mCustomersServed = 0;
    int mCustomersLost = 0;
    int mPoints = 0;
    int mLostPoints = 0;
    int mLongestServiceChain = 0;
    int mBonusPoints = 0;
    int mLevelPointCount = 0;
    int mInitialLevelPointCount = 0;
    int mLevel = 0;
    int mStage = 0;
    // The build read the profile's points of the level: only then does the teardown
    // touch them (a stage that failed to build must not change them).
    bool mInitialLevelPointCountRead = false;
    // The tutorial has been started: later entries into play (after a pause or the
    // shop) must not move it on a step.
    bool mTutorialStarted = false;
    // The summary wrote this stage's result into the profile.
    bool mStageRecorded = false;
    // The points banked during the stage stay in the profile when the level goes (a
    // summary recorded them, or the player went on from the summary).
    bool mBankedPointsKept = false;
    bool mTornDown = false;

    // The pointer at the last move, in game coordinates.
    Engine::Vector2 mPointer;
    // The drop areas whose anchor clip is missing, warned about once a stage.
    std::vector<std::string> mWarnedDropAreas;
};
