#pragma once
// One loaded song as the music interface drives it: a streamed source made by the
// music back end. Each operation answers whether there was a stream to act on.

namespace Engine {

class MusicSource {
public:
    virtual ~MusicSource() = default;
    virtual bool Play() = 0;
    // Stops and keeps the position.
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    virtual bool Rewind() = 0;
    virtual bool IsPlaying() = 0;
    // Linear, 0..1.
    virtual bool SetVolume(float volume) = 0;
    virtual bool SetLooping(bool looping) = 0;
    // In samples per channel; 0 rewinds.
    virtual bool SetPosition(int samples) = 0;
    // In samples per channel.
    virtual int GetLength() = 0;
};

}  // namespace Engine
