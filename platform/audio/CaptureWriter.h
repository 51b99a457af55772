#pragma once
// Writes the mix to a 16-bit stereo WAV file as it is played (MIREVEIL_AUDIO_CAPTURE).
// The thread that mixes only copies frames into a ring; a thread of its own writes
// them to the file and keeps the header's sizes current, so that the file is a
// valid WAV at every moment.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

class CaptureWriter {
public:
    CaptureWriter() = default;
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // Creates the file and starts the writer; false when the file can't be made.
    bool Open(const std::string& path, int sampleRate);
    // Writes what is left and closes the file.
    void Close();
    bool IsOpen() const { return mFile != nullptr; }

    // Queues stereo frames. A real-time caller never waits: frames that find the
    // ring full are dropped. Other callers wait for room.
    void Push(const std::int16_t* frames, int count, bool mayWait);

private:
    void WriterLoop();
    void WriteQueued(std::unique_lock<std::mutex>& lock);
    void UpdateHeader();

    std::FILE* mFile = nullptr;
    std::uint32_t mDataBytes = 0;
    std::vector<std::int16_t> mRing;  // stereo frames
    std::size_t mHead = 0;            // frames written into the ring, in total
    std::size_t mTail = 0;            // frames taken out of it
    std::mutex mLock;
    std::condition_variable mWake;
    std::condition_variable mRoom;
    bool mStop = false;
    std::thread mThread;
};

}  // namespace Platform
