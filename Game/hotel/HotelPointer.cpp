// The level object's pointer play: picking what lies under the pointer, dragging a
// guest from the reception, dropping it into a room, and hover marks.

#include "Game/THotelImpl.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "Common/TCharacter.h"
#include "Common/TLuggageSlot.h"
#include "Common/TPatience.h"
#include "Common/TPointEffect.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "Game/TLuggage.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TMenuBase.h"
#include "app/TTutorial.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/WidgetManager.h"

// ---- Pointer play -------------------------------------------------------------------------

namespace {

// A drop counts only when the guest (or the Key clip) moved further than this.
constexpr float kDragThreshold = 1.0f;
// Flowers in the room: points, patience level and the point reason.
constexpr int kFlowerPoints = 10;
constexpr int kFlowerPatienceLevel = 5;
constexpr int kReasonFlowers = 14;
constexpr int kReasonColorMatch = 10;
const Engine::Color kDropTextColor(255, 255, 255, 255);
// The tutorial's drag steps: "CustomerTo" followed by the room's definition name.
const char* const kCustomerToAction = "CustomerTo";

// A room's drop area: "Room" + two decimal digits + "Def".
bool IsDropAreaName(const std::string& name)
{
    // The name must be exactly nine characters, with Room at 0, Def at 6, and a number at 4 that
    // TwoDigitsAt reads as non-negative. Room07Def passes; Room7Def fails on length.
    return name.size() == 9 && name.compare(0, 4, "Room") == 0 && name.compare(6, 3, "Def") == 0 &&
           THotelRoom::TwoDigitsAt(name, 4) >= 0;
}

}  // namespace

// The pointer is stored even when no drag is in progress, since KeepDragAtPointer places the
// dragged guest from it.
void THotelImpl::MouseMove(int x, int y)
{
    mPointer = Engine::Vector2(static_cast<float>(x), static_cast<float>(y));
    if (const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer) {
        // With a Key clip, the Key follows the pointer exactly and the guest clip stays put.
        // Without one, the guest keeps the offset it was grabbed at.
        if (mKeyClip) {
            mKeyClip->SetWorldPosition(mPointer.x, mPointer.y);
        } else if (const std::shared_ptr<Engine::Clip> clip = guest->GetClip()) {
            const Engine::Vector2 at = mPointer + mDragOffset;
            clip->SetWorldPosition(at.x, at.y);
        }
        // CancelDrag clears mDraggedCustomer, so the check below then skips renewing the
        // invitations.
        if (guest->GetState() == ECustomerState::Leaving)
            CancelDrag();
        if (mDraggedCustomer)
            InviteRooms(true);
    }
    HoverCustomers(x, y);
    HoverLuggage(x, y);
}

// Only the left button (0) picks. Other buttons are ignored here and in MouseUp.
void THotelImpl::MouseDown(int x, int y, int button)
{
    if (button == 0)
        PickAt(x, y);
}

