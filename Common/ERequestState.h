#pragma once
// The states of a timed request. Canceled and Handled are final: nothing leaves them.

struct ERequestState {
    enum TYPE {
        Delayed = 0,    // the start delay is running; nothing else happens
        Active = 1,     // activated: the update handler runs and the work timer counts down
        Completed = 2,  // the work timer ran out (or Complete was called); Restart reactivates
        Canceled = 3,   // finished without being served
        Handled = 4     // finished by being served
    };
};
