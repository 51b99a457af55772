// The level object's completions of the player's actions: what happens when the
// player reaches a room, station, the laundry, the trash, luggage or a guest.

#include "Game/THotelImpl.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Common/EAnimationState.h"
#include "Common/SaturatingSum.h"
#include "Common/TCharacter.h"
#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Common/TLuggageStore.h"
#include "Common/TPatience.h"
#include "Common/TPlayerCharacter.h"
#include "Common/TPointEffect.h"
#include "Common/TRequest.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "Game/hotel/HotelShared.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/THotelConfig.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "app/TValueSet.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"

using namespace HotelShared;

// ---- Action completions -------------------------------------------------------------------

namespace {

// Item kinds the completions tell apart.
constexpr int kLuggageKind = 0;
constexpr int kCashKind = 5;
constexpr int kGiftKind = 6;
constexpr int kCatKind = 15;
constexpr int kGrannyKind = 16;
constexpr int kWakeUpKind = 18;
constexpr int kElvisKind = 19;
constexpr int kYetiKind = 22;
constexpr int kFlasherKind = 23;
constexpr int kSleepwalkKind = 24;

// The goods served from the player's hands by kind, those the item stations hand out
// (luggage and the cat have their own ways).
bool IsStationGood(int kind)
{
    return std::any_of(std::begin(kItemStations), std::end(kItemStations),
                       [kind](const TStation& station) { return station.mKind == kind; });
}

// Point reasons of the captions.
constexpr int kReasonLuggage = 0;
constexpr int kReasonLaundry = 6;
constexpr int kReasonCheckout = 11;
constexpr int kReasonWakeUp = 15;
constexpr int kReasonCombing = 16;
constexpr int kReasonFlasher = 17;
constexpr int kReasonTip = 18;
constexpr int kReasonCat = 23;

// The player's "Bad" animation, played for the flasher and Elvis.
constexpr int kBadAnimation = 18;

const Engine::Color kWhite(255, 255, 255, 255);

// Where the laundry caption rises when the scene has no "LaundryParticle".
const Engine::Vector2 kLaundryPoint(640.0f, 350.0f);

// The points of a served chain member: points times the place in the chain, kept
// within an int.
int ChainPoints(int unit, int chain)
{
    return AddSaturating(0, static_cast<long long>(unit) * chain);
}

// The caption lines of a service: with the chain count from the second service of a
// kind in a row on.
void AddServiceLines(const std::shared_ptr<TPointEffect>& effect, int points, int chain, int reason,
                            const Engine::Color& color)
{
    if (!effect)
        return;
    if (chain > 1)
        effect->AddPointsCountLines(points, chain, reason, color);
    else
        effect->AddPointsReasonLines(points, reason, color);
}

}  // namespace

