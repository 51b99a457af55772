#include "tests/bot/HotelScriptedPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Game/EHotelState.h"
#include "Game/TChest.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelImpl.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "Game/TLuggage.h"
#include "app/TGameBase.h"
#include "app/TItemKind.h"
#include "app/TMenuBase.h"
#include "app/TTutorial.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "tests/bot/StageSteps.h"
#include "tests/game/ScriptedGame.h"

namespace Bot {

namespace {

// The game's visible area.
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;
// The guest state of a guest waiting at the reception without a room.
constexpr int kWaitingState = 0;
// The state of a guest the player walks up to (a sleepwalker).
constexpr int kWalkUpState = 5;
// The diligent player plans further wishes while at most this many actions wait.
constexpr std::size_t kPlanAhead = 3;
// Frames a wish the player went for stays promised after the last action is done:
// what the arrival plays (a face pulled, Igor rung) ends it a little later.
constexpr int kPromiseGrace = 180;
// Frames after which a wish the player went for is planned afresh all the same
// (Igor's cleaning takes longer).
constexpr int kPromiseFrames = 30 * 60;
constexpr int kIgorPromiseFrames = 60 * 60;
// Frames between two looks of a player with nothing to do.
constexpr int kIdleFrames = 10;

// The station that hands out an item of the kind; empty for kinds no station has.
std::string StationOf(int kind)
{
    switch (kind) {
    case EItemKind::Potion:
        return "PotionDef";
    case EItemKind::Drink:
        return "DrinkDef";
    case EItemKind::Food:
        return "FoodDef";
    case EItemKind::Book:
        return "BookDef";
    case EItemKind::Gift:
        return "GiftDef";
    case EItemKind::Perfume:
        return "PerfumeDef";
    case EItemKind::Charm:
        return "CharmDef";
    default:
        return std::string();
    }
}

// Wishes the player does not serve: they end with what caused them (the trap
// cleared, the singer or the granny gone, the neighbour served).
bool EndsByItself(int kind)
{
    return kind == EItemKind::Trap || kind == EItemKind::GrannyAnnoy || kind == EItemKind::ElvisAnnoy ||
           kind == EItemKind::DevilAnnoy;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "RoomNNDef": the room number; -1 for any other name.
int RoomNumberOf(const std::string& name)
{
    if (name.size() != 9 || !StartsWith(name, "Room") || name.compare(6, 3, "Def") != 0 ||
        !std::isdigit(static_cast<unsigned char>(name[4])) || !std::isdigit(static_cast<unsigned char>(name[5])))
        return -1;
    return (name[4] - '0') * 10 + (name[5] - '0');
}

// The clip and all its ancestors are visible.
bool IsShownClip(const std::shared_ptr<Engine::Clip>& clip)
{
    if (!clip)
        return false;
    for (std::shared_ptr<Engine::Clip> at = clip; at; at = at->GetParent()) {
        if (!at->IsVisible())
            return false;
    }
    return true;
}

// The first clip of the subtree that shows an image: images are drawn centred on
// their clip, so its position is a point on the picture.
std::shared_ptr<Engine::Clip> FirstImageClip(const std::shared_ptr<Engine::Clip>& clip)
{
    if (!clip)
        return nullptr;
    if (Engine::GetClipImage(clip))
        return clip;
    for (int i = 0; i < clip->GetChildCount(); ++i) {
        if (std::shared_ptr<Engine::Clip> found = FirstImageClip(clip->GetChild(i)))
            return found;
    }
    return nullptr;
}

std::shared_ptr<Engine::Scene> LevelScene(const THotelImpl& hotel)
{
    std::shared_ptr<TGameBase> screen = const_cast<THotelImpl&>(hotel).GetGameScreen();
    return screen ? screen->GetScene() : nullptr;
}

}  // namespace

HotelScriptedPlayer::HotelScriptedPlayer(Player& bot, Style style, unsigned seed)
    : mBot(bot), mStyle(style), mRandom(seed)
{
}

std::shared_ptr<THotelImpl> HotelScriptedPlayer::PlayFromTheMap()
{
    std::shared_ptr<THotelImpl> hotel = OpenFromTheMap();
    PlayStage(hotel);
    return hotel;
}

std::shared_ptr<THotelImpl> HotelScriptedPlayer::OpenFromTheMap()
{
    return FromTheMapToTheBriefing(mBot);
}

void HotelScriptedPlayer::PlayStage(const std::shared_ptr<THotelImpl>& hotel, int frameBudget)
{
    if (frameBudget <= 0)
        frameBudget = static_cast<int>((hotel->GetLevelTime() + 180.0f) * 60.0f);
    Play(hotel, frameBudget, true);
    if (mBlocker.empty())
        mBot.WaitForTop("ID_SUMMARY");
}

void HotelScriptedPlayer::PlayFor(const std::shared_ptr<THotelImpl>& hotel, int frames)
{
    Play(hotel, frames, false);
}

void HotelScriptedPlayer::Play(const std::shared_ptr<THotelImpl>& hotel, int frameBudget, bool toTheSummary)
{
    const int start = mBot.Frames();
    while (mBot.Top() != "ID_SUMMARY" && mBlocker.empty()) {
        if (!toTheSummary && mBot.Frames() - start >= frameBudget)
            return;
        if (mBot.Frames() - start > frameBudget) {
            const std::shared_ptr<TTutorial> tutorial = hotel->GetTutorial();
            const bool stepWaits = tutorial && tutorial->IsRunning() && !tutorial->IsStepPending();
            // Who is still in the hotel, in which state, wishing for what.
            std::string stay;
            for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
                const std::shared_ptr<TRequest> request = guest ? guest->GetCurrentRequest() : nullptr;
                const std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
                const TItemKind* kind = item ? FindItemKind(item->GetKind()) : nullptr;
                stay += " " + (guest && guest->GetClip() ? guest->GetClip()->GetName() : std::string("?")) +
                        " (state " + std::to_string(guest ? guest->GetState() : -1) + ", wish " +
                        (kind ? kind->mName : std::string("none")) + ")";
            }
            mBot.Fail("the stage did not reach its summary within " + std::to_string(frameBudget) +
                      " frames; stack: " + mBot.Stack() + "; state " + std::to_string(hotel->GetState()) +
                      "; time left " + std::to_string(hotel->GetTimeLeft()) + "; guests " +
                      std::to_string(hotel->GetCustomers().size()) + stay + ", lost " +
                      std::to_string(hotel->GetCustomersLost()) + ", served " +
                      std::to_string(hotel->GetCustomersServed()) + "; gestures " + std::to_string(mGestures) +
                      (stepWaits ? "; the tutorial waits at step " + std::to_string(tutorial->GetIndex()) + " for " +
                                       tutorial->GetCurrentAction()
                                 : std::string()));
        }
        const std::string top = mBot.Top();
        const bool onTop = mBot.App().GetTopScreen() == mBot.TopMenu();
        if (!onTop) {
            mBot.Step();
        } else if (top == "ID_SKIP_TUTORIAL_DIALOG") {
            mBot.Press(mStyle == Style::Diligent ? "YesButton" : "NoButton");
        } else if (top == "ID_UPGRADE_DIALOG") {
            // The shop may open with its own tutorial; nothing is bought.
            if (mBot.IsShown("TutorialNextButton"))
                mBot.Press("TutorialNextButton");
            else if (mBot.IsShown("BackButton"))
                mBot.Press("BackButton");
            else
                mBot.Step();
        } else if (top == "ID_BREIFING") {
            mBot.Press("PlayButton");
        } else if (top == "ID_IN_GAME") {
            // Opened by Escape or the HUD: closed the same way.
            mBot.Escape();
            mBot.Step();
        } else if (top == "ID_HOTEL_GAME" && hotel->GetState() == EHotelState::Playing) {
            if (mShift > 0.0f) {
                hotel->SetTimeLeft(std::min(mShift, hotel->GetTimeLeft()));
                mShift = 0.0f;
            }
            Turn(hotel);
        } else {
            mBot.Step();
        }
    }
}

void HotelScriptedPlayer::Continue()
{
    mBot.WaitForTop("ID_SUMMARY");
    mBot.Press("ContinueButton");
}

void HotelScriptedPlayer::Turn(const std::shared_ptr<THotelImpl>& hotel)
{
    switch (mStyle) {
    case Style::Diligent:
        DiligentTurn(hotel);
        break;
    case Style::Idle:
        mBot.Step(kIdleFrames);
        break;
    case Style::Chaos:
        ChaosTurn(hotel);
        break;
    }
}

// ---- Diligent ----------------------------------------------------------------------------

void HotelScriptedPlayer::DiligentTurn(const std::shared_ptr<THotelImpl>& hotel)
{
    // A guest at the desk without a hit map can be picked by no press: placing guests
    // is not possible, and the stage cannot be played.
    for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
        if (guest && guest->GetState() == kWaitingState && !guest->GetRoom() && !guest->IsWalking() &&
            !guest->HasHitMap()) {
            mBlocker = "the guest " + (guest->GetClip() ? guest->GetClip()->GetName() : std::string()) +
                       " waits at the reception without a hit map (the game builds none for guests at the "
                       "desk, and a renderer that loads no pixels cannot build one), so no press can pick it";
            return;
        }
    }
    if (TutorialTurn(hotel))
        return;
    // Guests lose patience at the desk: placing them comes first, even while the
    // player walks.
    if (DragAWaitingGuest(hotel)) {
        CheckNoGuestHeld(hotel);
        return;
    }
    // Traps and the granny are Igor's and the guests' trouble: the player only points
    // at them, busy or not.
    if (ClearAnIntruder(hotel))
        return;
    KeepPromises(hotel);
    const std::size_t queued = hotel->GetActions() ? hotel->GetActions()->size() : 0;
    const bool busy = queued > 0;
    // The player plans ahead while a few actions wait; wishes served with what the
    // hands hold (or will) come before those that need them emptied.
    if (queued <= kPlanAhead && ServeARequest(hotel, false))
        return;
    if (!busy && ServeARequest(hotel, true))
        return;
    const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
    // Laundry in hand goes to the laundry, full hands are emptied.
    const bool laundry = player && (player->HasKind(EItemKind::Laundry) || player->HasKind(EItemKind::LaundrySpecial));
    if (!busy && player && (laundry || !player->HasFreeSlot()) && EmptyHands(hotel))
        return;
    mBot.Step(kIdleFrames);
}

