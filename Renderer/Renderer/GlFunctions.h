#pragma once
// The OpenGL functions the OpenGL renderer calls, in one process-wide table that the
// renderer's Init fills from the context (a second renderer would overwrite it).
// Every call of the renderer, its textures and frame buffers goes through this table,
// so tests can put counting wrappers in front of an entry.

#include <GL/gl.h>
#include <GL/glext.h>

namespace Engine {

struct GlFunctions {
    // OpenGL 1.1.
    GLenum (*glGetError)() = nullptr;
    const GLubyte* (*glGetString)(GLenum) = nullptr;
    void (*glGetIntegerv)(GLenum, GLint*) = nullptr;
    void (*glEnable)(GLenum) = nullptr;
    void (*glDisable)(GLenum) = nullptr;
    void (*glGenTextures)(GLsizei, GLuint*) = nullptr;
    void (*glDeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void (*glBindTexture)(GLenum, GLuint) = nullptr;
    void (*glTexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void (*glTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                         const void*) = nullptr;
    void (*glTexEnvi)(GLenum, GLenum, GLint) = nullptr;
    void (*glBlendFunc)(GLenum, GLenum) = nullptr;
    void (*glAlphaFunc)(GLenum, GLfloat) = nullptr;
    void (*glClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*glClear)(GLbitfield) = nullptr;
    void (*glPixelStorei)(GLenum, GLint) = nullptr;
    void (*glViewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void (*glMatrixMode)(GLenum) = nullptr;
    void (*glLoadIdentity)() = nullptr;
    void (*glLoadMatrixf)(const GLfloat*) = nullptr;
    void (*glMultMatrixf)(const GLfloat*) = nullptr;
    void (*glScalef)(GLfloat, GLfloat, GLfloat) = nullptr;
    void (*glOrtho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) = nullptr;
    void (*glPolygonMode)(GLenum, GLenum) = nullptr;
    void (*glEnableClientState)(GLenum) = nullptr;
    void (*glDisableClientState)(GLenum) = nullptr;
    void (*glVertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*glColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*glTexCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void (*glDrawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void (*glReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;

    // The extension entry points, in the order they are looked up.
    void (*glActiveTextureARB)(GLenum) = nullptr;
    void (*glClientActiveTexture)(GLenum) = nullptr;
    void (*glGenFramebuffersEXT)(GLsizei, GLuint*) = nullptr;
    void (*glGenRenderbuffersEXT)(GLsizei, GLuint*) = nullptr;
    void (*glBindRenderbufferEXT)(GLenum, GLuint) = nullptr;
    void (*glRenderbufferStorageEXT)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    GLenum (*glCheckFramebufferStatusEXT)(GLenum) = nullptr;
    void (*glBindFramebufferEXT)(GLenum, GLuint) = nullptr;
    void (*glFramebufferTexture2DEXT)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    void (*glFramebufferRenderbufferEXT)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    void (*glDeleteRenderbuffersEXT)(GLsizei, const GLuint*) = nullptr;
    void (*glDeleteFramebuffersEXT)(GLsizei, const GLuint*) = nullptr;
    int (*wglSwapIntervalEXT)(int) = nullptr;
    int (*wglGetSwapIntervalEXT)() = nullptr;
    void (*glBlendColorEXT)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*glCompressedTexImage2DARB)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei,
                                      const void*) = nullptr;
    void (*glGetCompressedTexImage)(GLenum, GLint, void*) = nullptr;
};

// The table the renderer calls through.
extern GlFunctions TheGl;

// Fills the OpenGL 1.1 part of the table from the current context; false when one
// of them is missing.
bool LoadGlCoreFunctions(GlFunctions& gl);
// Fills the extension part in the table's order (glClientActiveTextureARB standing in
// for a missing glClientActiveTexture); false when any is missing.
bool LoadGlExtensionFunctions(GlFunctions& gl);

}  // namespace Engine
