#pragma once
// A hotel guest. It arrives at a reception place and waits there while its patience
// runs; when the patience is gone it is lost: it gives up its place and walks out to
// the hotel's entrance ("StartDef"), where its stay ends. The level owns its guests and removes one once its stay has ended.

#include <memory>

#include "Common/TCustomer.h"

class THotelCustomerConfig;
class THotelIntruder;
class TLuggage;
class TLuggageSlot;

class THotelCustomer : public TCustomer {
public:
    // A guest set up on the clip with the configuration; empty when the set-up fails.
    static std::shared_ptr<THotelCustomer> Create(const std::shared_ptr<IGame>& level,
                                                  const std::shared_ptr<Engine::Clip>& clip,
                                                  const std::shared_ptr<THotelCustomerConfig>& config);

    bool Init(const std::shared_ptr<THotelCustomer>& self, const std::shared_ptr<IGame>& level,
              const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<THotelCustomerConfig>& config);

    // Enters a state (ECustomerState): 0 starts the wait at the reception (the patience
    // runs only while the guest holds a place); 7 tells the level the guest is lost and
    // sends it out of the hotel, once.
    void SetState(int state);
    int GetState() const { return mState; }

    // Logs "In reception at slot %d", keeps the place and stands on its node.
    void SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot) override;
    void TakeReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot) { SetReceptionSlot(slot); }

    // Ends the stay: the level removes the guest.
    void LeaveRoom() override;
    bool HasLeftRoom() const { return mLeftRoom; }

    void Update(float dt) override;

    std::shared_ptr<TLuggage> GetLuggage() const { return mLuggage; }
    void SetLuggageSlot(const std::shared_ptr<TLuggageSlot>& slot) { mLuggageSlot = slot; }
    std::shared_ptr<TLuggageSlot> GetLuggageSlot() const { return mLuggageSlot.lock(); }
    // No cats come with guests yet.
    std::shared_ptr<THotelIntruder> GetCat() const { return nullptr; }
    int GetOccupancy() const;
    // The guest made from the "Frankenstein" template.
    bool IsFrankenstein() const;
    const std::shared_ptr<THotelCustomerConfig>& GetCustomerConfig() const { return mCustomerConfig; }

private:
    // Gives up the place and walks to the entrance; the stay ends there.
    void LeaveHotel();
    void ReleaseLuggage();

    std::weak_ptr<THotelCustomer> mSelfCustomer;
    std::shared_ptr<THotelCustomerConfig> mCustomerConfig;
    int mState = 0;
    std::shared_ptr<TLuggage> mLuggage;
    std::weak_ptr<TLuggageSlot> mLuggageSlot;
    bool mLeftRoom = false;
    // The guest is on its way out: its stay ends where the walk stops.
    bool mLeaving = false;
};
