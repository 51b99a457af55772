#pragma once
// Shared by the compressed-audio fuzz targets: a song file read through the archive
// layer as the music back end reads it (an archive file handle per song), opened as a
// sample source, decoded to its end (at most a minute of it) and once more from the
// middle. A damaged file may fail to open or end early, but never hang, and a source
// that opens must give the layout it announced.

#include <cstdint>
#include <vector>

#include "engine/sound/TAudiereFile.h"
#include "platform/audio/PcmData.h"
#include "platform/music/MusicLibrary.h"

inline void FuzzSongFile(const char* name)
{
    Platform::MusicRefPtr<Engine::TAudiereFile> file(new Engine::TAudiereFile(name));
    if (!file->Found())
        return;
    Platform::MusicRefPtr<Platform::MusicSampleSource> source(Platform::AdrOpenSampleSourceFromFile(file.get()));
    if (!source)
        return;
    int channels = 0;
    int rate = 0;
    Platform::MusicSampleFormat format;
    source->GetFormat(channels, rate, format);
    if (channels < 1 || channels > 2 || rate < Platform::kMinSampleRate || rate > Platform::kMaxSampleRate ||
        format != Platform::MusicSampleFormat::S16)
        __builtin_trap();
    constexpr int kChunk = 4096;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(kChunk) * 2);
    long decoded = 0;
    while (decoded < 60L * rate) {
        const int got = source->Read(kChunk, buffer.data());
        if (got < 0 || got > kChunk)
            __builtin_trap();
        if (got == 0)
            break;
        decoded += got;
    }
    const int length = source->GetLength();
    if (length < 0)
        __builtin_trap();
    if (source->IsSeekable()) {
        source->SetPosition(length / 2);
        source->Read(kChunk, buffer.data());
        source->GetPosition();
        source->Reset();
        source->Read(kChunk, buffer.data());
    }
}
