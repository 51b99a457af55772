#pragma once
// Files and folders: the user's data folder, the executable's path, the current
// directory, creating folders and removing files. Paths are UTF-8.

#include <string>

namespace Platform {

// The user's application-data folder: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share. No trailing separator; empty when no home folder is known.
std::string GetUserDataHome();

// The user-folder lookup as the engine loads it by name: library "shell32.dll",
// entry point "SHGetFolderPathW", with this signature. Only the roaming
// application-data folder is provided.
constexpr int kFolderRoamingAppData = 26;
using GetUserFolderProc = bool (*)(int folder, std::string* path);
constexpr const char* kShellLibrary = "shell32.dll";
constexpr const char* kShellFolderProc = "SHGetFolderPathW";

// Absolute path of the running executable (from /proc/self/exe); empty on failure.
std::string GetExecutablePath();

// The process's current directory; empty on failure.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);

// Creates one folder, readable and writable by its owner only (mode 0700).
// False when it could not be created, also when it already exists.
bool MakeDirectory(const std::string& path);

// Removes one file; false when it could not be removed.
bool RemoveFile(const std::string& path);

}  // namespace Platform
