#pragma once
// Where a character faces, as a bit set: one horizontal bit, optionally one vertical
// bit. The name is the last part of an animation clip's name ("AnimIdleDownLeft").

#include <string>
#include <vector>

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
// The names a directional look of `base` may carry, in the order they are tried: with
// the whole direction, with its horizontal part, with its vertical part, then `base`
// alone ("IdleUpRight", "IdleRight", "IdleUp", "Idle").
std::vector<std::string> DirectionalNames(const std::string& base, int direction);
