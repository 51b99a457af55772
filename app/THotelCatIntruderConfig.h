#pragma once
// The cat: an intruder with nothing of its own.

#include "app/THotelIntruderConfig.h"

class THotelCatIntruderConfig : public THotelIntruderConfig {};
