#pragma once
// What the luggage store needs of a guest's luggage: the icon it shows on the shelf
// while it keeps the luggage. The hotel's luggage implements it.

#include <memory>

namespace Engine {
class Clip;
}  // namespace Engine

class ILuggage {
public:
    virtual ~ILuggage() = default;

    // May be empty: such a luggage is kept but not shown.
    virtual std::shared_ptr<Engine::Clip> GetIconClip() const = 0;
};
