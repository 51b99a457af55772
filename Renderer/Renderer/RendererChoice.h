#pragma once
// Choosing the renderer at start-up, and the one Direct3D library handle of the
// program. Only the library is loaded here; the device is made later by Init, once
// the window exists.

#include <memory>
#include <string>

#include "platform/Libraries.h"

namespace Engine {

class Renderer;

// Makers of the device renderers (constructed only, not initialised). Each is null
// while its renderer is not part of the build; the choice then treats that renderer
// as unavailable. Tests put makers of their own here.
struct DeviceRendererMakers {
    using Maker = std::shared_ptr<Renderer> (*)();
    static Maker D3D9;
    static Maker D3D8;
    static Maker OpenGL;
};

// Frees the held Direct3D library, loads "d3d9.dll" and keeps it; when it loads,
// gives a new Direct3D 9 renderer, else an empty pointer.
void CreateD3D9Renderer(std::shared_ptr<Renderer>& out);
// The same with "d3d8.dll" and the Direct3D 8 renderer.
void CreateD3D8Renderer(std::shared_ptr<Renderer>& out);
// Direct3D 9, else Direct3D 8, else the null renderer.
void CreateDefaultRenderer(std::shared_ptr<Renderer>& out);

// The held Direct3D library (the Direct3D renderers find their creation function in
// it), or null.
Platform::LibraryHandle GetDirect3DLibrary();
// Frees the held library and forgets it; false when none was held.
bool FreeDirect3DLibrary();

// The renderer for a command line: the first argument that is exactly
// "-null_renderer", "-gl", "-dx9" or "-dx8" decides; without one, the default
// choice. A switch whose renderer cannot be had falls back to the default choice,
// so the program always gets a renderer.
std::shared_ptr<Renderer> ChooseRenderer(int argc, char** argv);

// The renderer as the start-up log names it ("Direct3D 9 on the OpenGL device",
// "OpenGL", "the null renderer"); `initialised` is what its Init answered.
std::string DescribeRenderer(Renderer* renderer, bool initialised);

}  // namespace Engine