bool HotelScriptedPlayer::EmptyHands(const std::shared_ptr<THotelImpl>& hotel)
{
    // Laundry goes only into the machine; goods go to the trash can (luggage back to
    // the store, a cat back to wandering).
    const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
    if (!player)
        return false;
    if (player->HasKind(EItemKind::Laundry) || player->HasKind(EItemKind::LaundrySpecial))
        return ClickButton(hotel, "LaundryDef");
    return player->HasDeliverable() && ClickButton(hotel, "TrashDef");
}

bool HotelScriptedPlayer::TutorialTurn(const std::shared_ptr<THotelImpl>& hotel)
{
    const std::shared_ptr<TTutorial> tutorial = hotel->GetTutorial();
    if (!tutorial || !tutorial->IsRunning())
        return false;
    if (mBot.IsShown("TutorialNextButton")) {
        mBot.Press("TutorialNextButton");
        return true;
    }
    const std::string action = tutorial->IsStepPending() ? std::string() : tutorial->GetCurrentAction();
    if (StartsWith(action, "CustomerTo")) {
        if (!DragAWaitingGuest(hotel, RoomNumberOf(action.substr(10))))
            mBot.Step(kIdleFrames);
        return true;
    }
    // The tutorial takes one action at a time.
    const bool busy = hotel->GetActions() && !hotel->GetActions()->empty();
    if (action.empty() || busy) {
        mBot.Step(kIdleFrames);
        return true;
    }
    bool done = false;
    if (StartsWith(action, "LuggageAt")) {
        for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
            const std::shared_ptr<TLuggage> luggage = guest ? guest->GetLuggage() : nullptr;
            if (luggage && NotOnTheShelf(*guest, *luggage))
                return true;
            if (luggage && IsShownClip(luggage->GetIconClip()) && ClickLuggage(hotel, *luggage)) {
                done = true;
                break;
            }
        }
    } else if (const int number = RoomNumberOf(action); number >= 0) {
        // A room's step is taken on its request bubble when one shows.
        const auto room = hotel->GetRooms().find(number);
        const std::shared_ptr<Engine::Clip> bubble = room != hotel->GetRooms().end() && room->second
                                                         ? room->second->GetRequestClip()
                                                         : nullptr;
        const std::shared_ptr<THotelRequest> request =
            room != hotel->GetRooms().end() && room->second && room->second->GetGuest()
                ? THotelRequest::AsHotelRequest(
                      std::static_pointer_cast<THotelCustomer>(room->second->GetGuest())->GetCurrentRequest())
                : nullptr;
        done = (request && IsShownClip(bubble) && ClickBubble(hotel, *request, bubble)) || ClickButton(hotel, action);
    } else {
        done = ClickButton(hotel, action);
    }
    if (!done)
        mBot.Step(kIdleFrames);
    return true;
}

