#pragma once
// A guest room of the hotel: the room every game mode shares, with one hotel door on
// the room clip and the hotel's display around it: the bubbles where the guest's
// request and a second request show ("Request", "SecondRequest"), the progress bar
// ("ProgressBar"), where the guest's patience meter sits ("Health"), the laundry and
// Igor's mess ("Item", "BackItem"), the number plates ("Plates"), the signs for a
// guest that must not be disturbed ("SignDnd"), for a room where no trap can be laid
// ("TrapDeny") and for a sleeping guest ("ZzzParticle"), the flowers, the stars
// ("Star00" - "Star02") and the colour-match steps ("Multipliers"). Every part is a
// child of the room clip and may be missing; what needs a missing part does nothing.
//
// The room's number comes from its clip's name ("Room07" is room 7), its walking node
// is the level's definition "Room07Def" and its floor the two digits at index 5 of
// that node's name ("Floor01Room07" stands on floor 1).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/TRoomBase.h"

class THotelDoor;
class THotelProgressBar;
class TRequest;
class THotelRoomConfig;

namespace Engine {
class Clip;
struct TGraphNode;
}  // namespace Engine

class THotelRoom : public TRoomBase {
public:
    // A room on the clip with its record (which may be missing), set up with a weak
    // copy of itself.
    static std::shared_ptr<THotelRoom> Create(const std::shared_ptr<IGame>& level,
                                              const std::shared_ptr<Engine::Clip>& clip,
                                              const std::shared_ptr<THotelRoomConfig>& config);

    ~THotelRoom() override;

    // Stores the guest; its door shows the "DND" sign while a guest is in. A guest of
    // the room's colour counts one more colour match in a row (up to the number of
    // "Multipliers" steps); one of another colour gives the room its colour and starts
    // the count again.
    void SetGuest(std::shared_ptr<TCharacter> guest) override;
    // Advances a running progress bar; once it is full its function runs, once.
    void Update(float dt) override;
    // The shared room's set-up, the door (closed), the record's colour, the parts.
    virtual void Init(const std::shared_ptr<THotelRoom>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<THotelRoomConfig>& config);

    // -1 (and an error line at set-up) when the clip's name has no two digits after
    // "Room".
    int GetNumber() const { return mNumber; }
    // The two decimal digits at `at` of a name ("Room07Def" at 4 is 7); -1 when they
    // are not both there.
    static int TwoDigitsAt(const std::string& text, std::size_t at);
    // -1 without a definition node or when its name has no floor digits.
    int GetFloor() const { return mFloor; }
    std::shared_ptr<Engine::TGraphNode> GetDefinition() const { return mDefinition; }
    // Where a guest stands in front of the room: the level's node "Room%02dCustomer",
    // else the node named after the room clip followed by "Def"; empty without either.
    std::shared_ptr<Engine::TGraphNode> GetCustomerNode() const;
    // The record's "Capacity"; a room without a record takes one guest, as a record
    // without the value does.
    int GetCapacity() const;
    std::shared_ptr<THotelDoor> GetDoor() const { return mDoor; }
    std::shared_ptr<Engine::Clip> GetRequestClip() const { return mRequestClip; }
    std::shared_ptr<Engine::Clip> GetSecondRequestClip() const { return mSecondRequestClip; }
    std::shared_ptr<Engine::Clip> GetHealthClip() const { return mHealthClip; }
    std::shared_ptr<Engine::Clip> GetItemClip() const { return mItemClip; }
    std::shared_ptr<Engine::Clip> GetBackItemClip() const { return mBackItemClip; }
    std::shared_ptr<Engine::Clip> GetPlatesIconClip() const { return mPlatesIconClip; }
    std::shared_ptr<Engine::Clip> GetPlatesItemClip() const { return mPlatesItemClip; }
    std::shared_ptr<Engine::Clip> GetPlatesRequestClip() const { return mPlatesRequestClip; }
    std::shared_ptr<Engine::Clip> GetParticleClip() const { return mParticleClip; }
    std::shared_ptr<THotelProgressBar> GetProgressBar() const { return mProgressBar; }

