/*
 * Builds the store's places once from the level scene, pairing walking-graph nodes with shelf
 * clips, then hands places out and takes them back as luggage arrives and leaves. PlaceLuggage
 * only records the luggage and a release function; showing its icon is a separate ShowLuggage
 * call. ReleaseLuggage, reached through the function that TLuggageSlot::Release runs, hides the
 * icon before clearing the place. After Init, mSlots stays sorted by number, so the first free
 * place found is the lowest-numbered one.
 */
#include "Common/TLuggageStore.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Common/ILuggage.h"
#include "Common/TLuggageSlot.h"
#include "app/TGameBase.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

const std::string kNodePrefix = "LuggageSlot";
// The prefix's 11 characters plus two digits; an id of any other length is not a place node.
const std::size_t kNodeIdLength = 13;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first direct child of that exact name. Not a path lookup: a dot among the id's
// characters must not lead into a grandchild.
std::shared_ptr<Engine::Clip> FindChildNamed(const Engine::Clip& parent, const std::string& name)
{
    for (const auto& child : parent.GetChildren())
        if (child && child->GetName() == name)
            return child;
    return nullptr;
}

}  // namespace

std::shared_ptr<TLuggageStore> TLuggageStore::Create(const std::shared_ptr<IGame>& owner)
{
    // Init needs the shared pointer it keeps weakly, so construction and Init happen together
    // here; when Init fails, the new store is dropped and the result is empty.
    auto store = std::make_shared<TLuggageStore>();
    if (!store->Init(store, owner))
        return nullptr;
    return store;
}

bool TLuggageStore::Init(const std::shared_ptr<TLuggageStore>& self, const std::shared_ptr<IGame>& owner)
{
    mSelf = self;
    mOwner = owner;

    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(owner);
    if (!scene || !scene->GetRoot()) {
        MV_LOG(Engine::ELogLevel::Warning, "Luggage store: no scene to build the store from");
        return false;
    }
    const std::shared_ptr<Engine::Clip> storeClip = FindChildNamed(*scene->GetRoot(), "LuggageStore");
    if (!storeClip) {
        MV_LOG(Engine::ELogLevel::Warning, "Luggage store: the level has no \"LuggageStore\" clip");
        return false;
    }
    // A node counts only when its mask shares a bit with this draw mask: node mask 0b0100 against
    // draw mask 0b0110 passes, against 0b0011 it does not.
    const int stageMask = scene->GetDrawMask();

    if (!scene->GetGraphs().empty()) {
        // Only the first graph is searched; with no graph, no place is made and Init fails below.
        for (const auto& node : scene->GetGraphs().front().GetNodes()) {
            const std::string& id = node->mId;
            if (id.size() != kNodeIdLength || id.compare(0, kNodePrefix.size(), kNodePrefix) != 0 ||
                (node->mMask & stageMask) == 0)
                continue;
            const std::string digits = id.substr(kNodePrefix.size());
            // The clip is looked up before the digits are checked, so a badly numbered node
            // without a matching clip is skipped without throwing.
            std::shared_ptr<Engine::Clip> clip = FindChildNamed(*storeClip, "Slot" + digits);
            if (!clip)
                continue;
            if (!IsDigit(digits[0]) || !IsDigit(digits[1])) {
                MV_LOG(Engine::ELogLevel::Error, "Luggage store: node \"%s\" has id \"%s\", whose place number is no number",
                       node->mName.c_str(), id.c_str());
                throw std::invalid_argument("Luggage store: \"" + id + "\" ends in no place number");
            }
            // For id "LuggageSlot07" the digits are "07" and the number is 7.
            const int number = (digits[0] - '0') * 10 + (digits[1] - '0');
            // Two places on one clip would show only the first luggage and answer the
            // same click: the first node of a number makes the place.
            const bool taken = std::any_of(mSlots.begin(), mSlots.end(),
                                           [number](const auto& slot) { return slot->mNumber == number; });
            if (taken) {
                MV_LOG(Engine::ELogLevel::Warning, "Luggage store: node \"%s\" repeats place number %02d; skipped",
                       node->mName.c_str(), number);
                continue;
            }
            auto slot = std::make_shared<TLuggageSlot>();
            slot->mNumber = number;
            slot->mNode = node;
            slot->mClip = clip;
            mSlots.push_back(slot);
        }
    }
    if (mSlots.empty()) {
        MV_LOG(Engine::ELogLevel::Warning, "Luggage store: no \"LuggageSlot\" node of this stage has its slot clip");
        return false;
    }
    // Nodes arrive in graph order, not number order; sorting lets PlaceLuggage take the first free
    // place as the lowest-numbered one.
    std::sort(mSlots.begin(), mSlots.end(), [](const auto& a, const auto& b) { return a->mNumber < b->mNumber; });
    return true;
}

