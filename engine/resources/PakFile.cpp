#include "engine/resources/PakFile.h"

#include <physfs.h>
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// The lookup buffer: the canonical copy of a name and its terminator.
constexpr std::size_t kLookupBuffer = Engine::kPakMaxName + 1;
// The wide-name entry converts into a buffer of this size.
constexpr std::size_t kWideNameBuffer = 512;

// Copies the name into the lookup buffer; false when it does not fit whole.
bool CopyName(const char* name, char (&buffer)[kLookupBuffer])
{
    if (!name)
        return false;
    const std::size_t length = std::strlen(name);
    if (length >= kLookupBuffer)
        return false;
    std::memcpy(buffer, name, length + 1);
    return true;
}

// Asks PhysicsFS under the canonical form, then under the name as given with
// platform separators. Both forms have the length of the name, so once the name
// fits the lookup buffer, so do both.
template <typename Ask>
auto Lookup(const char* name, Ask ask) -> decltype(ask(name))
{
    // Before the archives are set up (or after they are shut down) nothing is found;
    // the library itself would read its unset state.
    if (!PHYSFS_isInit())
        return {};
    char buffer[kLookupBuffer];
    if (!CopyName(name, buffer))
        return {};
    CanonicalArchivePath(buffer, sizeof(buffer));
    if (auto found = ask(buffer))
        return found;
    if (!PlatformArchivePath(name, buffer, sizeof(buffer)))
        return {};
    return ask(buffer);
}

}  // namespace

char* CanonicalArchivePath(char* buffer, std::size_t capacity)
{
    if (!buffer)
        return buffer;
    std::size_t out = 0;
    char previous = 0;
    std::size_t in = 0;
    for (; in < capacity && buffer[in] != 0; ++in) {
        char c = buffer[in];
        if (c == '\\')
            c = '/';
        const bool drop = c == '/' && previous == '/';
        previous = c;
        if (drop)
            continue;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        buffer[out++] = c;
    }
    if (out < capacity)
        buffer[out] = 0;
    return buffer;
}

char* PlatformArchivePath(const char* name, char* out, std::size_t capacity)
{
    if (!name || !out)
        return nullptr;
    const char* separator = PHYSFS_getDirSeparator();
    const std::size_t separatorLength = std::strlen(separator);
    std::size_t needed = 1;
    for (const char* p = name; *p; ++p)
        needed += (*p == '/' || *p == '\\') ? separatorLength : 1;
    if (needed > capacity)
        return nullptr;
    std::size_t o = 0;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\') {
            std::memcpy(out + o, separator, separatorLength);
            o += separatorLength;
        } else {
            out[o++] = *p;
        }
    }
    out[o] = 0;
    return out;
}

namespace Engine {

bool PakInit(const char* programPath)
{
    if (PHYSFS_isInit())
        return true;
    if (!PHYSFS_init(programPath))
        return false;
    PHYSFS_mount(".", nullptr, 0);
    return true;
}

int PakDeinit()
{
    // PhysicsFS's own deinit crashes when the library is not running.
    if (!PHYSFS_isInit())
        return 0;
    return PHYSFS_deinit();
}

bool PakMount(const char* path, const char* mountPoint, bool append)
{
    if (!path)
        return false;
    // An archive file or a folder, nothing else: the archive library would wait for
    // ever on a FIFO in an archive's place.
    struct stat info {};
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        PHYSFS_setErrorCode(PHYSFS_ERR_NOT_A_FILE);
        return false;
    }
    return PHYSFS_mount(path, mountPoint, append ? 1 : 0) != 0;
}

std::string PakLastError()
{
    const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    if (code == PHYSFS_ERR_OK)
        return std::string();
    const char* text = PHYSFS_getErrorByCode(code);
    return text ? text : std::string();
}

void PakWalkSearchPath()
{
    char** list = PHYSFS_getSearchPath();
    if (!list)
        return;
    for (char** entry = list; *entry; ++entry) {
    }
    PHYSFS_freeList(list);
}

PakFile PakOpen(const char* name)
{
    // Only regular files are opened: opening a FIFO in a mounted folder would wait for
    // a writer for ever, and a device could be read without end.
    return Lookup(name, [](const char* n) -> PHYSFS_File* {
        PHYSFS_Stat info{};
        if (!PHYSFS_stat(n, &info) || info.filetype != PHYSFS_FILETYPE_REGULAR)
            return nullptr;
        return PHYSFS_openRead(n);
    });
}