void THotelImpl::MouseUp(int x, int y, int button)
{
    if (button != 0)
        return;
    // Ends the touch move tracking that StartDrag switched on.
    SetTouchMoveTracking(false);
    HoverCustomers(x, y);

    // The queue calls read the pick members: each is cleared after its call.
    if (mPickedRequest) {
        // Its room's walk was queued at the press.
        mPickedRequest.reset();
    } else if (const std::shared_ptr<TLuggage> luggage = mPickedLuggage) {
        // The release must still be on the luggage, and its owner must have a slot. The action is
        // queued only if the player lacks at least one slot item: with two slots and only the
        // first held it is queued, and with zero slots it never is.
        const std::shared_ptr<THotelCustomer> owner = luggage->GetCustomer();
        const std::shared_ptr<TLuggageSlot> place = owner ? owner->GetLuggageSlot() : nullptr;
        if (luggage->HitTest(x, y) && place) {
            const int count = luggage->GetSlotCount();
            bool carried = true;
            for (int i = 0; i < count && carried; ++i)
                carried = mPlayer && mPlayer->HasItem(luggage->GetSlotItem(i));
            if (!carried)
                QueueActionAtLuggage("Luggage", "", luggage, place->mNode);
        }
        mPickedLuggage.reset();
    } else if (const std::shared_ptr<THotelTrap> trap = mPickedTrap) {
        // Stricter than the press: a trap that began stopping in the meantime is not acted on.
        if (trap->HitTest(x, y) && trap->IsAnimating() && !trap->IsStopping())
            QueueActionAtTrap("Trap", "", trap, trap->GetNode());
        mPickedTrap.reset();
    } else if (const std::shared_ptr<THotelIntruder> intruder = mPickedIntruder) {
        // The queue size before the call shows whether QueueActionAtCharacter added anything. If
        // it was 2 before and is still 2 after, no action went in, so a held cat is released. With
        // no queue at all, the cat is always released.
        const std::size_t queued = mActions ? mActions->size() : 0;
        if (std::shared_ptr<Engine::TGraphNode> node = intruder->GetTargetNode(); node && intruder->HitTest(x, y))
            QueueActionAtCharacter("Intruder", "", intruder, node);
        // A cat the press grabbed but no action went for is let go: nothing else would.
        const auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(intruder);
        if (cat && (!mActions || mActions->size() <= queued))
            cat->Release();
        mPickedIntruder.reset();
    } else if (const std::shared_ptr<THotelCustomer> sleeper = mPickedCustomer) {
        // A Special guest picked at the press is acted on only if it has a current node and the
        // release still hits it.
        if (std::shared_ptr<Engine::TGraphNode> node = sleeper->GetCurrentNode(); node && sleeper->HitTest(x, y))
            QueueActionAtCharacter("Customer", "", sleeper, node);
        mPickedCustomer.reset();
    }

    // Every left release ends a drag, whatever else the press left behind.
    const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    if (!guest)
        return;
    // Only a guest still at the reception can be dropped. The moved clip (the Key clip if there is
    // one, else the guest) must be more than kDragThreshold from mDragStartPos, so a release 0.5
    // away just sends the guest back.
    if (guest->GetState() == ECustomerState::Reception) {
        const std::shared_ptr<Engine::Clip> moved = mKeyClip ? mKeyClip : guest->GetClip();
        const Engine::Vector2 at = moved ? moved->GetWorldPosition() : mDragStartPos;
        if ((at - mDragStartPos).Magnitude() > kDragThreshold) {
            if (const std::shared_ptr<THotelRoom> room = FindDropRoom(x, y))
                PlaceInRoom(guest, room);
        }
    }
    // After PlaceInRoom, mDraggedCustomer is already cleared, so this returns at once. Otherwise
    // it puts the guest back where the drag began.
    CancelDrag();
}

