/*
 * Creates, binds and swaps SDL OpenGL contexts for the engine's windows and hands out GL entry
 * points by name, each only when the current context's version or extension string provides it.
 * Names and extensions can be hidden: a hidden extension is dropped from the extension string that
 * the handed-out glGetString returns, and a hidden name looks up as null. SetGlWindowAttributes
 * sets the attributes SDL reads when a window is created, with the depth and stencil sizes last
 * given to SetGlWindowDepthStencil. Entry-point lookups need a current context.
 */
#include "platform/GlContext.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

namespace Platform {

namespace {

constexpr unsigned kGlVersion = 0x1F02;
constexpr unsigned kGlExtensions = 0x1F03;

using GetStringProc = const unsigned char* (*)(unsigned);

// What the context must have for an entry point: a core version (major * 10 +
// minor), or an extension of the extension string.
struct ProcNeed {
    const char* name;
    // Compared with ContextVersion, so 13 means 1.3; 0 in rows that need an extension instead.
    int version;
    const char* extension;
};

// Every entry point this build hands out. A caller that needs another name adds it
// here with what it needs.
const ProcNeed kProcs[] = {
    {"glGetError", 11, nullptr},
    {"glGetString", 11, nullptr},
    {"glGetIntegerv", 11, nullptr},
    {"glEnable", 11, nullptr},
    {"glDisable", 11, nullptr},
    {"glIsEnabled", 11, nullptr},
    {"glGenTextures", 11, nullptr},
    {"glDeleteTextures", 11, nullptr},
    {"glBindTexture", 11, nullptr},
    {"glTexParameteri", 11, nullptr},
    {"glTexImage2D", 11, nullptr},
    {"glTexSubImage2D", 11, nullptr},
    {"glTexEnvi", 11, nullptr},
    {"glBlendFunc", 11, nullptr},
    {"glAlphaFunc", 11, nullptr},
    {"glClearColor", 11, nullptr},
    {"glClear", 11, nullptr},
    {"glPixelStorei", 11, nullptr},
    {"glViewport", 11, nullptr},
    {"glScissor", 11, nullptr},
    {"glMatrixMode", 11, nullptr},
    {"glLoadIdentity", 11, nullptr},
    {"glLoadMatrixf", 11, nullptr},
    {"glMultMatrixf", 11, nullptr},
    {"glScalef", 11, nullptr},
    {"glOrtho", 11, nullptr},
    {"glPolygonMode", 11, nullptr},
    {"glEnableClientState", 11, nullptr},
    {"glDisableClientState", 11, nullptr},
    {"glVertexPointer", 11, nullptr},
    {"glColorPointer", 11, nullptr},
    {"glTexCoordPointer", 11, nullptr},
    {"glDrawArrays", 11, nullptr},
    {"glReadPixels", 11, nullptr},
    {"glFinish", 11, nullptr},
    {"glFlush", 11, nullptr},
    {"glCullFace", 11, nullptr},
    {"glFrontFace", 11, nullptr},
    {"glColor4f", 11, nullptr},
    {"glClearDepth", 11, nullptr},
    {"glActiveTexture", 13, nullptr},
    {"glClientActiveTexture", 13, nullptr},
    {"glCompressedTexImage2D", 13, nullptr},
    {"glGetCompressedTexImage", 13, nullptr},
    {"glBlendColor", 14, nullptr},
    {"glActiveTextureARB", 0, "GL_ARB_multitexture"},
    {"glClientActiveTextureARB", 0, "GL_ARB_multitexture"},
    {"glCompressedTexImage2DARB", 0, "GL_ARB_texture_compression"},
    {"glGetCompressedTexImageARB", 0, "GL_ARB_texture_compression"},
    {"glBlendColorEXT", 0, "GL_EXT_blend_color"},
    {"glGenFramebuffersEXT", 0, "GL_EXT_framebuffer_object"},
    {"glDeleteFramebuffersEXT", 0, "GL_EXT_framebuffer_object"},
    {"glBindFramebufferEXT", 0, "GL_EXT_framebuffer_object"},
    {"glCheckFramebufferStatusEXT", 0, "GL_EXT_framebuffer_object"},
    {"glFramebufferTexture2DEXT", 0, "GL_EXT_framebuffer_object"},
    {"glFramebufferRenderbufferEXT", 0, "GL_EXT_framebuffer_object"},
    {"glGenRenderbuffersEXT", 0, "GL_EXT_framebuffer_object"},
    {"glDeleteRenderbuffersEXT", 0, "GL_EXT_framebuffer_object"},
    {"glBindRenderbufferEXT", 0, "GL_EXT_framebuffer_object"},
    {"glRenderbufferStorageEXT", 0, "GL_EXT_framebuffer_object"},
};

// Sizes the next SetGlWindowAttributes call requests; SetGlWindowDepthStencil changes them.
std::atomic<int> gDepthBits{24};
std::atomic<int> gStencilBits{8};

// One mutex guards both sets; built on first use as a function-local static.
struct Hidden {
    std::mutex lock;
    std::set<std::string> extensions;
    std::set<std::string> procs;
};

Hidden& TheHidden()
{
    static Hidden hidden;
    return hidden;
}

bool IsProcHidden(const std::string& name)
{
    Hidden& h = TheHidden();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.procs.count(name) != 0;
}

bool IsExtensionHidden(const std::string& name)
{
    Hidden& h = TheHidden();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.extensions.count(name) != 0;
}

// Fetched from SDL on each call; null without a current context, so every caller reports nothing
// then.
GetStringProc RealGetString()
{
    if (SDL_GL_GetCurrentContext() == nullptr)
        return nullptr;
    return reinterpret_cast<GetStringProc>(SDL_GL_GetProcAddress("glGetString"));
}

// The extension string less the hidden extensions. The text stays valid on the
// calling thread until its next call.
const unsigned char* FilteredGetString(unsigned name)
{
    GetStringProc real = RealGetString();
    if (real == nullptr)
        return nullptr;
    const unsigned char* text = real(name);
    if (name != kGlExtensions || text == nullptr)
        return text;
    // Per thread, so another thread's call never overwrites the text this thread was returned;
    // cleared on each call, which ends the previous text.
    thread_local std::string filtered;
    filtered.clear();
    // Splitting on whitespace rejoins the words with single spaces: "GL_A GL_B  GL_C" with GL_B
    // hidden gives "GL_A GL_C".
    std::istringstream words(reinterpret_cast<const char*>(text));
    std::string word;
    while (words >> word) {
        if (IsExtensionHidden(word))
            continue;
        if (!filtered.empty())
            filtered += ' ';
        filtered += word;
    }
    return reinterpret_cast<const unsigned char*>(filtered.c_str());
}

int SwapIntervalProc(int interval)
{
    // SDL reports success as 0; the entry point answers 1 for success and 0 for failure instead.
    return SDL_GL_SetSwapInterval(interval) == 0 ? 1 : 0;
}

int GetSwapIntervalProc()
{
    return SDL_GL_GetSwapInterval();
}

// major * 10 + minor of the current context; 0 when unknown.
int ContextVersion()
{
    GetStringProc real = RealGetString();
    const unsigned char* text = real ? real(kGlVersion) : nullptr;
    int major = 0, minor = 0;
    if (text == nullptr || std::sscanf(reinterpret_cast<const char*>(text), "%d.%d", &major, &minor) != 2)
        return 0;
    // Minor is clamped to 9 so a two-digit minor cannot reach the next major: "2.1 Mesa" gives 21,
    // "1.12" gives 19, not 22.
    return major * 10 + (minor > 9 ? 9 : minor);
}

// Reads the filtered string, so a hidden extension counts as absent and every entry point that
// needs it is withheld.
bool HasExtension(const char* extension)
{
    const unsigned char* text = FilteredGetString(kGlExtensions);
    if (text == nullptr)
        return false;
    std::istringstream words(reinterpret_cast<const char*>(text));
    std::string word;
    while (words >> word)
        if (word == extension)
            return true;
    return false;
}

}  // namespace

void SetGlWindowAttributes()
{
    // Starts from SDL's defaults so attributes set by earlier calls do not carry over to the next
    // window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Alpha only where the visual has it: SDL takes the size as a minimum, and a
    // depth-24 screen has no alpha byte.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gDepthBits.load());
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gStencilBits.load());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
}

