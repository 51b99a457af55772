#pragma once
// The archive file layer: every data file of the game (XML, images, fonts, sounds,
// music, particle files, game.ini) is read through these few functions over
// PhysicsFS. Names are UTF-8 with '/' or '\' separators in any letter case; the
// archives are searched under the canonical form of a name (lower case, '/'
// separators, no doubled separators), then under the name as given with its
// separators made the platform's.
//
// PhysicsFS itself refuses "..", absolute names and symbolic links, so no name
// that comes from data can reach a file outside the mounted search path.

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>

struct PHYSFS_File;

namespace Engine {

// The handle of an open archive file, as PhysicsFS hands it out; opaque to callers.
using PakFile = PHYSFS_File*;

// Longest name the lookup takes, in bytes (the canonical copy and its terminator
// fill a buffer of kPakMaxName + 1 bytes). Longer names are refused.
constexpr std::size_t kPakMaxName = 359;

// Starts the archive library (true at once when it already runs) and mounts the
// current folder "." in front of the search path.
bool PakInit(const char* programPath);
// Shuts the archive library down; PhysicsFS's result (nonzero on success).
int PakDeinit();
// Mounts an archive or folder; mountPoint null for the root. append puts the
// entry at the end of the search path, otherwise in front of it. Anything else at
// the path (a FIFO, a device) is refused at once.
bool PakMount(const char* path, const char* mountPoint, bool append);
// Why the archive library's last call on this thread failed (and forgets it); empty
// when it did not say.
std::string PakLastError();
// Fetches and releases the list of search-path entries; no visible effect.
void PakWalkSearchPath();

// Opens a file for reading; null when it is not found, is no regular file (a FIFO
// or device in a mounted folder is refused at once) or the name is too long.
PakFile PakOpen(const char* name);
// The same for a wide name; the mode is not used (files are always read).
PakFile PakOpenW(const wchar_t* name, const wchar_t* mode);
bool PakExists(const char* name);

// fread-like: the number of whole elements read, -1 on error.
int64_t PakRead(void* buffer, uint64_t elementSize, uint64_t count, PakFile file);
// Origin 0 start, 1 current, 2 end. 1 on success, 0 on failure, -1 for an
// unknown origin (the position is then unchanged). Unlike fseek, nonzero is success.
int PakSeek(PakFile file, int64_t offset, int origin);
int64_t PakTell(PakFile file);
// -1 at the end of the file, 0 otherwise.
int PakEof(PakFile file);
// 0 on success, -1 on failure.
int PakClose(PakFile file);

// A read-only stream buffer over a whole archive file, loaded at once.
class ipakstream : public std::basic_streambuf<char> {
public:
    ipakstream();
    // Loads the whole file; the handle stays open and belongs to the caller.
    explicit ipakstream(PakFile file);
    ~ipakstream() override;
    ipakstream(const ipakstream&) = delete;
    ipakstream& operator=(const ipakstream&) = delete;

    // Opens the path, loads the whole file and closes it again; true when a
    // buffer is now held (also for an empty file).
    bool open(const std::wstring& path);
    // Loads the whole file from the handle; the number of bytes read.
    int64_t LoadFile(PakFile file);

protected:
    int_type overflow(int_type c) override;
    std::basic_streambuf<char>* setbuf(char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    void Release();

    char* mBuffer = nullptr;
    int64_t mLength = 0;
};

// Largest file that the whole-file readers load into memory. A damaged archive
// can claim any size for an entry; nothing the game ships comes near this.
constexpr int64_t kPakMaxLoadSize = int64_t(256) << 20;

}  // namespace Engine

// Rewrites at most `capacity` bytes of the buffer in place into the canonical
// form ('\' taken as '/', runs of '/' collapsed, ASCII letters lowered) and
// returns it. Also used to compare and derive resource ids from paths.
char* CanonicalArchivePath(char* buffer, std::size_t capacity);
// Writes the name with every '/' and '\' replaced by PhysicsFS's separator, case
// kept, into `out`; null (and nothing written) when it does not fit in `capacity`
// bytes with its terminator.
char* PlatformArchivePath(const char* name, char* out, std::size_t capacity);
