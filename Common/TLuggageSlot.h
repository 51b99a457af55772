#pragma once
// One place of the luggage store: a node of the stage's walking graph (where the player
// goes to collect) paired with a clip of the level's "LuggageStore" clip (where the
// icon of the luggage kept here is shown).

#include <functional>
#include <memory>

class ILuggage;

namespace Engine {
class Clip;
struct TGraphNode;
}  // namespace Engine

class TLuggageSlot {
public:
    // Frees the place: runs the release function the store set when it placed the
    // luggage, once; a second call does nothing.
    void Release();

    // From the node id "LuggageSlot" + two digits.
    int mNumber = 0;
    // Empty while the place is free.
    std::shared_ptr<ILuggage> mLuggage;
    std::shared_ptr<Engine::TGraphNode> mNode;
    // "Slot" + the same two digits; its only child is ever the icon shown.
    std::shared_ptr<Engine::Clip> mClip;
    std::function<void()> mOnRelease;
};
