// Compiled like a source of engine_core: the application frame (engine/app, the folder
// around engine/app/core) lies above it, so its headers must not be found.
#include "engine/app/AppBase.h"

int LayerProbeParent()
{
    return 0;
}