bool HotelScriptedPlayer::DragAWaitingGuest(const std::shared_ptr<THotelImpl>& hotel, int onlyRoom)
{
    for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
        if (!guest || guest->GetState() != kWaitingState || guest->GetRoom() || guest->IsWalking())
            continue;
        float fromX = 0.0f;
        float fromY = 0.0f;
        if (!GrabPoint(*guest, fromX, fromY))
            continue;
        for (const auto& [number, room] : hotel->GetRooms()) {
            if (!room || (onlyRoom >= 0 && number != onlyRoom))
                continue;
            if (room->GetGuest() || room->GetCapacity() < guest->GetOccupancy() || room->IsDoNotDisturbShown() ||
                room->IsTrapDenyShown())
                continue;
            float toX = 0.0f;
            float toY = 0.0f;
            if (!RoomAreaMiddle(*hotel, number, toX, toY))
                continue;
            mBot.DragFromTo(fromX, fromY, toX, toY);
            ++mGestures;
            return true;
        }
    }
    return false;
}

int HotelScriptedPlayer::FreeHands(const std::shared_ptr<THotelImpl>& hotel) const
{
    const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
    const std::shared_ptr<TChest> chest = player ? player->GetChest() : nullptr;
    if (!chest)
        return 0;
    int free = chest->GetSlotCount();
    for (int kind = EItemKind::Luggage; kind <= EItemKind::Sleepwalk; ++kind) {
        // Fetches on their way take their place already.
        const int carried = chest->CountKind(kind);
        free -= carried + std::max(0, Promised(kind, true) - carried);
    }
    return free;
}

