#pragma once
// The hotel's host, the character the player sends about the hotel. This form walks
// (as fast as its upgraded record says), animates and keeps the player's points; its
// chests (the hands that carry items) and the item operations come with the hotel's
// fixtures.

#include <memory>

#include "Common/TPlayerCharacter.h"

class THotelPlayer : public TPlayerCharacter {
public:
    // A player on the clip with the configuration's "Player" character record; empty
    // when the set-up fails (no clip).
    static std::shared_ptr<THotelPlayer> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip);

    // The player's elevator calls carry 5.
    int GetElevatorRequestTag() const override;
    // The "Player" record's speed with its upgrade applied (the character's own speed
    // without a record).
    float GetSpeed() const override;
    // The character's step; once the player stands, a clearing of the level's action
    // queue has taken effect and its flag is cleared.
    void Update(float dt) override;

    // The character's set-up with the "Player" record, then idle.
    virtual bool Setup(const std::shared_ptr<THotelPlayer>& self, const std::shared_ptr<IGame>& level,
                       const ClipHandle& clip);
};
