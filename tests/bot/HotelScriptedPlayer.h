#pragma once
// A player of hotel stages for the scripted runs: it changes the game only with the
// pointer and keys, as SDL events through the real event path, and reads the level
// through the level object's queries and the scene's clips.
//
//  - diligent: takes the map's "PlayButton", closes the briefing (and the upgrade
//    shop), follows a running tutorial (its "Next", or its step's action), drags each
//    waiting guest to a free room that fits, fetches what each shown request bubble
//    asks for from its station (the guest's luggage from the store, its wandering cat
//    where the cat stands, perfume and charms from the boutique upstairs) and then
//    clicks the bubble (a wish served at the door, combing among them, is the bubble's
//    click alone); goes to the room for laundry (the special kind too) and a song,
//    meets a sleepwalker where it walks, clicks every trap the huckster laid and the
//    granny where she knocks;
//  - idle: declines the tutorial and does nothing in play;
//  - chaos: declines the tutorial, then presses, drags and right-clicks anywhere but
//    on the stage's own retry button, and presses Escape in the middle of a drag,
//    from its own seeded generator.
//
//     Bot::HotelScriptedPlayer player(bot, Bot::HotelScriptedPlayer::Style::Diligent);
//     const std::shared_ptr<THotelImpl> hotel = player.PlayFromTheMap();
//     // the summary is on top

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/bot/Bot.h"

class THotelImpl;
class TCharacter;
class THotelCustomer;
class THotelRequest;
class THotelRoom;
class THotelTrap;
class TRequest;
class TLuggage;

namespace Engine {
class Clip;
}

namespace Bot {

class HotelScriptedPlayer {
public:
    enum class Style { Diligent, Idle, Chaos };

    HotelScriptedPlayer(Player& bot, Style style, unsigned seed = 1);

    // From the level-select map: its "PlayButton", past the stage's cut-scene, until
    // the briefing is on top. Returns the stage's level object.
    std::shared_ptr<THotelImpl> OpenFromTheMap();
    // OpenFromTheMap, then PlayStage.
    std::shared_ptr<THotelImpl> PlayFromTheMap();
    // Tests that need no full shift: the shift's clock is set to that many seconds
    // when play first starts.
    void ShortenShift(float seconds) { mShift = seconds; }
    // From the briefing of a stage (or anywhere on its hotel screen) until its summary
    // is on top; stops the script when it is not there within `frameBudget` frames
    // (by default the stage's shift and three minutes more).
    void PlayStage(const std::shared_ptr<THotelImpl>& hotel, int frameBudget = 0);
    // The same for that many frames (or until the summary comes first).
    void PlayFor(const std::shared_ptr<THotelImpl>& hotel, int frames);
    // On the summary: its "ContinueButton".
    void Continue();

    // What the player saw go wrong: a guest still held or under "DraggedCustomer"
    // after a gesture had ended (empty while nothing did).
    const std::string& HeldGuestSeen() const { return mHeldGuestSeen; }
    // Gestures made in play.
    int Gestures() const { return mGestures; }
    // The wishes the diligent player went to serve, counted by item kind (a bubble,
    // a room or a sleepwalker clicked; a cat caught counts at its bubble).
    const std::map<int, int>& WishesServed() const { return mWishesServed; }
    // Traps and grannies clicked.
    int TrapsClicked() const { return mTrapsClicked; }
    int GranniesClicked() const { return mGranniesClicked; }
    // Why the diligent player gave up the stage: what in the game keeps it from being
    // played with the pointer (empty while nothing does). PlayStage returns with it.
    const std::string& Blocker() const { return mBlocker; }

