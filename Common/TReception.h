#pragma once
// A reception desk: a row of places where arriving guests stand in line. The places
// come from the stage's walking graph: with prefix "Reception" + the desk number in two
// digits, every node whose id is the prefix followed by four free characters and a
// two-digit place number, and whose mask shares a bit with the stage's draw mask. The
// desk gives a new guest the first free place, frees a place when its guest leaves and
// moves the guests behind a free place forward.
//
// A stage's desks are numbered 0, 1, 2 ...; a number without places makes no desk.

#include <memory>
#include <vector>

class IGame;
class TCustomer;
class TReceptionSlot;

class TReception {
public:
    using SlotList = std::vector<std::shared_ptr<TReceptionSlot>>;

    // Empty when the stage has no place for this desk number.
    static std::shared_ptr<TReception> Create(int number, const std::shared_ptr<IGame>& owner);

    TReception() = default;
    TReception(const TReception&) = delete;
    TReception& operator=(const TReception&) = delete;
    virtual ~TReception() = default;

    // Keeps its arguments and finds the places in graph order, then sorts them by
    // number. A node whose last two id characters are not digits is no place (a
    // warning names it). False when no place was found.
    virtual bool Init(const std::weak_ptr<TReception>& self, int number, const std::weak_ptr<IGame>& owner);

    // Nothing to do each frame; the level calls it all the same.
    void Update(float dt);
    bool HasFreePlace() const;
    // The first free place, now held by the customer; the caller hands it to the
    // customer (TCustomer::SetReceptionSlot). Empty, and nothing changed, for an empty
    // customer or when no place is free.
    std::shared_ptr<TReceptionSlot> TakePlace(const std::shared_ptr<TCustomer>& customer);
    // The place goes to the customer; a guest that still held it loses it (untold).
    void AssignSlot(const std::shared_ptr<TReceptionSlot>& slot, const std::shared_ptr<TCustomer>& customer);
    // Empties the place, when it still exists. Reached only through its mOnFree.
    void FreeSlot(const std::weak_ptr<TReceptionSlot>& slot);
    // Every guest moves up to the lowest free place ahead of it, in one call; each one
    // moved is told its new place first (TCustomer::SetReceptionSlot).
    void AdvanceQueue();

    // In place-number order.
    const SlotList& GetSlots() const { return mSlots; }
    int GetNumber() const { return mNumber; }

protected:
    std::weak_ptr<TReception> mSelf;
    std::weak_ptr<IGame> mOwner;
    SlotList mSlots;
    int mNumber = 0;
};
