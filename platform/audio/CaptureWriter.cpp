/*
 * Streams the mix into a WAV file through a ring of stereo frames. Open writes a 44-byte header
 * with zero sizes and starts WriterLoop; Push copies frames into the ring under mLock; the writer
 * wakes when notified or every 100 ms, copies chunks out, writes them with the lock released, then
 * patches the header sizes. mHead and mTail are running totals of frames: their difference is the
 * ring's fill, and each one modulo the capacity is its index in the ring. Close sets mStop, wakes
 * both condition variables, joins the writer (which drains the ring first) and closes the file.
 */
#include "platform/audio/CaptureWriter.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Platform {

namespace {

// Four seconds at 44100 Hz, whatever sample rate Open is given.
constexpr std::size_t kRingFrames = 4 * 44100;

// WAV header fields are little-endian, so the bytes are stored low first on any host.
void PutLe32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void PutLe16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

CaptureWriter::~CaptureWriter()
{
    Close();
}

bool CaptureWriter::Open(const std::string& path, int sampleRate)
{
    // Reopening first finishes and closes the previous file.
    Close();
    mFile = std::fopen(path.c_str(), "wb");
    if (!mFile)
        return false;
    // Both sizes start as if the data were empty (RIFF size 36, data size 0), and the fmt chunk
    // fixes 2 channels, 16 bits and 4-byte frames; at 48000 Hz the byte rate is 192000.
    unsigned char header[44] = {};
    std::memcpy(header, "RIFF", 4);
    PutLe32(header + 4, 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLe32(header + 16, 16);
    PutLe16(header + 20, 1);
    PutLe16(header + 22, 2);
    PutLe32(header + 24, static_cast<std::uint32_t>(sampleRate));
    PutLe32(header + 28, static_cast<std::uint32_t>(sampleRate) * 4);
    PutLe16(header + 32, 4);
    PutLe16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutLe32(header + 40, 0);
    std::fwrite(header, 1, sizeof header, mFile);
    std::fflush(mFile);
    mDataBytes = 0;
    mRing.assign(kRingFrames * 2, 0);
    mHead = mTail = 0;
    mStop = false;
    // The thread starts only after the ring and counters are reset, since it reads them at once.
    mThread = std::thread([this] { WriterLoop(); });
    return true;
}

void CaptureWriter::Close()
{
    // Nothing to stop after a failed Open or a second Close.
    if (!mFile)
        return;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStop = true;
    }
    mWake.notify_all();
    mRoom.notify_all();
    if (mThread.joinable())
        mThread.join();
    std::fclose(mFile);
    mFile = nullptr;
}

void CaptureWriter::Push(const std::int16_t* frames, int count, bool mayWait)
{
    if (!mFile || count <= 0)
        return;
    // The writer holds the lock only to copy a chunk out of the ring.
    std::unique_lock<std::mutex> lock(mLock);
    const std::size_t capacity = mRing.size() / 2;
    std::size_t left = static_cast<std::size_t>(count);
    while (left > 0) {
        // With a capacity of 176400, a head of 200000 and a tail of 30000, the fill is 170000 and
        // the room 6400.
        std::size_t room = capacity - (mHead - mTail);
        if (room == 0) {
            // A real-time caller drops the frames still left and returns; those already queued go
            // out at the writer's next wake.
            if (!mayWait || mStop)
                return;
            // The writer is woken before waiting, or the ring might never drain.
            mWake.notify_one();
            mRoom.wait(lock, [&] { return mStop || capacity - (mHead - mTail) > 0; });
            continue;
        }
        const std::size_t at = mHead % capacity;
        // A copy never crosses the physical end of the ring; the next pass continues at index 0.
        const std::size_t n = std::min({left, room, capacity - at});
        std::memcpy(mRing.data() + 2 * at, frames, n * 2 * sizeof(std::int16_t));
        frames += 2 * n;
        mHead += n;
        left -= n;
    }
    // Unlocking before the notify lets the writer take the lock as soon as it wakes.
    lock.unlock();
    mWake.notify_one();
}

void CaptureWriter::WriterLoop()
{
    std::unique_lock<std::mutex> lock(mLock);
    for (;;) {
        mWake.wait_for(lock, std::chrono::milliseconds(100), [&] { return mStop || mHead != mTail; });
        WriteQueued(lock);
        if (mStop)
            break;
    }
    // One more drain takes frames pushed while the last pass had the lock released.
    WriteQueued(lock);
}

void CaptureWriter::WriteQueued(std::unique_lock<std::mutex>& lock)
{
    const std::size_t capacity = mRing.size() / 2;
    bool wrote = false;
    while (mHead != mTail) {
        const std::size_t at = mTail % capacity;
        // Only the part up to the physical end of the ring is taken at once; a wrapped remainder
        // comes on the next pass.
        const std::size_t n = std::min(mHead - mTail, capacity - at);
        // Writing happens outside the lock: the mixing thread never waits for the disk.
        std::vector<std::int16_t> chunk(mRing.begin() + static_cast<std::ptrdiff_t>(2 * at),
                                        mRing.begin() + static_cast<std::ptrdiff_t>(2 * (at + n)));
        // The tail moves before unlocking, so a Push waiting on mRoom finds the room at once.
        mTail += n;
        lock.unlock();
        mRoom.notify_all();
        const std::size_t bytes = n * 4;
        // RIFF sizes are 32-bit: once the 44 header bytes plus the data would pass 0xFFFFFFFF,
        // chunks are still taken from the ring but not written.
        if (mDataBytes <= 0xFFFFFFFFu - 44 - bytes) {
            std::fwrite(chunk.data(), 1, bytes, mFile);
            mDataBytes += static_cast<std::uint32_t>(bytes);
            wrote = true;
        }
        lock.lock();
    }
    // The header is patched once per drain, not once per chunk.
    if (wrote) {
        lock.unlock();
        UpdateHeader();
        lock.lock();
    }
}

void CaptureWriter::UpdateHeader()
{
    unsigned char size[4];
    // The write position is saved, the sizes at offsets 4 and 40 are patched, and the position is
    // restored; the flush makes the file valid as it stands on disk.
    const long end = std::ftell(mFile);
    PutLe32(size, 36 + mDataBytes);
    std::fseek(mFile, 4, SEEK_SET);
    std::fwrite(size, 1, 4, mFile);
    PutLe32(size, mDataBytes);
    std::fseek(mFile, 40, SEEK_SET);
    std::fwrite(size, 1, 4, mFile);
    std::fseek(mFile, end, SEEK_SET);
    std::fflush(mFile);
}

}  // namespace Platform
