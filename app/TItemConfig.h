#pragma once
// An upgradeable item of the level (lobby furniture, plants, the bell): only its
// upgrade list.

#include "app/TUpgradeConfig.h"

class TItemConfig : public TUpgradeConfig {};
