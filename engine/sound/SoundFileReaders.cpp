/*
 * Reads three sound formats from an ISoundFileSource into a buffer that a sink provides, using
 * byte-order helpers and vorbisfile callbacks mapped onto the source's Read, Seek and Tell. Each
 * reader checks its header, and checks sizes against the file and kMaxSoundBytes, before it asks
 * the sink for one buffer; it then fills that buffer and calls FinishBuffer. The Ogg reader
 * decodes everything into a vector first. The WAVE reader walks chunks in file order, so "fmt ",
 * "xor " and "dep " chunks only take effect when they come before "data". DiskFileTime backs the
 * "dep " check, MuLawSample backs Sun encoding 1, and TMemorySoundSource serves bytes from memory.
 */
#include "engine/sound/SoundFileReaders.h"

#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/music/OggOpen.h"

namespace Engine {

namespace {

// Little-endian 16-bit value from two bytes. Le32 and Be32 do the same for four bytes in each byte
// order, e.g. bytes 01 00 00 00 give 1 from Le32 and 16777216 from Be32.
std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t Be32(const unsigned char* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// True only when every requested byte arrives, so a short file fails a header check instead of
// being parsed from partial bytes.
bool ReadExact(ISoundFileSource& file, void* buffer, std::int64_t bytes)
{
    return file.Read(buffer, bytes) == bytes;
}

// ---- vorbisfile callbacks over a byte source --------------------------------------

std::size_t OggRead(void* buffer, std::size_t size, std::size_t count, void* source)
{
    // Reports whole items. The byte request is size*count capped at INT_MAX, and the bytes
    // received are divided by size: e.g. size 1, count 4096, 1000 bytes read reports 1000. A
    // result of 0 means end or failure.
    if (size == 0 || count == 0)
        return 0;
    const std::int64_t want = static_cast<std::int64_t>(std::min<std::size_t>(size * count, INT_MAX));
    const std::int64_t got = static_cast<ISoundFileSource*>(source)->Read(buffer, want);
    return got > 0 ? static_cast<std::size_t>(got) / size : 0;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    // Turns a stdio-style whence into the absolute position the source takes; an unknown whence
    // fails.
    auto* file = static_cast<ISoundFileSource*>(source);
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->Tell();
    else if (whence == SEEK_END)
        base = file->Size();
    else if (whence != SEEK_SET)
        return -1;
    // Refuses a sum that would overflow 64 bits and any target before the start. Returns 0 on
    // success and -1 on failure, as vorbisfile expects from its seek callback.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    return file->Seek(base + offset) ? 0 : -1;
}

long OggTell(void* source)
{
    // Narrowed to long, the type vorbisfile's tell callback returns.
    return static_cast<long>(static_cast<ISoundFileSource*>(source)->Tell());
}

}  // namespace

// Copies at most the bytes left: 10 asked with 4 left gives 4 and moves to the end, and later
// reads give 0.
std::int64_t TMemorySoundSource::Read(void* buffer, std::int64_t bytes)
{
    if (bytes <= 0 || mPosition >= mSize)
        return 0;
    const std::int64_t n = std::min(bytes, mSize - mPosition);
    std::memcpy(buffer, mData + mPosition, static_cast<std::size_t>(n));
    mPosition += n;
    return n;
}

// The end itself (position == size) is a valid target; reads from there return 0.
bool TMemorySoundSource::Seek(std::int64_t position)
{
    if (position < 0 || position > mSize)
        return false;
    mPosition = position;
    return true;
}

// The sign comes from the top bit and the magnitude from a segment picked by m, then scaled by 4.
// E.g. byte 255 gives 0, byte 128 gives 31616, and byte 0 gives -31616 (m = 128, 40672 - 32768 =
// 7904, times 4).
std::int16_t MuLawSample(std::uint8_t byte)
{
    const int sign = byte >= 128 ? 1 : -1;
    const int m = byte | 128;
    int magnitude;
    if (m >= 240)
        magnitude = (255 - m) * 2;
    else if (m >= 224)
        magnitude = (247 - m) * 4;
    else if (m >= 208)
        magnitude = (235 - m) * 8;
    else if (m >= 192)
        magnitude = (221 - m) * 16;
    else if (m >= 176)
        magnitude = (206 - m) * 32;
    else if (m >= 160)
        magnitude = 12192 - 64 * m;
    else if (m >= 144)
        magnitude = 22368 - 128 * m;
    else
        magnitude = 40672 - 256 * m;
    return static_cast<std::int16_t>(sign * magnitude * 4);
}

std::uint64_t DiskFileTime(const std::string& name)
{
    // A name read from a file may carry NUL padding; only the part before the first NUL is looked
    // up.
    std::string path = name.substr(0, name.find('\0'));
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return 0;
    // 100-ns steps from 1601-01-01 to the Unix epoch.
    constexpr std::int64_t kEpochDifference = 116444736000000000LL;
    // E.g. a modification time 1 s and 500 ns after the Unix epoch gives 10000000 + 5 +
    // kEpochDifference. A result that is not above 0 is reported as 0.
    const std::int64_t time = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 10000000LL +
                              static_cast<std::int64_t>(info.st_mtim.tv_nsec) / 100 + kEpochDifference;
    return time > 0 ? static_cast<std::uint64_t>(time) : 0;
}

bool ReadOggSound(ISoundFileSource& file, ISoundBufferSink& sink, std::int32_t& dataSize)
{
    OggVorbis_File vorbis;
    // There is no close callback: the source stays the caller's, and ov_clear below only frees the
    // decoder's state.
    ov_callbacks callbacks{&OggRead, &OggSeek, nullptr, &OggTell};
    if (Platform::OpenOggVorbis(&file, &vorbis, callbacks) != 0)
        return false;
    bool ok = false;
    const vorbis_info* info = ov_info(&vorbis, -1);
    // Only mono or stereo with a positive rate that fits an int is decoded; anything else goes
    // straight to ov_clear and returns false.
    if (info && (info->channels == 1 || info->channels == 2) && info->rate > 0 && info->rate <= INT_MAX) {
        const int channels = info->channels;
        const long rate = info->rate;
        // A single link knows its length, checked in 64 bits: a damaged last page can
        // claim hours. A chain opens without one and decodes up to the largest buffer.
        std::int64_t claimed = -1;
        if (ov_seekable(&vorbis)) {
            const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
            // Bytes of 16-bit PCM, e.g. 22050 stereo frames claim 22050*2*2 = 88200 bytes. A total
            // that is not positive gives 0, which the check below refuses.
            claimed = frames > 0 ? static_cast<std::int64_t>(frames) * channels * 2 : 0;
        }
        // For a chain, a limit one byte past kMaxSoundBytes lets an oversized stream be caught
        // instead of silently cut.
        const std::int64_t limit = claimed >= 0 ? claimed : static_cast<std::int64_t>(kMaxSoundBytes) + 1;
        if (limit > 0 && claimed <= static_cast<std::int64_t>(kMaxSoundBytes)) {
            // Memory grows with what really decodes, not with the claim.
            std::vector<unsigned char> pcm;
            pcm.reserve(static_cast<std::size_t>(std::min<std::int64_t>(limit, 1 << 20)));
            constexpr std::size_t kChunk = 64 * 1024;
            int holes = 0;
            // Each pass grows the vector by at most 64 KiB, asks ov_read for signed 16-bit
            // little-endian samples, then shrinks the vector back to what actually decoded.
            while (static_cast<std::int64_t>(pcm.size()) < limit) {
                const std::size_t at = pcm.size();
                const std::size_t want =
                    static_cast<std::size_t>(std::min<std::int64_t>(kChunk, limit - static_cast<std::int64_t>(at)));
                pcm.resize(at + want);
                int section = 0;
                const long got = ov_read(&vorbis, reinterpret_cast<char*>(pcm.data() + at), static_cast<int>(want), 0,
                                         2, 1, &section);
                // At most 15 holes are skipped. The 16th hole, any other error, and the end of the
                // stream (got 0) have no layout and stop the loop.
                if (got == OV_HOLE && ++holes < 16) {
                    pcm.resize(at);
                    continue;  // a gap in the data, or the seam between two links: go on behind it
                }
                // A later link in another layout would be read as this one's samples.
                const vorbis_info* part = got > 0 ? ov_info(&vorbis, section) : nullptr;
                const bool sameLayout = part && part->channels == channels && part->rate == rate;
                // When the layout differs, the bytes just read are dropped before stopping.
                pcm.resize(at + (sameLayout ? static_cast<std::size_t>(got) : 0));
                if (!sameLayout)
                    break;
            }
            const std::int64_t decoded = static_cast<std::int64_t>(pcm.size());
            // A single link must decode to exactly its claimed size. A chain must give some data
            // but no more than kMaxSoundBytes, so reaching the one-past limit fails.
            const bool whole = claimed >= 0 ? decoded == claimed
                                            : decoded > 0 && decoded <= static_cast<std::int64_t>(kMaxSoundBytes);
            if (whole) {
                dataSize = static_cast<std::int32_t>(decoded);
                TSoundFormat format{channels, 16, static_cast<int>(rate)};
                // FinishBuffer runs only when CreateBuffer returned memory; otherwise ok stays
                // false.
                if (unsigned char* buffer = sink.CreateBuffer(format, static_cast<std::uint32_t>(decoded))) {
                    std::memcpy(buffer, pcm.data(), pcm.size());
                    ok = sink.FinishBuffer();
                }
            }
        }
    }
    // Runs on every path after a successful open, including each refusal above.
    ov_clear(&vorbis);
    return ok;
}

bool ReadWaveSound(ISoundFileSource& file, ISoundBufferSink& sink, std::int32_t& dataSize)
{
    unsigned char header[12];
    // Bytes 0-3 must be "RIFF" and 8-11 "WAVE"; the RIFF size in bytes 4-7 is not used.
    if (!ReadExact(file, header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    // Used unless a "fmt " chunk precedes "data". A key of 0 leaves the samples as stored.
    TSoundFormat format{1, 16, 22050};
    std::uint8_t key = 0;
    const std::int64_t size = file.Size();
    for (;;) {
        unsigned char chunk[8];
        if (!ReadExact(file, chunk, 8))
            return false;  // the end without a "data" chunk
        // The chunk id is in bytes 0-3 and its little-endian size in 4-7; next is the first byte
        // after the chunk body.
        const std::uint32_t chunkSize = Le32(chunk + 4);
        // In 64 bits, always forwards: a size can't wrap back to the same chunk.
        const std::int64_t next = file.Tell() + static_cast<std::int64_t>(chunkSize);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (!ReadExact(file, fmt, 16))
                return false;
            // Only format tag 1 is accepted. Offsets 2, 4 and 14 hold channels, sample rate
            // (capped at INT_MAX) and bits per sample. Bytes past the 16 read are skipped by the
            // seek to next.
            if (Le16(fmt) != 1)
                return false;
            format.mChannels = Le16(fmt + 2);
            format.mSampleRate = static_cast<int>(std::min<std::uint32_t>(Le32(fmt + 4), INT_MAX));
            format.mBitsPerSample = Le16(fmt + 14);
        } else if (std::memcmp(chunk, "dep ", 4) == 0) {
            unsigned char length[2];
            if (!ReadExact(file, length, 2))
                return false;
            // The name is at most 255 bytes and is followed by an 8-byte stored time, low word
            // first. The sound loads only when DiskFileTime of the name equals that time.
            const int n = std::min<int>(Le16(length), 255);
            std::string name(static_cast<std::size_t>(n), '\0');
            unsigned char time[8];
            if (!ReadExact(file, name.data(), n) || !ReadExact(file, time, 8))
                return false;
            const std::uint64_t stored = static_cast<std::uint64_t>(Le32(time)) |
                                         (static_cast<std::uint64_t>(Le32(time + 4)) << 32);
            if (DiskFileTime(name) != stored)
                return false;
        } else if (std::memcmp(chunk, "xor ", 4) == 0) {
            // A non-zero key is XORed into every data byte read; the last "xor " chunk before
            // "data" wins.
            if (!ReadExact(file, &key, 1))
                return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // dataSize is set from the header even when the checks below then refuse the chunk.
            dataSize = static_cast<std::int32_t>(chunkSize);
            // A size beyond what the file holds fails before anything is allocated.
            if (static_cast<std::int64_t>(chunkSize) > size - file.Tell() || chunkSize > kMaxSoundBytes)
                return false;
            if (format.mChannels <= 0 || format.mBitsPerSample <= 0)
                return false;
            unsigned char* buffer = sink.CreateBuffer(format, chunkSize);
            if (!buffer)
                return false;
            // A short read still goes to FinishBuffer, but the result is false.
            const std::int64_t read = file.Read(buffer, chunkSize);
            if (key != 0) {
                for (std::int64_t i = 0; i < read; ++i)
                    buffer[i] ^= key;
            }
            if (!sink.FinishBuffer())
                return false;
            return read == static_cast<std::int64_t>(chunkSize);
        }
        // Unknown chunks are skipped the same way; a chunk reaching past the end of the file
        // fails.
        if (next > size || !file.Seek(next))
            return false;
    }
}

bool ReadSunAudioSound(ISoundFileSource& file, ISoundBufferSink& sink, std::int32_t& dataSize)
{
    unsigned char header[24];
    if (!ReadExact(file, header, 24) || std::memcmp(header, ".snd", 4) != 0)
        return false;
    // The header fields are big-endian: data offset, data size in bytes, encoding, sample rate and
    // channel count.
    const std::uint32_t offset = Be32(header + 4);
    const std::uint32_t size = Be32(header + 8);
    const std::uint32_t encoding = Be32(header + 12);
    const std::uint32_t rate = Be32(header + 16);
    const std::uint32_t channels = Be32(header + 20);
    // Any bytes between the 24-byte header and the offset are skipped.
    if (!file.Seek(offset))
        return false;
    int bits;
    if (encoding == 1)
        bits = 16;  // mu-law, expanded
    else if (encoding == 2)
        bits = 8;
    else
        return false;
    // In 64 bits: a wrapped size would let the expansion write past the buffer.
    const std::uint64_t bytes = static_cast<std::uint64_t>(bits) * size / 8;
    // E.g. 1000 mu-law bytes need a 2000-byte buffer. The file must still hold the 1000 stored
    // bytes, and the expanded size must fit kMaxSoundBytes.
    if (static_cast<std::int64_t>(size) > file.Size() - file.Tell() || bytes > kMaxSoundBytes)
        return false;
    // Only one or two channels, and a non-zero rate that fits an int.
    if (channels == 0 || channels > 2 || rate == 0 || rate > INT_MAX)
        return false;
    dataSize = static_cast<std::int32_t>(bytes);
    TSoundFormat format{static_cast<int>(channels), bits, static_cast<int>(rate)};
    unsigned char* buffer = sink.CreateBuffer(format, static_cast<std::uint32_t>(bytes));
    if (!buffer)
        return false;
    std::int64_t read;
    if (bits == 8) {
        // Flipping the top bit maps signed to unsigned: 0x80 (-128) becomes 0x00, and 0x00 becomes
        // 0x80.
        read = file.Read(buffer, size);
        // The file's linear samples are signed; the buffer's 8-bit samples unsigned.
        for (std::int64_t i = 0; i < read; ++i)
            buffer[i] ^= 0x80;
    } else {
        // Expanded in place from the back, so that no byte is overwritten unread.
        read = file.Read(buffer, size);
        // Byte i becomes the little-endian sample at 2i and 2i+1, positions at or above i. Those
        // hold bytes already expanded or byte i itself, which was copied into sample first.
        for (std::int64_t i = read - 1; i >= 0; --i) {
            const std::int16_t sample = MuLawSample(buffer[i]);
            buffer[2 * i] = static_cast<unsigned char>(sample & 0xFF);
            buffer[2 * i + 1] = static_cast<unsigned char>((sample >> 8) & 0xFF);
        }
    }
    if (!sink.FinishBuffer())
        return false;
    // A short read fills what arrived and reports false.
    return read == static_cast<std::int64_t>(size);
}

}  // namespace Engine
