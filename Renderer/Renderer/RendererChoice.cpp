/*
 * Picks the program's renderer at start-up from command-line switches, falling back from Direct3D
 * 9 to Direct3D 8 and then to the null renderer. Before a Direct3D renderer is made, its system
 * library is loaded into one handle shared by all creation paths, guarded by one mutex.
 * DescribeRenderer turns the chosen renderer and its Init result into the text the start-up log
 * prints.
 */
#include "Renderer/Renderer/RendererChoice.h"

#include <cstring>
#include <mutex>
#include <string>

#include "Renderer/Renderer/DirectX/D3D9Renderer.h"
#include "Renderer/Renderer/DirectX8/D3D8Renderer.h"
#include "Renderer/Renderer/GlWinRenderer.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "engine/app/core/Log.h"

namespace Engine {

namespace {

std::shared_ptr<Renderer> MakeGlRenderer()
{
    return std::make_shared<GlWinRenderer>();
}

}  // namespace

// The device renderers register here as they become part of the build.
DeviceRendererMakers::Maker DeviceRendererMakers::D3D9 = &MakeD3D9Renderer;
// A test may replace any of these pointers, or set one to null to make that renderer count as
// unavailable.
DeviceRendererMakers::Maker DeviceRendererMakers::D3D8 = &MakeD3D8Renderer;
DeviceRendererMakers::Maker DeviceRendererMakers::OpenGL = &MakeGlRenderer;

namespace {

// Guards gDirect3DLibrary, which the create, get and free calls below all reach.
std::mutex gLibraryLock;
Platform::LibraryHandle gDirect3DLibrary = nullptr;

// One Direct3D library at a time: the one held is freed before the next is loaded.
void CreateDirect3DRenderer(const char* library, DeviceRendererMakers::Maker maker,
                            std::shared_ptr<Renderer>& out)
{
    // Emptied first, so every failure path leaves the caller with an empty pointer.
    out.reset();
    {
        std::lock_guard<std::mutex> guard(gLibraryLock);
        if (gDirect3DLibrary) {
            Platform::FreeLibrary(gDirect3DLibrary);
            gDirect3DLibrary = nullptr;
        }
        // The library is loaded before the renderer is constructed, since the Direct3D renderers
        // look up their creation function in it.
        gDirect3DLibrary = Platform::LoadLibrary(library);
        if (!gDirect3DLibrary)
            return;
    }
    // With a null maker, the library stays loaded but out stays empty.
    if (maker)
        out = maker();
}

}  // namespace

void CreateD3D9Renderer(std::shared_ptr<Renderer>& out)
{
    CreateDirect3DRenderer("d3d9.dll", DeviceRendererMakers::D3D9, out);
}

void CreateD3D8Renderer(std::shared_ptr<Renderer>& out)
{
    CreateDirect3DRenderer("d3d8.dll", DeviceRendererMakers::D3D8, out);
}

void CreateDefaultRenderer(std::shared_ptr<Renderer>& out)
{
    // An empty result means that library did not load, so the next choice is tried.
    CreateD3D9Renderer(out);
    if (!out)
        CreateD3D8Renderer(out);
    if (!out) {
        MV_LOG(ELogLevel::Warning, "No device renderer is available: the null renderer runs the game and shows nothing");
        out = std::make_shared<NullRenderer>();
    }
}

Platform::LibraryHandle GetDirect3DLibrary()
{
    std::lock_guard<std::mutex> guard(gLibraryLock);
    return gDirect3DLibrary;
}

bool FreeDirect3DLibrary()
{
    std::lock_guard<std::mutex> guard(gLibraryLock);
    if (!gDirect3DLibrary)
        return false;
    Platform::FreeLibrary(gDirect3DLibrary);
    gDirect3DLibrary = nullptr;
    return true;
}

std::shared_ptr<Renderer> ChooseRenderer(int argc, char** argv)
{
    std::shared_ptr<Renderer> renderer;
    bool decided = false;
    const char* asked = nullptr;
    // The scan starts at argv[0], skips null entries and stops at the first recognised switch,
    // even when that switch yields nothing. For "game -foo -dx8 -gl", -dx8 decides and -gl is
    // never looked at.
    for (int i = 0; i < argc && !decided && argv; ++i) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        decided = true;
        if (std::strcmp(arg, "-null_renderer") == 0)
            renderer = std::make_shared<NullRenderer>();
        else if (std::strcmp(arg, "-gl") == 0)
            renderer = DeviceRendererMakers::OpenGL ? DeviceRendererMakers::OpenGL() : nullptr;
        else if (std::strcmp(arg, "-dx9") == 0)
            CreateD3D9Renderer(renderer);
        else if (std::strcmp(arg, "-dx8") == 0)
            CreateD3D8Renderer(renderer);
        else
            decided = false;
        // Kept only for the warning that follows, when the renderer this switch asked for is
        // empty.
        if (decided)
            asked = arg;
    }
    // The default choice always ends in some renderer, so the program is never left without one.
    if (!renderer) {
        if (asked != nullptr)
            MV_LOG(ELogLevel::Warning, "The renderer of \"%s\" is not available; falling back to the default choice",
                   asked);
        CreateDefaultRenderer(renderer);
    }
    return renderer;
}

std::string DescribeRenderer(Renderer* renderer, bool initialised)
{
    if (!renderer)
        return "none";
    // An empty adapter description adds nothing, so the name stays plain "Direct3D 9".
    auto onAdapter = [](const std::string& adapter) { return adapter.empty() ? adapter : " on the " + adapter; };
    std::string name;
    // The Direct3D renderers are told apart by dynamic type, because only they report an adapter.
    // The others are told apart by their reported type.
    if (auto* d3d9 = dynamic_cast<D3D9Renderer*>(renderer))
        name = "Direct3D 9" + onAdapter(d3d9->GetAdapterDescription());
    else if (auto* d3d8 = dynamic_cast<D3D8Renderer*>(renderer))
        name = "Direct3D 8" + onAdapter(d3d8->GetAdapterDescription());
    else if (renderer->GetRendererType() == ERendererType::OpenGL)
        name = "OpenGL";
    else if (renderer->GetRendererType() == ERendererType::Null)
        return "the null renderer (nothing is drawn)";
    else
        name = "unknown";
    // The null renderer returned earlier, so its text never gets the failure suffix.
    return initialised ? name : name + ", which could not start (nothing is drawn)";
}

}  // namespace Engine