bool TLuggageStore::HasFreeSlot() const
{
    return std::any_of(mSlots.begin(), mSlots.end(), [](const auto& slot) { return !slot->mLuggage; });
}

std::shared_ptr<TLuggageSlot> TLuggageStore::PlaceLuggage(const std::shared_ptr<ILuggage>& luggage)
{
    if (!luggage)
        return nullptr;
    const auto free = std::find_if(mSlots.begin(), mSlots.end(), [](const auto& slot) { return !slot->mLuggage; });
    if (free == mSlots.end())
        return nullptr;
    const std::shared_ptr<TLuggageSlot>& slot = *free;
    slot->mLuggage = luggage;
    // Weak both ways: the place belongs to the store, and the luggage to its guest.
    slot->mOnRelease = [store = mSelf, weakLuggage = std::weak_ptr<ILuggage>(luggage)] {
        // A store already destroyed is simply not reached; the call then changes nothing.
        if (const std::shared_ptr<TLuggageStore> locked = store.lock())
            locked->ReleaseLuggage(weakLuggage);
    };
    return slot;
}

void TLuggageStore::ReleaseLuggage(const std::weak_ptr<ILuggage>& luggage)
{
    const std::shared_ptr<ILuggage> locked = luggage.lock();
    if (!locked)
        return;
    const auto keeping =
        std::find_if(mSlots.begin(), mSlots.end(), [&](const auto& slot) { return slot->mLuggage == locked; });
    if (keeping == mSlots.end())
        return;
    const std::shared_ptr<TLuggageSlot> slot = *keeping;
    // Hiding comes before clearing because HideLuggage needs mLuggage to find the icon to take
    // out.
    HideLuggage(slot);
    slot->mLuggage = nullptr;
    // Clearing the release function also drops the weak pointers it captured.
    slot->mOnRelease = nullptr;
}

void TLuggageStore::ShowLuggage(const std::shared_ptr<TLuggageSlot>& slot)
{
    // A clip that already has a child counts as showing an icon, so a second call does nothing.
    if (!slot || !slot->mClip || !slot->mLuggage || slot->mClip->GetChildCount() != 0)
        return;
    const std::shared_ptr<Engine::Clip> icon = slot->mLuggage->GetIconClip();
    // If the clip refuses the icon, the icon's position and activity are left unchanged.
    if (!icon || !slot->mClip->AddChild(icon))
        return;
    icon->SetPosition(0.0f, 0.0f);
    icon->SetActive(true);
}

void TLuggageStore::HideLuggage(const std::shared_ptr<TLuggageSlot>& slot)
{
    if (!slot || !slot->mClip || !slot->mLuggage || slot->mClip->GetChildCount() == 0)
        return;
    // The icon is asked of the luggage again rather than taken from the clip's children, so only
    // this luggage's own icon is removed.
    if (const std::shared_ptr<Engine::Clip> icon = slot->mLuggage->GetIconClip())
        slot->mClip->RemoveChild(icon);
}
