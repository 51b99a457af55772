#include "engine/sound/TAudiereFile.h"

#include <climits>

namespace Engine {

TAudiereFile::TAudiereFile(const std::string& path)
{
    for (const char* extension : {"", ".ogg", ".mp3"}) {
        mFile = PakOpen((path + extension).c_str());
        if (mFile)
            break;
    }
    // The decoders take the end that a seek reaches for the file's size. A compressed
    // entry whose data is damaged can't be read to its end: it is not handed to them.
    if (mFile && (PakSeek(mFile, 0, kEnd) != 1 || PakSeek(mFile, 0, kBegin) != 1)) {
        PakClose(mFile);
        mFile = nullptr;
        mDamaged = true;
    }
}

TAudiereFile::~TAudiereFile()
{
    if (mFile)
        PakClose(mFile);
}

void TAudiereFile::Ref()
{
    ++mRefCount;
}

void TAudiereFile::Unref()
{
    if (--mRefCount == 0)
        delete this;
}

int TAudiereFile::Read(void* buffer, int size)
{
    if (!mFile || size <= 0)
        return 0;
    const int64_t got = PakRead(buffer, 1, static_cast<uint64_t>(size), mFile);
    return got > 0 ? static_cast<int>(got) : 0;
}

bool TAudiereFile::Seek(int position, SeekMode mode)
{
    if (!mFile || mode < kBegin || mode > kEnd)
        return false;
    // The archive's answer, not true whatever happened.
    return PakSeek(mFile, position, static_cast<int>(mode)) == 1;
}

int TAudiereFile::Tell()
{
    if (!mFile)
        return 0;
    const int64_t at = PakTell(mFile);
    return at > 0 && at <= INT_MAX ? static_cast<int>(at) : 0;
}

}  // namespace Engine
