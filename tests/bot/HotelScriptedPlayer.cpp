#include "tests/bot/HotelScriptedPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Game/EHotelState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelImpl.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "app/TGameBase.h"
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
// Item kinds the diligent player tells apart.
constexpr int kLuggageKind = 0;
constexpr int kLaundryKind = 9;
constexpr int kLaundrySpecialKind = 10;
constexpr int kElvisKind = 19;
constexpr int kSleepwalkKind = 24;
// Frames between two looks of a player with nothing to do.
constexpr int kIdleFrames = 10;

// The station that hands out an item of the kind; empty for kinds no station has.
std::string StationOf(int kind)
{
    switch (kind) {
    case 1:
        return "PotionDef";
    case 2:
        return "DrinkDef";
    case 3:
        return "FoodDef";
    case 4:
        return "BookDef";
    case 6:
        return "GiftDef";
    case 7:
        return "PerfumeDef";
    case 8:
        return "CharmDef";
    default:
        return std::string();
    }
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
    const int start = mBot.Frames();
    while (mBot.Top() != "ID_SUMMARY" && mBlocker.empty()) {
        if (mBot.Frames() - start > frameBudget) {
            const std::shared_ptr<TTutorial> tutorial = hotel->GetTutorial();
            const bool stepWaits = tutorial && tutorial->IsRunning() && !tutorial->IsStepPending();
            mBot.Fail("the stage did not reach its summary within " + std::to_string(frameBudget) +
                      " frames; stack: " + mBot.Stack() + "; state " + std::to_string(hotel->GetState()) +
                      "; time left " + std::to_string(hotel->GetTimeLeft()) + "; guests " +
                      std::to_string(hotel->GetCustomers().size()) + ", lost " +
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
    if (mBlocker.empty())
        mBot.WaitForTop("ID_SUMMARY");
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
    const bool busy = hotel->GetActions() && !hotel->GetActions()->empty();
    if (!busy && ServeARequest(hotel))
        return;
    const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
    // Laundry in hand goes to the laundry.
    if (!busy && player && (player->HasKind(kLaundryKind) || player->HasKind(kLaundrySpecialKind)) &&
        ClickButton("LaundryDef"))
        return;
    if (!busy && player && player->HasDeliverable() && !player->HasFreeSlot() && ClickButton("TrashDef"))
        return;
    mBot.Step(kIdleFrames);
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
            if (luggage && IsShownClip(luggage->GetIconClip()) && ClickLuggage(*luggage)) {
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
        done = (request && IsShownClip(bubble) && ClickBubble(*request, bubble)) || ClickButton(action);
    } else {
        done = ClickButton(action);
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

bool HotelScriptedPlayer::ServeARequest(const std::shared_ptr<THotelImpl>& hotel)
{
    const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
    if (!player)
        return false;
    for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
        const std::shared_ptr<THotelRoom> room = guest ? guest->GetRoom() : nullptr;
        const std::shared_ptr<THotelRequest> request =
            guest ? THotelRequest::AsHotelRequest(guest->GetCurrentRequest()) : nullptr;
        if (!room || !request || !request->IsVisible() || THotelImpl::IsRequestFinished(request))
            continue;
        const std::shared_ptr<TItem> item = request->GetItem();
        const int kind = item ? item->GetKind() : -1;
        if (kind == kSleepwalkKind) {
            // The sleepwalker is met where it walks.
            float x = 0.0f;
            float y = 0.0f;
            if (guest->GetState() != kWalkUpState || !GrabPoint(*guest, x, y))
                continue;
            mBot.ClickAt(x, y);
            ++mGestures;
            return true;
        }
        // Laundry lies in the room and a song has no bubble: the player goes to the room.
        if (kind == kLaundryKind || kind == kLaundrySpecialKind || kind == kElvisKind) {
            if (kind != kElvisKind && !player->HasFreeSlot()) {
                if (ClickButton("TrashDef"))
                    return true;
                continue;
            }
            if (!ClickButton(Engine::StrFormat("Room%02dDef", room->GetNumber())))
                continue;
            ++mGestures;
            return true;
        }
        const std::shared_ptr<Engine::Clip> bubble = room->GetRequestClip();
        if (!IsShownClip(bubble))
            continue;
        const std::string station = StationOf(kind);
        const bool fetchGood = !station.empty() && !player->HasKind(kind);
        const bool fetchLuggage = kind == kLuggageKind && item && !player->HasItem(item);
        if ((fetchGood || fetchLuggage) && !player->HasFreeSlot()) {
            // Full hands first go to the trash can (luggage goes back to the store).
            if (ClickButton("TrashDef"))
                return true;
            continue;
        }
        if (fetchGood && !ClickButton(station))
            continue;
        if (fetchLuggage) {
            const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
            if (luggage && NotOnTheShelf(*guest, *luggage))
                return true;
            const std::shared_ptr<Engine::Clip> icon = luggage ? luggage->GetIconClip() : nullptr;
            if (!luggage || !IsShownClip(icon) || !ClickLuggage(*luggage))
                continue;
        }
        ClickBubble(*request, bubble);
        ++mGestures;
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

bool HotelScriptedPlayer::ClickButton(const std::string& name)
{
    const std::shared_ptr<Engine::TButton> button = mBot.FindButton(name);
    if (!button || !button->IsVisible() || !button->IsEnabled() || !button->GetWidget() ||
        !button->GetWidget()->IsVisible())
        return false;
    const Engine::TPoint<float> middle = MiddleOf(*button->GetWidget());
    mBot.ClickAt(middle.mX, middle.mY);
    return true;
}

bool HotelScriptedPlayer::ClickClip(const std::shared_ptr<Engine::Clip>& clip)
{
    const std::shared_ptr<Engine::Clip> image = FirstImageClip(clip);
    if (!image)
        return false;
    const Engine::Vector2 at = image->GetWorldPosition();
    mBot.ClickAt(at.x, at.y);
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

bool HotelScriptedPlayer::ClickLuggage(const TLuggage& luggage)
{
    const std::shared_ptr<Engine::Clip> image = FirstImageClip(luggage.GetIconClip());
    if (!image)
        return false;
    float x = 0.0f;
    float y = 0.0f;
    if (!FindHitPoint(image->GetWorldPosition(), [&](int px, int py) { return luggage.HitTest(px, py); }, x, y))
        return ClickClip(image);
    mBot.ClickAt(x, y);
    return true;
}

bool HotelScriptedPlayer::ClickBubble(const THotelRequest& request, const std::shared_ptr<Engine::Clip>& bubble)
{
    const std::shared_ptr<Engine::Clip> image = FirstImageClip(bubble);
    if (!image)
        return false;
    float x = 0.0f;
    float y = 0.0f;
    if (!FindHitPoint(image->GetWorldPosition(),
                      [&](int px, int py) { return request.HitTest(bubble, px, py); }, x, y))
        return ClickClip(image);
    mBot.ClickAt(x, y);
    return true;
}

// ---- Chaos -------------------------------------------------------------------------------

void HotelScriptedPlayer::ChaosTurn(const std::shared_ptr<THotelImpl>& hotel)
{
    CheckNoGuestHeld(hotel);
    // Once the clock is out the mischief stops: laundry in hand keeps the shift open
    // until it is in the machine, so the player takes it there and waits.
    if (hotel->GetTimeLeft() <= 0.0f) {
        const std::shared_ptr<THotelPlayer>& player = hotel->GetHotelPlayer();
        const bool busy = hotel->GetActions() && !hotel->GetActions()->empty();
        if (!busy && player && (player->HasKind(kLaundryKind) || player->HasKind(kLaundrySpecialKind)) &&
            ClickButton("LaundryDef"))
            return;
        mBot.Step(kIdleFrames);
        return;
    }
    std::uniform_real_distribution<float> anyX(0.0f, kWidth - 1.0f);
    std::uniform_real_distribution<float> anyY(0.0f, kHeight - 1.0f);
    std::uniform_int_distribution<int> choice(0, 9);
    // A drag starts on a waiting guest when there is one (half of the time), else
    // anywhere.
    const auto dragStart = [&](float& x, float& y) {
        x = anyX(mRandom);
        y = anyY(mRandom);
        if (choice(mRandom) < 5)
            return;
        for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers()) {
            if (guest && guest->GetState() == kWaitingState && !guest->GetRoom() && GrabPoint(*guest, x, y))
                return;
        }
    };
    const int what = choice(mRandom);
    if (what <= 2) {
        mBot.ClickAt(anyX(mRandom), anyY(mRandom));
    } else if (what <= 5) {
        float x = 0.0f;
        float y = 0.0f;
        dragStart(x, y);
        mBot.DragFromTo(x, y, anyX(mRandom), anyY(mRandom), 1 + choice(mRandom) % 4);
    } else if (what == 6) {
        mBot.RightClickAt(anyX(mRandom), anyY(mRandom));
    } else if (what == 7) {
        // Escape in the middle of a drag: the in-game menu takes the release.
        float x = 0.0f;
        float y = 0.0f;
        dragStart(x, y);
        mBot.PressAt(x, y);
        mBot.MoveTo(anyX(mRandom), anyY(mRandom));
        mBot.Escape();
        mBot.Step(2);
        mBot.ReleaseAt(anyX(mRandom), anyY(mRandom));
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

bool HotelScriptedPlayer::GrabPoint(const THotelCustomer& guest, float& x, float& y)
{
    const std::shared_ptr<Engine::Clip> clip = guest.GetClip();
    if (!clip)
        return false;
    const Engine::Vector2 feet = clip->GetWorldPosition();
    // The figures stand on their feet: their pictures rise above the clip's position.
    for (const int up : {40, 25, 60, 12, 80, 100}) {
        const int px = static_cast<int>(std::lround(feet.x));
        const int py = static_cast<int>(std::lround(feet.y)) - up;
        if (guest.HitTest(px, py)) {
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