int HotelScriptedPlayer::Promised(int kind, bool fetchesOnly) const
{
    return static_cast<int>(std::count_if(mPromises.begin(), mPromises.end(), [&](const TPromise& promise) {
        return promise.kind == kind && (promise.fetch || !fetchesOnly) && !promise.request.expired();
    }));
}

bool HotelScriptedPlayer::IsPromised(const std::shared_ptr<TRequest>& request) const
{
    return std::any_of(mPromises.begin(), mPromises.end(),
                       [&](const TPromise& promise) { return promise.request.lock() == request; });
}

void HotelScriptedPlayer::MakePromise(const std::shared_ptr<TRequest>& request, int kind, bool fetch)
{
    mPromises.push_back({request, kind, fetch, mBot.Frames()});
    ++mGestures;
    ++mWishesServed[kind];
}

void HotelScriptedPlayer::KeepPromises(const std::shared_ptr<THotelImpl>& hotel)
{
    const int now = mBot.Frames();
    if (hotel->GetActions() && !hotel->GetActions()->empty())
        mLastBusyFrame = now;
    // Once the walk is over (and what the arrival plays has played) an unkept promise
    // is forgotten and the wish planned afresh; Igor takes his time. A promise the
    // queue lost along the way is forgotten after a while as well.
    const bool idle = now - mLastBusyFrame > kPromiseGrace;
    mPromises.erase(std::remove_if(mPromises.begin(), mPromises.end(),
                                   [&](const TPromise& promise) {
                                       const std::shared_ptr<TRequest> request = promise.request.lock();
                                       // Igor serves the granny's knocking as well.
                                       const bool igor = promise.kind == EItemKind::IgorMess ||
                                                         promise.kind == EItemKind::IgorPool ||
                                                         promise.kind == EItemKind::Granny;
                                       return !request || THotelImpl::IsRequestFinished(request) ||
                                              (idle && !igor) ||
                                              now - promise.frame > (igor ? kIgorPromiseFrames : kPromiseFrames);
                                   }),
                    mPromises.end());
}

