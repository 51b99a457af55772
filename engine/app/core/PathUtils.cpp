/*
 * Path helpers for narrow and wide strings; the file-name, folder and trailing-separator helpers
 * are templates behind thin wrappers. Splitting accepts both '\' and '/'. GetPathFromW,
 * MakeRelativePath and CollapseDotSegments build backslash paths, while the folders given to mkdir
 * are UTF-8 with '/'. The application-data folder is one process-wide string behind a mutex, set
 * through SetAppDataFolder* and read out as a copy.
 */
#include "engine/app/core/PathUtils.h"

#include <cerrno>
#include <mutex>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/app/core/StringUtils.h"

namespace Engine {

namespace {

template <typename Char>
bool IsSeparator(Char c)
{
    return c == Char('\\') || c == Char('/');
}

template <typename String>
typename String::size_type LastSeparator(const String& path)
{
    using Char = typename String::value_type;
    // The trailing zero ends the array as a C string, since find_last_of with a pointer reads up
    // to it.
    const Char separators[] = {Char('\\'), Char('/'), Char(0)};
    return path.find_last_of(separators);
}

template <typename String>
String GetFileNameT(const String& path, bool withoutExtension)
{
    const auto separator = LastSeparator(path);
    String name = separator == String::npos ? path : path.substr(separator + 1);
    if (withoutExtension) {
        // The last dot of the name counts: 'a.tar.gz' becomes 'a.tar' and '.profile' becomes
        // empty.
        const auto dot = name.rfind(typename String::value_type('.'));
        if (dot != String::npos) {
            name.erase(dot);
        }
    }
    return name;
}

template <typename String>
String GetFileDirT(const String& path, bool keepSeparator)
{
    const auto separator = LastSeparator(path);
    if (separator == String::npos) {
        return String();
    }
    // 'a/b/c.txt' gives 'a/b/' with keepSeparator and 'a/b' without.
    return path.substr(0, keepSeparator ? separator + 1 : separator);
}

template <typename String>
String RemoveTrailingSlashT(const String& path)
{
    // Only one separator goes: 'a//' gives 'a/'.
    if (!path.empty() && IsSeparator(path.back())) {
        return path.substr(0, path.size() - 1);
    }
    return path;
}

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    // The search restarts at the replacement, so runs collapse fully: '///' with '//' replaced by
    // '/' ends as '/'.
    for (auto pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos)) {
        text.replace(pos, what.size(), with);
    }
}

// A file-system path in the form the operating system takes: UTF-8, '/' between folders.
std::string ToNativePath(const std::wstring& path)
{
    std::string native = WideToUtf8(path);
    for (char& c : native) {
        if (c == '\\') {
            c = '/';
        }
    }
    return native;
}

std::mutex& AppDataMutex()
{
    // The C++ runtime makes the first construction of this local static thread-safe.
    static std::mutex mutex;
    return mutex;
}

// Kept as the file system's bytes: a folder whose name is not valid UTF-8 would not
// survive a round trip through a wide string, and the files would land elsewhere.
std::string& AppDataFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace

std::string GetFileName(const std::string& path, bool withoutExtension)
{
    return GetFileNameT(path, withoutExtension);
}

std::wstring GetFileNameW(const std::wstring& path, bool withoutExtension)
{
    return GetFileNameT(path, withoutExtension);
}

std::string GetFileDir(const std::string& path, bool keepSeparator)
{
    return GetFileDirT(path, keepSeparator);
}

std::wstring GetFileDirW(const std::wstring& path, bool keepSeparator)
{
    return GetFileDirT(path, keepSeparator);
}

std::string RemoveTrailingSlash(const std::string& path)
{
    return RemoveTrailingSlashT(path);
}

std::wstring RemoveTrailingSlashW(const std::wstring& path)
{
    return RemoveTrailingSlashT(path);
}

std::string RemoveExtension(const std::string& path)
{
    const auto dot = path.rfind('.');
    // A dot at the start or right after another dot is not an extension, so '.hidden' and 'a..'
    // stay. The dot is searched in the whole path, so 'a.b/c' gives 'a'.
    if (dot == std::string::npos || dot == 0 || path[dot - 1] == '.') {
        return path;
    }
    return path.substr(0, dot);
}

std::wstring GetPathFromW(const std::wstring& path, const std::wstring& base)
{
    if (path.empty()) {
        return std::wstring();
    }
    // A path that starts with a separator, or has a colon second, is returned as it is. A
    // one-character path is always joined to base.
    if (path.size() >= 2 && (IsSeparator(path[0]) || path[1] == L':')) {
        return path;
    }
    std::wstring result = base + L"/" + path;
    for (wchar_t& c : result) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    ReplaceAll(result, L"//", L"/");
    ReplaceAll(result, L"/./", L"/");
    // Each '/x/../' is cut back to '/': 'C:/a/b/../c' loses '/b/..' and becomes 'C:/a/c'. The loop
    // stops at a '/../' at index 0 or with no '/' before it, and a final '/..' with no separator
    // after it stays.
    for (;;) {
        const auto up = result.find(L"/../");
        if (up == std::wstring::npos || up == 0) {
            break;
        }
        const auto folderStart = result.rfind(L'/', up - 1);
        if (folderStart == std::wstring::npos) {
            break;
        }
        result.erase(folderStart, up + 3 - folderStart);
    }
    for (wchar_t& c : result) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return result;
}

