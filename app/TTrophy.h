#pragma once
// A trophy as the trophy manager reaches it: the two notifications of the game
// profile. This game makes no trophies.

class TTrophy {
public:
    virtual ~TTrophy() = default;
    // A playing session of the current profile has started.
    virtual void OnSessionStarted() = 0;
    // The profile's progress is about to be saved, or its playing time brought up to date.
    virtual void OnProfileUpdated() = 0;
};