// With silent set, the tutorial step, the denial, the sound, the caption and the scoring are all
// skipped, and only the laundry in the player's hands is cleared.
void THotelImpl::OnLaundryReached(bool silent)
{
    if (!silent) {
        FinishTutorialStep(mTutorial);
        // The check comes before anything is scored or removed, so a player with neither laundry
        // kind is turned away with their hands unchanged.
        if (!mPlayer || (!mPlayer->HasKind(kLaundryKind) && !mPlayer->HasKind(kLaundrySpecialKind))) {
            DenyAndCancel(mActions);
            return;
        }
        std::shared_ptr<TGameBase> screen = mGameScreen.lock();
        if (screen)
            screen->PlaySound("SOUND_MV_ACTION_LAUNDRY");
        // The caption starts at the fixed point and moves to the particle clip's world position
        // only when that clip exists; the particle effect is played only in that case.
        Engine::Vector2 point = kLaundryPoint;
        std::shared_ptr<Engine::Clip> root = GetRoot();
        if (std::shared_ptr<Engine::Clip> particle = root ? root->FindChildByPath("LaundryParticle") : nullptr) {
            point = particle->GetWorldPosition();
            if (screen)
                screen->AddParticleEffect("PARTICLE_H_LAUNDRY", point);
        }
        // The effect may be null; every caption line below is guarded, but the points are still
        // added.
        std::shared_ptr<TPointEffect> effect = PointEffectAt(point);
        // Each piece earns its place in the running laundry chain; only the last one
        // names the reason.
        const int pieces = mPlayer->CountKind(kLaundrySpecialKind) + mPlayer->CountKind(kLaundryKind);
        // CountService runs before mServiceChain is read, so each piece is scored with the count
        // that includes itself; e.g. with the chain at 3 after counting, the piece earns 3 ×
        // kPointUnit. With no pieces the loop does not run and nothing is scored.
        for (int piece = 1; piece <= pieces; ++piece) {
            CountService(kLaundryKind, -1);
            const int points = ChainPoints(kPointUnit, mServiceChain);
            AddPlayerPoints(points);
            // Pieces before the last get a bare points line, so the reason (and the chain count)
            // appears once, under the final piece.
            if (piece < pieces) {
                if (effect)
                    effect->AddPointsLine(points, kWhite);
            } else {
                AddServiceLines(effect, points, mServiceChain, kReasonLaundry, kWhite);
            }
        }
    }
    // Removal comes after the pieces were counted, because CountKind reads the hands. It runs on
    // the silent path too.
    if (mPlayer) {
        mPlayer->RemoveAllOfKind(kLaundryKind);
        mPlayer->RemoveAllOfKind(kLaundrySpecialKind);
    }
}

// silent only suppresses the tutorial step and the denial; cats, luggage and the rest of the hands
// are handled the same either way.
void THotelImpl::OnTrashReached(bool silent)
{
    if (!silent)
        FinishTutorialStep(mTutorial);
    // Without anything deliverable the method returns before touching cats, luggage or the hands.
    if (!mPlayer || !mPlayer->HasDeliverable()) {
        if (!silent)
            DenyAndCancel(mActions);
        return;
    }
    // The player's node is where any carried cat is put back down.
    const std::shared_ptr<Engine::TGraphNode> here = mPlayer->GetCurrentNode();
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        std::shared_ptr<THotelCatIntruder> cat = guest ? guest->GetCat() : nullptr;
        // A cat's item in the hands is taken out before Trash runs, and the cat is restored at the
        // player's node instead of being discarded.
        if (cat && cat->GetItem() && mPlayer->HasItem(cat->GetItem())) {
            mPlayer->RemoveItem(cat->GetItem());
            cat->Restore(here);
        }
    }
    // Luggage is never thrown away: what the player fetched for a guest goes back to
    // the guest's place in the store, in the order it was fetched.
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        std::shared_ptr<TLuggageSlot> slot = guest ? guest->GetLuggageSlot() : nullptr;
        // Luggage is looked up only for guests that still hold a slot in the store.
        std::shared_ptr<TLuggage> luggage = slot ? guest->GetLuggage() : nullptr;
        if (!luggage)
            continue;
        int withdrawn = 0;
        // Each round withdraws one request; the slot count bounds the walk.
        for (int round = luggage->GetSlotCount(); round > 0 && luggage->CountRequestedItems() > 0; --round) {
            std::shared_ptr<TItem> item = luggage->GetFirstRequestedItem();
            // The walk stops at the first requested item the player does not hold, so later
            // requests stay as they are.
            if (!item || !mPlayer->HasItem(item))
                break;
            mPlayer->RemoveItem(item);
            // Cancelling the request makes the item unrequested again, so OnLuggageReached can
            // hand it out once more as the first unrequested item.
            luggage->CancelItemRequest(item);
            ++withdrawn;
        }
        // This reverses the HideLuggage in OnLuggageReached: the luggage is shown again only if
        // something came back and the guest still has unserved items.
        if (withdrawn > 0 && luggage->CountUnservedItems() > 0 && mLuggageStore)
            mLuggageStore->ShowLuggage(slot);
    }
    // Trash runs last, after cats and luggage have been taken out of the hands, so only the rest
    // is thrown away.
    mPlayer->Trash();
}

