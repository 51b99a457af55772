/*
 * Keeps one process-wide table of libraries, each a map from entry-point name to address, under a
 * mutex that every public function takes. Library names are folded to lower case wherever they
 * come in, so registering, hiding and loading agree whatever the case, while entry-point names
 * keep their case. LoadLibrary hands out a new record per call and tracks it in the open set.
 * GetProcAddress checks that set before any lookup and FreeLibrary removes from it, so a freed
 * handle yields null afterwards.
 */
#include "platform/Libraries.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <map>
#include <mutex>
#include <set>

namespace Platform {

struct LibraryRecord {
    std::string name;
};

namespace {

std::string Fold(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

struct Table {
    std::mutex lock;
    std::map<std::string, std::map<std::string, ProcAddress>> procs;  // by folded library name
    std::set<std::string> hidden;
    std::set<LibraryRecord*> open;
};

Table& TheTable()
{
    static Table table;
    // Runs once, on the first use of the table by any function, so the names in
    // MIREVEIL_HIDE_LIBRARIES count as hidden from the start; empty items, as in "a,,b", are
    // skipped.
    static const bool environmentRead = [] {
        if (const char* hidden = std::getenv("MIREVEIL_HIDE_LIBRARIES")) {
            std::istringstream names(hidden);
            std::string name;
            while (std::getline(names, name, ','))
                if (!name.empty())
                    table.hidden.insert(Fold(name));
        }
        return true;
    }();
    (void)environmentRead;
    return table;
}

}  // namespace

void RegisterLibraryProc(const std::string& library, const std::string& proc, ProcAddress address)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    t.procs[Fold(library)][proc] = address;
}

void UnregisterLibrary(const std::string& library)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    t.procs.erase(Fold(library));
}

void SetLibraryHidden(const std::string& library, bool hidden)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (hidden)
        t.hidden.insert(Fold(library));
    else
        t.hidden.erase(Fold(library));
}

LibraryHandle LoadLibrary(const std::string& library)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    std::string key = Fold(library);
    if (t.hidden.count(key) || !t.procs.count(key))
        return nullptr;
    // Each load makes a separate record, so two loads of one library give two handles and
    // LoadedLibraryCount counts both until each is freed.
    auto* record = new LibraryRecord{key};
    t.open.insert(record);
    return record;
}

ProcAddress GetProcAddress(LibraryHandle handle, const std::string& proc)
{
    if (!handle)
        return nullptr;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.open.count(handle))
        return nullptr;
    // Hiding does not reach a handle already open, since only LoadLibrary checks it; unregistering
    // does, because the lookup goes through the stored name.
    auto lib = t.procs.find(handle->name);
    if (lib == t.procs.end())
        return nullptr;
    auto p = lib->second.find(proc);
    return p == lib->second.end() ? nullptr : p->second;
}

void FreeLibrary(LibraryHandle handle)
{
    if (!handle)
        return;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.open.erase(handle))
        delete handle;
}

int LoadedLibraryCount()
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return static_cast<int>(t.open.size());
}

}  // namespace Platform
