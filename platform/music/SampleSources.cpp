// Sample sources: Ogg Vorbis through vorbisfile, MP3 through mpg123, both read through
// the caller's MusicFile.

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/audio/PcmData.h"
#include "platform/music/MusicLibrary.h"
#include "platform/music/OggOpen.h"

namespace Platform {

namespace {

// Mono or stereo, with the rate within kMinSampleRate..kMaxSampleRate inclusive.
bool SupportedLayout(long channels, long rate)
{
    return (channels == 1 || channels == 2) && rate >= kMinSampleRate && rate <= kMaxSampleRate;
}

// Tells the first damage a source meets, and no later one.
class DamageReport {
public:
    void Set(std::function<void()> onDamage) { mOnDamage = std::move(onDamage); }
    // mTold is set whether or not a callback is present, so each source reports at most once.
    void Tell()
    {
        if (mTold)
            return;
        mTold = true;
        if (mOnDamage)
            mOnDamage();
    }

private:
    std::function<void()> mOnDamage;
    bool mTold = false;
};

// ---- Ogg Vorbis ------------------------------------------------------------------

std::size_t OggRead(void* buffer, std::size_t size, std::size_t count, void* source)
{
    // Requests are capped at INT_MAX bytes. Only whole items are counted, so with size 4 a read of
    // 10 bytes reports 2.
    if (size == 0 || count == 0)
        return 0;
    const std::size_t want = size * count;
    const int chunk = static_cast<int>(want > static_cast<std::size_t>(INT_MAX) ? INT_MAX : want);
    const int got = static_cast<MusicFile*>(source)->Read(buffer, chunk);
    return got > 0 ? static_cast<std::size_t>(got) / size : 0;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    // whence outside 0..2 and offsets outside the int range fail with -1. Otherwise whence is cast
    // straight to MusicFile::SeekMode.
    if (offset < INT_MIN || offset > INT_MAX || whence < 0 || whence > 2)
        return -1;
    return static_cast<MusicFile*>(source)->Seek(static_cast<int>(offset), static_cast<MusicFile::SeekMode>(whence))
               ? 0
               : -1;
}

long OggTell(void* source)
{
    return static_cast<MusicFile*>(source)->Tell();
}

class OggSource final : public MusicRefImplementation<MusicSampleSource> {
public:
    explicit OggSource(MusicFile* file) : mFile(file) {}

    bool Open()
    {
        // Fields in the order read, seek, close, tell. With no close callback, vorbisfile leaves
        // the file to mFile.
        ov_callbacks callbacks{&OggRead, &OggSeek, nullptr, &OggTell};
        if (OpenOggVorbis(mFile.get(), &mVorbis, callbacks) != 0)
            return false;
        // Set before the format checks, so a later false still has the destructor call ov_clear.
        mOpen = true;
        const vorbis_info* info = ov_info(&mVorbis, -1);
        if (!info || !SupportedLayout(info->channels, info->rate))
            return false;
        mChannels = info->channels;
        mRate = static_cast<int>(info->rate);
        mSeekable = ov_seekable(&mVorbis) != 0;
        if (mSeekable) {
            const ogg_int64_t total = ov_pcm_total(&mVorbis, -1);
            // A length of 0 means unknown, non-positive, or too large for int.
            mLength = total > 0 && total <= INT_MAX ? static_cast<int>(total) : 0;
        }
        return true;
    }

    void GetFormat(int& channels, int& sampleRate, MusicSampleFormat& format) override
    {
        channels = mChannels;
        sampleRate = mRate;
        format = MusicSampleFormat::S16;
    }

    int Read(int frames, void* buffer) override
    {
        if (frames <= 0)
            return 0;
        // Two bytes per sample, times the channel count.
        const int frameBytes = 2 * mChannels;
        char* out = static_cast<char*>(buffer);
        int done = 0;
        int holes = 0;
        while (done < frames) {
            int section = 0;
            // Little-endian, 2-byte, signed samples. section receives the link being decoded.
            const long got = ov_read(&mVorbis, out + done * frameBytes, (frames - done) * frameBytes, 0, 2, 1, &section);
            if (got < 0)
                mDamage.Tell();
            // Skips at most 15 holes per call; the 16th ends the read.
            if (got == OV_HOLE && ++holes < 16)
                continue;  // a gap in the data: go on behind it
            if (got <= 0)
                break;
            // A chained stream whose next part has another layout ends here.
            const vorbis_info* info = ov_info(&mVorbis, section);
            // The bytes of this last ov_read are not counted.
            if (!info || info->channels != mChannels || info->rate != mRate)
                break;
            done += static_cast<int>(got / frameBytes);
        }
        return done;
    }

