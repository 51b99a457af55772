#pragma once
// A hotel room: its colour tag (the "Color" word, which must be present) and its
// capacity.

#include "app/TRoomConfig.h"

class THotelRoomConfig : public TRoomConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    int mColor = 0;
    int mCapacity = 1;
};