// The scoring tail shared by cats, luggage and station goods: the service is counted, the chain
// points are added and captioned at the guest, the quick-service bonus is weighed, and the request
// is handled last.
void THotelImpl::ServeInChain(int kind, int unit, int reason, const std::shared_ptr<THotelCustomer>& guest,
                              const std::shared_ptr<TRequest>& request, float activeTime)
{
    CountService(kind, -1);
    const int points = ChainPoints(unit, mServiceChain);
    AddPlayerPoints(points);
    std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest);
    AddServiceLines(effect, points, mServiceChain, reason, kWhite);
    // activeTime is how long the request has been worked on; the bonus reads the request before
    // Handle is called.
    AwardQuickServiceBonus(activeTime, request, effect);
    request->Handle();
}

void THotelImpl::OnRoomReached(std::shared_ptr<THotelRoom> room)
{
    FinishTutorialStep(mTutorial);
    // A gift goes only to an empty room that has no flowers yet. This check comes before any
    // request lookup, so it applies whether or not a request is running.
    if (mPlayer && room && mPlayer->HasKind(kGiftKind) && !room->HasFlowers() && !room->GetGuest()) {
        mPlayer->RemoveKind(kGiftKind);
        room->ShowFlowers(true);
        return;
    }
    // Running requests are found by the guest clip's name; with no guest the name is empty.
    std::shared_ptr<THotelCustomer> guest =
        room ? std::dynamic_pointer_cast<THotelCustomer>(room->GetGuest()) : nullptr;
    const std::shared_ptr<Engine::Clip> guestClip = guest ? guest->GetClip() : nullptr;
    const std::string name = guestClip ? guestClip->GetName() : std::string();
    std::shared_ptr<TRequest> request = FindRunningRequest(name);
    std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    // No running request with an item, or no player, means there is nothing to serve.
    if (!item || !mPlayer) {
        DenyAndCancel(mActions);
        return;
    }
    // For example, a work time of 10 with 4 remaining gives an active time of 6.
    const float activeTime = request->GetWorkTime() - request->GetWorkRemaining();
    const int kind = item->GetKind();
    const std::shared_ptr<TPlayerCharacter> player = mPlayer;
    // The flasher and Elvis make the player pull a face; the request is served when
    // the face has been pulled.
    const auto badFace = [&player, &request]() {
        player->SetAnimationState(kBadAnimation, 0);
        player->PlayAnimationOnce(EAnimationState::Idle, [request]() { request->Handle(); });
    };

    switch (kind) {
    case kWakeUpKind: {
        // A wake-up earns the flat bonus, with no chain, and is handled at once.
        AddPlayerPoints(kChainBonusPoints);
        if (std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest))
            effect->AddPointsReasonLines(kChainBonusPoints, kReasonWakeUp, kWhite);
        request->Handle();
        return;
    }
    case kYetiKind:
        // No points are given here; OnCombingDone awards them when the combing ends.
        StartCombing(guest, request);
        return;
    case kFlasherKind: {
        AddPlayerPoints(kChainBonusPoints);
        if (std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest))
            effect->AddPointsReasonLines(kChainBonusPoints, kReasonFlasher, kWhite);
        badFace();
        return;
    }
    case kElvisKind:
        badFace();
        return;
    // Checkout scales with the service chain, while the tip comes from the guest's patience level.
    // For example, a level of 3 gives 3 × kPatiencePointStep, and a Dracula guest multiplies that
    // by 4 through the saturating product.
    case kCashKind: {
        CountService(kCashKind, -1);
        const int checkout = ChainPoints(kServicePoints, mServiceChain);
        std::shared_ptr<TPatience> patience = guest ? guest->GetPatience() : nullptr;
        int tip = ChainPoints(kPatiencePointStep, patience ? patience->GetLevel() : 0);
        if (guest && guest->IsDracula())
            tip = ChainPoints(tip, 4);
        // The upgrades a level has bought may carry a tip as their fourth value.
        if (mConfig) {
            // Every upgrade config's current step is checked; any step with at least four values
            // adds its fourth value, as whole points, to the tip.
            for (const auto& [key, upgrade] : mConfig->GetUpgradeConfigs()) {
                std::shared_ptr<TUpgrade> step = upgrade ? upgrade->GetCurrentStep() : nullptr;
                std::shared_ptr<TValueSet> values = step ? step->GetValues() : nullptr;
                if (values && values->mValues.size() > 3)
                    tip = AddSaturating(tip, WholePoints(values->mValues[3]));
            }
        }
        // The total is credited once, but it is shown as two captions: the checkout lines with the
        // chain, and a separate tip line in kPointTextColor.
        AddPlayerPoints(AddSaturating(checkout, tip));
        std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest);
        AddServiceLines(effect, checkout, mServiceChain, kReasonCheckout, kWhite);
        if (effect)
            effect->AddPointsReasonLines(tip, kReasonTip, kPointTextColor);
        request->Handle();
        return;
    }
    case kGrannyKind: {
        // If a granny is hitting this room, the request goes through the intruder path, and
        // OnGrannyHandled runs when Igor's job ends; otherwise the request is handled directly.
        if (std::shared_ptr<THotelIntruder> granny = FindHittingGranny(room)) {
            OnIntruderReached(granny, OnLevel([granny](THotelImpl& level) { level.OnGrannyHandled(granny); }));
            return;
        }
        request->Handle();
        return;
    }
    case kIgorMessKind:
    case kIgorPoolKind:
        // The room is marked before Igor is rung, with the room's definition node as his target.
        // No points are given on this path.
        room->MarkIgorCalled(request, true);
        RingIgor(name, request, room->GetDefinition(), nullptr);
        return;
    default:
        break;
    }

    // Items of this category are taken from the guest rather than delivered. When the hands are
    // full or the pick-up fails, the code falls through to the denial.
    if (item->HasCategory1()) {
        // A laundry bag the player could not take stays with its request.
        if (mPlayer->HasFreeSlot() && PlayerTryPickUp(item)) {
            request->Handle();
            return;
        }
    } else if (kind == kCatKind) {
        // A cat must be the very item the request names, not just an item of the same kind.
        if (mPlayer->HasItem(item)) {
            mPlayer->RemoveItem(item);
            ServeInChain(kCatKind, kChainBonusPoints, kReasonCat, guest, request, activeTime);
            return;
        }
    } else if (kind == kLuggageKind) {
        std::shared_ptr<TLuggage> luggage = std::dynamic_pointer_cast<TLuggage>(item->GetSource());
        std::shared_ptr<THotelCustomer> owner = luggage ? luggage->GetCustomer() : nullptr;
        // The luggage must come from this guest's own luggage; a piece carried to the wrong room
        // is refused.
        if (mPlayer->HasItem(item) && owner && owner == guest) {
            mPlayer->RemoveItem(item);
            luggage->ServeItem(item);
            // Once every item is served, the slot is released and the guest's link to it is
            // cleared, so OnTrashReached and OnLuggageReached no longer see it.
            if (luggage->CountUnservedItems() == 0) {
                if (std::shared_ptr<TLuggageSlot> slot = owner->GetLuggageSlot())
                    slot->Release();
                owner->SetLuggageSlot(nullptr);
            }
            ServeInChain(kLuggageKind, kPointUnit, kReasonLuggage, guest, request, activeTime);
            return;
        }
    } else if (IsStationGood(kind)) {
        // Station goods match by kind, so any piece of that kind in the hands serves the request.
        if (mPlayer->HasKind(kind)) {
            mPlayer->RemoveKind(kind);
            ServeInChain(kind, kPointUnit, GetPointCategory(kind), guest, request, activeTime);
            return;
        }
    }
    // Every path that does not return above ends here.
    DenyAndCancel(mActions);
}

