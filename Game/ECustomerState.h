#pragma once
// The states of a hotel guest's stay.

struct ECustomerState {
    enum TYPE {
        // Waiting at the reception desk, or being dragged by the player.
        Reception = 0,
        GoingToRoom = 1,
        InRoom = 2,
        Requesting = 3,
        OutsideRoom = 4,
        Special = 5,
        Flashing = 6,
        // Leaving the hotel unhappy.
        Leaving = 7,
        // Leaving the hotel happy.
        Served = 8,
    };
};
