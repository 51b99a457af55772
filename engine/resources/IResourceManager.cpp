/*
 * Keeps one process-wide resource manager in a mutex-guarded slot, and picks the frame an image
 * animation shows at a given time. The slot is made on first use and never freed. Set and Get
 * share it, and Get hands out a shared reference, so a replaced manager lives on until its last
 * holder lets it go.
 */
#include "engine/resources/IResourceManager.h"

#include <mutex>

namespace Engine {

namespace {

struct TheManagerSlot {
    std::mutex mLock;
    std::shared_ptr<IResourceManager> mManager;
};

TheManagerSlot& Slot()
{
    // Never destroyed: the music back end may still ask during static destruction.
    static TheManagerSlot* slot = new TheManagerSlot;
    return *slot;
}

}  // namespace

int ImageAnimInfo::GetFrameAtTime(int time) const
{
    // A play-once animation past its end stays on its last frame.
    if (mType == kOnce && time >= mTotalTime)
        return mFrameMap.empty() ? mFrameCount - 1 : mFrameMap.back();
    if (mTotalTime <= 0)
        return 0;
    int u = time % mTotalTime;
    // C++ remainder keeps the sign of time: time -25 with total 100 gives -25, moved to 75.
    if (u < 0)
        u += mTotalTime;
    int index = 0;
    if (mPerFrameDelay.empty()) {
        index = mFrameCount > 0 ? (u / (mFrameDelay > 0 ? mFrameDelay : 1)) % mFrameCount : 0;
    } else {
        const int count = mFrameCount;
        // Subtracts delays until the time runs out: delays 10, 20, 30 and u 25 leave 15, then -5,
        // so frame 1.
        while (index < count - 1) {
            u -= index < static_cast<int>(mPerFrameDelay.size()) ? mPerFrameDelay[static_cast<std::size_t>(index)] : 0;
            if (u < 0)
                break;
            ++index;
        }
    }
    if (!mFrameMap.empty())
        return index < static_cast<int>(mFrameMap.size()) ? mFrameMap[static_cast<std::size_t>(index)] : 0;
    return index;
}

void SetTheResourceManager(std::shared_ptr<IResourceManager> manager)
{
    std::shared_ptr<IResourceManager> previous;
    {
        std::lock_guard<std::mutex> lock(Slot().mLock);
        // Moving the old manager out means its destructor runs after the lock is released.
        previous = std::move(Slot().mManager);
        Slot().mManager = std::move(manager);
    }
    // The previous manager goes (if this was its last reference) outside the lock.
}

std::shared_ptr<IResourceManager> GetTheResourceManager()
{
    std::lock_guard<std::mutex> lock(Slot().mLock);
    return Slot().mManager;
}

}  // namespace Engine