void THotelImpl::OnItemStationReached(int kind)
{
    FinishTutorialStep(mTutorial);
    // The result of the pick-up is not checked; only the free slot decides the denial.
    if (mPlayer && mPlayer->HasFreeSlot())
        PlayerPickUpKind(kind);
    else
        DenyAndCancel(mActions);
}

void THotelImpl::OnLuggageReached(std::shared_ptr<TLuggage> luggage)
{
    FinishTutorialStep(mTutorial);
    std::shared_ptr<THotelCustomer> owner = luggage ? luggage->GetCustomer() : nullptr;
    std::shared_ptr<TLuggageSlot> slot = owner ? owner->GetLuggageSlot() : nullptr;
    // Only a guest that still holds a slot has luggage to take, and the item handed out is always
    // the first one not yet requested.
    std::shared_ptr<TItem> item =
        slot && luggage->CountUnrequestedItems() > 0 ? luggage->GetFirstUnrequestedItem() : nullptr;
    // The short-circuit order means the pick-up is tried only after every other check has passed,
    // so a refused action never puts anything into the hands.
    if (!mPlayer || !mPlayer->HasFreeSlot() || !item || mPlayer->HasItem(item) || !PlayerTryPickUp(item)) {
        DenyAndCancel(mActions);
        return;
    }
    // The item is marked as requested only after the pick-up succeeds; once none are left
    // unrequested, the luggage is hidden in the store.
    luggage->RequestItem(item);
    if (luggage->CountUnrequestedItems() == 0 && mLuggageStore)
        mLuggageStore->HideLuggage(slot);
}

