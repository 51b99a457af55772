/*
 * Routes lookups of the renderer and of the application's size through an optional installed host,
 * falling back to the system object and the application when none is installed. The host pointer
 * is atomic, so installing or removing it needs no lock around the readers.
 */
#include "Renderer/Renderer/RenderHost.h"

#include <atomic>

#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/System.h"

namespace Engine {

namespace {

// Not owned. Each getter loads it once, so a host removed mid-call is still the one asked.
std::atomic<IRenderHost*> gHost{nullptr};

}  // namespace

void SetRenderHost(IRenderHost* host)
{
    gHost = host;
}

std::shared_ptr<Renderer> GetRendererShared()
{
    if (IRenderHost* host = gHost)
        return host->GetRenderer();
    return System::GetRenderer();
}

Renderer* GetRendererPtr()
{
    if (IRenderHost* host = gHost)
        return host->GetRendererPtr();
    // The system object keeps the renderer, so the plain pointer outlives the copy
    // taken here.
    return System::GetRenderer().get();
}

int GetAppWidth()
{
    if (IRenderHost* host = gHost)
        return host->GetAppWidth();
    // Without a host or an application, both sizes are 0.
    IApplication* app = TheApplication;
    return app ? app->GetWidth() : 0;
}

int GetAppHeight()
{
    if (IRenderHost* host = gHost)
        return host->GetAppHeight();
    IApplication* app = TheApplication;
    return app ? app->GetHeight() : 0;
}

}  // namespace Engine