// The order is: cancel toggle, request bubble, luggage, trap, intruder, Special guest, reception
// drag. The first hit is recorded and true is returned; false means nothing was hit.
bool THotelImpl::PickAt(int x, int y)
{
    if (mActions && ToggleCancelAt(mActions))
        return true;

    // A press never leaves an earlier drag open: its guest goes back first, and the
    // marks follow the guests where they stand again.
    if (mDraggedCustomer) {
        CancelDrag();
        HoverCustomers(x, y);
    }
    mPickedLuggage.reset();
    mPickedTrap.reset();
    mPickedIntruder.reset();
    mPickedRequest.reset();

    // A request bubble: the walk to its room is queued at once.
    for (const std::shared_ptr<THotelCustomer>& guest : std::vector<std::shared_ptr<THotelCustomer>>(mCustomers)) {
        const std::shared_ptr<THotelRequest> request = THotelRequest::AsHotelRequest(guest->GetCurrentRequest());
        const std::shared_ptr<THotelRoom> room = guest->GetRoom();
        const std::shared_ptr<Engine::Clip> bubble = room ? room->GetRequestClip() : nullptr;
        if (!request || !bubble || !request->IsVisible() || request->IsFinished() || !request->HitTest(bubble, x, y))
            continue;
        mPickedRequest = request;
        // Room 7 gives Room07Def, the same form IsDropAreaName accepts. The request counts as
        // picked, and true is returned, even if no such button exists.
        const std::string name = Engine::StrFormat("Room%02dDef", room->GetNumber());
        const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
        if (std::shared_ptr<Engine::TButton> button = screen ? screen->FindButton(name) : nullptr)
            QueueAction(name, button, nullptr);
        return true;
    }

    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
        const std::shared_ptr<Engine::Clip> icon = luggage ? luggage->GetIconClip() : nullptr;
        if (icon && icon->IsVisible() && luggage->HitTest(x, y)) {
            mPickedLuggage = luggage;
            return true;
        }
    }

    for (const std::shared_ptr<THotelTrap>& trap : mTraps) {
        if (trap->HitTest(x, y) && trap->IsAnimating()) {
            mPickedTrap = trap;
            return true;
        }
    }

    for (const std::shared_ptr<THotelIntruder>& intruder :
         std::vector<std::shared_ptr<THotelIntruder>>(mIntruders)) {
        // A walking intruder is skipped unless it is clickable while walking.
        if ((intruder->IsWalking() && !intruder->IsClickableWhileWalking()) || !intruder->HitTest(x, y))
            continue;
        if (const auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(intruder)) {
            // Only a wandering cat: one still with its owner, caught or in the chest is not.
            if (!cat->IsReleased() || cat->IsStored())
                continue;
        } else if (!intruder->GetTargetNode()) {
            continue;
        }
        // The huckster is never walked to: the press arms his trap and goes on.
        if (const auto huckster = std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder)) {
            huckster->SetTrapArmed(true);
            continue;
        }
        mPickedIntruder = intruder;
        // Held until the release. MouseUp lets a cat go again when no action was queued for it.
        intruder->Hold();
        return true;
    }

    // mPickedCustomer is not reset above, so one left over from a press without a left release
    // keeps this search from running.
    if (!mPickedCustomer) {
        for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
            if (guest->GetState() == ECustomerState::Special && guest->HitTest(x, y)) {
                mPickedCustomer = guest;
                return true;
            }
        }
    }

    // Only a guest still waiting at the reception is dragged: one on its way, in a
    // room or leaving is not the reception's any more.
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        // IsPicked is the hover mark that HoverCustomers sets, so a guest is dragged only if the
        // pointer was already marking it at the press.
        if (guest->IsPicked() && !guest->GetRoom() && guest->GetState() == ECustomerState::Reception) {
            StartDrag(guest, x, y);
            return true;
        }
    }
    return false;
}

void THotelImpl::StartDrag(const std::shared_ptr<THotelCustomer>& guest, int x, int y)
{
    const Engine::Vector2 pointer(static_cast<float>(x), static_cast<float>(y));
    mPointer = pointer;
    // Held until CancelDrag or PlaceInRoom calls SetWaiting(false).
    guest->SetWaiting(true);
    const std::shared_ptr<Engine::Clip> clip = guest->GetClip();
    mDragStartPos = clip ? clip->GetWorldPosition() : pointer;
    mDraggedClipParent.reset();
    // The clip moves to the drag layer only if it sits under another parent and AddChild succeeds.
    // Only then is the old parent kept for RestoreDraggedClip.
    if (clip && mDraggedCustomerClip) {
        const std::shared_ptr<Engine::Clip> parent = clip->GetParent();
        if (parent && parent != mDraggedCustomerClip && mDraggedCustomerClip->AddChild(clip)) {
            mDraggedClipParent = parent;
            // The layer may stand elsewhere: the guest stays where it was drawn.
            clip->SetWorldPosition(mDragStartPos.x, mDragStartPos.y);
        }
    }
    mDraggedCustomer = guest;
    if (mKeyClip) {
        mKeyClip->SetVisible(true);
        mKeyClip->SetWorldPosition(pointer.x, pointer.y);
        // In Key mode this offset is not read by MouseMove or KeepDragAtPointer, which only move
        // the Key clip.
        mDragOffset = pointer;
    } else {
        // Keeps the grab point: a clip at (100, 200) pressed at (110, 230) gives an offset of
        // (-10, -30), so a pointer at (150, 260) puts the clip at (140, 230).
        mDragOffset = mDragStartPos - pointer;
    }
    // First invitation (renew false): every free room that is large enough opens its doors, unless
    // an open is pending or its trap denial shows.
    InviteRooms(false);
    SetTouchMoveTracking(true);
}

