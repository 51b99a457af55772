#pragma once
// The character class of guests: a character that also holds its place at a reception
// desk, its patience meter (its clip's "Health"), a countdown with a function run when
// it reaches 0, and a held flag under which work waits while the player holds the
// guest. It writes a debug trail of its life to the engine log, each line prefixed with
// the guest's clip name and the number of its owners.
//
// The hotel's guest derives from it: made by make_shared, then SetUp.

#include <functional>
#include <memory>

#include "Common/TCharacter.h"
#include "engine/app/core/StringUtils.h"

class TPatience;
class TReceptionSlot;

class TCustomer : public TCharacter {
public:
    TCustomer() = default;
    // Logs "Destroyed".
    ~TCustomer() override;

    // The guest's place at the desk (kept weakly). The desk calls it when it moves a
    // waiting guest forward.
    virtual void SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot);
    // Logs "Moving to room", puts the guest on its place's waiting node and clears its
    // hit map (a guest on its way to a room can no longer be picked). A guest without a
    // place stays where it is (warning).
    virtual void MoveToRoom();
    // Takes the patience meter back from the room and hides it, then gives up the
    // reception place.
    virtual void LeaveRoom();
    // Clears the hit map and gives up the reception place. The node and the function
    // are not used here.
    virtual void LeaveReception(const NodeHandle& node, std::function<void()> callback);

    // Update: runs the countdown (its function once, when it reaches 0), then the
    // character's step.
    void Update(float dt) override;

    // Binds the guest as TCharacter::Init does, then makes its patience meter from the
    // clip's "Health" and starts with no animation shown (it does not walk until a
    // state is set). False, with nothing else done, when Init fails.
    bool SetUp(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner, const ClipHandle& clip,
               const std::shared_ptr<TCharacterConfig>& config);

    std::shared_ptr<TReceptionSlot> GetReceptionSlot() const;
    // Frees the place (when it still exists), then forgets it.
    void ClearReceptionSlot();
    std::shared_ptr<TPatience> GetPatience() const;
    void SetTimer(float seconds, std::function<void()> callback);

    // Held by the player. Clearing the flag runs the work that waited for it.
    bool IsWaiting() const;
    void SetWaiting(bool waiting);
    // Runs the callback now, or when the guest is held, once the flag clears; only the
    // latest deferred callback waits.
    void RunWhenNotWaiting(std::function<void()> callback);

    // Logs "Moving to" + the node's name; the mover walks there and the callback runs
    // when it arrives. Without a mover the callback runs at once.
    void MoveToNode(const std::shared_ptr<TCharacter>& mover, const NodeHandle& node, std::function<void()> callback);
    // Logs "Placing at" + the node's name; the mover (when given) stands there, then
    // the callback runs.
    void PlaceAtNode(const std::shared_ptr<TCharacter>& mover, const NodeHandle& node, std::function<void()> callback);

    // One line of the guest's trail: "<clip name>(<owners>): <message>", the name
    // "<unnamed>" without a guest or clip, the owners 0 once the guest is going. The
    // message is cut to 2047 characters.
    static void Log(int level, const TCustomer* customer, const char* format, ...) MV_PRINTF_FORMAT(3, 4);

protected:
    std::weak_ptr<TReceptionSlot> mReceptionSlot;
    bool mWaiting = false;
    std::shared_ptr<TPatience> mPatience;
    // Seconds left; 0 when not running.
    float mTimer = 0.0f;
    std::function<void()> mOnTimer;
    // Work waiting for the held flag to clear.
    std::function<void()> mPending;
};