void SetGlWindowDepthStencil(int depthBits, int stencilBits)
{
    gDepthBits = depthBits;
    gStencilBits = stencilBits;
}

GlContextHandle CreateGlContext(WindowHandle window)
{
    // A window created without SDL_WINDOW_OPENGL gets null here rather than a context request SDL
    // would refuse.
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return nullptr;
    return SDL_GL_CreateContext(window);
}

bool MakeGlContextCurrent(WindowHandle window, GlContextHandle context)
{
    return SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) == 0;
}

void DeleteGlContext(GlContextHandle context)
{
    if (context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

GlContextHandle GetCurrentGlContext()
{
    return SDL_GL_GetCurrentContext();
}

void SwapGlWindow(WindowHandle window)
{
    if (window != nullptr)
        SDL_GL_SwapWindow(window);
}

void GetGlDrawableSize(WindowHandle window, int* width, int* height)
{
    // Both sizes come back 0 for a null window; either output pointer may be null.
    int w = 0, h = 0;
    if (window != nullptr)
        SDL_GL_GetDrawableSize(window, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

bool DescribeGlPixelFormat(GlPixelFormat& format)
{
    // Without a current context the format is left untouched and false returned; otherwise the
    // sizes are what SDL reports for the current context.
    if (SDL_GL_GetCurrentContext() == nullptr)
        return false;
    int doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &format.red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &format.green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &format.blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &format.alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &format.depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &format.stencil);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    format.doubleBuffer = doubleBuffer != 0;
    return true;
}

GlProc GetGlProcAddress(const char* name)
{
    // The hidden check comes first, so hiding a name also withholds the two swap-interval entry
    // points answered below.
    if (name == nullptr || SDL_GL_GetCurrentContext() == nullptr || IsProcHidden(name))
        return nullptr;
    if (std::strcmp(name, "wglSwapIntervalEXT") == 0)
        return reinterpret_cast<GlProc>(&SwapIntervalProc);
    if (std::strcmp(name, "wglGetSwapIntervalEXT") == 0)
        return reinterpret_cast<GlProc>(&GetSwapIntervalProc);
    // Names not listed in kProcs give null even when the driver has them.
    for (const ProcNeed& need : kProcs) {
        if (std::strcmp(need.name, name) != 0)
            continue;
        // With a "1.2" context glActiveTexture (needs 13) gives null, while glActiveTextureARB is
        // given when GL_ARB_multitexture is listed. A version that can't be read counts as 0,
        // which withholds every core entry.
        if (need.extension != nullptr ? !HasExtension(need.extension) : ContextVersion() < need.version)
            return nullptr;
        // Callers get the filtering wrapper, so the extension string they read never lists a
        // hidden extension.
        if (std::strcmp(name, "glGetString") == 0)
            return reinterpret_cast<GlProc>(&FilteredGetString);
        return reinterpret_cast<GlProc>(SDL_GL_GetProcAddress(name));
    }
    return nullptr;
}

// Inserting a name already present or erasing one that is absent changes nothing.
void SetGlExtensionHidden(const std::string& extension, bool hidden)
{
    Hidden& h = TheHidden();
    std::lock_guard<std::mutex> guard(h.lock);
    if (hidden)
        h.extensions.insert(extension);
    else
        h.extensions.erase(extension);
}

void SetGlProcHidden(const std::string& name, bool hidden)
{
    Hidden& h = TheHidden();
    std::lock_guard<std::mutex> guard(h.lock);
    if (hidden)
        h.procs.insert(name);
    else
        h.procs.erase(name);
}

// Hides nothing afterwards: every extension and entry point is offered again as the context
// allows.
void ClearGlHidden()
{
    Hidden& h = TheHidden();
    std::lock_guard<std::mutex> guard(h.lock);
    h.extensions.clear();
    h.procs.clear();
}

}  // namespace Platform
