#pragma once
// Igor, whom the player rings for help. He has no behaviour of his own: the level
// walks him and plays his animations.

#include <memory>

#include "Common/TCharacter.h"

class THotelIgor : public TCharacter {
public:
    // Igor on the clip with the configuration's "Igor" character record; empty when
    // the set-up fails (no clip).
    static std::shared_ptr<THotelIgor> Create(const std::shared_ptr<IGame>& game, const ClipHandle& clip);

    using TCharacter::Init;
    // The character's set-up, then idle (his idle variants take turns).
    virtual bool Init(const std::shared_ptr<THotelIgor>& self, const std::shared_ptr<IGame>& game,
                      const ClipHandle& clip);
};
