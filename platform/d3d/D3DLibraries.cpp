// The entry points of "d3d9.dll" and "d3d8.dll": Direct3D objects whose devices draw
// through OpenGL.

#include "platform/Libraries.h"
#include "platform/d3d/D3D8.h"
#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DDevice.h"

namespace Platform {

IDirect3D9* Direct3DCreate9(std::uint32_t sdkVersion)
{
    if (sdkVersion != D3D9_SDK_VERSION)
        return nullptr;
    return &D3DSystem::Make(D3DSystem::Kind::OpenGL)->face9;
}

IDirect3D8* Direct3DCreate8(std::uint32_t sdkVersion)
{
    if (sdkVersion != D3D8_SDK_VERSION)
        return nullptr;
    return &D3DSystem::Make(D3DSystem::Kind::OpenGL)->face8;
}

}  // namespace Platform

// The facility is offered in the table of libraries loaded by name. Nothing calls
// into this file directly, so the library's link options keep this symbol (and with
// it the registration) in every program that links the layer.
extern "C" const bool MvDirect3DRegistered = [] {
    Platform::RegisterLibraryProc("d3d9.dll", "Direct3DCreate9",
                                  reinterpret_cast<Platform::ProcAddress>(&Platform::Direct3DCreate9));
    Platform::RegisterLibraryProc("d3d8.dll", "Direct3DCreate8",
                                  reinterpret_cast<Platform::ProcAddress>(&Platform::Direct3DCreate8));
    return true;
}();