bool HotelScriptedPlayer::ServeARequest(const std::shared_ptr<THotelImpl>& hotel, bool mayEmptyHands)
{
    const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
    if (!player)
        return false;
    // The most impatient wish first.
    std::vector<std::pair<float, std::shared_ptr<THotelCustomer>>> asking;
    for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
        const std::shared_ptr<TRequest> request = guest ? guest->GetCurrentRequest() : nullptr;
        if (request)
            asking.emplace_back(request->GetWorkRemaining(), guest);
    }
    std::stable_sort(asking.begin(), asking.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    const int free = FreeHands(hotel);
    // What the hands hold beyond the wishes already promised it.
    const auto spare = [&](int kind) { return player->CountKind(kind) > Promised(kind, false); };
    for (const auto& [remaining, guest] : asking) {
        const std::shared_ptr<THotelRoom> room = guest->GetRoom();
        const std::shared_ptr<THotelRequest> request = THotelRequest::AsHotelRequest(guest->GetCurrentRequest());
        if (!room || !request || !request->IsVisible() || THotelImpl::IsRequestFinished(request) ||
            IsPromised(request))
            continue;
        const std::shared_ptr<TItem> item = request->GetItem();
        const int kind = item ? item->GetKind() : -1;
        if (EndsByItself(kind))
            continue;
        if (kind == EItemKind::Sleepwalk) {
            // The sleepwalker is met where it walks.
            float x = 0.0f;
            float y = 0.0f;
            if (guest->GetState() != kWalkUpState || !GrabPoint(*guest, x, y))
                continue;
            mBot.ClickAt(x, y);
            MakePromise(request, kind, false);
            return true;
        }
        // Laundry lies in the room and a song has no bubble: the player goes to the room.
        if (kind == EItemKind::Laundry || kind == EItemKind::LaundrySpecial || kind == EItemKind::Elvis) {
            const bool takes = kind != EItemKind::Elvis;
            if (takes && free <= 0) {
                if (mayEmptyHands && EmptyHands(hotel))
                    return true;
                continue;
            }
            if (!ClickButton(hotel, Engine::StrFormat("Room%02dDef", room->GetNumber())))
                continue;
            MakePromise(request, kind, takes);
            return true;
        }
        // The cat is caught where it wanders before its bubble is clicked.
        if (kind == EItemKind::Cat && !player->HasItem(item)) {
            if (free <= 0) {
                if (mayEmptyHands && EmptyHands(hotel))
                    return true;
                continue;
            }
            if (CatchTheCat(hotel, *guest))
                return true;
            continue;
        }
        const std::shared_ptr<Engine::Clip> bubble = room->GetRequestClip();
        if (!IsShownClip(bubble))
            continue;
        const std::string station = StationOf(kind);
        const bool fetchGood = !station.empty() && !spare(kind);
        const bool fetchLuggage = kind == EItemKind::Luggage && item && !player->HasItem(item);
        if ((fetchGood || fetchLuggage) && free <= 0) {
            if (mayEmptyHands && EmptyHands(hotel))
                return true;
            continue;
        }
        if (fetchGood && !ClickButton(hotel, station))
            continue;
        if (fetchLuggage) {
            const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
            if (luggage && NotOnTheShelf(*guest, *luggage))
                return true;
            const std::shared_ptr<Engine::Clip> icon = luggage ? luggage->GetIconClip() : nullptr;
            if (!luggage || !IsShownClip(icon) || !ClickLuggage(hotel, *luggage))
                continue;
        }
        ClickBubble(hotel, *request, bubble);
        MakePromise(request, kind, fetchGood || fetchLuggage);
        return true;
    }
    return false;
}

bool HotelScriptedPlayer::NotOnTheShelf(const THotelCustomer& guest, const TLuggage& luggage)
{
    const std::shared_ptr<TLuggageSlot> place = guest.GetLuggageSlot();
    if (!place || !place->mClip || place->mClip->GetChildCount() > 0 || luggage.CountUnrequestedItems() == 0)
        return false;
    mBlocker = "the luggage of " + (guest.GetClip() ? guest.GetClip()->GetName() : std::string()) +
               " has a place in the store but is not shown on the shelf, so no press can fetch it";
    return true;
}

