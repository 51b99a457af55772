/*
 * Adapts one output stream of the music library to the engine's MusicSource interface, holding the
 * stream through the library's reference pointer.
 */
#pragma once
// A song on an output stream of the music library.

#include "engine/sound/MusicSource.h"
#include "platform/music/MusicLibrary.h"

namespace Engine {

class AudiereMusicSource : public MusicSource {
public:
    explicit AudiereMusicSource(Platform::MusicOutputStream* stream) : mStream(stream) {}

    bool Play() override;
    bool Pause() override;
    bool Stop() override;
    bool Rewind() override;
    bool IsPlaying() override;
    bool SetVolume(float volume) override;
    bool SetLooping(bool looping) override;
    bool SetPosition(int samples) override;
    int GetLength() override;

    Platform::MusicOutputStream* GetStream() const { return mStream.get(); }

private:
    // Keeps its own library reference to the stream, taken from the raw pointer at construction.
    Platform::MusicRefPtr<Platform::MusicOutputStream> mStream;
};

}  // namespace Engine
