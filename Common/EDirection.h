#pragma once
// Where a character faces, as a bit set: one horizontal bit, optionally one vertical
// bit. The name is the last part of an animation clip's name ("AnimIdleDownLeft").

#include <string>

struct EDirection {
    enum TYPE {
        Right = 1,
        Left = 2,
        Up = 4,
        UpRight = 5,
        UpLeft = 6,
        Down = 8,
        DownRight = 9,
        DownLeft = 10
    };
};

// "Right", "Left", "Up", "UpRight", "UpLeft", "Down", "DownRight", "DownLeft"; the empty
// text for any other value.
std::string DirectionToString(int direction);
