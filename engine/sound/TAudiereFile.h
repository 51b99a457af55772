#pragma once
// A song file of the archives as the music library reads it: one archive file handle
// per song, read while the song streams.

#include <string>

#include "engine/resources/PakFile.h"
#include "platform/music/MusicLibrary.h"

namespace Engine {

class TAudiereFile : public Platform::MusicFile {
public:
    // Opens path through the archive layer; else path + ".ogg"; else path + ".mp3".
    // A file that is there but can't be read to its end (a damaged archive entry) is
    // not opened: Found() is false and Damaged() true.
    explicit TAudiereFile(const std::string& path);

    bool Found() const { return mFile != nullptr; }
    bool Damaged() const { return mDamaged; }

    void Ref() override;
    // Destroys the object when the count reaches 0.
    void Unref() override;
    // Bytes read; 0 without a file.
    int Read(void* buffer, int size) override;
    // From the start, the current position or the end (where a negative position
    // moves back); false for another mode, without a file, or when the archive
    // can't seek there.
    bool Seek(int position, SeekMode mode) override;
    // The read position; 0 without a file.
    int Tell() override;

protected:
    ~TAudiereFile() override;

private:
    int mRefCount = 0;
    PakFile mFile = nullptr;
    bool mDamaged = false;
};

}  // namespace Engine
