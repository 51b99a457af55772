/*
 * Fills the process-wide table of OpenGL entry points by looking up each name through the
 * platform's proc-address lookup. There is one loader for the OpenGL 1.1 calls and one for the
 * extensions. Each loader tries every entry even after one is missing, so a partial table is still
 * filled as far as possible. It returns true only if all were found.
 */
#include "Renderer/Renderer/GlFunctions.h"

#include "platform/GlContext.h"

namespace Engine {

// Every pointer starts null through the struct's member initialisers, until a loader fills it.
GlFunctions TheGl;

namespace {

template <typename T>
bool Fetch(T& entry, const char* name)
{
    // The result is stored even when it is null, so a failed lookup overwrites any earlier pointer
    // in that entry.
    entry = reinterpret_cast<T>(Platform::GetGlProcAddress(name));
    return entry != nullptr;
}

}  // namespace

bool LoadGlCoreFunctions(GlFunctions& gl)
{
    bool ok = true;
    // Fetch is placed before the && so it runs even after ok has turned false. Written as ok &&
    // Fetch(...), a single miss would skip every lookup after it.
    ok = Fetch(gl.glGetError, "glGetError") && ok;
    ok = Fetch(gl.glGetString, "glGetString") && ok;
    ok = Fetch(gl.glGetIntegerv, "glGetIntegerv") && ok;
    ok = Fetch(gl.glEnable, "glEnable") && ok;
    ok = Fetch(gl.glDisable, "glDisable") && ok;
    ok = Fetch(gl.glGenTextures, "glGenTextures") && ok;
    ok = Fetch(gl.glDeleteTextures, "glDeleteTextures") && ok;
    ok = Fetch(gl.glBindTexture, "glBindTexture") && ok;
    ok = Fetch(gl.glTexParameteri, "glTexParameteri") && ok;
    ok = Fetch(gl.glTexImage2D, "glTexImage2D") && ok;
    ok = Fetch(gl.glTexEnvi, "glTexEnvi") && ok;
    ok = Fetch(gl.glBlendFunc, "glBlendFunc") && ok;
    ok = Fetch(gl.glAlphaFunc, "glAlphaFunc") && ok;
    ok = Fetch(gl.glClearColor, "glClearColor") && ok;
    ok = Fetch(gl.glClear, "glClear") && ok;
    ok = Fetch(gl.glPixelStorei, "glPixelStorei") && ok;
    ok = Fetch(gl.glViewport, "glViewport") && ok;
    ok = Fetch(gl.glMatrixMode, "glMatrixMode") && ok;
    ok = Fetch(gl.glLoadIdentity, "glLoadIdentity") && ok;
    ok = Fetch(gl.glLoadMatrixf, "glLoadMatrixf") && ok;
    ok = Fetch(gl.glMultMatrixf, "glMultMatrixf") && ok;
    ok = Fetch(gl.glScalef, "glScalef") && ok;
    ok = Fetch(gl.glOrtho, "glOrtho") && ok;
    ok = Fetch(gl.glPolygonMode, "glPolygonMode") && ok;
    ok = Fetch(gl.glEnableClientState, "glEnableClientState") && ok;
    ok = Fetch(gl.glDisableClientState, "glDisableClientState") && ok;
    ok = Fetch(gl.glVertexPointer, "glVertexPointer") && ok;
    ok = Fetch(gl.glColorPointer, "glColorPointer") && ok;
    ok = Fetch(gl.glTexCoordPointer, "glTexCoordPointer") && ok;
    ok = Fetch(gl.glDrawArrays, "glDrawArrays") && ok;
    ok = Fetch(gl.glReadPixels, "glReadPixels") && ok;
    return ok;
}

bool LoadGlExtensionFunctions(GlFunctions& gl)
{
    bool ok = true;
    ok = Fetch(gl.glActiveTextureARB, "glActiveTextureARB") && ok;
    // If the plain name is found, ok is untouched. Otherwise the entry, now null, is fetched again
    // under the ARB name, and only that second lookup decides ok.
    if (!Fetch(gl.glClientActiveTexture, "glClientActiveTexture"))
        ok = Fetch(gl.glClientActiveTexture, "glClientActiveTextureARB") && ok;
    ok = Fetch(gl.glGenFramebuffersEXT, "glGenFramebuffersEXT") && ok;
    ok = Fetch(gl.glGenRenderbuffersEXT, "glGenRenderbuffersEXT") && ok;
    ok = Fetch(gl.glBindRenderbufferEXT, "glBindRenderbufferEXT") && ok;
    ok = Fetch(gl.glRenderbufferStorageEXT, "glRenderbufferStorageEXT") && ok;
    ok = Fetch(gl.glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT") && ok;
    ok = Fetch(gl.glBindFramebufferEXT, "glBindFramebufferEXT") && ok;
    ok = Fetch(gl.glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT") && ok;
    ok = Fetch(gl.glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT") && ok;
    ok = Fetch(gl.glDeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT") && ok;
    ok = Fetch(gl.glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT") && ok;
    // The two swap-interval entries go through the same lookup as the OpenGL ones. If either is
    // missing, the whole extension load reports false.
    ok = Fetch(gl.wglSwapIntervalEXT, "wglSwapIntervalEXT") && ok;
    ok = Fetch(gl.wglGetSwapIntervalEXT, "wglGetSwapIntervalEXT") && ok;
    ok = Fetch(gl.glBlendColorEXT, "glBlendColorEXT") && ok;
    ok = Fetch(gl.glCompressedTexImage2DARB, "glCompressedTexImage2DARB") && ok;
    ok = Fetch(gl.glGetCompressedTexImage, "glGetCompressedTexImage") && ok;
    return ok;
}

}  // namespace Engine
