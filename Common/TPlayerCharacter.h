#pragma once
// The character the player steers, with the points the player has earned; the hotel's
// player derives from it and the hotel level reads and changes the count.

#include "Common/TCharacter.h"

class TPlayerCharacter : public TCharacter {
public:
    TPlayerCharacter() = default;
    ~TPlayerCharacter() override;

    // The character's set-up, then the count starts at 0; on failure the count stays.
    bool Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner, const ClipHandle& clip,
              const std::shared_ptr<TCharacterConfig>& config) override;

    // n may be negative; the count stops at the limits of an int.
    void AddPoints(int n);
    int GetPoints() const;

private:
    int mPointCount = 0;
};
