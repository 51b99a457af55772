#pragma once
// The music library: an output device, sample sources that decode song files, and
// output streams that play a source on the device, with reference-counted objects
// in the manner of the library the engine's music back end was written for.
//
// - Songs are read through a MusicFile that the caller implements (the engine reads
//   them from its archives). The format comes from the content: "OggS" is decoded
//   with vorbisfile, an ID3 tag or an MPEG frame header with mpg123; anything else
//   is refused.
// - Streams play on the process-wide audio device (platform/audio), mixed with the
//   sound effects. A feeder thread decodes each stream about half a second ahead of
//   what is played; with the manual output that happens in the render call.
// - Lengths and positions are in frames (samples per channel). MP3 lengths are exact:
//   the file is scanned when it is opened.
//
// Objects start with no reference; the caller takes one (MusicRefPtr) and the last
// Unref destroys the object.

#include <atomic>
#include <functional>
#include <string>

namespace Platform {

class MusicRefCounted {
public:
    virtual void Ref() = 0;
    virtual void Unref() = 0;

protected:
    virtual ~MusicRefCounted() = default;
};

// A counted reference.
template <typename T>
class MusicRefPtr {
public:
    MusicRefPtr() = default;
    MusicRefPtr(T* object) : mObject(object) { if (mObject) mObject->Ref(); }
    MusicRefPtr(const MusicRefPtr& other) : MusicRefPtr(other.mObject) {}
    MusicRefPtr(MusicRefPtr&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
    ~MusicRefPtr() { if (mObject) mObject->Unref(); }
    MusicRefPtr& operator=(MusicRefPtr other) noexcept
    {
        T* old = mObject;
        mObject = other.mObject;
        other.mObject = old;
        return *this;
    }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
};

// The counting for implementations of the interfaces below.
template <typename Interface>
class MusicRefImplementation : public Interface {
public:
    void Ref() override { mRefs.fetch_add(1, std::memory_order_relaxed); }
    void Unref() override
    {
        if (mRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    std::atomic<int> mRefs{0};
};

// A song file, implemented by the caller.
class MusicFile : public MusicRefCounted {
public:
    enum SeekMode { kBegin = 0, kCurrent = 1, kEnd = 2 };

    // Bytes read (0 at the end or on failure).
    virtual int Read(void* buffer, int size) = 0;
    // True when the position moved.
    virtual bool Seek(int position, SeekMode mode) = 0;
    virtual int Tell() = 0;
};

enum class MusicSampleFormat { U8, S16 };
enum class MusicFileFormat { Autodetect = 0 };

// Decoded frames of a song: 16-bit signed, interleaved.
class MusicSampleSource : public MusicRefCounted {
public:
    virtual void GetFormat(int& channels, int& sampleRate, MusicSampleFormat& format) = 0;
    // Decodes up to `frames` frames; fewer (0 at the end) when the song ends.
    virtual int Read(int frames, void* buffer) = 0;
    virtual void Reset() = 0;
    virtual bool IsSeekable() = 0;
    // In frames.
    virtual int GetLength() = 0;
    virtual void SetPosition(int frame) = 0;
    virtual int GetPosition() = 0;
    // Called once, on the thread that decodes, the first time the song's data turns out
    // damaged past its start: a hole that the decoder skips (play goes on behind it), or
    // data it can't decode (the song ends there). Set before the source is played.
    virtual void SetOnDamage(std::function<void()> onDamage) = 0;
};

// A source playing on the device.
class MusicOutputStream : public MusicRefCounted {
public:
    // Plays from the current position (from the start after a stream that does not
    // repeat has played to its end).
    virtual void Play() = 0;
    // Stops and keeps the position.
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Back to the start.
    virtual void Reset() = 0;
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() = 0;
    // Linear, 0 (silent) .. 1.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual bool IsSeekable() = 0;
    // In frames of the source.
    virtual int GetLength() = 0;
    virtual void SetPosition(int frame) = 0;
    virtual int GetPosition() = 0;
};

class MusicDevice : public MusicRefCounted {
public:
    virtual std::string GetName() = 0;
};

// The default output (name and parameters are not used); null when no audio device
// can be opened.
MusicDevice* AdrOpenDevice(const char* name = nullptr, const char* parameters = nullptr);
// A source on the file, the format found from its first bytes; null when the file is
// neither Ogg Vorbis nor MP3, can't be decoded, or can't seek to its end.
MusicSampleSource* AdrOpenSampleSourceFromFile(MusicFile* file,
                                               MusicFileFormat format = MusicFileFormat::Autodetect);
// A stream of the source on the device (always streamed); null without either.
MusicOutputStream* AdrOpenSound(MusicDevice* device, MusicSampleSource* source, bool streaming);

}  // namespace Platform