namespace {

// A point near `around` (within 40 units, nearest rings first) where `hits` holds.
template <class Hit>
bool FindHitPoint(const Engine::Vector2& around, const Hit& hits, float& x, float& y)
{
    for (int ring = 0; ring <= 40; ring += 4) {
        for (int dy = -ring; dy <= ring; dy += 4) {
            for (int dx = -ring; dx <= ring; dx += 4) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                const int px = static_cast<int>(std::lround(around.x)) + dx;
                const int py = static_cast<int>(std::lround(around.y)) + dy;
                if (hits(px, py)) {
                    x = static_cast<float>(px);
                    y = static_cast<float>(py);
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

bool HotelScriptedPlayer::Queued(const std::shared_ptr<THotelImpl>& hotel, const std::string& name)
{
    return hotel->GetActions() &&
           std::any_of(hotel->GetActions()->begin(), hotel->GetActions()->end(),
                       [&](const std::shared_ptr<THotelImpl::TAction>& action) {
                           return action && action->mName == name && !action->mCancelled;
                       });
}

bool HotelScriptedPlayer::ClearAnIntruder(const std::shared_ptr<THotelImpl>& hotel)
{
    // A trap is clicked once: the click arms it until Igor takes it away.
    for (const std::shared_ptr<THotelTrap>& trap : hotel->GetTraps()) {
        if (!trap || !trap->IsAnimating() || trap->IsArmed() || trap->IsGone() || !trap->GetClip() ||
            !trap->GetNode() || Queued(hotel, "TrapAt" + trap->GetNode()->mName))
            continue;
        float x = 0.0f;
        float y = 0.0f;
        const std::shared_ptr<Engine::Clip> image = FirstImageClip(trap->GetClip());
        const Engine::Vector2 around = (image ? image : trap->GetClip())->GetWorldPosition();
        if (!FindHitPoint(around, [&](int px, int py) { return trap->HitTest(px, py); }, x, y))
            continue;
        mBot.ClickAt(x, y);
        ++mGestures;
        ++mTrapsClicked;
        return true;
    }
    // The granny is met at the door she knocks at.
    for (const std::shared_ptr<THotelIntruder>& intruder : hotel->GetIntruders()) {
        const auto granny = std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
        if (!granny || granny->IsTargeted() || !granny->GetTargetNode() ||
            (granny->IsWalking() && !granny->IsClickableWhileWalking()))
            continue;
        float x = 0.0f;
        float y = 0.0f;
        if (!GrabPoint(*granny, x, y))
            continue;
        mBot.ClickAt(x, y);
        ++mGestures;
        ++mGranniesClicked;
        return true;
    }
    return false;
}

bool HotelScriptedPlayer::CatchTheCat(const std::shared_ptr<THotelImpl>& hotel, const THotelCustomer& owner)
{
    const std::shared_ptr<THotelCatIntruder> cat = owner.GetCat();
    if (!cat || !cat->IsReleased() || cat->IsStored() || cat->IsWalking())
        return false;
    const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
    if (player && !player->HasFreeSlot())
        return EmptyHands(hotel);
    float x = 0.0f;
    float y = 0.0f;
    if (!GrabPoint(*cat, x, y))
        return false;
    mBot.ClickAt(x, y);
    ++mGestures;
    return true;
}

bool HotelScriptedPlayer::OnAMarker(const std::shared_ptr<THotelImpl>& hotel, float x, float y)
{
    // A click on a waiting action's marker takes the action back (or again).
    return hotel->GetActions() &&
           THotelImpl::FindMarkedAction(*hotel->GetActions(), static_cast<int>(x), static_cast<int>(y));
}

bool HotelScriptedPlayer::ClickButton(const std::shared_ptr<THotelImpl>& hotel, const std::string& name)
{
    const std::shared_ptr<Engine::TButton> button = mBot.FindButton(name);
    if (!button || !button->IsVisible() || !button->IsEnabled() || !button->GetWidget() ||
        !button->GetWidget()->IsVisible())
        return false;
    // The middle, else the first point of a grid over the button clear of markers.
    Engine::Widget& widget = *button->GetWidget();
    const Engine::TPoint<float> middle = MiddleOf(widget);
    if (!OnAMarker(hotel, middle.mX, middle.mY)) {
        mBot.ClickAt(middle.mX, middle.mY);
        return true;
    }
    const Engine::TPoint<int> corner = widget.GetAbsPos();
    for (int row = 1; row < 8; ++row) {
        for (int column = 1; column < 8; ++column) {
            const float x = static_cast<float>(corner.mX) + static_cast<float>(widget.GetWidth() * column) / 8.0f;
            const float y = static_cast<float>(corner.mY) + static_cast<float>(widget.GetHeight() * row) / 8.0f;
            if (!OnAMarker(hotel, x, y)) {
                mBot.ClickAt(x, y);
                return true;
            }
        }
    }
    return false;
}

bool HotelScriptedPlayer::ClickClip(const std::shared_ptr<THotelImpl>& hotel, const std::shared_ptr<Engine::Clip>& clip)
{
    const std::shared_ptr<Engine::Clip> image = FirstImageClip(clip);
    if (!image)
        return false;
    const Engine::Vector2 at = image->GetWorldPosition();
    if (OnAMarker(hotel, at.x, at.y))
        return false;
    mBot.ClickAt(at.x, at.y);
    return true;
}

bool HotelScriptedPlayer::ClickLuggage(const std::shared_ptr<THotelImpl>& hotel, const TLuggage& luggage)
{
    const std::shared_ptr<Engine::Clip> image = FirstImageClip(luggage.GetIconClip());
    if (!image)
        return false;
    float x = 0.0f;
    float y = 0.0f;
    if (!FindHitPoint(
            image->GetWorldPosition(),
            [&](int px, int py) { return luggage.HitTest(px, py) && !OnAMarker(hotel, px, py); }, x, y))
        return ClickClip(hotel, image);
    mBot.ClickAt(x, y);
    return true;
}

bool HotelScriptedPlayer::ClickBubble(const std::shared_ptr<THotelImpl>& hotel, const THotelRequest& request,
                                      const std::shared_ptr<Engine::Clip>& bubble)
{
    const std::shared_ptr<Engine::Clip> image = FirstImageClip(bubble);
    if (!image)
        return false;
    float x = 0.0f;
    float y = 0.0f;
    if (!FindHitPoint(
            image->GetWorldPosition(),
            [&](int px, int py) { return request.HitTest(bubble, px, py) && !OnAMarker(hotel, px, py); }, x, y))
        return ClickClip(hotel, image);
    mBot.ClickAt(x, y);
    return true;
}

// ---- Chaos -------------------------------------------------------------------------------

void HotelScriptedPlayer::ChaosTurn(const std::shared_ptr<THotelImpl>& hotel)
{
    CheckNoGuestHeld(hotel);
    // Once the clock is out the mischief stops and the player tidies up: the shift stays
    // open while a guest still asks or its laundry (a lost guest's too) lies in its room
    // or in the hands, so the player serves what is asked and takes laundry to the
    // machine.
    if (hotel->GetTimeLeft() <= 0.0f) {
        KeepPromises(hotel);
        const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
        const bool busy = hotel->GetActions() && !hotel->GetActions()->empty();
        if (!busy && player && (player->HasKind(EItemKind::Laundry) || player->HasKind(EItemKind::LaundrySpecial)) &&
            ClickButton(hotel, "LaundryDef"))
            return;
        if (!busy && ServeARequest(hotel, true))
            return;
        mBot.Step(kIdleFrames);
        return;
    }
    std::uniform_real_distribution<float> anyX(0.0f, kWidth - 1.0f);
    std::uniform_real_distribution<float> anyY(0.0f, kHeight - 1.0f);
    std::uniform_int_distribution<int> choice(0, 9);
    // The stage's own retry button starts the stage afresh, which would end the run
    // the mischief is watching: points on it are drawn again.
    const std::shared_ptr<Engine::TButton> retry = mBot.FindButton("RetryButton");
    const auto onRetry = [&retry](float x, float y) {
        if (!retry || !retry->GetWidget() || !retry->IsVisible())
            return false;
        Engine::Widget& widget = *retry->GetWidget();
        const Engine::TPoint<int> corner = widget.GetAbsPos();
        constexpr float kMargin = 8.0f;
        return x >= static_cast<float>(corner.mX) - kMargin && y >= static_cast<float>(corner.mY) - kMargin &&
               x <= static_cast<float>(corner.mX + widget.GetWidth()) + kMargin &&
               y <= static_cast<float>(corner.mY + widget.GetHeight()) + kMargin;
    };
    const auto anyPoint = [&](float& x, float& y) {
        do {
            x = anyX(mRandom);
            y = anyY(mRandom);
        } while (onRetry(x, y));
    };
    // A drag starts on a waiting guest when there is one (half of the time), else
    // anywhere.
    const auto dragStart = [&](float& x, float& y) {
        anyPoint(x, y);
        if (choice(mRandom) < 5)
            return;
        for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
            if (guest && guest->GetState() == kWaitingState && !guest->GetRoom() && GrabPoint(*guest, x, y))
                return;
        }
    };
    const int what = choice(mRandom);
    float x = 0.0f;
    float y = 0.0f;
    float toX = 0.0f;
    float toY = 0.0f;
    if (what <= 2) {
        anyPoint(x, y);
        mBot.ClickAt(x, y);
    } else if (what <= 5) {
        dragStart(x, y);
        anyPoint(toX, toY);
        mBot.DragFromTo(x, y, toX, toY, 1 + choice(mRandom) % 4);
    } else if (what == 6) {
        anyPoint(x, y);
        mBot.RightClickAt(x, y);
    } else if (what == 7) {
        // Escape in the middle of a drag: the in-game menu takes the release.
        dragStart(x, y);
        mBot.PressAt(x, y);
        anyPoint(toX, toY);
        mBot.MoveTo(toX, toY);
        mBot.Escape();
        mBot.Step(2);
        anyPoint(toX, toY);
        mBot.ReleaseAt(toX, toY);
        if (mBot.Top() == "ID_IN_GAME") {
            mBot.WaitForTop("ID_IN_GAME");
            mBot.Escape();
        }
    } else {
        mBot.Step(1 + choice(mRandom) * 3);
        return;
    }
    ++mGestures;
}

// ---- Reading the level -------------------------------------------------------------------

bool HotelScriptedPlayer::GrabPoint(const TCharacter& figure, float& x, float& y)
{
    const std::shared_ptr<Engine::Clip> clip = figure.GetClip();
    if (!clip)
        return false;
    const Engine::Vector2 feet = clip->GetWorldPosition();
    // The figures stand on their feet: their pictures rise above the clip's position.
    for (const int up : {40, 25, 60, 12, 80, 100}) {
        const int px = static_cast<int>(std::lround(feet.x));
        const int py = static_cast<int>(std::lround(feet.y)) - up;
        if (figure.HitTest(px, py)) {
            x = static_cast<float>(px);
            y = static_cast<float>(py);
            return true;
        }
    }
    return false;
}

bool HotelScriptedPlayer::RoomAreaMiddle(const THotelImpl& hotel, int room, float& x, float& y)
{
    const std::shared_ptr<Engine::Scene> scene = LevelScene(hotel);
    if (!scene)
        return false;
    const std::string name = Engine::StrFormat("Room%02dDef", room);
    const auto variable = scene->GetVariables().find(name);
    if (variable == scene->GetVariables().end() || !variable->second)
        return false;
    std::string anchorName;
    int width = 0;
    int height = 0;
    variable->second->GetMemberString("clip", &anchorName, name.substr(0, 6));
    variable->second->GetMemberInt("width", &width, 0);
    variable->second->GetMemberInt("height", &height, 0);
    const std::shared_ptr<Engine::Clip> anchor = scene->FindClip("_root." + anchorName);
    if (!anchor)
        return false;
    const Engine::Vector2 corner = anchor->GetWorldPosition();
    x = corner.x + static_cast<float>(width) / 2.0f;
    y = corner.y + static_cast<float>(height) / 2.0f;
    return true;
}

void HotelScriptedPlayer::CheckNoGuestHeld(const std::shared_ptr<THotelImpl>& hotel)
{
    if (!mHeldGuestSeen.empty())
        return;
    const std::shared_ptr<Engine::Scene> scene = LevelScene(*hotel);
    const std::shared_ptr<Engine::Clip> layer =
        scene && scene->GetRoot() ? scene->GetRoot()->FindChildByPath("DraggedCustomer") : nullptr;
    if (hotel->GetDraggedCustomer())
        mHeldGuestSeen = "a guest is still dragged";
    for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
        const std::shared_ptr<Engine::Clip> clip = guest ? guest->GetClip() : nullptr;
        if (!clip)
            continue;
        if (guest->IsWaiting())
            mHeldGuestSeen = clip->GetName() + " is held";
        else if (layer && clip->GetParent() == layer)
            mHeldGuestSeen = clip->GetName() + " stays under DraggedCustomer";
    }
    if (!mHeldGuestSeen.empty())
        mHeldGuestSeen += " after gesture " + std::to_string(mGestures);
}

}  // namespace Bot