void THotelImpl::RestoreDraggedClip(const std::shared_ptr<THotelCustomer>& guest)
{
    const std::shared_ptr<Engine::Clip> clip = guest ? guest->GetClip() : nullptr;
    // Only a clip still under the drag layer, with a saved parent, is moved back.
    // mDraggedClipParent is cleared in every case.
    if (clip && mDraggedClipParent && mDraggedCustomerClip && clip->GetParent() == mDraggedCustomerClip) {
        // A guest whose stay ended meanwhile has left the scene; it does not come back.
        const bool inHotel = std::find(mCustomers.begin(), mCustomers.end(), guest) != mCustomers.end();
        if (inHotel && !mDraggedClipParent->AddChild(clip)) {
            MV_LOG(Engine::ELogLevel::Warning, "%s: the dragged guest \"%s\" cannot go back under \"%s\"",
                   GetLevelFile().c_str(), clip->GetName().c_str(), mDraggedClipParent->GetName().c_str());
        }
    }
    mDraggedClipParent.reset();
}

void THotelImpl::CancelDrag()
{
    const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    if (!guest)
        return;
    // Cleared first, so a second CancelDrag returns at once.
    mDraggedCustomer.reset();
    RestoreDraggedClip(guest);
    // Applied after RestoreDraggedClip, so the start position holds under whichever parent the
    // clip ends up with.
    if (const std::shared_ptr<Engine::Clip> clip = guest->GetClip())
        clip->SetWorldPosition(mDragStartPos.x, mDragStartPos.y);
    // Last: the work the guest held back may run now.
    guest->SetWaiting(false);
    if (mKeyClip)
        mKeyClip->SetVisible(false);
    DropInvitations();
}

void THotelImpl::InviteRooms(bool renew)
{
    // With no drag, the occupancy is 0, so only occupied rooms get the sign.
    const int occupancy = mDraggedCustomer ? mDraggedCustomer->GetOccupancy() : 0;
    for (const auto& [number, room] : mRooms) {
        // An occupied room, or one too small (capacity 1 for occupancy 2), shows the
        // do-not-disturb sign and is not opened.
        if (room->GetGuest() || room->GetCapacity() < occupancy) {
            room->ShowDoNotDisturb(true);
            continue;
        }
        // A room freed during the drag takes the guest from now on.
        if (renew && room->IsDoNotDisturbShown())
            room->ShowDoNotDisturb(false);
        // On a renewal, rooms whose doors are already open are skipped, so each move does not call
        // OpenDoors again.
        if (room->IsOpenPending() || room->IsTrapDenyShown() || (renew && room->AreDoorsOpen()))
            continue;
        room->OpenDoors(nullptr);
    }
}

void THotelImpl::DropInvitations()
{
    // A room showing the sign only hides it and keeps its doors as they are. A free room is closed
    // unless a close is already pending.
    for (const auto& [number, room] : mRooms) {
        if (room->IsDoNotDisturbShown())
            room->ShowDoNotDisturb(false);
        else if (!room->GetGuest() && !room->IsClosePending())
            room->CloseDoors(nullptr);
    }
}