std::string GetPathFrom(const std::string& path, const std::string& base)
{
    return WideToUtf8(GetPathFromW(Utf8ToWide(path), Utf8ToWide(base)));
}

std::wstring GetFullPath(const std::wstring& path)
{
    return GetPathFromW(path, GetCurrentDir());
}

std::wstring GetCurrentDir()
{
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            return Utf8ToWide(buffer.data());
        }
        // getcwd fails with ERANGE while the buffer is too small. The buffer doubles from 256
        // bytes, and once it reaches 1 MiB, or on any other error, the result is empty.
        if (errno != ERANGE || buffer.size() >= (1u << 20)) {
            return std::wstring();
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring MakeRelativePath(const std::wstring& base, const std::wstring& path)
{
    // Only ASCII letters are folded for the comparison.
    auto fold = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; };
    std::size_t common = 0;
    while (common < base.size() && common < path.size() && fold(base[common]) == fold(path[common])) {
        ++common;
    }
    // No shared prefix gives an empty result; past this point path is not empty, so path.size() -
    // 1 cannot wrap.
    if (common == 0) {
        return std::wstring();
    }
    // The separator at or before the end of the shared part, in the path.
    std::ptrdiff_t p = static_cast<std::ptrdiff_t>(std::min(common, path.size() - 1));
    while (p >= 0 && !IsSeparator(path[static_cast<std::size_t>(p)])) {
        --p;
    }
    // With base 'C:\game\data\' and path 'C:\game\save\x.sav', the shared part is 'C:\game\', rest
    // is 8 and the tail is 'save\x.sav'. Base has one separator from index 8 on, so the result is
    // '.\..\save\x.sav'. Without its final separator base would count one folder fewer.
    const std::size_t rest = static_cast<std::size_t>(p + 1);
    std::wstring result = path.substr(rest);
    const wchar_t separators[] = L"\\/";
    for (auto pos = base.find_first_of(separators, rest); pos != std::wstring::npos;
         pos = base.find_first_of(separators, pos)) {
        result.insert(0, L"..\\");
        ++pos;
        if (pos < base.size() && IsSeparator(base[pos])) {
            ++pos;  // a doubled separator counts once
        }
    }
    return L".\\" + result;
}

std::string CollapseDotSegments(const std::string& path)
{
    // Paths without './' or '.\' come back unchanged, separators included; the others are rebuilt
    // joined with '\'.
    if (path.find("./") == std::string::npos && path.find(".\\") == std::string::npos) {
        return path;
    }
    std::vector<std::string> parts;
    Split(path, parts, "\\/", true);
    for (std::size_t i = 0; i < parts.size();) {
        if (parts[i] == ".") {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (parts[i] == ".." && i > 0 && parts[i - 1] != "..") {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i - 1),
                        parts.begin() + static_cast<std::ptrdiff_t>(i + 1));
            --i;
        } else {
            ++i;
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            joined += '\\';
        }
        joined += parts[i];
    }
    return joined;
}

void CreateDirectories(const std::wstring& path)
{
    CreateDirectoriesUtf8(ToNativePath(path));
}

void CreateDirectoriesUtf8(const std::string& native)
{
    // Each prefix ending before a '/' is created on the way to the full path, and pos 0 is skipped
    // so a leading '/' alone is never passed. Results are ignored, so folders that already exist
    // are passed over. Only '/' separates here.
    for (std::size_t pos = native.find('/'); pos != std::string::npos; pos = native.find('/', pos + 1)) {
        if (pos > 0) {
            mkdir(native.substr(0, pos).c_str(), 0700);
        }
    }
    if (!native.empty()) {
        mkdir(native.c_str(), 0700);
    }
}

void SetAppDataFolder(const std::wstring& path)
{
    SetAppDataFolderUtf8(WideToUtf8(path));
}

void SetAppDataFolderUtf8(const std::string& path)
{
    std::string folder = path;
    // A non-empty folder is stored ending in a separator, with '/' added when none is there.
    if (!folder.empty() && !IsSeparator(folder.back())) {
        folder += '/';
    }
    std::lock_guard<std::mutex> lock(AppDataMutex());
    AppDataFolder() = std::move(folder);
}

std::wstring GetAppDataFolder()
{
    return Utf8ToWide(GetAppDataFolderUtf8());
}

std::string GetAppDataFolderUtf8()
{
    // The string is returned by value, so the copy is made while the lock is held.
    std::lock_guard<std::mutex> lock(AppDataMutex());
    return AppDataFolder();
}

}  // namespace Engine
