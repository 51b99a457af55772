// Compiled like a source of engine_core: its own headers and the platform's are there.
#include "engine/app/core/Log.h"
#include "platform/Time.h"

int LayerProbeDownward()
{
    return 0;
}
