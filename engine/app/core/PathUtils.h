#pragma once
// Path helpers. Game data paths use '\\' and '/' alike; the helpers that build
// paths for the archives write '\\' between parts, which the archive layer turns
// into '/'. The functions that touch the file system take '\\' as '/'.

#include <string>

namespace Engine {

// The part after the last '/' or '\\' (the whole path when it has neither); with
// `withoutExtension` and a '.' in that part, only up to its last '.'.
std::string GetFileName(const std::string& path, bool withoutExtension = false);
std::wstring GetFileNameW(const std::wstring& path, bool withoutExtension = false);

// The part before the last '/' or '\\', with that separator when `keepSeparator`;
// empty when there is none.
std::string GetFileDir(const std::string& path, bool keepSeparator = false);
std::wstring GetFileDirW(const std::wstring& path, bool keepSeparator = false);

// Without one final '\\' or '/'.
std::string RemoveTrailingSlash(const std::string& path);
std::wstring RemoveTrailingSlashW(const std::wstring& path);

// Cut at the last '.', unless that '.' is the first character or follows another
// '.'. Separators are not considered.
std::string RemoveExtension(const std::string& path);

// A path of two or more characters starting with '\\' or '/', or with ':' second,
// is returned unchanged; an empty path gives ""; otherwise base + "/" + path with
// doubled separators, "." and "folder/.." removed, written with '\\'.
std::wstring GetPathFromW(const std::wstring& path, const std::wstring& base);
std::string GetPathFrom(const std::string& path, const std::string& base);

// GetPathFromW against the current directory.
std::wstring GetFullPath(const std::wstring& path);

// The current directory; empty on failure.
std::wstring GetCurrentDir();

// `path` relative to `base`: ".\\", one "..\\" per folder of base below the shared
// beginning (compared with ASCII case folding), then the rest of path; empty when
// nothing is shared.
std::wstring MakeRelativePath(const std::wstring& base, const std::wstring& path);

// When the path holds "./" or ".\\": drops "." parts and each ".." with the part
// before it (unless that is ".." too), joined with '\\'; otherwise unchanged.
std::string CollapseDotSegments(const std::string& path);

// Creates every folder along the path (owner-only access); failures are ignored. The
// second form takes the file system's bytes as they are.
void CreateDirectories(const std::wstring& path);
void CreateDirectoriesUtf8(const std::string& path);

// The process-wide per-user data folder. The setters append '/' unless the path is
// empty or already ends in '\\' or '/'. The folder is kept as the file system's bytes:
// SetAppDataFolderUtf8 takes them as they are (also when they are not valid UTF-8),
// and GetAppDataFolderUtf8 gives them back unchanged, for the file functions; the wide
// form is for showing.
void SetAppDataFolder(const std::wstring& path);
void SetAppDataFolderUtf8(const std::string& path);
std::wstring GetAppDataFolder();
// Empty while the folder is unknown.
std::string GetAppDataFolderUtf8();

}  // namespace Engine