    // The game position inside a figure (a guest, an intruder) where a press picks it;
    // none when no point near its feet hits it.
    static bool GrabPoint(const TCharacter& figure, float& x, float& y);
    // The middle of the room's drop area (the scene variable "RoomNNDef": its "clip",
    // "width" and "height").
    static bool RoomAreaMiddle(const THotelImpl& hotel, int room, float& x, float& y);

private:
    void Play(const std::shared_ptr<THotelImpl>& hotel, int frameBudget, bool toTheSummary);
    // One look at the game and at most one gesture.
    void Turn(const std::shared_ptr<THotelImpl>& hotel);
    void DiligentTurn(const std::shared_ptr<THotelImpl>& hotel);
    void ChaosTurn(const std::shared_ptr<THotelImpl>& hotel);
    // The tutorial's step, when one waits for the player; true when it took the turn.
    bool TutorialTurn(const std::shared_ptr<THotelImpl>& hotel);
    // Drags the first waiting guest to a free room that fits (or to `onlyRoom`).
    bool DragAWaitingGuest(const std::shared_ptr<THotelImpl>& hotel, int onlyRoom = -1);
    // Fetches what a shown bubble asks for and clicks the bubble; with
    // `mayEmptyHands`, full hands are emptied first when the wish needs them.
    bool ServeARequest(const std::shared_ptr<THotelImpl>& hotel, bool mayEmptyHands);
    // Takes held laundry to the machine, else goods to the trash can; false when
    // there is nothing to put down.
    bool EmptyHands(const std::shared_ptr<THotelImpl>& hotel);
    // An action of that name waits in the player's queue.
    static bool Queued(const std::shared_ptr<THotelImpl>& hotel, const std::string& name);
    // Clicks a trap the huckster laid, or the granny where she knocks.
    bool ClearAnIntruder(const std::shared_ptr<THotelImpl>& hotel);
    // Clicks the wandering cat of kind-Cat request's owner, hands first emptied.
    bool CatchTheCat(const std::shared_ptr<THotelImpl>& hotel, const THotelCustomer& owner);
    // Notes the blocker when a luggage to be fetched holds a place in the store but
    // is not on the shelf.
    bool NotOnTheShelf(const THotelCustomer& guest, const TLuggage& luggage);
    // Clicks the middle of the game screen's button of that name.
    bool ClickButton(const std::shared_ptr<THotelImpl>& hotel, const std::string& name);
    bool ClickClip(const std::shared_ptr<THotelImpl>& hotel, const std::shared_ptr<Engine::Clip>& clip);
    // The point lies on the marker of a waiting action (a click there takes the
    // action back): the player's clicks avoid them.
    static bool OnAMarker(const std::shared_ptr<THotelImpl>& hotel, float x, float y);
    // Clicks a point where the luggage's (the bubble's) own hit test holds, near its
    // picture; the picture's position when none is found.
    bool ClickLuggage(const std::shared_ptr<THotelImpl>& hotel, const TLuggage& luggage);
    bool ClickBubble(const std::shared_ptr<THotelImpl>& hotel, const THotelRequest& request,
                     const std::shared_ptr<Engine::Clip>& bubble);
    // Free places in the hands, less those that fetches on their way will take.
    int FreeHands(const std::shared_ptr<THotelImpl>& hotel) const;
    // The wishes the player has set out to serve (a fetch takes a place in the hands).
    struct TPromise {
        std::weak_ptr<TRequest> request;
        int kind = -1;
        bool fetch = false;
        int frame = 0;
    };
    bool IsPromised(const std::shared_ptr<TRequest>& request) const;
    // The open promises of that kind (only those that fetch something).
    int Promised(int kind, bool fetchesOnly) const;
    void MakePromise(const std::shared_ptr<TRequest>& request, int kind, bool fetch);
    // Forgets the promises kept, and all once the player has been idle a while.
    void KeepPromises(const std::shared_ptr<THotelImpl>& hotel);
    // Notes a guest that a finished gesture left held.
    void CheckNoGuestHeld(const std::shared_ptr<THotelImpl>& hotel);

    Player& mBot;
    Style mStyle;
    std::mt19937 mRandom;
    std::string mHeldGuestSeen;
    std::string mBlocker;
    int mGestures = 0;
    std::map<int, int> mWishesServed;
    int mTrapsClicked = 0;
    int mGranniesClicked = 0;
    float mShift = 0.0f;
    std::vector<TPromise> mPromises;
    int mLastBusyFrame = 0;
};

}  // namespace Bot