    // The signs: shown only when the room has the clip and it is visible.
    bool IsDoNotDisturbShown() const;
    void ShowDoNotDisturb(bool show);
    bool IsTrapDenyShown() const;
    void ShowTrapDeny(bool show);
    void ShowZzz(bool show);
    bool HasFlowers() const { return mFlowersShown; }
    void ShowFlowers(bool show);

    // The star clips "Star00", "Star01", "Star02" that exist and are visible, in that
    // order, and their number.
    std::vector<std::shared_ptr<Engine::Clip>> GetVisibleStars() const;
    int CountVisibleStars() const;
    // A served guest earns `count` of the room's stars: the first `count` of the shown
    // stars stay lit, the others go out until the room's next guest comes in (they are
    // lit again then). Earlier put-out stars are lit again first.
    void LightStars(int count);

    // The guest's request: with showBubble, a copy of the request item's bubble picture
    // goes into the "Request" clip; a laundry item's picture also goes into "Item". The
    // room's new-request particle plays either way. Hiding takes the copies out again.
    void ShowRequest(const std::shared_ptr<TRequest>& request, bool showBubble);
    void HideRequest(const std::shared_ptr<TRequest>& request);
    // The same for the bubble of a second request, "SecondRequest".
    void ShowSecondRequest(const std::shared_ptr<TRequest>& request);
    void HideSecondRequest(const std::shared_ptr<TRequest>& request);
    // Shows or hides the "HiddenLayer" of the request's bubble; showing it also plays
    // the new-request particle.
    void SetRequestHighlight(const std::shared_ptr<TRequest>& request, bool on);
    // The particle "RequestParticle.NewLaundryParticle" (or ".NewRequestParticle") of
    // the room clip's parent; nothing for a room clip without a parent.
    void PlayNewRequestParticle(bool laundry);
    // The guest's request has been handed to Igor (or taken back).
    void MarkIgorCalled(const std::shared_ptr<TRequest>& request, bool called);
    bool IsIgorCalled() const { return mIgorCalled; }

    // Shows the progress bar empty and fills it in `seconds` (at the next update for
    // less than 0.01 s); `onFull` runs once when it is full. Nothing without a bar.
    void StartProgress(float seconds, std::function<void()> onFull);
    // Hides and empties the bar and forgets its function.
    void StopProgress();

    // Guests of the room's colour in a row.
    int GetMultiplier() const { return mMultiplier; }
    // Shows the colour-match step n (no step clip shown past the last).
    void ShowMultiplier(int n);
    // Starts the room's "ColorMatchParticle" in the room's colour; nothing without it.
    void PlayColorMatchParticle();

private:
    static void ShowClip(const std::shared_ptr<Engine::Clip>& clip, bool show);
    static bool IsShown(const std::shared_ptr<Engine::Clip>& clip);
    // Lights the stars that LightStars put out.
    void RelightStars();

    std::shared_ptr<THotelDoor> mDoor;
    std::shared_ptr<Engine::Clip> mRequestClip;
    std::shared_ptr<Engine::Clip> mSecondRequestClip;
    std::shared_ptr<THotelProgressBar> mProgressBar;
    float mProgressDuration = 0.0f;
    bool mProgressDone = false;
    std::shared_ptr<Engine::Clip> mHealthClip;
    std::shared_ptr<Engine::Clip> mItemClip;
    std::shared_ptr<Engine::Clip> mBackItemClip;
    std::shared_ptr<Engine::Clip> mPlatesIconClip;
    std::shared_ptr<Engine::Clip> mPlatesItemClip;
    std::shared_ptr<Engine::Clip> mPlatesRequestClip;
    std::shared_ptr<Engine::Clip> mParticleClip;
    std::shared_ptr<Engine::Clip> mTrapDenyClip;
    std::shared_ptr<Engine::Clip> mDndClip;
    std::shared_ptr<Engine::Clip> mZzzClip;
    std::shared_ptr<Engine::Clip> mFlowersClip;
    std::vector<std::shared_ptr<Engine::Clip>> mMultiplierClips;
    // The stars put out for the last served guest.
    std::vector<std::shared_ptr<Engine::Clip>> mPutOutStars;
    std::shared_ptr<Engine::TGraphNode> mDefinition;
    int mNumber = -1;
    int mFloor = -1;
    int mMultiplier = 0;
    bool mFlowersShown = false;
    bool mIgorCalled = false;
};
