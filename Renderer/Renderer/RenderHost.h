#pragma once
// Where the drawing code finds the program's renderer and the application's size.
// In the program both come from the system object and the application. Programs
// without them (tools, unit tests) install a host of their own.

#include <memory>

namespace Engine {

class Renderer;

class IRenderHost {
public:
    virtual ~IRenderHost() = default;
    virtual std::shared_ptr<Renderer> GetRenderer() = 0;
    // The same renderer without a counted reference: every draw call asks for it, and
    // a host that keeps its renderer answers with the plain pointer it holds.
    virtual Renderer* GetRendererPtr() { return GetRenderer().get(); }
    virtual int GetAppWidth() = 0;
    virtual int GetAppHeight() = 0;
};

// Installs a host (not owned); null goes back to the system object.
void SetRenderHost(IRenderHost* host);

// The renderer, or null when there is none. The pointer stays valid while the
// system object (or the installed host) keeps the renderer.
Renderer* GetRendererPtr();
std::shared_ptr<Renderer> GetRendererShared();
// The application's width and height in game units; 0 without an application.
int GetAppWidth();
int GetAppHeight();

}  // namespace Engine
