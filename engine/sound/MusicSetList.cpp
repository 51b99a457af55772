/*
 * Holds one process-wide set-list reader behind a mutex. SetMusicSetListReader replaces it;
 * ReadMusicSetList copies it under the lock and calls the copy unlocked, so a long read never
 * blocks installing another reader.
 */
#include "engine/sound/MusicSetList.h"

#include <mutex>

#include "engine/app/core/Log.h"

namespace Engine {

namespace {

std::mutex gReaderLock;
MusicSetListReader gReader;

}  // namespace

void SetMusicSetListReader(MusicSetListReader reader)
{
    std::lock_guard<std::mutex> guard(gReaderLock);
    gReader = std::move(reader);
}

bool ReadMusicSetList(const std::string& path, std::vector<TMusicSetListClip>& sets)
{
    MusicSetListReader reader;
    {
        std::lock_guard<std::mutex> guard(gReaderLock);
        reader = gReader;
    }
    if (!reader) {
        MV_LOG(ELogLevel::Warning, "No scene reader: music set list %s not read", path.c_str());
        return false;
    }
    return reader(path, sets);
}

}  // namespace Engine
