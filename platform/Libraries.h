#pragma once
// Libraries loaded by name. The engine asks for facilities such as "d3d9.dll" or the
// touch functions of "user32.dll" by library and entry-point name, and falls back when
// one is missing. This build has no such libraries; instead each stand-in that
// provides a facility registers its entry points here under the name the engine asks
// for. Tests hide an entry to exercise the engine's fallbacks; so does the environment
// variable MIREVEIL_HIDE_LIBRARIES (library names separated by commas), read when the
// table is first used, which stands a program in for a machine without them.

#include <string>

namespace Platform {

using LibraryHandle = struct LibraryRecord*;
using ProcAddress = void (*)();

// Adds (or replaces) one entry point of a library in the table.
void RegisterLibraryProc(const std::string& library, const std::string& proc, ProcAddress address);

// Removes a library and all its entry points from the table.
void UnregisterLibrary(const std::string& library);

// While hidden, a library cannot be loaded even though it is registered.
void SetLibraryHidden(const std::string& library, bool hidden);

// Library names compare case-insensitively, as on the original platform.
// Null when the library is not provided (or hidden).
LibraryHandle LoadLibrary(const std::string& library);

// Null when the library has no such entry point (names compare case-sensitively).
ProcAddress GetProcAddress(LibraryHandle handle, const std::string& proc);

// Releases a handle from LoadLibrary; null is ignored.
void FreeLibrary(LibraryHandle handle);

// Number of handles currently loaded and not freed (for tests of balanced use).
int LoadedLibraryCount();

}  // namespace Platform
