/*
 * Builds a desk's places from the first walking graph of the owner's scene and hands them to
 * customers. Init collects the matching nodes as places and sorts them by number. TakePlace and
 * AssignSlot bind a customer to a place and store an mOnFree closure that calls back into
 * FreeSlot. AdvanceQueue moves guests forward: it tells each guest its new place, assigns it, then
 * releases the old place through that place's closure. A place counts as free whenever its weak
 * customer no longer locks, so a destroyed customer frees its place with no call at all.
 */
#include "Common/TReception.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Common/TCustomer.h"
#include "Common/TReceptionSlot.h"
#include "app/TGameBase.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

// "Reception" + desk number, then four free characters and the place number.
constexpr std::size_t kFreeCharacters = 4;
constexpr std::size_t kNumberDigits = 2;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsFree(const TReceptionSlot& slot)
{
    return slot.mCustomer.expired();
}

// A copy runs: the place's release empties mOnFree while it runs.
void RunOnFree(const std::shared_ptr<TReceptionSlot>& slot)
{
    // An empty pointer, or a place that holds no closure, does nothing.
    if (!slot || !slot->mOnFree)
        return;
    const std::function<void()> onFree = slot->mOnFree;
    onFree();
}

}  // namespace

std::shared_ptr<TReception> TReception::Create(int number, const std::shared_ptr<IGame>& owner)
{
    auto desk = std::make_shared<TReception>();
    if (!desk->Init(desk, number, owner))
        return nullptr;
    return desk;
}

bool TReception::Init(const std::weak_ptr<TReception>& self, int number, const std::weak_ptr<IGame>& owner)
{
    mSelf = self;
    mOwner = owner;
    mNumber = number;
    mSlots.clear();

    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(owner.lock());
    // Without a scene, or a scene without a graph, no place can be found and the desk fails; only
    // the missing scene is logged.
    if (!scene) {
        MV_LOG(Engine::ELogLevel::Warning, "Reception %d: no game scene to find its places in", number);
        return false;
    }
    if (scene->GetGraphs().empty())
        return false;
    const TGraph& graph = scene->GetGraphs().front();
    const int mask = scene->GetDrawMask();
    // Desk 3 gives the prefix "Reception03".
    const std::string prefix = Engine::StrFormat("Reception%02d", number);

    for (const std::shared_ptr<Engine::TGraphNode>& node : graph.GetNodes()) {
        const std::string& id = node->mId;
        // A node is skipped for the wrong length, a different prefix, or a mask that shares no bit
        // with the scene's draw mask. Example: for desk 3 an id must be 11 + 4 + 2 = 17 characters
        // long, such as "Reception03" followed by any four characters and "07".
        if (id.size() != prefix.size() + kFreeCharacters + kNumberDigits || id.compare(0, prefix.size(), prefix) != 0 ||
            (node->mMask & mask) == 0)
            continue;
        const char tens = id[id.size() - 2];
        const char units = id[id.size() - 1];
        if (!IsDigit(tens) || !IsDigit(units)) {
            MV_LOG(Engine::ELogLevel::Warning,
                   "Reception %d: node \"%s\" (id \"%s\") ends in no place number; it is no place", number,
                   node->mName.c_str(), id.c_str());
            continue;
        }
        auto slot = std::make_shared<TReceptionSlot>();
        // '0' and '7' give 0 * 10 + 7 = 7. Two places with the same number are both kept.
        slot->mIndex = (tens - '0') * 10 + (units - '0');
        slot->mNode = node;
        const TGraph::NodeList waits = graph.FindNodes(id + "Wait", mask);
        slot->mWaitNode = waits.empty() ? node : waits.front();
        // Create passes the desk itself as self, so each place can find its way back to its desk.
        slot->mReception = mSelf;
        mSlots.push_back(std::move(slot));
    }
    if (mSlots.empty())
        return false;
    // A stable sort, so places with equal numbers keep their graph order. TakePlace and
    // AdvanceQueue rely on this order.
    std::stable_sort(mSlots.begin(), mSlots.end(), [](const auto& a, const auto& b) { return a->mIndex < b->mIndex; });
    return true;
}

void TReception::Update(float /*dt*/) {}

bool TReception::HasFreePlace() const
{
    return std::any_of(mSlots.begin(), mSlots.end(), [](const auto& slot) { return IsFree(*slot); });
}

std::shared_ptr<TReceptionSlot> TReception::TakePlace(const std::shared_ptr<TCustomer>& customer)
{
    if (!customer)
        return nullptr;
    // The lowest-numbered free place, because Init sorted the list.
    const auto free = std::find_if(mSlots.begin(), mSlots.end(), [](const auto& slot) { return IsFree(*slot); });
    if (free == mSlots.end())
        return nullptr;
    const std::shared_ptr<TReceptionSlot> slot = *free;
    AssignSlot(slot, customer);
    return slot;
}

void TReception::AssignSlot(const std::shared_ptr<TReceptionSlot>& slot, const std::shared_ptr<TCustomer>& customer)
{
    if (!slot)
        return;
    // A held place is released through its own closure first. This clears the old guest and its
    // mOnFree before the new guest is written.
    if (!IsFree(*slot))
        RunOnFree(slot);
    slot->mCustomer = customer;
    // Weak both ways: the desk owns its places, and a guest outlives neither.
    slot->mOnFree = [desk = mSelf, weakSlot = std::weak_ptr<TReceptionSlot>(slot)] {
        // Once the desk is gone, the closure does nothing.
        if (const std::shared_ptr<TReception> locked = desk.lock())
            locked->FreeSlot(weakSlot);
    };
}

void TReception::FreeSlot(const std::weak_ptr<TReceptionSlot>& slot)
{
    const std::shared_ptr<TReceptionSlot> locked = slot.lock();
    if (!locked)
        return;
    locked->mCustomer.reset();
    locked->mOnFree = nullptr;
}

void TReception::AdvanceQueue()
{
    if (!HasFreePlace())
        return;
    // A guest told its new place may act on the desk; the desk stays for the call.
    const std::shared_ptr<TReception> keep = mSelf.lock();
    // The walk runs over a copy, so a change to mSlots made during a guest's call cannot move it.
    const SlotList slots = mSlots;
    for (std::size_t free = 0; free < slots.size(); ++free) {
        const std::shared_ptr<TReceptionSlot>& target = slots[free];
        if (!IsFree(*target))
            continue;
        std::shared_ptr<TReceptionSlot> behind;
        std::shared_ptr<TCustomer> guest;
        // Finds the nearest held place after the free one.
        for (std::size_t next = free + 1; next < slots.size() && !guest; ++next) {
            guest = slots[next]->mCustomer.lock();
            if (guest)
                behind = slots[next];
        }
        // Nobody behind: the line is already packed.
        if (!guest)
            return;
        guest->SetReceptionSlot(target);
        AssignSlot(target, guest);
        // The old place is freed only after the guest holds the new one; a later pass of the loop
        // then fills it. Example: place 0 free, places 1 and 2 held. The guest at 1 moves to 0 and
        // place 1 frees. The next pass moves the guest at 2 to 1, and the pass after that finds
        // nobody behind place 2 and returns.
        RunOnFree(behind);
    }
}
