#pragma once
// The states a hotel stage runs through. Only THotelImpl::SetState changes them.

struct EHotelState {
    enum Type {
        None = 0,      // no stage running: before the build and after the teardown
        Briefing = 1,  // the briefing panel is up; play has not started
        Playing = 2,   // the shift runs
        Paused = 3,    // a dialog covers the game screen during play
        Summary = 4,   // the shift is over; the summary panel is up
        Shop = 5       // the upgrade shop is open
    };
};