std::shared_ptr<THotelRoom> THotelImpl::FindDropRoom(int x, int y)
{
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    const std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (!scene)
        return nullptr;
    // During a tutorial step, only the area named in its action counts: CustomerToRoom07Def
    // accepts only Room07Def.
    const bool tutorialStep = IsTutorialStepShown();
    const std::string tutorialAction = tutorialStep ? mTutorial->GetCurrentAction() : std::string();
    for (const auto& [name, variable] : scene->GetVariables()) {
        if (!variable || !IsDropAreaName(name))
            continue;
        if (tutorialStep && tutorialAction != kCustomerToAction + name)
            continue;
        std::string anchor;
        // The anchor clip name defaults to the area's first six characters, Room07 for Room07Def.
        variable->GetMemberString("clip", &anchor, name.substr(0, 6));
        const std::shared_ptr<Engine::Clip> clip = scene->FindClip("_root." + anchor);
        if (!clip) {
            // One broken area must not close every room after it.
            if (std::find(mWarnedDropAreas.begin(), mWarnedDropAreas.end(), name) == mWarnedDropAreas.end()) {
                mWarnedDropAreas.push_back(name);
                MV_LOG(Engine::ELogLevel::Warning, "%s: the drop area \"%s\" has no clip \"_root.%s\"; it is skipped",
                       GetLevelFile().c_str(), name.c_str(), anchor.c_str());
            }
            continue;
        }
        int width = 0;
        int height = 0;
        // Missing sizes default to 0, which leaves only the corner point itself. The edges count
        // as inside.
        variable->GetMemberInt("width", &width, 0);
        variable->GetMemberInt("height", &height, 0);
        const Engine::Vector2 corner = clip->GetWorldPosition();
        const float px = static_cast<float>(x);
        const float py = static_cast<float>(y);
        if (px < corner.x || py < corner.y || px > corner.x + static_cast<float>(width) ||
            py > corner.y + static_cast<float>(height))
            continue;
        // The room number comes from the area name. An area whose room is not in mRooms, or whose
        // room is signed, occupied or trap-denied, is passed over. The first area in variable
        // order that passes is returned.
        const auto found = mRooms.find(THotelRoom::TwoDigitsAt(name, 4));
        if (found == mRooms.end())
            continue;
        const std::shared_ptr<THotelRoom>& room = found->second;
        if (room->IsDoNotDisturbShown() || room->GetGuest() || room->IsTrapDenyShown())
            continue;
        return room;
    }
    return nullptr;
}

void THotelImpl::PlaceInRoom(const std::shared_ptr<THotelCustomer>& guest, const std::shared_ptr<THotelRoom>& room)
{
    // The drag is ended here step by step rather than by CancelDrag, which would put the guest
    // back at mDragStartPos.
    RestoreDraggedClip(guest);
    if (mKeyClip)
        mKeyClip->SetVisible(false);
    DropInvitations();

    // Guest and room are linked both ways before the walk starts.
    guest->AssignRoom(room);
    room->SetGuest(guest);
    guest->MoveToRoom();
    // Cleared so that the CancelDrag that follows in MouseUp returns at once.
    mDraggedCustomer.reset();
    guest->SetWaiting(false);

    std::shared_ptr<TPointEffect> effect;
    // Flowers give kFlowerPoints and a fixed patience level. The caption effect made here is then
    // reused by any color match below.
    if (room->HasFlowers()) {
        effect = PointEffectAtObject(room);
        const std::shared_ptr<TPatience> patience = guest->GetPatience();
        if (patience)
            patience->SetLevel(kFlowerPatienceLevel);
        if (const std::shared_ptr<TRequest> request = guest->GetCurrentRequest())
            request->SetWorkTime(request->GetWorkTime());
        if (patience)
            patience->SetHalfIcon(false);
        if (effect)
            effect->AddPointsReasonLines(kFlowerPoints, kReasonFlowers, kDropTextColor);
        AddPlayerPoints(kFlowerPoints);
    }

    const int run = room->GetMultiplier();
    if (run > 0) {
        // A run of 3 gives three times kColorMatchBonusPoints and uses the count lines. A run of 1
        // gives the plain reason lines.
        const int bonus = kColorMatchBonusPoints * run;
        AddPlayerPoints(bonus);
        PlaySound("SOUND_MV_BONUS_COLOR_MATCH");
        room->PlayColorMatchParticle();
        if (!effect)
            effect = PointEffectAtObject(room);
        if (effect && run > 1)
            effect->AddPointsCountLines(bonus, run, kReasonColorMatch, kDropTextColor);
        else if (effect)
            effect->AddPointsReasonLines(bonus, kReasonColorMatch, kDropTextColor);
    }

    if (IsTutorialStepShown())
        mTutorial->OnAction(nullptr);
}

