#pragma once
// The colour label of guests, rooms, doors and characters: 0 none (white), 1 red,
// 2 green, 3 blue, 4 yellow, 5 cyan. A guest led into a room of its own colour earns
// a bonus; characters and doors tint their clips with the tag's colour.

#include <cstdint>
#include <string>

#include "Renderer/Renderer/Color.h"

class TColorTag {
public:
    TColorTag() = default;

    // Stores any value; values outside 1-5 look white.
    TColorTag& Set(int value)
    {
        mValue = value;
        return *this;
    }
    int Get() const { return mValue; }

    bool operator==(const TColorTag& other) const { return mValue == other.mValue; }

    Engine::Color GetColor() const;

    // 1-5 from the engine's stand-in for the C runtime's rand(); never 0.
    static TColorTag Random();
    // The data files' words, exact and case-sensitive: "red" 1 ... "cyan" 5; any other
    // text (also "white" and the empty text) 0.
    static TColorTag FromString(const std::string& name);

private:
    std::int32_t mValue = 0;
};
