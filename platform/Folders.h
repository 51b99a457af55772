#pragma once
// Files and folders: the user's data folder, the executable's path, the current
// directory, creating folders and removing files. Paths are UTF-8.

#include <cstddef>
#include <cstdio>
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

// The per-user folder holds the user's own data (settings, profiles, logs): its files
// are the user's alone whatever the umask.
//
// Opens a file with fopen's mode "wb", "ab" or "r+b": a file it creates gets mode 0600,
// an existing file with other rights is set to 0600. A file is opened only when it is
// a regular file under that name alone: never through a symbolic link, never one
// with a second name (a hard link), never a FIFO, device or folder; these are
// refused at once, without waiting on them, and left as they are ("wb" empties the
// file only once it is known to be the user's own). Null when the file can't be
// used; `error` (when given) then says why.
std::FILE* OpenPrivateFile(const std::string& path, const char* mode, std::string* error = nullptr);
// The same as a descriptor (close-on-exec), for users of the file that need no
// stream (a lock); -1 when the file can't be used.
int OpenPrivateDescriptor(const std::string& path, const char* mode, std::string* error = nullptr);
// The same for writers that open the file themselves afterwards (streams): creates the
// file empty when missing and sets its mode to 0600. False when that fails or the
// file is refused as above; `error` (when given) then says why.
bool MakePrivateFile(const std::string& path, std::string* error = nullptr);
// Puts new content in place of a file of the per-user folder without ever leaving a
// half-written file there: the bytes go to `temporary` (beside the file), which is
// created afresh - a stale one removed first, never an existing file, never through a
// symbolic link - with mode 0600, written, flushed to the disk, closed and renamed over
// the file. On failure the temporary file is removed, the file keeps its old content,
// and `error` (when given) says which step failed on which file and why.
bool ReplacePrivateFile(const std::string& path, const std::string& temporary, const void* data, std::size_t size,
                        std::string* error = nullptr);

// The steps of ReplacePrivateFile that the system can fail. For tests: while an error
// number is set for a step, that step fails with it instead of asking the system (a
// close still closes the file). 0 puts the real step back.
enum class FileStep { Create, Write, Sync, Close, Rename, Count };
void SetFileStepFailure(FileStep step, int error);

// Narrows an existing folder of the user with wider rights to mode 0700. False when the
// path is no folder of the user's or its rights can't be changed.
bool MakePrivateFolder(const std::string& path);
// Whether the process can create files in the folder.
bool IsWritableFolder(const std::string& path);

}  // namespace Platform
