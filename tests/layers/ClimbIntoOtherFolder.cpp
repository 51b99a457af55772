// Compiled like a source of engine_core: the renderer lies above it, so its headers
// must not be found.
#include "Renderer/Renderer/Graphics.h"

int LayerProbeOther()
{
    return 0;
}
