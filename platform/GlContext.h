#pragma once
// OpenGL for the main window, on SDL2. The window's visual is fixed when the window
// is made, so the pixel format is asked for before (SetGlWindowAttributes, called by
// CreateMainWindow): 8 bits of red, green and blue, 8 of alpha where the visual has
// them, double buffering, a 24-bit depth and an 8-bit stencil buffer (unless the
// renderer asked for other sizes). Contexts carry
// no profile mask: a compatibility context with the fixed-function pipeline and the
// extension string of glGetString(GL_EXTENSIONS).
//
// Entry points are handed out only when the context provides them: a core name when
// the context's version has it, an extension name when the extension string names
// its extension (GetGlProcAddress keeps the table of names and what each needs). The
// swap-interval entry points "wglSwapIntervalEXT" and "wglGetSwapIntervalEXT" are
// provided here on SDL's swap interval. Tests hide an extension (it leaves the
// extension string and takes its entry points with it) or a single entry point, as
// the library table hides a library.

#include <string>

#include "platform/WindowMessage.h"

namespace Platform {

using GlContextHandle = void*;
using GlProc = void (*)();

// The attributes a window needs to take an OpenGL context; called before the window
// is created (after InitVideo).
void SetGlWindowAttributes();
// The depth and stencil bits the next window asks for: 24 and 8 unless the renderer,
// made before the window, needs other sizes.
void SetGlWindowDepthStencil(int depthBits, int stencilBits);

// A context for the window, made current on the calling thread. Null when the video
// driver has no OpenGL or the window was made without it.
GlContextHandle CreateGlContext(WindowHandle window);
// Makes the context current on the calling thread (null, null: none current).
bool MakeGlContextCurrent(WindowHandle window, GlContextHandle context);
void DeleteGlContext(GlContextHandle context);
// The context current on the calling thread, or null.
GlContextHandle GetCurrentGlContext();
// Presents the back buffer of the window.
void SwapGlWindow(WindowHandle window);
// The size in pixels of the window's default frame buffer (0, 0 without a window).
void GetGlDrawableSize(WindowHandle window, int* width, int* height);

// What the current context's default frame buffer has.
struct GlPixelFormat {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    bool doubleBuffer = false;
};
// False without a current context.
bool DescribeGlPixelFormat(GlPixelFormat& format);

// The entry point of that name for the current context; null when the context does
// not provide it (or it is hidden, or the name is not in the table).
GlProc GetGlProcAddress(const char* name);

// While hidden, an extension is missing from the extension string and every entry
// point that needs it is null; a hidden entry point alone is null.
void SetGlExtensionHidden(const std::string& extension, bool hidden);
void SetGlProcHidden(const std::string& name, bool hidden);
// Shows every hidden extension and entry point again.
void ClearGlHidden();

}  // namespace Platform
