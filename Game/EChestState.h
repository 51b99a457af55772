#pragma once
// The looks of the player's chest; each but None names the chest clip's child that
// shows it ("Idle", "Move", "Eat", possibly followed by a direction's name).

struct EChestState {
    enum TYPE {
        // No look is shown.
        None = 0,
        // The player stands.
        Idle = 1,
        // The player walks.
        Move = 2,
        // The chest swallows a picked-up item, played once.
        Eat = 3,
    };
};