void THotelImpl::HoverCustomers(int x, int y)
{
    std::shared_ptr<THotelCustomer> candidate;
    float front = 0.0f;
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const std::shared_ptr<Engine::Clip> clip = guest->GetClip();
        if (!clip || guest->IsWalking() || guest->GetState() != ECustomerState::Reception || guest->GetRoom() ||
            !guest->HitTest(x, y))
            continue;
        // The frontmost guest wins, taken as the one with the largest y: of two hit guests at y
        // 300 and 340, the one at 340 is marked.
        const float depth = clip->GetWorldPosition().y;
        if (!candidate || depth > front) {
            candidate = guest;
            front = depth;
        }
    }
    // A tutorial step that waits for another action lets no guest be taken.
    if (IsTutorialStepShown() && mTutorial->GetCurrentAction().compare(0, 10, kCustomerToAction) != 0)
        candidate.reset();

    // While the Key clip shows a drag, the marks stay.
    const bool marked = std::any_of(mCustomers.begin(), mCustomers.end(),
                                    [](const std::shared_ptr<THotelCustomer>& guest) { return guest->IsPicked(); });
    // The marks stay only while some guest is marked and the Key clip is visible. Otherwise the
    // loop below moves the mark.
    if (marked && mKeyClip && mKeyClip->IsVisible())
        return;
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        // Only flags that differ are set, so the candidate alone ends up marked, and a null
        // candidate leaves none marked.
        if (guest->IsPicked() != (guest == candidate))
            guest->SetPicked(guest == candidate);
    }
}

void THotelImpl::HoverLuggage(int x, int y)
{
    std::shared_ptr<TLuggage> candidate;
    float front = 0.0f;
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
        const std::shared_ptr<Engine::Clip> icon = luggage ? luggage->GetIconClip() : nullptr;
        if (!icon || !luggage->HitTest(x, y))
            continue;
        // The same frontmost rule as HoverCustomers, but any luggage with an icon counts, whatever
        // its owner's state.
        const float depth = icon->GetWorldPosition().y;
        if (!candidate || depth > front) {
            candidate = luggage;
            front = depth;
        }
    }
    // Highlights only the candidate and clears the rest, changing only the flags that differ.
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        if (const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
            luggage && luggage->IsHighlighted() != (luggage == candidate))
            luggage->SetHighlighted(luggage == candidate);
    }
}

bool THotelImpl::IsTutorialStepShown() const
{
    // A step counts as shown only while the tutorial is running and no step is pending.
    return mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending();
}

void THotelImpl::SetTouchMoveTracking(bool tracking)
{
    const std::shared_ptr<TApplication> app = GetApplication();
    // Without an application or widget manager, the call does nothing.
    if (const std::shared_ptr<Engine::WidgetManager> widgets = app ? app->GetWidgetManager() : nullptr)
        widgets->SetTouchMoveTracking(tracking);
}

void THotelImpl::KeepDragAtPointer()
{
    // Re-places the dragged guest from the stored pointer without a new pointer event. A guest
    // that has started leaving ends the drag instead.
    const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    if (!guest)
        return;
    if (guest->GetState() == ECustomerState::Leaving) {
        CancelDrag();
        return;
    }
    // In Key mode, MouseMove moves the Key clip, so nothing is done here.
    if (mKeyClip)
        return;
    if (const std::shared_ptr<Engine::Clip> clip = guest->GetClip()) {
        const Engine::Vector2 at = mPointer + mDragOffset;
        clip->SetWorldPosition(at.x, at.y);
    }
}