void THotelImpl::OnCustomerReached(std::shared_ptr<THotelCustomer> customer)
{
    if (!customer)
        return;
    std::shared_ptr<TRequest> request = customer->GetCurrentRequest();
    std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    // Reaching a guest does something only while their current request is for a sleepwalker.
    if (item && item->GetKind() == kSleepwalkKind)
        customer->OnSleepwalkerCaught();
    else
        DenyAndCancel(mActions);
}

void THotelImpl::StartCombing(std::shared_ptr<THotelCustomer> customer, std::shared_ptr<TRequest> request)
{
    if (!customer)
        return;
    customer->StartCombing();
    std::shared_ptr<THotelRoom> room = customer->GetRoom();
    // The completion goes through OnLevel, so it reaches the level by way of the callback rather
    // than directly.
    std::function<void()> done =
        OnLevel([customer, request](THotelImpl& level) { level.OnCombingDone(customer, request); });
    // Without a player there is no combing walk, so done runs at once and the bonus is still
    // awarded.
    if (mPlayer)
        mPlayer->CombAt(room ? room->GetCustomerNode() : nullptr, std::move(done));
    else
        done();
}

void THotelImpl::OnCombingDone(std::shared_ptr<THotelCustomer> customer, std::shared_ptr<TRequest> request)
{
    AddPlayerPoints(kChainBonusPoints);
    if (std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(customer))
        effect->AddPointsReasonLines(kChainBonusPoints, kReasonCombing, kWhite);
    if (request)
        request->Handle();
}

std::shared_ptr<TPointEffect> THotelImpl::PointEffectAt(const Engine::Vector2& point)
{
    return AddPointEffect(point.x, point.y);
}

std::shared_ptr<TPointEffect> THotelImpl::PointEffectAtObject(const std::shared_ptr<THotelRoom>& room)
{
    std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
    // Returns null when the room has no clip; callers guard every caption line against that.
    return clip ? PointEffectAt(clip->GetWorldPosition()) : nullptr;
}

std::shared_ptr<TPointEffect> THotelImpl::PointEffectForCustomer(const std::shared_ptr<THotelCustomer>& customer)
{
    if (!customer)
        return nullptr;
    // A guest with a room gets the caption over the room; otherwise it appears at the guest's own
    // clip, or not at all.
    if (std::shared_ptr<THotelRoom> room = customer->GetRoom())
        return PointEffectAtObject(room);
    std::shared_ptr<Engine::Clip> clip = customer->GetClip();
    return clip ? PointEffectAt(clip->GetWorldPosition()) : nullptr;
}

// ---- The player's hands -------------------------------------------------------------------

bool THotelImpl::PlayerPickUpKind(int kind)
{
    return mPlayer && mPlayer->TryPickUpKind(kind);
}

bool THotelImpl::PlayerTryPickUp(std::shared_ptr<TItem> item)
{
    return mPlayer && mPlayer->TryPickUp(item);
}