    void Reset() override { SetPosition(0); }
    bool IsSeekable() override { return mSeekable; }
    int GetLength() override { return mLength; }

    void SetPosition(int frame) override
    {
        if (mSeekable)
            ov_pcm_seek(&mVorbis, frame < 0 ? 0 : frame);
    }

    int GetPosition() override
    {
        const ogg_int64_t at = ov_pcm_tell(&mVorbis);
        // Errors, which are negative, and positions beyond int both read as 0.
        return at > 0 && at <= INT_MAX ? static_cast<int>(at) : 0;
    }

    void SetOnDamage(std::function<void()> onDamage) override { mDamage.Set(std::move(onDamage)); }

private:
    ~OggSource() override
    {
        if (mOpen)
            ov_clear(&mVorbis);
    }

    MusicRefPtr<MusicFile> mFile;
    DamageReport mDamage;
    OggVorbis_File mVorbis{};
    bool mOpen = false;
    bool mSeekable = false;
    int mChannels = 0;
    int mRate = 0;
    int mLength = 0;
};

// ---- MP3 ---------------------------------------------------------------------------

ssize_t Mp3Read(void* source, void* buffer, std::size_t size)
{
    // Errors and the end of data both return 0.
    const int chunk = static_cast<int>(size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : size);
    const int got = static_cast<MusicFile*>(source)->Read(buffer, chunk);
    return got > 0 ? got : 0;
}

off_t Mp3Seek(void* source, off_t offset, int whence)
{
    auto* file = static_cast<MusicFile*>(source);
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;
    // Any whence other than SEEK_CUR or SEEK_END is treated as seeking from the start.
    MusicFile::SeekMode mode = whence == SEEK_CUR ? MusicFile::kCurrent
                               : whence == SEEK_END ? MusicFile::kEnd
                                                    : MusicFile::kBegin;
    if (!file->Seek(static_cast<int>(offset), mode))
        return -1;
    // A seek callback for mpg123 returns the new offset, not a flag.
    return file->Tell();
}

bool InitMpg123()
{
    // The static initialises mpg123 once per process, and a failure is remembered for every later
    // source.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

class Mp3Source final : public MusicRefImplementation<MusicSampleSource> {
public:
    explicit Mp3Source(MusicFile* file) : mFile(file) {}

    bool Open()
    {
        if (!InitMpg123())
            return false;
        int error = 0;
        mHandle = mpg123_new(nullptr, &error);
        if (!mHandle)
            return false;
        mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Decoded as 16-bit signed whatever the rate and layout.
        mpg123_format_none(mHandle);
        const long* rates = nullptr;
        std::size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (std::size_t i = 0; i < rateCount; ++i)
            mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The callbacks receive the MusicFile pointer passed to mpg123_open_handle. No cleanup
        // callback is given, so the file stays with mFile.
        if (mpg123_replace_reader_handle(mHandle, &Mp3Read, &Mp3Seek, nullptr) != MPG123_OK)
            return false;
        if (mpg123_open_handle(mHandle, mFile.get()) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK ||
            encoding != MPG123_ENC_SIGNED_16 || !SupportedLayout(channels, rate))
            return false;
        mChannels = channels;
        mRate = static_cast<int>(rate);
        // The exact length: the whole file is scanned once.
        if (mpg123_scan(mHandle) != MPG123_OK)
            return false;
        const off_t length = mpg123_length(mHandle);
        // A file whose length is unknown or too large for int is refused.
        if (length <= 0 || length > INT_MAX)
            return false;
        mLength = static_cast<int>(length);
        return true;
    }

    void GetFormat(int& channels, int& sampleRate, MusicSampleFormat& format) override
    {
        channels = mChannels;
        sampleRate = mRate;
        format = MusicSampleFormat::S16;
    }

    int Read(int frames, void* buffer) override
    {
        if (frames <= 0)
            return 0;
        const std::size_t frameBytes = static_cast<std::size_t>(2 * mChannels);
        auto* out = static_cast<unsigned char*>(buffer);
        std::size_t want = static_cast<std::size_t>(frames) * frameBytes;
        std::size_t total = 0;
        while (total < want) {
            std::size_t done = 0;
            // Bytes mpg123_read delivered count even when it also returns a status.
            const int result = mpg123_read(mHandle, out + total, want - total, &done);
            total += done;
            // Only signed 16-bit was enabled, so only a change of rate or channels stops the read.
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(mHandle, &rate, &channels, &encoding);
                if (rate != mRate || channels != mChannels)
                    break;
                continue;
            }
            // The end of the data is MPG123_DONE; an error is damage the decoder can't
            // get past.
            if (result != MPG123_OK && result != MPG123_DONE && result != MPG123_NEED_MORE)
                mDamage.Tell();
            // Stops on the end of data, on a need for more input, on an error, or on a call that
            // made no progress.
            if (result != MPG123_OK || done == 0)
                break;
        }
        // Bytes of a trailing partial frame are left out.
        return static_cast<int>(total / frameBytes);
    }

    void Reset() override { SetPosition(0); }
    // Reported seekable unconditionally, since Open succeeds only after the whole file was
    // scanned.
    bool IsSeekable() override { return true; }
    int GetLength() override { return mLength; }

    // Seeks in frames from the start, with negative frames taken as 0.
    void SetPosition(int frame) override { mpg123_seek(mHandle, frame < 0 ? 0 : frame, SEEK_SET); }

    int GetPosition() override
    {
        const off_t at = mpg123_tell(mHandle);
        return at > 0 && at <= INT_MAX ? static_cast<int>(at) : 0;
    }

    void SetOnDamage(std::function<void()> onDamage) override { mDamage.Set(std::move(onDamage)); }

private:
    ~Mp3Source() override
    {
        if (mHandle) {
            // The stream is closed before the handle is deleted.
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }

    MusicRefPtr<MusicFile> mFile;
    DamageReport mDamage;
    mpg123_handle* mHandle = nullptr;
    int mChannels = 0;
    int mRate = 0;
    int mLength = 0;
};

bool LooksLikeMp3(const unsigned char* head, int size)
{
    // An ID3 tag at the start, or the eleven set bits of an MPEG audio frame sync.
    if (size >= 3 && std::memcmp(head, "ID3", 3) == 0)
        return true;
    return size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

// Opens `Source` on the file, handed out without a reference (as every object of
// the library); null when it fails.
template <typename Source>
MusicSampleSource* OpenAs(MusicFile* file)
{
    auto* source = new Source(file);
    // A failed Open leaves whatever it acquired to the destructor that Unref runs.
    if (source->Open())
        return source;
    source->Ref();
    source->Unref();  // the only reference: destroys it
    return nullptr;
}

}  // namespace

// The format argument is ignored. The decoder is chosen from the first four bytes.
MusicSampleSource* AdrOpenSampleSourceFromFile(MusicFile* file, MusicFileFormat)
{
    if (!file)
        return nullptr;
    unsigned char head[4] = {};
    // Both decoders take the end that a seek reaches for the file's size and search
    // back from it; a file that can't be read to its end (a damaged archive entry)
    // would give them a false end while reads still return data.
    if (!file->Seek(0, MusicFile::kEnd) || !file->Seek(0, MusicFile::kBegin))
        return nullptr;
    // A file shorter than four bytes yields fewer, which LooksLikeMp3 checks against size.
    const int got = file->Read(head, 4);
    if (!file->Seek(0, MusicFile::kBegin))
        return nullptr;
    if (got == 4 && std::memcmp(head, "OggS", 4) == 0)
        return OpenAs<OggSource>(file);
    if (LooksLikeMp3(head, got))
        return OpenAs<Mp3Source>(file);
    return nullptr;
}

}  // namespace Platform
