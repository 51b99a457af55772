#pragma once
// The luggage store of a stage: numbered places where arriving guests' luggage waits
// until the player collects it. The places come from the level scene: every node of
// the stage's walking graph whose id is "LuggageSlot" + two digits, paired with the
// child "Slot" + the same digits of the root clip "LuggageStore". Luggage goes to the
// lowest-numbered free place; the guest frees its place through TLuggageSlot::Release.

#include <memory>
#include <vector>

class IGame;
class ILuggage;
class TLuggageSlot;

class TLuggageStore {
public:
    using SlotList = std::vector<std::shared_ptr<TLuggageSlot>>;

    // Empty when the level has no store (no "LuggageStore" clip, or no usable node).
    // A counting node whose two last id characters are no digits while a slot clip
    // of that name exists is a broken level: std::invalid_argument, which ends the
    // building of the stage.
    static std::shared_ptr<TLuggageStore> Create(const std::shared_ptr<IGame>& owner);

    TLuggageStore() = default;
    TLuggageStore(const TLuggageStore&) = delete;
    TLuggageStore& operator=(const TLuggageStore&) = delete;
    virtual ~TLuggageStore() = default;

    // Keeps both weakly and builds the places, sorted by number. A node whose number
    // already made a place is skipped with a warning (one shelf clip cannot show two
    // luggages).
    virtual bool Init(const std::shared_ptr<TLuggageStore>& self, const std::shared_ptr<IGame>& owner);

    bool HasFreeSlot() const;
    // The lowest-numbered free place, now keeping the luggage (its icon not shown yet);
    // empty, and nothing changed, for an empty luggage or a full store.
    std::shared_ptr<TLuggageSlot> PlaceLuggage(const std::shared_ptr<ILuggage>& luggage);
    // Hides the luggage and frees the place that keeps it; nothing when it is gone or
    // kept nowhere.
    void ReleaseLuggage(const std::weak_ptr<ILuggage>& luggage);
    // Puts the icon of the place's luggage into the place's clip, once.
    void ShowLuggage(const std::shared_ptr<TLuggageSlot>& slot);
    // Takes the icon out of the place's clip.
    void HideLuggage(const std::shared_ptr<TLuggageSlot>& slot);

    // In number order.
    const SlotList& GetSlots() const { return mSlots; }

protected:
    std::weak_ptr<TLuggageStore> mSelf;
    std::weak_ptr<IGame> mOwner;
    SlotList mSlots;
};
