#pragma once
// What a character is doing, as far as its picture goes. The name of a state is the
// middle part of its animation clips' names ("AnimWalkLeft" shows Walk facing Left).
// Only None, Idle and Walk mean anything to the character itself; the other states are
// chosen by the game's own figures.

#include <string>

struct EAnimationState {
    enum TYPE {
        None = 0,
        Idle = 1,
        Walk = 2,
        Deny = 3,
        Clean = 4,
        Hit = 5,
        Reception = 6,
        Pick = 7,
        Joy = 8,
        Sorrow = 9,
        Wheelchair = 10,
        Room = 11,
        GoOut = 12,
        Special = 13,
        SpecialEnd = 14,
        Ring = 15,
        Wash = 16,
        GetOut = 17,
        Bad = 18
    };
};

// "None" ... "Bad"; the empty text for any other value.
std::string AnimationStateToString(int state);