PakFile PakOpenW(const wchar_t* name, const wchar_t* /*mode*/)
{
    if (!name)
        return nullptr;
    // wchar_t holds whole code points here: UCS-4 to UTF-8. A name whose UTF-8
    // form would not fit is refused rather than cut (a cut name could open
    // another file).
    std::vector<PHYSFS_uint32> units;
    std::size_t utf8Length = 0;
    for (const wchar_t* p = name; *p; ++p) {
        const auto cp = static_cast<PHYSFS_uint32>(*p);
        units.push_back(cp);
        utf8Length += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (utf8Length >= kWideNameBuffer)
            return nullptr;
    }
    units.push_back(0);
    char utf8[kWideNameBuffer];
    PHYSFS_utf8FromUcs4(units.data(), utf8, sizeof(utf8));
    return PakOpen(utf8);
}

bool PakExists(const char* name)
{
    return Lookup(name, [](const char* n) { return PHYSFS_exists(n) != 0; });
}

int64_t PakRead(void* buffer, uint64_t elementSize, uint64_t count, PakFile file)
{
    if (!file || (!buffer && elementSize && count))
        return -1;
    if (elementSize == 0 || count == 0)
        return 0;
    if (count > UINT64_MAX / elementSize)
        return -1;
    const PHYSFS_sint64 bytes = PHYSFS_readBytes(file, buffer, elementSize * count);
    if (bytes < 0)
        return -1;
    return bytes / static_cast<int64_t>(elementSize);
}

int PakSeek(PakFile file, int64_t offset, int origin)
{
    if (origin < 0 || origin > 2)
        return -1;
    if (!file)
        return 0;
    int64_t base = 0;
    if (origin == 1) {
        base = PHYSFS_tell(file);
    } else if (origin == 2) {
        base = PHYSFS_fileLength(file);
    }
    if (base < 0)
        return 0;
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return 0;
    return PHYSFS_seek(file, static_cast<PHYSFS_uint64>(base + offset)) ? 1 : 0;
}

int64_t PakTell(PakFile file)
{
    return file ? PHYSFS_tell(file) : -1;
}

int PakEof(PakFile file)
{
    return (file && PHYSFS_eof(file)) ? -1 : 0;
}

int PakClose(PakFile file)
{
    if (!file)
        return -1;
    return PHYSFS_close(file) ? 0 : -1;
}

// ---------------------------------------------------------------------------

ipakstream::ipakstream() = default;

ipakstream::ipakstream(PakFile file)
{
    if (file)
        LoadFile(file);
}

ipakstream::~ipakstream()
{
    Release();
}

void ipakstream::Release()
{
    delete[] mBuffer;
    mBuffer = nullptr;
    mLength = 0;
    setg(nullptr, nullptr, nullptr);
}

bool ipakstream::open(const std::wstring& path)
{
    Release();
    PakFile file = PakOpenW(path.c_str(), L"rb");
    if (!file)
        return false;
    LoadFile(file);
    PakClose(file);
    return mBuffer != nullptr;
}

int64_t ipakstream::LoadFile(PakFile file)
{
    Release();
    if (!file || PakSeek(file, 0, 2) != 1)
        return 0;
    const int64_t length = PakTell(file);
    if (PakSeek(file, 0, 0) != 1 || length < 0 || length > kPakMaxLoadSize)
        return 0;
    char* buffer = new (std::nothrow) char[static_cast<std::size_t>(length) + 1];
    if (!buffer)
        return 0;
    const int64_t read = PakRead(buffer, 1, static_cast<uint64_t>(length), file);
    if (read < 0) {
        // A read error leaves no buffer: the stream reads nothing.
        delete[] buffer;
        return 0;
    }
    mBuffer = buffer;
    mLength = read;
    setg(mBuffer, mBuffer, mBuffer + mLength);
    return read;
}

ipakstream::int_type ipakstream::overflow(int_type)
{
    return traits_type::eof();
}

std::basic_streambuf<char>* ipakstream::setbuf(char*, std::streamsize)
{
    return nullptr;
}

ipakstream::pos_type ipakstream::seekoff(off_type off, std::ios_base::seekdir dir,
                                         std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in) || !eback())
        return pos_type(off_type(-1));
    off_type base = 0;
    if (dir == std::ios_base::cur)
        base = gptr() - eback();
    else if (dir == std::ios_base::end)
        base = egptr() - eback();
    const off_type target = base + off;
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

ipakstream::pos_type ipakstream::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace Engine
