#pragma once
// The huckster: an intruder with nothing of its own.

#include "app/THotelIntruderConfig.h"

class THotelHucksterIntruderConfig : public THotelIntruderConfig {};
